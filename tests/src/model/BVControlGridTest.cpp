/*
 * Exercises UpdateGrid, which builds and lays out a grid's cells from its gridX, gridY, gridOrder,
 * gridStart, gridNaming and gridType properties. It keeps or replaces existing cells and copies
 * the grid's colour, script, value settings and OSC messages into them. Grid makes a laid-out grid
 * of a given size, and Cells maps each cell name to its frame, so a whole layout compares in one
 * expectation. Further tests cover filing cells with the document's router in play mode, exclusive
 * cells, pager pages, controls that are not grids and out-of-range settings. The fixture sets
 * editorActive back to true after each test, since one test switches to play.
 */
#include "BVControl.h"

#include "BVDocument.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "FakeAppServices.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using Node = Poco::AutoPtr<BVControl>;
using Rect = z::Rectangle<float>;

// The frame must be set before UpdateGrid, because the cell frames are derived from it.
Node Grid(float width, float height)
{
    Node grid = CreateControl(BVControlType::GRID);
    grid->SetFrame(Rect(0, 0, width, height));
    grid->UpdateGrid();
    return grid;
}

// Cell name to frame.
std::map<std::string, Rect> Cells(const Node& grid)
{
    // Keyed by name, so comparing two maps ignores the order of the children.
    std::map<std::string, Rect> cells;
    for (const Node& cell : grid->GetChildren())
        cells[cell->GetName()] = cell->GetFrame();
    return cells;
}

// Logs the sender and the source of each value event it receives.
struct Recorder
{
    bool On(const void* sender, const BVValueEventData& data)
    {
        events.push_back({sender, data.source});
        return false;
    }
    std::vector<std::pair<const void*, int>> events;
};

class BVControlGridTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // One test turns the editor off to reach play mode; this puts it back for the next test.
    void TearDown() override { services.editorActive = true; }
};

TEST_F(BVControlGridTest, LaysOutCellsInRowsAndColumns)
{
    Node grid = Grid(200, 100);
    // At 200 by 100, the default 2 by 2 grid numbers its cells row by row from the top left. Each
    // cell is 96 by 46, with the columns at x 3 and 102 and the rows at y 3 and 52.
    EXPECT_EQ(Cells(grid), (std::map<std::string, Rect>{{"1", Rect(3, 3, 96, 46)},
                                                        {"2", Rect(102, 3, 96, 46)},
                                                        {"3", Rect(3, 52, 96, 46)},
                                                        {"4", Rect(102, 52, 96, 46)}}));
    // Cells get a minimum width of 1, no outline and no focus grabbing.
    EXPECT_EQ(grid->GetChildren()[0]->GetMinimumWidth(), 1.0f);
    EXPECT_FALSE(grid->GetChildren()[0]->GetPropertyBool("outline", true));
    EXPECT_FALSE(grid->GetChildren()[0]->GetPropertyBool("grabFocus", true));

    // With two rows, column-by-column order puts 1 and 2 in column 0, so 3 starts column 1 at the
    // top.
    grid->SetProperty("gridOrder", 1);
    grid->UpdateGrid();
    EXPECT_EQ(Cells(grid).at("3"), Rect(102, 3, 96, 46)) << "row 0, column 1 numbered column by column";

    // The order goes back to rows, so only the start corner differs from the first layout.
    grid->SetProperty("gridOrder", 0);
    grid->SetProperty("gridStart", 3);
    grid->UpdateGrid();
    EXPECT_EQ(Cells(grid).at("1"), Rect(102, 52, 96, 46)) << "the first cell sits bottom right";
}

TEST_F(BVControlGridTest, NamingByPosition)
{
    Node grid = CreateControl(BVControlType::GRID);
    // Three columns with the default two rows make six cells; index 5 is the last one, at row 2
    // and column 3 counting from 1.
    grid->SetProperty("gridX", 3);
    // Naming 1 writes column/row for that cell, and naming 2 writes row/column.
    for (auto [naming, name] : {std::pair{1, "3/2"}, std::pair{2, "2/3"}})
    {
        grid->SetProperty("gridNaming", naming);
        grid->UpdateGrid();
        EXPECT_EQ(grid->GetChildren()[5]->GetName(), name);
    }
}

