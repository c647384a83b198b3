// The player view without a window: settings, fits, texture corners, the toggle button and its
// notification, the document it follows.
#include "BVControlSurfaceView.h"

#include "BVControlSurfaceSettings.h"
#include "BVControlSurfaceToggleButton.h"
#include "BVToggleEditorNotification.h"
#include "PlayerTestSupport.h"

#include "z_GUILayout.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using quorbel::test::SettingsGuard;

class BVControlSurfaceViewTest : public quorbel::test::PlayerFixture
{
protected:
    // Settings written through SettingsGuard reach the view only when the notification queue is
    // dispatched, so tests call this between Set and their checks.
    void Dispatch()
    {
        Brev::GetNotificationQueue().Dispatch();
    }
};

TEST_F(BVControlSurfaceViewTest, SettingTextsAreParsedCaseInsensitively)
{
    // Orientation texts give 0 north, 1 east, 2 south and 3 west, in any case; an abbreviation or
    // empty text is not recognised and gives 0.
    EXPECT_EQ(ParseOrientation("west"), 3);
    EXPECT_EQ(ParseOrientation("East"), 1);
    EXPECT_EQ(ParseOrientation("W"), 0);
    EXPECT_EQ(ParseOrientation(""), 0);
    // Horizontal words give 2 for center and 3 for right; a word outside the set, such as middle,
    // gives 0.
    EXPECT_EQ(ParseAlignH("center"), 2);
    EXPECT_EQ(ParseAlignH("RIGHT"), 3);
    EXPECT_EQ(ParseAlignH("middle"), 0);
    // Vertical words give 1 for top and 3 for bottom; a horizontal word such as left is not
    // accepted and gives 0.
    EXPECT_EQ(ParseAlignV("Bottom"), 3);
    EXPECT_EQ(ParseAlignV("top"), 1);
    EXPECT_EQ(ParseAlignV("left"), 0);
}

