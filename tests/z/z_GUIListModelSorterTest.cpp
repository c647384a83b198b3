/*
 * Tests natural text comparison and the text sorter, which reorders list rows by the label text in
 * one column. Rows builds row views holding one label per cell, and its views vector is what the
 * sorter reorders in place. Column reads one column's texts back. The comparison table checks each
 * pair in both orders, and the overload test mixes std::string, pointer and array arguments. The
 * sorter tests cover ascending and descending order, ties, an empty list and cells that are
 * missing or are not labels.
 */
#include "z_GUIListModelSorter.h"
#include "z_GUIListModelSorterText.h"

#include "z_GUILabel.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Reduces a comparison to -1, 0 or 1, since only the sign is checked. Each bool converts to 0 or
// 1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Rows as a list builds them: one label per cell.
class Rows
{
public:
    explicit Rows(const std::vector<std::vector<std::string>>& texts)
    {
        for (const auto& cells : texts)
        {
            Poco::AutoPtr<z::GUIView> row(new z::GUIView());
            for (const std::string& text : cells)
            {
                auto* label = new z::GUILabel(text);
                row->AddView(label);
                label->release();
            }
            owned.push_back(row);
            views.push_back(row.get());
        }
    }

    // A row with too few cells reads as "-", so a missing cell shows in the result instead of
    // indexing past the end.
    std::vector<std::string> Column(std::size_t column) const
    {
        std::vector<std::string> texts;
        for (const z::GUIView* row : views)
            texts.push_back(column < row->children.size() ? static_cast<z::GUILabel*>(row->children[column])->GetText()
                                                          : "-");
        return texts;
    }

    // Holds a reference to each row so the rows stay alive after the constructor returns.
    std::vector<Poco::AutoPtr<z::GUIView>> owned;
    // Plain pointers to the same rows, in the order a sort leaves them.
    std::vector<z::GUIView*> views;
};

using Texts = std::vector<std::string>;

}

TEST(CompareNatural, ComparisonTable)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Digit runs compare by value, so 2 comes before 10, 007 equals 7, and equal values fall
    // through to the next character. A string that ends sorts first, and a digit sorts before any
    // other character. Other characters compare as signed bytes, so bytes from 0x80 up sort before
    // space and letters, and upper case sorts before lower case. Values beyond 32 bits still
    // compare correctly.
    const Case cases[] = {
        {"file2", "file10", -1},
        {"file10", "file9", 1},
        {"x9y", "x10", -1},
        {"a 2", "a 10", -1},
        {"a10b2", "a10b10", -1},
        {"B", "a", -1},
        {"Abc", "abc", -1},
        {"abc", "abcd", -1},
        {"x1", "x", 1},
        {"", "a", -1},
        {"", "", 0},
        {"1", "a", -1},
        {"1!", "!", -1},
        {"007", "7", 0},
        {"a01", "a1", 0},
        {"a1b", "a01c", -1},
        {"\xC3\xA9", "z", -1},
        {"\xC3\xA9", "A", -1},
        {"\xC3\xA9", " ", -1},
        {"9", "\xC3\xA9", -1},
        {"\x80", "\xFF", -1}, // -128 before -1
        {"\xFF", "\x7F", -1},
        {"a3000000000", "a1", 1},
        {"18446744073709551615", "1", 1},
        {"18446744073709551616", "0", 0}, // 2^64 wraps to 0
        {"x 10", "x10", 1},               // the digit first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.sign, Sign(z::CompareNaturalImpl(c.a, c.b)));
        // The reversed call must give the opposite sign, which also requires equal pairs to stay
        // equal in both orders.
        EXPECT_EQ(-c.sign, Sign(z::CompareNaturalImpl(c.b, c.a)));
    }
}

