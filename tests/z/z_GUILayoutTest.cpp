/*
 * Tests the layout classes by giving a parent view a layout, adding child views with set sizes,
 * size modes and margins, calling UpdateLayout and comparing the resulting frames. The expected
 * numbers show the rules the layouts keep: padding and margins run top, bottom, left, right; fill
 * children share free space by weight; hidden children get no slot; views with a FIT size mode
 * take the size of their content. The later tests check the valid flag and factory registration.
 * Arranging sets valid, and SetScale or a setter clears it only when a value changes.
 */
#include "z_GUILayout.h"

#include "z_Factory.h"
#include "z_GUIView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace
{

using z::GUILayout;
using z::GUISizeMode;
using z::GUIView;
using z::Rectangle;

// A view of the given size with a layout, and helpers to add children to it.
class Fixture
{
public:
    // The parent sits at the origin with the given size, and that size changes only when a test
    // gives the view a FIT size mode.
    Fixture(GUILayout* layout, float width, float height)
        : view(Rectangle<float>(0.0f, 0.0f, width, height), z::ColorRGBA())
    {
        view.SetLayout(layout);
    }

    // Children start at the origin with the requested size, and the layout may replace both. After
    // release() the returned pointer depends on the parent view keeping the child alive.
    GUIView* Add(float width, float height, GUISizeMode mode = {}, z::GUIMargins margins = {})
    {
        auto* child = new GUIView(Rectangle<float>(0.0f, 0.0f, width, height), z::ColorRGBA());
        child->SetSizeMode(mode);
        child->SetMargins(margins);
        view.AddView(child);
        child->release();
        return child;
    }

    void Arrange() { view.UpdateLayout(); }

    // Dereferences the view's layout pointer, so it needs the layout passed to the constructor.
    GUILayout& Layout() { return *view.layout; }

    GUIView view;
};

// Fixed on both axes, so the layout moves the child but keeps its width and height.
constexpr GUISizeMode kFixed{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f};

// Fills horizontally with the given weight and keeps the height fixed. The weight sets the child's
// share of the row's free width.
GUISizeMode FillWidth(float weight)
{
    return GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, weight, 1.0f};
}

}

TEST(GUILayout, RowSharesFreeWidthByWeightWithRounding)
{
    Fixture f(new z::GUILayoutHorizontal(), 200.0f, 50.0f);
    f.Layout().SetPadding(z::GUIMargins{0.0f, 0.0f, 10.0f, 10.0f});
    f.Layout().SetSpacing(5.0f, 0.0f);
    GUIView* fixed = f.Add(20.0f, 10.0f, kFixed);
    GUIView* one = f.Add(0.0f, 10.0f, FillWidth(1.0f));
    GUIView* three = f.Add(0.0f, 10.0f, FillWidth(3.0f));
    // Inner width is 200 - 10 - 10 = 180. Taking away the fixed 20 and two gaps of 5 leaves 150,
    // which is split 1:3 into 37.5 and 112.5. Both halves round up to 38 and 113, so the children
    // start at 10, 10 + 20 + 5 = 35 and 35 + 38 + 5 = 78, and the row ends at 191, not 190.
    f.Arrange();
    EXPECT_EQ(Rectangle<float>(10.0f, 0.0f, 20.0f, 10.0f), fixed->frame);
    EXPECT_EQ(Rectangle<float>(35.0f, 0.0f, 38.0f, 10.0f), one->frame);
    EXPECT_EQ(Rectangle<float>(78.0f, 0.0f, 113.0f, 10.0f), three->frame);
    // A completed arrangement leaves the layout marked valid.
    EXPECT_TRUE(f.Layout().valid);
}