TEST_F(BVControlGridTest, CellsSurviveOnlyWhatTheyMust)
{
    Node grid = Grid(200, 100);
    Node first = grid->GetChildren()[0];
    Node second = grid->GetChildren()[1];
    // A touch value on the first cell shows whether that object and its state survive the next
    // layout.
    first->SetValue("x", 0.25f, BVValueSource::TOUCH);
    grid->SetProperty("gridX", 3);
    grid->UpdateGrid();
    ASSERT_EQ(grid->GetChildren().size(), 6u);
    EXPECT_EQ(grid->GetChildren()[0], first);
    EXPECT_EQ(first->GetValueFloat("x"), 0.25f);
    // Only the first cell is expected to remain the same object; the second one is new.
    EXPECT_NE(grid->GetChildren()[1], second);
    EXPECT_TRUE(grid->IsChanged()) << "appending cells asks for another layout";
    // The second layout places the appended cells and clears the changed flag.
    grid->UpdateGrid();
    EXPECT_FALSE(grid->IsChanged());

    // Changing the cell type replaces every cell, including the first, with one of the new type.
    grid->SetProperty("gridType", BVControlType::RADIAL);
    grid->SetFrame(Rect(0, 0, 200, 100));
    grid->SetProperty("gridX", 2);
    grid->UpdateGrid();
    ASSERT_EQ(grid->GetChildren().size(), 4u);
    EXPECT_NE(grid->GetChildren()[0], first);
    EXPECT_EQ(grid->GetChildren()[0]->GetType(), BVControlType::RADIAL);
    EXPECT_EQ(Cells(grid).at("2"), Rect(52, 3, 46, 46)) << "square cells 45.5 wide, 48.5 apart";
}

TEST_F(BVControlGridTest, CellsTakeTheGridsLookScriptAndMessages)
{
    Node grid = Grid(200, 100);
    grid->SetProperty("color", z::ColorRGBA(0, 1, 0, 1));
    grid->SetProperty("script", std::string("-- pads"));
    Node first = grid->GetChildren()[0];
    // Set through the first cell, this setting is expected to reach every cell's own value map on
    // the next layout.
    first->GetValueMap().at("x").defaultPull = 140;
    Poco::AutoPtr<BVOSCMessageDesc> osc = new BVOSCMessageDesc;
    grid->GetOSCMessages().push_back(osc);
    grid->UpdateGrid();
    for (const Node& cell : grid->GetChildren())
    {
        EXPECT_EQ(cell->GetPropertyString("color", ""), "00FF00FF");
        EXPECT_EQ(cell->GetScript(), "-- pads");
        ASSERT_EQ(cell->GetOSCMessages().size(), 1u);
        EXPECT_NE(cell->GetOSCMessages()[0], osc) << "a copy";
        EXPECT_EQ(*cell->GetOSCMessages()[0], *osc);
    }
    EXPECT_EQ(grid->GetChildren()[3]->GetOwnValueMap().at("x").defaultPull, 100) << "clamped when copied";

    Node cell = grid->GetChildren()[2];
    // A cell's own colour lasts only until the next layout, which copies the grid's colour again.
    cell->SetProperty("color", z::ColorRGBA(1, 1, 1, 1));
    grid->UpdateGrid();
    EXPECT_EQ(cell->GetPropertyString("color", ""), "00FF00FF");
}

// In play, a grid of the current document files its cells with the document's router as it lays
// them out, and in any mode takes out the cells it drops; a grid outside the document files
// nothing.
TEST_F(BVControlGridTest, InPlayCellsAreFiledWithTheCurrentDocumentsRouter)
{
    services.document = new BVDocument;
    // A reference into the current document's router, checked after each layout.
    const BVOSCTree& tree = services.document->GetRouter().GetOSCTree();
    Node grid = Grid(200, 100);
    Node outside = Grid(200, 100);
    // Both grids carry a "/pad" address, but only grid is added to the document's root.
    for (Node each : {grid, outside})
    {
        Poco::AutoPtr<BVOSCMessageDesc> osc = new BVOSCMessageDesc;
        osc->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/pad", BVProperty::STRING));
        each->GetOSCMessages().push_back(osc);
    }
    services.document->root->AddChild(grid);
    // With editorActive false the app is in play, where layout files the cells.
    services.editorActive = false;

    outside->UpdateGrid();
    // The grid outside the document files nothing, even in play.
    EXPECT_TRUE(tree.Match("/pad").empty());
    grid->UpdateGrid();
    // One entry per cell: 4 for 2 by 2, then 6 for 3 by 2, and back to 4 once two cells are
    // dropped.
    EXPECT_EQ(tree.Match("/pad").size(), 4u);
    grid->SetProperty("gridX", 3);
    grid->UpdateGrid();
    EXPECT_EQ(tree.Match("/pad").size(), 6u);
    grid->SetProperty("gridX", 2);
    grid->UpdateGrid();
    EXPECT_EQ(tree.Match("/pad").size(), 4u);

    // The editor files nothing new, but cells it drops are taken out all the same.
    services.editorActive = true;
    // Cells 2 and 3 are held before gridX 1 drops them. Holding them keeps the objects alive, so
    // no new object can take their address and match by chance.
    const std::vector<Node> dropped(grid->GetChildren().begin() + 2, grid->GetChildren().end());
    grid->SetProperty("gridX", 1);
    grid->UpdateGrid();
    for (const BVOSCTree::Entry& entry : tree.Match("/pad"))
        for (const Node& cell : dropped)
            EXPECT_NE(entry.first, cell.get());
}

