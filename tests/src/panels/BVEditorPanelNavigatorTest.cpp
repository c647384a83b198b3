#include "BVEditorPanelNavigator.h"

#include "PanelWindowTestSupport.h"

#include "BVEditorControlSurfaceView.h"
#include "BVEditorPanel.h"

#include "z_GUIPanelList.h"
#include "z_GUIScrollbar.h"
#include "z_GUISplitView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

namespace
{

using namespace quorbel::test;

const z::ColorRGBA kRootColor(0.4f, 0.4f, 0.4f, 1.0f);

// The whole editor view in a window large enough for a real canvas beside the panel, whose first
// section is the navigator.
class BVEditorPanelNavigatorWindowTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        display->SetSize(1000, 700);
        Frame(2);
        ASSERT_EQ(display->size.width, 1000);
        document->SetSize(2000.0f, 1500.0f);
        document->SetColor(kRootColor);
        BVEditorView& editor = Brev::GetEditorView();
        Show(&editor, 1000.0f, 700.0f);
        // The canvas on the left, the panel on the right as the application lays them out.
        z::GUISplitView* split = nullptr;
        std::function<void(z::GUIView*)> find = [&](z::GUIView* view) {
            if (auto* found = dynamic_cast<z::GUISplitView*>(view))
                split = found;
            for (z::GUIView* child : view->children)
                find(child);
        };
        find(&editor);
        ASSERT_NE(split, nullptr);
        split->SetSplitPosition(0.7f);
        editor.UpdatePanel();
        editor.GetEditorPanel()->GetPanelList()->ExpandPanel(BVEditorPanel::NAVIGATOR, true, false);
        navigator =
            dynamic_cast<BVEditorPanelNavigator*>(editor.GetEditorPanel()->GetSection(BVEditorPanel::NAVIGATOR));
        canvas = documentView->GetCanvas();
        // Away from every view: a hovered view draws its hover colour.
        Hover(2.0f, 698.0f);
        Frame(3);
    }

    // A point of the navigator's own coordinates in window pixels.
    glm::vec2 ToWindow(float x, float y) const
    {
        return navigator->ConvertToRoot({navigator->frame.x + x, navigator->frame.y + y});
    }

    glm::vec2 ScrollPosition() const
    {
        return {canvas->GetHorizontalScrollbar()->GetPosition(), canvas->GetVerticalScrollbar()->GetPosition()};
    }

    void PressAt(const glm::vec2& p)
    {
        Press(p.x, p.y);
        Release(p.x, p.y);
        Frame(2);
    }

    void KeepScreenshot(const Picture& picture, const char* name) const
    {
        if (!HasFailure())
            return;
        std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
        picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BVEditorPanelNavigator_" + name + ".png");
    }

    BVEditorPanelNavigator* navigator = nullptr;
    BVEditorControlSurfaceView* canvas = nullptr;
};

std::uint32_t RGB(const Picture& picture, const glm::vec2& p)
{
    const std::uint8_t* px = &picture.pixels[(std::size_t(p.y) * picture.width + std::size_t(p.x)) * 4];
    return std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
}

// Each channel within 2 of the expected one: blending rounds either way.
::testing::AssertionResult PixelIs(const Picture& picture, const glm::vec2& p, std::uint32_t expected)
{
    const std::uint32_t actual = RGB(picture, p);
    for (int shift : {16, 8, 0})
        if (std::abs(int((actual >> shift) & 0xff) - int((expected >> shift) & 0xff)) > 2)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel (" << p.x << ", " << p.y << ") is " << actual << ", expected " << expected;
    return ::testing::AssertionSuccess();
}

}