TEST(GUILayout, RowWithoutFillChildrenIsPlacedByTheDefaultAlignment)
{
    struct Case
    {
        int align;
        float firstX;
    };
    // Width 100, padding 5 each side, two children of 20 with margins 2 each side, spacing 4:
    // free width 90 - 48 - 4 = 38.
    for (const Case& c : {Case{1, 7.0f}, Case{0, 7.0f}, Case{2, 26.0f}, Case{3, 45.0f}})
    {
        // Alignments 1 and 0 both start at padding plus margin, 5 + 2 = 7. Alignment 2 adds half
        // of the free 38, giving 26, and alignment 3 adds all of it, giving 45.
        SCOPED_TRACE(c.align);
        Fixture f(new z::GUILayoutHorizontal(), 100.0f, 30.0f);
        f.Layout().SetPadding(z::GUIMargins{0.0f, 0.0f, 5.0f, 5.0f});
        f.Layout().SetSpacing(4.0f, 0.0f);
        f.Layout().SetDefaultAlignment(z::GUIAlignment{c.align, 1});
        const z::GUIMargins m{0.0f, 0.0f, 2.0f, 2.0f};
        GUIView* a = f.Add(20.0f, 10.0f, kFixed, m);
        GUIView* b = f.Add(20.0f, 10.0f, kFixed, m);
        f.Arrange();
        EXPECT_EQ(c.firstX, a->frame.x);
        // The second child comes after the first's width, the spacing of 4 and the two facing
        // margins of 2.
        EXPECT_EQ(c.firstX + 20.0f + 4.0f + 4.0f, b->frame.x);
        if (c.align == 3)
        {
            // With end alignment, the second child's right margin meets the right padding exactly.
            EXPECT_EQ(100.0f - 5.0f, b->frame.x + b->frame.w + 2.0f);
        }
    }
}

TEST(GUILayout, RowPlacesChildrenVerticallyByAlignmentOrFill)
{
    Fixture f(new z::GUILayoutHorizontal(), 300.0f, 100.0f);
    f.Layout().SetPadding(z::GUIMargins{10.0f, 20.0f, 0.0f, 0.0f});
    const z::GUIMargins m{3.0f, 5.0f, 0.0f, 0.0f};
    GUIView* byDefault = f.Add(10.0f, 20.0f, kFixed, m);
    GUIView* filled = f.Add(10.0f, 20.0f, GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f}, m);
    GUIView* centred = f.Add(10.0f, 20.0f, kFixed, m);
    centred->SetAlignment(z::GUIAlignment{0, 2});
    GUIView* atEnd = f.Add(10.0f, 20.0f, kFixed, m);
    atEnd->SetAlignment(z::GUIAlignment{0, 3});
    f.Arrange();
    // Inner height 70.
    EXPECT_EQ(13.0f, byDefault->frame.y);
    // Padding of 10 at the top and 20 at the bottom leaves 70. Filling spans 70 less the margins 3
    // and 5, which is 62, and starts at the same y as default placement.
    EXPECT_EQ(13.0f, filled->frame.y);
    EXPECT_EQ(62.0f, filled->frame.h);
    // Centring splits the 42 left after the height 20 and the margins 8, so y = 13 + 21 = 34.
    EXPECT_EQ(10.0f + 3.0f + 0.5f * (70.0f - 28.0f), centred->frame.y);
    // End alignment puts the bottom margin on the inner bottom edge at 80, so y = 80 - 5 - 20 =
    // 55.
    EXPECT_EQ(70.0f + 10.0f - 20.0f - 5.0f, atEnd->frame.y);
}

TEST(GUILayout, HiddenChildrenAreSkipped)
{
    Fixture f(new z::GUILayoutHorizontal(), 200.0f, 50.0f);
    f.Layout().SetSpacing(5.0f, 0.0f);
    GUIView* a = f.Add(20.0f, 10.0f, kFixed);
    GUIView* hidden = f.Add(30.0f, 10.0f, kFixed);
    // A distinct frame shows whether the layout touched the hidden child at all.
    hidden->SetFrame(Rectangle<float>(99.0f, 98.0f, 30.0f, 10.0f));
    hidden->SetVisible(false);
    GUIView* b = f.Add(20.0f, 10.0f, kFixed);
    f.Arrange();
    EXPECT_EQ(0.0f, a->frame.x);
    // b follows a at 20 + 5, so the hidden child takes neither width nor a spacing gap.
    EXPECT_EQ(25.0f, b->frame.x);
    EXPECT_EQ(Rectangle<float>(99.0f, 98.0f, 30.0f, 10.0f), hidden->frame);
}

