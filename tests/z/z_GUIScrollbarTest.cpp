/*
 * Tests a scrollbar whose position and thumb size are fractions clamped to [0, 1], dragged with
 * pointer events and drawn as a thumb inside an inset track. The fixture places the bar in a
 * parent at (100, 50), because pointer events arrive in root coordinates; Press and Move translate
 * bar-local points before calling the bar. ChangeCounter subscribes to the bar's changed event, so
 * each test can check which operations fire it. Setters never fire it, while every drag move does.
 */
#include "z_GUIScrollbar.h"

#include "ReleaseView.h"
#include "z_Factory.h"
#include "z_GUITheme.h"

#include "GUIWidgetTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// Counts changedEvent notifications and remembers the last sender; the handler it registers keeps
// a pointer to this counter.
class ChangeCounter
{
public:
    explicit ChangeCounter(z::GUIScrollbar& bar)
    {
        bar.changedEvent.AddHandler(z::EventHandler<ChangeCounter, z::VoidEventArg>(this, &ChangeCounter::OnChanged));
    }

    bool OnChanged(const void* sender, const z::VoidEventArg&)
    {
        lastSender = sender;
        ++count;
        return false;
    }

    const void* lastSender = nullptr;
    int count = 0;
};

}

// A bar inside a parent at (100, 50), so root and local coordinates differ.
class GUIScrollbar : public ::testing::Test
{
protected:
    GUIScrollbar()
    {
        // The parent owns the bar after the release below; bar is a borrowed pointer.
        parent.reset(new z::GUIView({100, 50, 400, 300}, {0, 0, 0, 0}));
        bar = new z::GUIScrollbar();
        parent->AddView(bar);
        bar->release();
    }

    // Root coordinates of a point in the bar's own space.
    glm::vec2 Root(float x, float y) const { return {100 + bar->frame.x + x, 50 + bar->frame.y + y}; }

    void Press(float x, float y)
    {
        // Root coordinates are the bar's frame offset inside the parent plus the parent's (100,
        // 50).
        const glm::vec2 p = Root(x, y);
        bar->OnPointerDown(0, p.x, p.y, 0);
    }

    void Move(float x, float y)
    {
        const glm::vec2 p = Root(x, y);
        bar->OnPointerMove(0, p.x, p.y, 0);
    }

    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> parent;
    z::GUIScrollbar* bar = nullptr;
};

TEST_F(GUIScrollbar, ConstructionSetsDefaultsFlagsAndThemeColours)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("scrollbar.background"), bar->backgroundColor);
    EXPECT_EQ(theme->GetColor("scrollbar.cursor.on"), bar->cursorOnColor);
    EXPECT_EQ(theme->GetColor("scrollbar.cursor.off"), bar->cursorOffColor);
    EXPECT_FALSE(bar->GetFlag(z::GUIViewFlag::FOCUSABLE));
    EXPECT_TRUE(bar->GetFlag(z::GUIViewFlag::POINTER));
    EXPECT_TRUE(bar->GetFlag(z::GUIViewFlag::HOVER));
    EXPECT_EQ(0.0f, bar->GetPosition());
    EXPECT_EQ(0.1f, bar->GetThumbSize());
    EXPECT_EQ((z::GUIMargins{1, 1, 1, 1}), bar->insets);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("scrollbar");
    ASSERT_NE(nullptr, factory);
    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIScrollbar*>(made.get()));
}

TEST_F(GUIScrollbar, SettersClampWithoutFiringTheEvent)
{
    ChangeCounter changes(*bar);
    // NaN stores 0 and infinities clamp to the nearer end; position and thumb size use the same
    // clamp.
    const struct
    {
        float in;
        float stored;
    } cases[] = {{-0.5f, 0.0f},
                 {7.0f, 1.0f},
                 {0.25f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in);
        bar->SetPosition(c.in);
        EXPECT_EQ(c.stored, bar->GetPosition());
        bar->SetThumbSize(c.in);
        EXPECT_EQ(c.stored, bar->GetThumbSize());
    }
    EXPECT_EQ(0, changes.count);
}

TEST_F(GUIScrollbar, DraggingMovesTheThumbOneToOneAndClampsAtTheEnds)
{
    // Height 102 with insets 1: a track of 100, half of it thumb, so 50 pixels of travel.
    bar->SetFrame({20, 10, 13, 102});
    bar->SetThumbSize(0.5f);
    ChangeCounter changes(*bar);

    // Moving 25 pixels down out of 50 pixels of travel gives position 0.5.
    Press(6, 30);
    EXPECT_TRUE(bar->IsDragging());
    Move(6, 55);
    EXPECT_FLOAT_EQ(0.5f, bar->GetPosition());
    EXPECT_EQ(1, changes.count);
    EXPECT_EQ(bar, changes.lastSender);
    // Across the bar's axis nothing moves.
    Move(200, 55);
    EXPECT_FLOAT_EQ(0.5f, bar->GetPosition());

    // Overshoots clamp to 1 and 0. Every move fires the event, even one that leaves the position
    // unchanged, hence 5 after five moves.
    Move(6, 500);
    EXPECT_EQ(1.0f, bar->GetPosition());
    Move(6, -500);
    EXPECT_EQ(0.0f, bar->GetPosition());
    Move(6, -600);
    EXPECT_EQ(0.0f, bar->GetPosition());
    EXPECT_EQ(5, changes.count);

    bar->OnPointerUp(0, 0, 0, 0);
    EXPECT_FALSE(bar->IsDragging());

    // A new drag is relative to where the thumb is now.
    bar->SetPosition(0.2f);
    Press(6, 90);
    EXPECT_FLOAT_EQ(0.2f, bar->GetPosition());
    // Starting from 0.2, moving up 10 pixels is -10 / 50 = -0.2, which reaches 0.
    Move(6, 80);
    EXPECT_FLOAT_EQ(0.0f, bar->GetPosition());
}

