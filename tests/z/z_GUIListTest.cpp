#include "z_GUIList.h"

#include "z_Factory.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIListModelSorterText.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIRootHarness.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;
using z::GUIViewFlag;
using Texts = std::vector<std::string>;

const Texts kNames = {"item10", "item2", "Item3", "item1", "item", "10", "9", "abc", "Abc"};

// Counts one event's notifications and what the list showed at each.
class SelectionWatch
{
public:
    explicit SelectionWatch(z::GUIList& list) : list(list)
    {
        list.selectionChangedEvent.AddHandler(Handler(this, &SelectionWatch::On));
    }
    ~SelectionWatch() { list.selectionChangedEvent.RemoveHandler(Handler(this, &SelectionWatch::On)); }

    bool On(const void*, const z::VoidEventArg&)
    {
        seen.push_back({list.GetSelectedRow(), list.GetRowCount()});
        return false;
    }

    using Handler = z::EventHandler<SelectionWatch, z::VoidEventArg>;
    z::GUIList& list;
    // (selected row, row count) at each notification.
    std::vector<std::pair<int, std::size_t>> seen;
};

}

// A 400 x 300 list at (0, 0) under the root, columns "Name" and "Value" (sortable) and "Note"
// (not), the nine names in rows whose property "id" is their insertion index. Rows are 22 high
// with 1 between them; the rows start 25 below the list's top in the row formula.
class GUIList : public ::testing::Test
{
protected:
    GUIList()
    {
        root.gui->SetSize(600, 400);
        list = root.Add(new z::GUIList());
        list->SetFrame({0, 0, 400, 300});
        list->AddColumn("Name", true);
        list->AddColumn("Value", true);
        list->AddColumn("Note", false);
        for (std::size_t i = 0; i < kNames.size(); ++i)
            list->AddRow({kNames[i], std::to_string(100 - i)}, {{"id", int(i)}});
        Layout();
    }

    void Layout()
    {
        root.gui->UpdateLayout();
        root.gui->UpdateLayout();
    }
    Texts Column(std::size_t column) const
    {
        Texts texts;
        for (std::size_t i = 0; i < list->GetRowCount(); ++i)
            texts.push_back(static_cast<z::GUILabel*>(list->GetRow(i)->children[column])->GetText());
        return texts;
    }
    z::GUIButton* Title(std::size_t column) const
    {
        return static_cast<z::GUIButton*>(list->GetColumn(column)->FindView("button"));
    }
    z::GUIStandardIcon* Icon(std::size_t column) const
    {
        return static_cast<z::GUIStandardIcon*>(Title(column)->FindView("icon"));
    }
    void ClickTitle(std::size_t column)
    {
        const glm::vec2 p = Title(column)->ConvertToRoot({Title(column)->frame.x + 20, Title(column)->frame.y + 10});
        root.Click(p.x, p.y);
    }
    // Root y of the middle of row i.
    static float RowY(int i) { return 25.0f + 23.0f * float(i) + 11.0f; }
    int Id(std::size_t row) const { return list->GetRow(row)->properties.at("id").convert<int>(); }

    quorbel::test::GUIRootHarness root;
    Poco::AutoPtr<z::GUIList> list;
};

TEST_F(GUIList, BuildsHeaderScrollPanelAndRowsAsDescribed)
{
    ASSERT_EQ(2u, list->children.size());
    EXPECT_EQ(list->header, list->children[0]);
    EXPECT_EQ(list->scrollPanel, list->children[1]);
    EXPECT_EQ(list->rowsView, list->scrollPanel->GetDocumentView());
    EXPECT_TRUE(list->GetFlag(GUIViewFlag::POINTER));
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 1), list->foregroundColor);
    EXPECT_EQ(list->header->backgroundColor, list->header->hoverColor);
    EXPECT_TRUE(list->header->GetFlag(GUIViewFlag::HOVER));
    EXPECT_EQ(25.0f, list->header->frame.h);
    EXPECT_EQ(22.0f, list->rowHeight);

    z::GUIView* cell = list->GetColumn(0);
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("button.background.off"), cell->backgroundColor);
    EXPECT_EQ(100.0f, cell->frame.w);
    EXPECT_TRUE(cell->properties.at("sort").convert<bool>());
    EXPECT_FALSE(list->GetColumn(2)->properties.at("sort").convert<bool>());
    EXPECT_EQ("Name", Title(0)->label->GetText());
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), Title(0)->backgroundOff);
    EXPECT_FALSE(Title(0)->GetFlag(GUIViewFlag::GLOSS));
    // The title fills its cell but the 3-unit padding on each side.
    EXPECT_EQ((z::Rectangle<float>(3, 0, 94, 25)), Title(0)->frame);
    EXPECT_FALSE(Icon(0)->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_EQ(z::ColorRGBA(75, 75, 75, 1), Icon(0)->foregroundColor);

    // Rows: the caller's properties, a yellow outline for the selection, a cell per column.
    ASSERT_EQ(9u, list->GetRowCount());
    z::GUIView* row = list->GetRow(0);
    EXPECT_EQ(0, Id(0));
    EXPECT_EQ(z::ColorRGBA(1, 1, 0, 0.66f), row->outlineColor);
    EXPECT_EQ(22.0f, row->frame.h);
    ASSERT_EQ(3u, row->children.size()); // the missing "Note" cell is an empty label
    EXPECT_EQ("", static_cast<z::GUILabel*>(row->children[2])->GetText());
    EXPECT_EQ(23.0f, list->GetRow(1)->frame.y);
    EXPECT_EQ(nullptr, list->GetRow(9));

    list->SetColumnWidth(1, 140);
    list->SetColumnWidth(7, 10);
    EXPECT_EQ(140.0f, row->children[1]->frame.w);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("list");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIList*>(made.get()));
}