TEST(GUILayout, ColumnFitsItsViewToTheChildren)
{
    Fixture f(new z::GUILayoutVertical(), 10.0f, 10.0f);
    f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FIT, 1.0f, 1.0f});
    f.Layout().SetPadding(z::GUIMargins{1.0f, 2.0f, 3.0f, 4.0f});
    f.Layout().SetSpacing(0.0f, 5.0f);
    GUIView* a = f.Add(30.0f, 10.0f, kFixed, z::GUIMargins{1.0f, 1.0f, 0.0f, 0.0f});
    GUIView* b = f.Add(50.0f, 20.0f, kFixed, z::GUIMargins{0.0f, 0.0f, 2.0f, 2.0f});
    f.Arrange();
    // Width is left padding 3, plus the widest child with its margins (50 + 2 + 2 = 54), plus
    // right padding 4, which gives 61.
    EXPECT_EQ(3.0f + 54.0f + 4.0f, f.view.frame.w);
    // Height is top padding 1, a's 10 plus margins of 1 and 1, b's 20, one gap of 5 and bottom
    // padding 2, which gives 40.
    EXPECT_EQ(1.0f + 12.0f + 20.0f + 5.0f + 2.0f, f.view.frame.h);
    EXPECT_TRUE(f.Layout().valid);
    EXPECT_EQ(2.0f, a->frame.y);
    // b starts after top padding 1, a's 12 and the gap of 5, so y = 18. Its x is left padding 3
    // plus its left margin 2.
    EXPECT_EQ(18.0f, b->frame.y);
    EXPECT_EQ(5.0f, b->frame.x);
}

TEST(GUILayout, FillChildrenWithoutAShareKeepTheirSize)
{
    // Weights summing to 0, and a row that fits its own width: no NaN or infinite widths.
    {
        Fixture f(new z::GUILayoutHorizontal(), 200.0f, 50.0f);
        // Weights of 0 add up to 0, so there is no share to hand out and both children keep their
        // widths. b.x = 30 shows a row has no spacing by default.
        GUIView* a = f.Add(30.0f, 10.0f, FillWidth(0.0f));
        GUIView* b = f.Add(40.0f, 10.0f, FillWidth(0.0f));
        f.Arrange();
        EXPECT_EQ(30.0f, a->frame.w);
        EXPECT_EQ(40.0f, b->frame.w);
        EXPECT_EQ(30.0f, b->frame.x);
    }
    {
        Fixture f(new z::GUILayoutVertical(), 50.0f, 200.0f);
        // A column that fits its own height has no free height, so the filling child keeps 30 and
        // the view shrinks to that.
        f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIT, 1.0f, 1.0f});
        GUIView* a = f.Add(10.0f, 30.0f, GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
        f.Arrange();
        EXPECT_EQ(30.0f, a->frame.h);
        EXPECT_EQ(30.0f, f.view.frame.h);
    }
}

