/*
 * Tests z::GUIAlignmentPicker, a 3 x 3 grid of round checkbox cells in which the cell matching the
 * current alignment pair shows a filled-circle icon. The fixture lays out the picker under a
 * GUIRootHarness root and clicks cells through the root, as a user would. Dots reads each cell's
 * icon visibility to show which cell is marked. Clicks change the alignment and fire changedEvent
 * only when the value changes, while SetAlignment fires nothing.
 */
#include "z_GUIAlignmentPicker.h"

#include "z_GUICheckbox.h"
#include "z_GUIStandardIcon.h"

#include "GUIRootHarness.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::Collector;
using z::GUIViewFlag;

}

// An 80 x 60 picker at (100, 50) under the root.
class GUIAlignmentPicker : public ::testing::Test
{
protected:
    GUIAlignmentPicker()
    {
        picker = root.Add(new z::GUIAlignmentPicker());
        picker->SetFrame({100, 50, 80, 60});
        // Running the layout here sets the cell frames that the tests check and click.
        root.gui->UpdateLayout();
    }

    void ClickCell(int index)
    {
        const z::Rectangle<float>& f = picker->cells[index]->frame;
        // Clicks 8 units into the cell on each axis, well inside its 17-unit square, after
        // converting the point to root coordinates.
        const glm::vec2 p = picker->cells[index]->ConvertToRoot({f.x + 8, f.y + 8});
        root.Click(p.x, p.y);
    }
    // Which cells show their dot, as a 9-character string of 0 and 1.
    std::string Dots() const
    {
        std::string dots;
        for (const z::GUICheckbox* cell : picker->cells)
            dots += cell->icon->GetFlag(GUIViewFlag::VISIBLE) ? '1' : '0';
        return dots;
    }

    quorbel::test::GUIRootHarness root;
    Poco::AutoPtr<z::GUIAlignmentPicker> picker;
};

TEST_F(GUIAlignmentPicker, NewPickerShowsTheTopLeftCellInAGridOfNine)
{
    EXPECT_EQ((z::GUIAlignment{1, 1}), picker->GetAlignment());
    EXPECT_EQ("100000000", Dots());
    EXPECT_EQ(z::ColorRGBA(0.25f, 0.25f, 0.25f, 1), picker->backgroundColor);
    EXPECT_TRUE(picker->GetFlag(GUIViewFlag::GLOSS));
    ASSERT_EQ(9u, picker->children.size());
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        z::GUICheckbox* cell = picker->cells[i];
        EXPECT_EQ(cell, picker->children[std::size_t(i)]);
        // Cell i sits at column i % 3 + 1 and row i / 3 + 1; cell 5, for example, gives {3, 2}.
        EXPECT_EQ((z::GUIAlignment{i % 3 + 1, i / 3 + 1}), cell->alignment);
        EXPECT_TRUE(cell->GetFlag(GUIViewFlag::ROUNDED));
        EXPECT_FALSE(cell->GetFlag(GUIViewFlag::GLOSS));
        EXPECT_TRUE(cell->manualToggle);
        EXPECT_EQ(z::GUIStandardIcon::Type::CIRCLE_FILLED, cell->icon->type);
        EXPECT_EQ((z::GUIMargins{1, 1, 1, 1}), cell->icon->insets);
        // The pair places the 17 x 17 cell at the start, middle or end of each axis.
        const float x[] = {0, 31.5f, 63};
        // Across, the middle is (80 - 17) / 2 = 31.5 and the end is 80 - 17 = 63; down, they are
        // (60 - 17) / 2 = 21.5 and 43.
        const float y[] = {0, 21.5f, 43};
        EXPECT_EQ((z::Rectangle<float>(x[i % 3], y[i / 3], 17, 17)), cell->frame);
    }
}

TEST_F(GUIAlignmentPicker, ClicksMoveTheDotAndFireOnlyOnAChange)
{
    Collector<z::VoidEventArg> changed(picker->changedEvent);
    // Cell 4 is the centre, alignment {2, 2}.
    ClickCell(4);
    EXPECT_EQ((z::GUIAlignment{2, 2}), picker->GetAlignment());
    EXPECT_EQ("000010000", Dots());
    EXPECT_EQ(1u, changed.items.size());
    // A second click on the marked cell leaves it marked, and since the value is unchanged nothing
    // fires.
    ClickCell(4);
    EXPECT_EQ(1u, changed.items.size());
    EXPECT_EQ("000010000", Dots());
    // Cell 2 is the right end of the top row, {3, 1}.
    ClickCell(2);
    EXPECT_EQ((z::GUIAlignment{3, 1}), picker->GetAlignment());
    EXPECT_EQ(2u, changed.items.size());
}

TEST_F(GUIAlignmentPicker, SetAlignmentFiresNothingAndAPairOfNoCellClearsEveryDot)
{
    Collector<z::VoidEventArg> changed(picker->changedEvent);
    picker->SetAlignment({3, 3});
    EXPECT_EQ("000000001", Dots());
    EXPECT_EQ((z::GUIAlignment{3, 3}), picker->GetAlignment());
    // The pair {0, 0} matches no cell, so every dot goes out, yet GetAlignment reports {1, 1}.
    picker->SetAlignment({0, 0});
    EXPECT_EQ("000000000", Dots());
    EXPECT_EQ((z::GUIAlignment{1, 1}), picker->GetAlignment());
    EXPECT_TRUE(changed.items.empty());
    // The top-left cell gives the same answer as none: nothing fires; any other cell fires.
    ClickCell(0);
    EXPECT_EQ("100000000", Dots());
    EXPECT_TRUE(changed.items.empty());
    picker->SetAlignment({0, 0});
    // Cell 8 gives {3, 3}, which differs from the reported {1, 1}, so one event fires.
    ClickCell(8);
    EXPECT_EQ(1u, changed.items.size());
}