TEST_F(BVControlGridTest, ExclusiveCellsFallBackToDefault)
{
    Node grid = Grid(200, 100);
    // In an exclusive grid, setting one cell's value resets the others to their default.
    grid->SetProperty("exclusive", true);
    for (Node cell : grid->GetChildren())
        cell->GetValueMap().at("x").Set(0.5f);
    Recorder other;
    Node third = grid->GetChildren()[3];
    // The recorder on cell 3 sees the events that the reset sends.
    third->valueEvent.AddHandler(z::EventHandler<Recorder, BVValueEventData>(&other, &Recorder::On));

    Node second = grid->GetChildren()[2];
    second->SetValue("x", 1.0f, BVValueSource::MIDI);
    // The changed cell keeps 1, while cells 0, 1 and 3 fall back from 0.5 to their default of 0.
    EXPECT_EQ(grid->GetChildren()[2]->GetValueFloat("x"), 1.0f);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(grid->GetChildren()[i]->GetValueFloat("x"), 0.0f) << i;
    ASSERT_EQ(other.events.size(), 1u);
    // The reset carries the source of the change that caused it (MIDI here), with the reset cell
    // as sender.
    EXPECT_EQ(other.events[0], (std::pair<const void*, int>{third.get(), BVValueSource::MIDI}));

    // A touch change is consumed and resets nothing.
    Recorder touch;
    Node first = grid->GetChildren()[0];
    first->valueEvent.AddHandler(z::EventHandler<Recorder, BVValueEventData>(&touch, &Recorder::On));
    first->SetValue("touch", true, BVValueSource::TOUCH);
    EXPECT_TRUE(touch.events.empty());
    // Cell 2 keeps 1, so the touch reset nothing.
    EXPECT_EQ(grid->GetChildren()[2]->GetValueFloat("x"), 1.0f);
}

TEST_F(BVControlGridTest, PagerAndPlainControls)
{
    Node pager = CreateControl(BVControlType::PAGER);
    pager->SetFrame(Rect(0, 0, 300, 200));
    // WEST places the tabs on the left.
    pager->SetProperty("orientation", z::Orientation::WEST);
    pager->SetProperty("cornerRadius", 4.0f);
    pager->UpdateGrid();
    for (const Node& page : pager->GetChildren())
    {
        // Each page fills the pager's frame minus the 40-wide tab strip: x starts at 40, and the
        // width is 300 minus 40.
        EXPECT_EQ(page->GetFrame(), Rect(40, 0, 260, 200));
        // Pages take the pager's corner radius.
        EXPECT_EQ(page->GetPropertyFloat("cornerRadius", 0), 4.0f);
    }

    Node fader = CreateControl(BVControlType::FADER);
    // For a control that is neither a grid nor a pager, UpdateGrid only clears the changed flag.
    fader->SetChanged(true);
    const Rect frame = fader->GetFrame();
    fader->UpdateGrid();
    EXPECT_FALSE(fader->IsChanged());
    EXPECT_EQ(fader->GetFrame(), frame);
}

TEST_F(BVControlGridTest, OutOfRangeSettingsStayInsideTheGrid)
{
    Node grid = Grid(200, 100);
    // Written straight into the property map, so these values bypass SetProperty.
    grid->GetProperties().at("gridX") = BVProperty(0);
    grid->GetProperties().at("gridY") = BVProperty(500);
    grid->GetProperties().at("gridType") = BVProperty(-7);
    grid->UpdateGrid();
    // gridX 0 and gridY 500 still yield a bounded 20 cells.
    EXPECT_EQ(grid->GetChildren().size(), 20u);
    // An unknown gridType is passed to the cells unchanged.
    EXPECT_EQ(grid->GetChildren()[0]->GetType(), static_cast<BVControlType::Type>(-7));
}

}