TEST(GUILayout, StackCentresEveryChildInThePaddedBox)
{
    Fixture f(new z::GUILayoutStack(), 100.0f, 60.0f);
    f.Layout().SetPadding(z::GUIMargins{10.0f, 0.0f, 20.0f, 0.0f});
    f.Layout().SetDefaultAlignment(z::GUIAlignment{2, 2});
    GUIView* small = f.Add(20.0f, 10.0f, kFixed);
    GUIView* filled = f.Add(20.0f, 10.0f, GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f},
                            z::GUIMargins{0.0f, 0.0f, 1.0f, 1.0f});
    f.Arrange();
    // The padded box runs x 20..100 and y 10..60, so centring a 20 x 10 child gives x 20 + 30 = 50
    // and y 10 + 20 = 30.
    EXPECT_EQ(Rectangle<float>(50.0f, 30.0f, 20.0f, 10.0f), small->frame);
    // Filling the width spans the 80-wide box less margins of 1 and 1.
    EXPECT_EQ(21.0f, filled->frame.x);
    EXPECT_EQ(78.0f, filled->frame.w);

    f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FIT, 1.0f, 1.0f});
    f.Arrange();
    // Fitting takes the left padding 20 plus the widest child with its margins (78 + 2), and the
    // top padding 10 plus the tallest child (10).
    EXPECT_EQ(20.0f + 78.0f + 2.0f, f.view.frame.w);
    EXPECT_EQ(10.0f + 10.0f, f.view.frame.h);
}

TEST(GUILayout, FlowRowsWrapWhenTheNextChildDoesNotFit)
{
    Fixture f(new z::GUILayoutRows(), 100.0f, 10.0f);
    f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIT, 1.0f, 1.0f});
    f.Layout().SetSpacing(0.0f, 2.0f);
    GUIView* a = f.Add(60.0f, 10.0f);
    GUIView* b = f.Add(50.0f, 12.0f);
    GUIView* c = f.Add(40.0f, 8.0f);
    GUIView* wide = f.Add(150.0f, 5.0f);
    GUIView* after = f.Add(10.0f, 5.0f);
    f.Arrange();
    EXPECT_EQ(glm::vec2(0.0f, 0.0f), glm::vec2(a->frame.x, a->frame.y));
    // With x spacing 0, a (60) and b (50) need 110, which is more than 100, so b wraps. The new
    // row starts below row one's tallest child plus the y spacing: 10 + 2 = 12.
    EXPECT_EQ(glm::vec2(0.0f, 12.0f), glm::vec2(b->frame.x, b->frame.y));
    EXPECT_EQ(glm::vec2(50.0f, 12.0f), glm::vec2(c->frame.x, c->frame.y));
    // Row two's tallest child is b (12), so the next row starts at 12 + 12 + 2 = 26. The wide
    // child is too wide even on its own, so it takes a row alone and keeps its 150.
    EXPECT_EQ(glm::vec2(0.0f, 26.0f), glm::vec2(wide->frame.x, wide->frame.y));
    EXPECT_EQ(glm::vec2(0.0f, 33.0f), glm::vec2(after->frame.x, after->frame.y));
    EXPECT_EQ(150.0f, wide->frame.w);
    // The view fits to the bottom of the last row: 33 + 5 = 38.
    EXPECT_EQ(38.0f, f.view.frame.h);
}

TEST(GUILayout, GridFillsCellsAndFitsItsHeightToTheRows)
{
    Fixture f(new z::GUILayoutGrid(), 302.0f, 10.0f);
    f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIT, 1.0f, 1.0f});
    std::vector<GUIView*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(f.Add(5.0f, 5.0f));
    f.Arrange();
    // Three columns share 302 less two gaps of 1, which makes them 100 wide each. Seven cells need
    // three rows of 44 plus two gaps, which is 134.
    EXPECT_EQ(134.0f, f.view.frame.h);
    EXPECT_EQ(Rectangle<float>(0.0f, 0.0f, 100.0f, 44.0f), cells[0]->frame);
    EXPECT_EQ(Rectangle<float>(101.0f, 0.0f, 100.0f, 44.0f), cells[1]->frame);
    // The seventh cell wraps to the third row at y = 2 * (44 + 1) = 90.
    EXPECT_EQ(Rectangle<float>(0.0f, 90.0f, 100.0f, 44.0f), cells[6]->frame);
}