TEST_F(GUIScrollbar, SquareBarDragsAlongX)
{
    // A square frame is treated as horizontal. The track is 50, the thumb 25 and the travel 25, so
    // only x motion counts and 25 pixels right reaches 1.
    bar->SetFrame({0, 0, 52, 52});
    bar->SetThumbSize(0.5f);
    Press(10, 10);
    Move(10, 40);
    EXPECT_EQ(0.0f, bar->GetPosition());
    Move(35, 10);
    EXPECT_FLOAT_EQ(1.0f, bar->GetPosition());
}

TEST_F(GUIScrollbar, ThumbFillingTheTrackCannotBeDragged)
{
    bar->SetFrame({0, 0, 13, 102});
    // When the thumb fills the track, travel is 0, so moves leave the position at 0 yet still fire
    // once each.
    bar->SetThumbSize(1.0f);
    bar->SetPosition(0.0f);
    ChangeCounter changes(*bar);
    Press(6, 50);
    Move(6, 60);
    Move(6, 50);
    EXPECT_EQ(0.0f, bar->GetPosition());
    EXPECT_EQ(2, changes.count);
}

TEST_F(GUIScrollbar, DrawsTheThumbInTheTrack)
{
    quorbel::test::GUIDrawing drawing;
    struct Case
    {
        const char* what;
        z::Rectangle<float> frame;
        float thumb;
        float position;
        glm::vec2 in; // bar-local points inside the thumb
        glm::vec2 in2;
        glm::vec2 out; // and just outside it
        glm::vec2 out2;
    };
    // Vertical 100 high, thumb 0.1 of a 98 track: 9 long from y 1 to 10.
    const Case cases[] = {
        {"vertical at 0", {0, 0, 10, 100}, 0.1f, 0.0f, {5, 1.5f}, {5, 9.5f}, {5, 10.5f}, {5, 0.5f}},
        {"vertical at 1", {0, 0, 10, 100}, 0.1f, 1.0f, {5, 98.5f}, {5, 90.5f}, {5, 89.5f}, {5, 99.5f}},
        {"square is horizontal", {0, 0, 50, 50}, 0.5f, 0.0f, {1.5f, 25}, {24.5f, 25}, {25.5f, 25}, {0.5f, 25}},
        {"insets narrow it", {0, 0, 10, 100}, 0.1f, 0.0f, {1.5f, 5}, {8.5f, 5}, {0.5f, 5}, {9.5f, 5}},
    };
    // At position 1 the thumb ends at y 99, against the bottom inset. The square case's thumb
    // spans x 1..25, half of a 48 track. The last case checks that the insets also narrow the
    // thumb across the axis, to x 1..9.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar->SetFrame(c.frame);
        bar->SetThumbSize(c.thumb);
        bar->SetPosition(c.position);
        drawing.g->Reset();
        const quorbel::test::DrawnTriangles drawn = drawing.Record([&] { bar->DrawContent(*drawing.g); });
        // Recorded triangles are in the parent's space, so bar-local test points are shifted by
        // the bar's frame origin.
        const glm::vec2 origin = Root(0, 0) - glm::vec2(100, 50);
        EXPECT_GT(drawn.AlphaAt(origin + c.in), 0.0f);
        EXPECT_GT(drawn.AlphaAt(origin + c.in2), 0.0f);
        EXPECT_EQ(0.0f, drawn.AlphaAt(origin + c.out));
        EXPECT_EQ(0.0f, drawn.AlphaAt(origin + c.out2));
    }

    // Dragging recolours the thumb; a cancel leaves it so until the next release.
    bar->SetFrame({0, 0, 10, 100});
    bar->SetPosition(0.0f);
    // Samples (5, 5) on the thumb, expecting exactly one triangle there, and scales its byte
    // colour to 0..1; near allows 0.01 for byte rounding.
    auto thumbColour = [&] {
        drawing.g->Reset();
        const quorbel::test::DrawnTriangles drawn = drawing.Record([&] { bar->DrawContent(*drawing.g); });
        const auto hits = drawn.HitsAt(glm::vec2(5, 5));
        EXPECT_EQ(1u, hits.size());
        return hits.empty() ? z::ColorRGBA()
                            : z::ColorRGBA(hits[0].r / 255.0f, hits[0].g / 255.0f, hits[0].b / 255.0f, 1.0f);
    };
    auto near = [](const z::ColorRGBA& a, const z::ColorRGBA& b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    };
    EXPECT_TRUE(near(bar->cursorOffColor, thumbColour()));
    Press(5, 5);
    EXPECT_TRUE(near(bar->cursorOnColor, thumbColour()));
    bar->OnPointerCancel(0, 0, 0, 0);
    EXPECT_TRUE(near(bar->cursorOnColor, thumbColour()));
    bar->OnPointerUp(0, 0, 0, 0);
    EXPECT_TRUE(near(bar->cursorOffColor, thumbColour()));
}