TEST(CompareNatural, EveryOverloadGivesTheSameResultAndStopsAtNul)
{
    std::string a = "item2";
    std::string b = "item10";
    char ca[] = "item2";
    char cb[] = "item10";
    const char* pa = ca;
    const char* pb = cb;
    // The pointer version's result is the reference that every mix of argument types must match.
    const int expected = Sign(z::CompareNaturalImpl(pa, pb));
    ASSERT_EQ(-1, expected);
    EXPECT_EQ(expected, Sign(z::CompareNatural(a, b)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(pa, pb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(pa, cb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(ca, pb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(ca, cb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(a, pb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(a, cb)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(pa, b)));
    EXPECT_EQ(expected, Sign(z::CompareNatural(ca, b)));
    // A string's contents count up to their first NUL.
    EXPECT_EQ(0, z::CompareNatural(std::string("abc\0zzz", 7), "abc"));
}

TEST(GUIListModelSorterText, SortsLabelsInNaturalOrderAndDescendingIsTheExactReverse)
{
    const std::vector<std::vector<std::string>> texts = {{"x", "item10"}, {"x", "item2"}, {"x", "Item3"},
                                                         {"x", "item1"},  {"x", "item"},  {"x", "10"},
                                                         {"x", "9"},      {"x", "abc"},   {"x", "Abc"}};
    Poco::AutoPtr<z::GUIListModelSorter> sorter(new z::GUIListModelSorterText<z::GUILabel>());
    Rows ascending(texts);
    // The sort column is stored in a static value, so it is read back through the class.
    sorter->Sort(ascending.views, 1, true);
    EXPECT_EQ(1u, z::GUIListModelSorterText<z::GUILabel>::GetSortColumn());
    // Numbers come first by value (9 before 10), then upper case before lower case, then a prefix
    // before its longer forms, such as item before item1.
    const Texts expected = {"9", "10", "Abc", "Item3", "abc", "item", "item1", "item2", "item10"};
    EXPECT_EQ(expected, ascending.Column(1));

    // Ties included: column 0 is the same everywhere.
    Rows byTies(texts);
    // Every cell in column 0 is x, so all rows tie. The descending sort must still give the exact
    // reverse of the ascending tie order.
    sorter->Sort(byTies.views, 0, true);
    Rows descendingTies(texts);
    sorter->Sort(descendingTies.views, 0, false);
    std::vector<z::GUIView*> reversed = byTies.views;
    std::reverse(reversed.begin(), reversed.end());
    // The tied rows are told apart by their column 1 text.
    for (std::size_t i = 0; i < reversed.size(); ++i)
        EXPECT_EQ(static_cast<z::GUILabel*>(reversed[i]->children[1])->GetText(), descendingTies.Column(1)[i]);

    Rows descending(texts);
    sorter->Sort(descending.views, 1, false);
    EXPECT_EQ(Texts(expected.rbegin(), expected.rend()), descending.Column(1));
}

TEST(GUIListModelSorterText, EmptyListKeepsTheColumnAndMissingCellsSortAsEmptyText)
{
    z::GUIListModelSorterText<z::GUILabel> sorter;
    std::vector<z::GUIView*> none;
    // Sorting an empty list still records the sort column.
    sorter.Sort(none, 4, true);
    EXPECT_EQ(4u, z::GUIListModelSorterText<z::GUILabel>::GetSortColumn());
    EXPECT_TRUE(none.empty());

    // A row too short for the column, and one whose cell there is not a label.
    Rows rows({{"b"}, {"c"}, {}, {"a"}});
    z::GUIView* notLabel = rows.views[1];
    z::GUIView* tooShort = rows.views[2];
    Poco::AutoPtr<z::GUIView> plain(new z::GUIView());
    // Inserting a plain view at index 0 pushes the label c to index 1, so this row's column 0 is
    // not a label.
    notLabel->InsertView(0, plain.get());
    sorter.Sort(rows.views, 0, true);
    // Both rows without label text sort as empty text, ahead of a and b. Their order relative to
    // each other is not checked.
    const std::vector<z::GUIView*> empties(rows.views.begin(), rows.views.begin() + 2);
    EXPECT_NE(empties.end(), std::find(empties.begin(), empties.end(), notLabel));
    EXPECT_NE(empties.end(), std::find(empties.begin(), empties.end(), tooShort));
    EXPECT_EQ("a", static_cast<z::GUILabel*>(rows.views[2]->children[0])->GetText());
    EXPECT_EQ("b", static_cast<z::GUILabel*>(rows.views[3]->children[0])->GetText());
}