TEST(GUILayout, GridNumbersCellsOverAllChildren)
{
    Fixture f(new z::GUILayoutGrid(), 302.0f, 100.0f);
    std::vector<GUIView*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(f.Add(5.0f, 5.0f, kFixed));
    cells[1]->SetVisible(false);
    cells[3]->SetFrame(Rectangle<float>(7.0f, 8.0f, 5.0f, 5.0f));
    f.Arrange();
    EXPECT_EQ(0.0f, cells[0]->frame.x);
    // Cell numbers count hidden children too, so cells[2] sits in the third column at 2 * (100 +
    // 1) = 202.
    EXPECT_EQ(202.0f, cells[2]->frame.x);
    // The hidden child keeps its starting x of 0.
    EXPECT_EQ(0.0f, cells[1]->frame.x);
    // Three visible children make one row; the fourth has no cell and is not moved.
    EXPECT_EQ(Rectangle<float>(7.0f, 8.0f, 5.0f, 5.0f), cells[3]->frame);
}

TEST(GUILayout, GridAlignsNonFillChildrenInTheirCells)
{
    Fixture f(new z::GUILayoutGrid(), 100.0f, 100.0f);
    static_cast<z::GUILayoutGrid&>(f.Layout()).SetColumns(1);
    GUIView* centred = f.Add(20.0f, 10.0f, kFixed);
    centred->SetAlignment(z::GUIAlignment{2, 2});
    GUIView* atEnd = f.Add(20.0f, 10.0f, kFixed);
    atEnd->SetAlignment(z::GUIAlignment{3, 3});
    f.Arrange();
    // One column makes the cell 100 wide and 44 high, so centring a 20 x 10 child gives x 40 and y
    // 17.
    EXPECT_EQ(Rectangle<float>(40.0f, 17.0f, 20.0f, 10.0f), centred->frame);
    // End alignment puts the second child against its cell's right and bottom edges: x = 80, y =
    // 45 + 44 - 10 = 79.
    EXPECT_EQ(Rectangle<float>(80.0f, 45.0f + 34.0f, 20.0f, 10.0f), atEnd->frame);
}

TEST(GUILayout, GridWithoutColumnsArrangesAsOneColumn)
{
    Fixture f(new z::GUILayoutGrid(), 100.0f, 10.0f);
    auto& grid = static_cast<z::GUILayoutGrid&>(f.Layout());
    // A column count of 0 is laid out as one full-width column.
    grid.SetColumns(0);
    f.view.SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIT, 1.0f, 1.0f});
    GUIView* a = f.Add(5.0f, 5.0f);
    GUIView* b = f.Add(5.0f, 5.0f);
    f.Arrange();
    EXPECT_EQ(Rectangle<float>(0.0f, 0.0f, 100.0f, 44.0f), a->frame);
    EXPECT_EQ(Rectangle<float>(0.0f, 45.0f, 100.0f, 44.0f), b->frame);
    // Two rows of 44 and one gap of 1 make 89.
    EXPECT_EQ(89.0f, f.view.frame.h);
}

TEST(GUILayout, ScaleRoundsPaddingAndSpacingButNotTheRowHeight)
{
    z::GUILayoutGrid grid;
    grid.SetPadding(z::GUIMargins{5.0f, 5.0f, 5.0f, 5.0f});
    grid.SetSpacing(3.0f, 3.0f);
    // valid is set by hand so the test can see SetScale clear it.
    grid.valid = true;
    grid.SetScale(1.5f);
    // Padding of 5 * 1.5 = 7.5 rounds to 8, and spacing of 3 * 1.5 = 4.5 rounds to 5. The row
    // height scales from 44 to 66.
    EXPECT_EQ((z::GUIMargins{8.0f, 8.0f, 8.0f, 8.0f}), grid.padding);
    EXPECT_EQ(glm::vec2(5.0f, 5.0f), grid.spacing);
    EXPECT_EQ(66.0f, grid.rowHeight);
    EXPECT_FALSE(grid.valid);
    EXPECT_EQ(1.5f, grid.scale);

    grid.valid = true;
    // Setting the scale that is already in force leaves the layout valid.
    grid.SetScale(1.5f);
    EXPECT_TRUE(grid.valid);
}