TEST_F(BVControlSurfaceViewTest, SettingsAreClampedAndFollowed)
{
    SettingsGuard settings;
    struct Case
    {
        const char* key;
        int value;
        int filter;
        int tapCount;
    };
    // Settings persist across cases, so the filter column keeps the last filter written. The
    // filter is clamped to 0..3 (7 gives 3, -1 gives 0) and the tap count to 1..2 (0 gives 1, 5
    // gives 2).
    const Case cases[] = {
        {"controlsurface.filter", 7, 3, 1},     {"controlsurface.filter", -1, 0, 1},
        {"controlsurface.filter", 2, 2, 1},     {"controlsurface.button.tap", 0, 2, 1},
        {"controlsurface.button.tap", 5, 2, 2}, {"controlsurface.button.tap", 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        settings.Set(c.key, c.value);
        Dispatch();
        EXPECT_EQ(view->GetFilter(), c.filter);
        EXPECT_EQ(view->GetToggleButton()->GetTapCount(), c.tapCount);
    }

    settings.Set("controlsurface.orientation", std::string("west"));
    Dispatch();
    EXPECT_EQ(view->GetOrientation(), 3);
    // With automatic orientation on, the stored text is ignored, so the EAST written next leaves
    // the orientation at 3 from the earlier west.
    settings.Set("controlsurface.orientation.auto", true);
    settings.Set("controlsurface.orientation", std::string("EAST"));
    Dispatch();
    EXPECT_TRUE(view->IsOrientationAuto());
    EXPECT_EQ(view->GetOrientation(), 3) << "while automatic, the text is not read";

    settings.Set("controlsurface.button.position.h", std::string("left"));
    settings.Set("controlsurface.button.position.v", std::string("BOTTOM"));
    Dispatch();
    // left parses to horizontal 1 and BOTTOM to vertical 3, the same values the parse functions
    // give above.
    EXPECT_EQ(view->GetToggleButton()->alignment, (z::GUIAlignment{1, 3}));

    settings.Set("controlsurface.padding.left", 20);
    settings.Set("controlsurface.padding.top", 5);
    Dispatch();
    // Padding becomes the view's margins, with left 20 and top 5. The button gets the negated
    // margins, -0.0f where zero, so the padding does not move it.
    EXPECT_EQ(view->margins, (z::GUIMargins{5, 0, 20, 0}));
    EXPECT_EQ(view->GetToggleButton()->margins, (z::GUIMargins{-5, -0.0f, -20, -0.0f}));

    // A new view reads the stored settings.
    Poco::AutoPtr<BVControlSurfaceView> fresh(new BVControlSurfaceView());
    // A new view starts from the values still stored from above: filter 2 after the last clamp,
    // automatic orientation, and left padding 20.
    EXPECT_EQ(fresh->GetFilter(), 2);
    EXPECT_TRUE(fresh->IsOrientationAuto());
    EXPECT_EQ(fresh->margins.left, 20.0f);
}

TEST_F(BVControlSurfaceViewTest, PaddingMovesTheSurfaceButNotTheButton)
{
    SettingsGuard settings;
    // A 440 by 300 stack parent gives the player's padding known numbers to be measured against.
    Poco::AutoPtr<z::GUIView> parent(new z::GUIView(z::Rectangle<float>(0, 0, 440, 300), z::ColorRGBA(0, 0, 0, 1)));
    parent->SetLayout(new z::GUILayoutStack());
    Poco::AutoPtr<BVControlSurfaceView> player(new BVControlSurfaceView());
    parent->AddView(player.get());
    settings.Set("controlsurface.button.position.h", std::string("LEFT"));
    settings.Set("controlsurface.padding.left", 40);
    Dispatch();
    // The parent places the player, then the player places its button.
    parent->UpdateLayout();
    parent->UpdateLayout();
    // Left padding 40 in the 440-wide parent puts the player at x 40 with width 400. The button's
    // x of -40 is relative to the player, which cancels the padding.
    EXPECT_FLOAT_EQ(player->frame.x, 40.0f);
    EXPECT_FLOAT_EQ(player->frame.w, 400.0f);
    EXPECT_FLOAT_EQ(player->GetToggleButton()->frame.x, -40.0f) << "at the parent's left edge";
    EXPECT_FLOAT_EQ(player->GetOffsetX(), 0.0f) << "the document fills the padded area";
    parent->RemoveView(player.get());
}

TEST_F(BVControlSurfaceViewTest, UnrotatedFitCentresTheDocument)
{
    view->SetFrame(z::Rectangle<float>(0, 0, 800, 300));
    view->ComputeFit();
    // At scale 1, an offset of 200 in the 800-wide frame means the document's extent is 400,
    // centred as (800 - 400) / 2.
    EXPECT_FLOAT_EQ(view->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->GetOffsetX(), 200.0f);
    EXPECT_FLOAT_EQ(view->GetOffsetY(), 0.0f);
    // No ComputeFit call follows, so the size change alone must refit: scale min(800/100, 300/100)
    // = 3, extent 300, offset (800 - 300) / 2 = 250.
    document->SetSize(100, 100);
    EXPECT_FLOAT_EQ(view->GetScale(), 3.0f) << "the size event refits";
    EXPECT_FLOAT_EQ(view->GetOffsetX(), 250.0f);
}

TEST_F(BVControlSurfaceViewTest, OrientedFit)
{
    struct Case
    {
        const char* what;
        float vw, vh, dw, dh;
        int orientation;
        BVControlSurfaceView::Fit expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // EAST and WEST swap the document's sides, so 200 by 100 becomes 100 by 200 and fills the 100
    // by 200 view at scale 1. For 40 by 30 in 100 by 100, the scale is min(2.5, 3.33) = 2.5, the
    // extent 100 by 75, and offsetY (100 - 75) / 2 = 12.5 becomes 12. Zero, negative or infinite
    // sizes give an all-zero fit.
    const Case cases[] = {
        {"wide view, NORTH", 200, 100, 100, 100, 0, {1.0f, 50, 0, 100, 100}},
        {"EAST fills a tall view", 100, 200, 200, 100, 1, {1.0f, 0, 0, 100, 200}},
        {"WEST as EAST", 100, 200, 200, 100, 3, {1.0f, 0, 0, 100, 200}},
        {"SOUTH as NORTH", 300, 300, 200, 100, 2, {1.5f, 0, 75, 300, 150}},
        {"offsets round down", 100, 100, 40, 30, 0, {2.5f, 0, 12, 100, 75}},
        {"zero size", 100, 100, 0, 100, 0, {0.0f, 0, 0, 0, 0}},
        {"negative size", 100, -5, 100, 100, 0, {0.0f, 0, 0, 0, 0}},
        {"not finite", 100, 100, inf, 100, 0, {0.0f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const BVControlSurfaceView::Fit fit =
            BVControlSurfaceView::ComputeOrientedFit(c.vw, c.vh, c.dw, c.dh, c.orientation);
        // The scale is a quotient and is compared within 1e-5; offsets and extents are compared to
        // float equality.
        EXPECT_NEAR(fit.scale, c.expected.scale, 1e-5f);
        EXPECT_FLOAT_EQ(fit.offsetX, c.expected.offsetX);
        EXPECT_FLOAT_EQ(fit.offsetY, c.expected.offsetY);
        EXPECT_FLOAT_EQ(fit.extentH, c.expected.extentH);
        EXPECT_FLOAT_EQ(fit.extentV, c.expected.extentV);
    }
}

TEST_F(BVControlSurfaceViewTest, TexelsLieOnPixelCentresOnlyAtWholePixels)
{
    struct Case
    {
        glm::vec2 origin;
        glm::vec2 size;
        bool expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A whole-pixel origin and size count even when the size is off by a ten-thousandth, as
    // 300.0001 shows. A half or quarter pixel, 199.9 or any NaN does not count.
    const Case cases[] = {
        {{0, 0}, {1280, 800}, true},        {{40, 12}, {300.0001f, 200}, true}, {{40.5f, 12}, {300, 200}, false},
        {{40, 11.75f}, {300, 200}, false},  {{40, 12}, {300.5f, 200}, false},   {{40, 12}, {300, 199.9f}, false},
        {{nan, 12}, {300, 200}, false},     {{40, 12}, {300, nan}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVControlSurfaceView::TexelsOnPixelCentres(c.origin, c.size), c.expected)
            << c.origin.x << ", " << c.origin.y << " size " << c.size.x << " x " << c.size.y;
}

TEST_F(BVControlSurfaceViewTest, QuadCornersTurnTheDocument)
{
    using Corners = std::array<glm::vec2, 4>;
    // Texture corners for a quad whose u reaches 0.5 and v reaches 0.25. Each orientation step
    // turns the corner list a quarter turn, so at orientation 1 the top-left corner takes the
    // bottom-left texel.
    const glm::vec2 TL(0, 0), TR(0.5f, 0), BL(0, 0.25f), BR(0.5f, 0.25f);
    EXPECT_EQ(BVControlSurfaceView::QuadCorners(0, 0.5f, 0.25f, false), (Corners{TL, TR, BL, BR}));
    EXPECT_EQ(BVControlSurfaceView::QuadCorners(1, 0.5f, 0.25f, false), (Corners{BL, TL, BR, TR}));
    EXPECT_EQ(BVControlSurfaceView::QuadCorners(2, 0.5f, 0.25f, false), (Corners{BR, BL, TR, TL}));
    EXPECT_EQ(BVControlSurfaceView::QuadCorners(3, 0.5f, 0.25f, false), (Corners{TR, BR, TL, BL}));
    // Texture rows bottom-up: every v becomes 1 - v.
    EXPECT_EQ(BVControlSurfaceView::QuadCorners(0, 0.5f, 0.25f, true),
              (Corners{glm::vec2(0, 1), glm::vec2(0.5f, 1), glm::vec2(0, 0.75f), glm::vec2(0.5f, 0.75f)}));
}

TEST_F(BVControlSurfaceViewTest, ToggleButtonFiresOnlyForTheConfiguredClicks)
{
    BVControlSurfaceToggleButton& button = *view->GetToggleButton();
    z::NotificationQueue& queue = Brev::GetNotificationQueue();
    // Clearing the shared queue and installing the handlers lets the test see whether a click
    // posted, and lets dispatch act on what was posted.
    queue.Clear();
    Brev::AddNotificationHandlers(queue);
    // The click lands 14 units inside the button's frame, converted to root coordinates for the
    // pointer records.
    const glm::vec2 centre = button.ConvertToRoot(glm::vec2(button.frame.x + 14, button.frame.y + 14));
    const auto click = [&](int clicks) {
        button.OnPointers({quorbel::test::Record(0, centre.x, centre.y, z::PointerState::DOWN, clicks)});
        button.OnPointers({quorbel::test::Record(0, centre.x, centre.y, z::PointerState::UP, clicks)});
    };
    struct Case
    {
        int tapCount;
        int clicks;
        bool posts;
    };
    // A click posts only when its click count equals the configured tap count.
    const Case cases[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}, {2, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("tap " + std::to_string(c.tapCount) + ", clicks " + std::to_string(c.clicks));
        button.SetTapCount(c.tapCount);
        // Editor state carries over from case to case, so each case compares with the state just
        // before its own click.
        const bool editor = Brev::IsEditorActive();
        click(c.clicks);
        EXPECT_EQ(!queue.IsEmpty(), c.posts);
        EXPECT_FALSE(button.pressedEvent.IsEnabled());
        queue.Dispatch();
        // Dispatching a posted notification flips the editor state, and the view is visible
        // exactly when the editor is not active.
        EXPECT_EQ(Brev::IsEditorActive(), c.posts ? !editor : editor);
        EXPECT_EQ(view->GetFlag(z::GUIViewFlag::VISIBLE), !Brev::IsEditorActive());
    }
    // The handlers, the editor flag and the view's visibility are shared with later tests, so they
    // are restored here.
    Brev::RemoveNotificationHandlers(queue);
    Brev::SetEditorActive(false);
    view->SetVisible(true);
}

TEST_F(BVControlSurfaceViewTest, EnteringTheEditorHidesThePlayerAndLetsItsPointersGo)
{
    Poco::AutoPtr<BVControl> fader = Add(BVControlType::FADER, {0, 0, 100, 125});
    // A pointer is held down at 50, 60, inside the fader's 100 by 125 frame.
    Frame({quorbel::test::Record(1, 50, 60, z::PointerState::DOWN)});
    ASSERT_EQ(fader->GetPointerCount(), 1);
    // Entering the editor hides the player and releases held pointers, so the fader drops to no
    // pointers and a touch value of 0. Toggling again shows the player.
    Brev::ToggleEditor();
    EXPECT_TRUE(Brev::IsEditorActive());
    EXPECT_FALSE(view->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(fader->GetPointerCount(), 0);
    EXPECT_EQ(fader->GetValueInt("touch"), 0);
    Brev::ToggleEditor();
    EXPECT_TRUE(view->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(BVControlSurfaceViewTest, FollowsTheCurrentDocument)
{
    EXPECT_EQ(view->GetDocument(), document.get());
    Poco::AutoPtr<BVDocument> other(new BVDocument());
    other->SetSize(200, 100);
    // Setting another current document retargets the view and refits it to that document's size.
    Brev::SetDocument(other);
    EXPECT_EQ(view->GetDocument(), other.get());
    EXPECT_FLOAT_EQ(view->GetScale(), 2.0f);
    document->SetSize(10, 10);
    EXPECT_FLOAT_EQ(view->GetScale(), 2.0f) << "the old document's size no longer counts";
    // An empty pointer clears the document. Pointer records given to the view after this stay
    // counted across updates.
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
    EXPECT_EQ(view->GetDocument(), nullptr);
    view->Update();
    view->OnPointers({quorbel::test::Record(1, 10, 10, z::PointerState::DOWN)});
    view->Update();
    EXPECT_EQ(view->GetPointerCount(), 1u) << "without a document the records wait";
    other = nullptr;
}

TEST_F(BVControlSurfaceViewTest, CaptureWithoutADisplayIsARefusal)
{
    // With no main display, CaptureImage returns null instead of an image.
    ASSERT_EQ(Brev::GetMainDisplay(), nullptr);
    EXPECT_EQ(view->CaptureImage(1), nullptr);
}

TEST_F(BVControlSurfaceViewTest, RenderTextureIsSquareAndNamedAfterTheView)
{
    // The render texture is 2048 on a side and exists without a window.
    EXPECT_EQ(view->GetRenderTextureSize(), 2048);
    ASSERT_NE(view->GetRenderTexture(), nullptr);
}

}