TEST_F(GUIList, TitleClicksSortAndASecondClickReverses)
{
    // Enabled without a sorter: the icon shows, the rows keep their order.
    list->SetSortingEnabled(true);
    EXPECT_TRUE(Icon(0)->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_EQ(z::GUIStandardIcon::Type::TRIANGLE_UP, Icon(0)->type);
    EXPECT_EQ(kNames, Column(0));

    list->SetSorter(new z::GUIListModelSorterText<z::GUILabel>());
    const Texts sorted = {"9", "10", "Abc", "Item3", "abc", "item", "item1", "item2", "item10"};
    EXPECT_EQ(sorted, Column(0));
    ClickTitle(0);
    EXPECT_FALSE(list->IsAscending());
    EXPECT_EQ(z::GUIStandardIcon::Type::TRIANGLE_DOWN, Icon(0)->type);
    EXPECT_EQ(Texts(sorted.rbegin(), sorted.rend()), Column(0));
    ClickTitle(0);
    EXPECT_EQ(sorted, Column(0));

    // Another sortable title takes the icon and keeps the direction; a plain one does nothing.
    ClickTitle(0);
    ClickTitle(1);
    EXPECT_EQ(1u, list->GetSortColumn());
    EXPECT_FALSE(Icon(0)->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_TRUE(Icon(1)->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_EQ((Texts{"100", "99", "98", "97", "96", "95", "94", "93", "92"}), Column(1));
    ClickTitle(2);
    EXPECT_EQ(1u, list->GetSortColumn());
    EXPECT_FALSE(Icon(2)->GetFlag(GUIViewFlag::VISIBLE));

    // Disabled: no icon, and titles do nothing.
    list->SetSortingEnabled(false);
    EXPECT_FALSE(Icon(1)->GetFlag(GUIViewFlag::VISIBLE));
    ClickTitle(0);
    EXPECT_EQ(1u, list->GetSortColumn());

    // A "sort" value is converted; an empty one throws to the caller of the event.
    list->SetSortingEnabled(true);
    list->GetColumn(2)->properties["sort"] = std::string("true");
    ClickTitle(2);
    EXPECT_EQ(2u, list->GetSortColumn());
    list->GetColumn(0)->properties["sort"] = Poco::Dynamic::Var();
    EXPECT_THROW(Title(0)->pressedEvent.Notify(Title(0), false), Poco::InvalidAccessException);
}

TEST_F(GUIList, SelectionFollowsItsRecordThroughASortWithOneEvent)
{
    SelectionWatch watch(*list);
    list->SetSelectedRow(6); // "9"
    EXPECT_TRUE(list->GetRow(6)->GetFlag(GUIViewFlag::OUTLINE));
    // A caller's own property of that name is left alone.
    list->GetRow(2)->properties["selected"] = std::string("mine");
    list->SetSorter(new z::GUIListModelSorterText<z::GUILabel>());
    list->SetSortingEnabled(true);
    EXPECT_EQ(0, list->GetSelectedRow());
    EXPECT_EQ(6, Id(0));
    EXPECT_EQ(1u, watch.seen.size());
    int outlined = 0;
    for (std::size_t i = 0; i < list->GetRowCount(); ++i)
        outlined += list->GetRow(i)->GetFlag(GUIViewFlag::OUTLINE) ? 1 : 0;
    EXPECT_EQ(1, outlined);
    EXPECT_TRUE(list->GetRow(0)->GetFlag(GUIViewFlag::OUTLINE));
    for (std::size_t i = 0; i < list->GetRowCount(); ++i)
    {
        const auto& properties = list->GetRow(i)->properties;
        EXPECT_EQ(Id(i) == 2, properties.count("selected") == 1);
    }
    // A sort that leaves it in place fires nothing.
    list->Sort();
    EXPECT_EQ(1u, watch.seen.size());
}

TEST_F(GUIList, PressesSelectRowsAndASecondClickActivates)
{
    SelectionWatch watch(*list);
    Collector<z::VoidEventArg> activated(list->rowActivatedEvent);
    root.Click(50, RowY(2));
    EXPECT_EQ(2, list->GetSelectedRow());
    root.Click(50, RowY(2));
    EXPECT_EQ(1u, watch.seen.size());
    EXPECT_TRUE(activated.items.empty());
    root.DoubleClick(50, RowY(2));
    EXPECT_EQ(1u, activated.items.size());
    // Below the last row: the selection clears, with its event.
    root.Click(50, RowY(10));
    EXPECT_EQ(-1, list->GetSelectedRow());
    EXPECT_EQ(2u, watch.seen.size());
    // A double click there with nothing selected activates (the row stays -1).
    root.DoubleClick(50, RowY(10));
    EXPECT_EQ(2u, activated.items.size());
    EXPECT_EQ(2u, watch.seen.size());
}

TEST_F(GUIList, ArrowKeysMoveTheSelectionAndOtherKeysArePassedOn)
{
    SelectionWatch watch(*list);
    Collector<z::Display::KeyEventData> keys(list->keyEvent);
    EXPECT_TRUE(list->OnKey({264, 2, 0, 0}));
    EXPECT_EQ(0, list->GetSelectedRow());
    EXPECT_TRUE(list->OnKey({265, 2, 0, 0}));
    EXPECT_EQ(0, list->GetSelectedRow());
    EXPECT_TRUE(list->OnKey({264, 0, 0, 0})); // released: nothing
    EXPECT_EQ(0, list->GetSelectedRow());
    list->SetSelectedRow(8);
    EXPECT_TRUE(list->OnKey({264, 2, 0, 0}));
    EXPECT_EQ(8, list->GetSelectedRow());
    EXPECT_TRUE(list->OnKey({265, 2, 0, 0}));
    EXPECT_EQ(7, list->GetSelectedRow());
    EXPECT_EQ(2u, watch.seen.size());
    EXPECT_TRUE(list->OnKey({65, 2, 1, 0}));
    ASSERT_EQ(1u, keys.items.size());
    EXPECT_EQ(65, keys.items[0].key);
    EXPECT_EQ(1, keys.items[0].modifiers);

    // Through the root once the list has the focus from a press.
    root.Click(50, RowY(0));
    root.Key(264, 2);
    EXPECT_EQ(1, list->GetSelectedRow());
}

TEST_F(GUIList, ColumnEdgeDragResizesAndStopsAtFifty)
{
    // The gap right of "Name" lies at x 100 (its title ends at 97).
    root.Down(100, 12);
    root.Move(160, 12);
    EXPECT_EQ(160.0f, list->GetColumn(0)->frame.w);
    EXPECT_EQ(160.0f, list->GetRow(3)->children[0]->frame.w);
    root.Move(20, 12);
    EXPECT_EQ(50.0f, list->GetColumn(0)->frame.w);
    root.Up(20, 12);
    root.Move(300, 12);
    EXPECT_EQ(50.0f, list->GetColumn(0)->frame.w);

    // At scale 2 the zone reaches 12 units either side and rows are 44 high.
    list->SetScale(2.0f);
    list->UpdateRowSizes();
    EXPECT_EQ(44.0f, list->GetRow(0)->frame.h);
    Layout();
    // Straight to the list: titles cover most of the zone, so the root would hand them the press.
    const float edge = list->GetColumn(1)->frame.x + list->GetColumn(1)->frame.w;
    auto send = [&](int state, float x) {
        z::Pointer record;
        record.state = state;
        record.x = x;
        record.y = 12;
        list->OnPointers({record});
    };
    send(z::PointerState::DOWN, edge + 12.5f);
    send(z::PointerState::MOVE, edge + 52);
    EXPECT_EQ(200.0f, list->GetColumn(1)->frame.w);
    send(z::PointerState::DOWN, edge + 12);
    send(z::PointerState::MOVE, edge + 52);
    send(z::PointerState::CANCEL, edge + 52);
    send(z::PointerState::MOVE, edge + 90);
    EXPECT_EQ(240.0f, list->GetColumn(1)->frame.w);
}

TEST_F(GUIList, ClearFiresTheSelectionEventOnceBeforeTheRowsGo)
{
    SelectionWatch watch(*list);
    list->SetSortingEnabled(true);
    list->SetSelectedRow(3);
    list->Clear();
    ASSERT_EQ(1u, watch.seen.size());
    EXPECT_EQ(-1, watch.seen[0].first);
    EXPECT_EQ(9u, watch.seen[0].second);
    EXPECT_EQ(0u, list->GetRowCount());
    EXPECT_TRUE(list->IsSortingEnabled());
    list->Clear();
    EXPECT_EQ(1u, watch.seen.size());
}

TEST_F(GUIList, HeaderGapShowsTheResizeCursor)
{
    root.HoverAt(99, 12); // between titles
    EXPECT_EQ(list->header, z::GUIView::hoveredView);
    EXPECT_EQ(7, root.display.GetCursorShape());
    root.HoverAt(50, 12); // over a title
    EXPECT_TRUE(root.display.GetCursorStack().empty());
}