TEST(GUILayout, SettersInvalidateOnlyOnChange)
{
    z::GUILayoutGrid layout;
    // Each call in same passes the value a new grid already holds, so it must leave valid set. The
    // matching changed call alters one field and must clear valid.
    const std::function<void()> same[] = {
        [&] { layout.SetPadding(z::GUIMargins{}); },
        [&] { layout.SetSpacing(1.0f, 1.0f); },
        [&] {
            layout.SetDefaultSizeMode(GUISizeMode{2, 2, 1.0f, 1.0f});
        },
        [&] {
            layout.SetDefaultAlignment(z::GUIAlignment{1, 1});
        },
        [&] { layout.SetColumns(3); },
        [&] { layout.SetRowHeight(44.0f); },
    };
    const std::function<void()> changed[] = {
        [&] {
            layout.SetPadding(z::GUIMargins{1.0f, 0.0f, 0.0f, 0.0f});
        },
        [&] { layout.SetSpacing(1.0f, 2.0f); },
        [&] {
            layout.SetDefaultSizeMode(GUISizeMode{2, 2, 1.0f, 2.0f});
        },
        [&] {
            layout.SetDefaultAlignment(z::GUIAlignment{1, 2});
        },
        [&] { layout.SetColumns(4); },
        [&] { layout.SetRowHeight(40.0f); },
    };
    // Each step uses a different setter, so a value that an earlier changed call left behind never
    // meets the same call for its own field.
    for (std::size_t i = 0; i < std::size(same); ++i)
    {
        SCOPED_TRACE(i);
        layout.valid = true;
        same[i]();
        EXPECT_TRUE(layout.valid);
        changed[i]();
        EXPECT_FALSE(layout.valid);
    }
}

TEST(GUILayout, EveryLayoutClassHasAFactoryUnderItsShortName)
{
    using Factory = z::FactoryBase<GUILayout>;
    // The names come back in this order, and the base class itself is registered as layout.
    EXPECT_EQ((std::vector<std::string>{"grid", "horizontal", "layout", "rows", "stack", "vertical"}),
              Factory::GetRegisteredNames());
    struct Case
    {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"layout", typeid(GUILayout)},
        {"grid", typeid(z::GUILayoutGrid)},
        {"horizontal", typeid(z::GUILayoutHorizontal)},
        {"rows", typeid(z::GUILayoutRows)},
        {"stack", typeid(z::GUILayoutStack)},
        {"vertical", typeid(z::GUILayoutVertical)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Factory* factory = Factory::FindFactory(c.name);
        ASSERT_NE(nullptr, factory);
        GUILayout* first = factory->Create();
        GUILayout* second = factory->Create();
        // Each Create makes a new object that starts with one reference and is not yet valid, so
        // the test releases both.
        EXPECT_NE(first, second);
        EXPECT_EQ(c.type, typeid(*first));
        EXPECT_EQ(1, first->GetReferenceCount());
        EXPECT_FALSE(first->valid);
        // FindName maps the type back to the name it was found under.
        EXPECT_EQ(c.name, Factory::FindName(std::type_index(c.type)));
        first->release();
        second->release();
    }
    // A grid made by the factory starts with 3 columns, rows of 44, spacing 1 and a default size
    // mode that fills both axes.
    auto* grid = static_cast<z::GUILayoutGrid*>(Factory::FindFactory("grid")->Create());
    EXPECT_EQ(3u, grid->columns);
    EXPECT_EQ(44.0f, grid->rowHeight);
    EXPECT_EQ(glm::vec2(1.0f, 1.0f), grid->spacing);
    EXPECT_EQ((GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f}), grid->defaultSizeMode);
    grid->release();
}