TEST_F(BVEditorPanelNavigatorWindowTest, APressAtACornerScrollsTheCanvasThereAndTheOutlineFollows)
{
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(navigator->IsShown());
    ASSERT_GT(canvas->frame.w, 300.0f);
    const z::Rectangle<float> mini = navigator->GetMiniature();
    const z::Rectangle<float> view = navigator->GetViewRect();
    // The layout is larger than the canvas: the outline is smaller than the miniature both ways.
    ASSERT_GT(mini.w, view.w);
    ASSERT_GT(mini.h, view.h);

    struct Corner
    {
        const char* name;
        float x, y;
        glm::vec2 position;
    } corners[] = {
        {"bottom right", mini.x + mini.w - 1.0f, mini.y + mini.h - 1.0f, {1.0f, 1.0f}},
        {"top left", mini.x + 1.0f, mini.y + 1.0f, {0.0f, 0.0f}},
        {"top right", mini.x + mini.w - 1.0f, mini.y + 1.0f, {1.0f, 0.0f}},
        {"bottom left", mini.x + 1.0f, mini.y + mini.h - 1.0f, {0.0f, 1.0f}},
    };
    for (const Corner& c : corners)
    {
        SCOPED_TRACE(c.name);
        PressAt(ToWindow(c.x, c.y));
        // Within a few canvas pixels: the canvas lays its offset out on whole pixels.
        EXPECT_NEAR(ScrollPosition().x, c.position.x, 0.005f);
        EXPECT_NEAR(ScrollPosition().y, c.position.y, 0.005f);
        // The outline is clamped into the corner, not centred beyond the edge.
        const z::Rectangle<float> moved = navigator->GetViewRect();
        EXPECT_NEAR(moved.x, c.position.x * (mini.w - moved.w), 1.0f);
        EXPECT_NEAR(moved.y, c.position.y * (mini.h - moved.h), 1.0f);
    }

    // A press in the middle centres the outline under the pointer.
    PressAt(ToWindow(mini.x + mini.w / 2.0f, mini.y + mini.h / 2.0f));
    EXPECT_NEAR(ScrollPosition().x, 0.5f, 0.01f);
    EXPECT_NEAR(ScrollPosition().y, 0.5f, 0.01f);

    // At the bottom right: white outline, the shown part in the root's colour, the rest shaded.
    PressAt(ToWindow(mini.x + mini.w - 1.0f, mini.y + mini.h - 1.0f));
    const z::Rectangle<float> v = navigator->GetViewRect();
    const Picture picture = Capture();
    const float left = mini.x + v.x;
    const float midY = mini.y + v.y + v.h / 2.0f;
    bool white = false;
    for (float dx : {-1.0f, 0.0f, 1.0f})
        white = white || RGB(picture, ToWindow(left + dx, midY)) == 0xffffff;
    EXPECT_TRUE(white) << "no white pixel on the outline's left edge";
    EXPECT_TRUE(PixelIs(picture, ToWindow(left + 10.0f, midY), 0x666666));
    EXPECT_TRUE(PixelIs(picture, ToWindow(left / 2.0f + mini.x / 2.0f, midY), 0x333333));
    KeepScreenshot(picture, "corner");
}

TEST_F(BVEditorPanelNavigatorWindowTest, AnUnusableFrameDrawsTheBackgroundOnlyAndIgnoresPresses)
{
    ASSERT_NE(navigator, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        float w, h;
    } cases[] = {{"zero width", 0.0f, 1500.0f},
                 {"negative height", 2000.0f, -10.0f},
                 {"not a number", nan, 1500.0f},
                 {"infinite height", 2000.0f, inf}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Straight into the property, as a file or a script can store it; SetFrame would clamp.
        document->root->SetProperty("frame", z::Rectangle<float>(0.0f, 0.0f, c.w, c.h));
        Frame(2);
        const glm::vec2 before = ScrollPosition();
        EXPECT_EQ(navigator->GetMiniature().w, 0.0f);
        EXPECT_EQ(navigator->GetViewRect().w, 0.0f);
        const glm::vec2 centre(navigator->frame.w / 2.0f, navigator->frame.h / 2.0f);
        PressAt(ToWindow(centre.x, centre.y));
        EXPECT_EQ(ScrollPosition(), before);
        const Picture picture = Capture();
        EXPECT_TRUE(PixelIs(picture, ToWindow(centre.x, centre.y), 0x404040));
        KeepScreenshot(picture, "unusable");
    }
}
