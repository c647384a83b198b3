// The player on each GL back end: orientation, the three image filters and the screenshot
// read-back, checked on the window's pixels.
#include "PlayerWindowTestSupport.h"

#include "BVControlSurfaceToggleButton.h"

#include "z_GUIButton.h"
#include "z_Texture2D.h"

#include <Poco/Buffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

const ColorRGBA kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBA kGrey(0.2f, 0.2f, 0.2f, 1.0f);

class BVControlSurfaceViewBackEndTest : public quorbel::test::PlayerWindowTest
{
protected:
    void SetOrientation(const std::string& text)
    {
        app->GetConfig().Set("controlsurface.orientation", text);
        Frame(2);
    }

    void TearDown() override
    {
        app->GetConfig().Set("controlsurface.orientation", std::string("NORTH"));
        app->GetConfig().Set("controlsurface.filter", 0);
        app->DispatchPendingEvents();
        PlayerWindowTest::TearDown();
    }

    static std::string Text(const ColorRGBA& c)
    {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    }
};

TEST_F(BVControlSurfaceViewBackEndTest, EastShowsTheTopLeftAtTheWindowsTopRightAndMapsPresses)
{
    // 240 x 320 turned a quarter clockwise fills the 320 x 240 window.
    Poco::AutoPtr<BVDocument> built = NewDocument();
    built->SetSize(240, 320);
    Add(*built->root, BVControlType::BOX, {0, 0, 40, 40}, kRed)->SetName("mark");
    Add(*built->root, BVControlType::BUTTON, {100, 200, 40, 40})->SetName("button");
    ASSERT_FALSE(Play(built).isNull());
    SetOrientation("EAST");
    ASSERT_EQ(view->GetOrientation(), 1);

    const Picture picture = Capture();
    EXPECT_TRUE(Near(picture.At(300, 20), kRed, 2.0f / 255)) << Text(picture.At(300, 20));
    EXPECT_TRUE(Near(picture.At(20, 20), kGrey, 2.0f / 255)) << Text(picture.At(20, 20));
    EXPECT_TRUE(Near(picture.At(300, 220), kGrey, 2.0f / 255)) << Text(picture.At(300, 220));

    // The button's centre (120, 220) lies at window (320 - 220, 120).
    Press(100, 120);
    Frame();
    EXPECT_FLOAT_EQ(Find("button")->GetValueFloat("x"), 1.0f);
    Release(100, 120);
    Frame();
    EXPECT_FLOAT_EQ(Find("button")->GetValueFloat("x"), 0.0f);
}

// A full redraw clears only the document's area and a texel around it: a document that shrank
// shows nothing of what was drawn before past its new content.
TEST_F(BVControlSurfaceViewBackEndTest, AShrunkDocumentShowsNothingOfItsOldPicture)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    Poco::AutoPtr<BVControl> box = Add(*built->root, BVControlType::BOX, {0, 0, float(kWidth), float(kHeight)}, kRed);
    box->SetName("box");
    box->SetProperty("outline", false);
    Poco::AutoPtr<BVDocument> shown = Play(built);
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(Near(Capture().At(kWidth - 2, kHeight / 2), kRed, 2.0f / 255));

    // Three units narrower, the box narrower still: the fit stays 1, the document between
    // x = 1.5 and 318.5 and grey past the box.
    Find("box")->SetFrame({0, 0, float(kWidth) - 20, float(kHeight)});
    shown->SetSize(float(kWidth) - 3, float(kHeight));
    Frame(2);
    const Picture picture = Capture();
    for (int x = kWidth - 15; x < kWidth - 2; ++x)
        EXPECT_TRUE(Near(picture.At(x, kHeight / 2), kGrey, 2.0f / 255)) << x << ": " << Text(picture.At(x, kHeight / 2));
}

// An opaque document goes to the window unblended; a translucent one still shows the window
// behind it through its colour, as blending gives it.
TEST_F(BVControlSurfaceViewBackEndTest, ATranslucentDocumentShowsTheWindowBehindItAndAnOpaqueOneItsOwnColour)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    built->SetColor(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    Poco::AutoPtr<BVDocument> shown = Play(built);
    ASSERT_FALSE(shown.isNull());
    const ColorRGBA behind = Capture().At(5, 5);

    const ColorRGBA translucent(1.0f, 0.5f, 0.0f, 0.5f);
    shown->SetColor(translucent);
    Frame(2);
    const ColorRGBA blended(0.5f * translucent.r + 0.5f * behind.r, 0.5f * translucent.g + 0.5f * behind.g,
                            0.5f * behind.b, 1.0f);
    const ColorRGBA seen = Capture().At(5, 5);
    EXPECT_TRUE(Near(seen, blended, 2.0f / 255)) << Text(seen) << " for " << Text(blended);

    shown->SetColor(kGrey);
    Frame(2);
    EXPECT_TRUE(Near(Capture().At(5, 5), kGrey, 1.0f / 255)) << Text(Capture().At(5, 5));
}

TEST_F(BVControlSurfaceViewBackEndTest, FiltersTransformTheShownColours)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    Add(*built->root, BVControlType::BOX, {40, 40, 120, 120}, ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f))
        ->SetProperty("outline", false);
    ASSERT_FALSE(Play(built).isNull());
    const ColorRGBA plain = Capture().At(100, 100);
    ASSERT_TRUE(Near(plain, ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f), 2.0f / 255)) << Text(plain);

    const float y = 0.2125f * plain.r + 0.7154f * plain.g + 0.0721f * plain.b;
    const auto contrast = [](float c) { return std::clamp(0.5f + 1.5f * (c - 0.5f), 0.0f, 1.0f); };
    const ColorRGBA expected[] = {
        plain,
        ColorRGBA(1 - plain.r, 1 - plain.g, 1 - plain.b, 1),
        ColorRGBA(y, y, y, 1),
        ColorRGBA(contrast(plain.r), contrast(plain.g), contrast(plain.b), 1),
    };
    for (int filter = 0; filter < 4; ++filter)
    {
        SCOPED_TRACE(filter);
        app->GetConfig().Set("controlsurface.filter", filter);
        Frame();
        ASSERT_EQ(view->GetFilter(), filter);
        const ColorRGBA shown = Capture().At(100, 100);
        EXPECT_TRUE(Near(shown, expected[filter], 2.0f / 255)) << Text(shown) << " for " << Text(expected[filter]);
    }
}

// A document fitted to whole pixels shows each of its texels on one pixel, unblurred: the window
// holds, pixel for pixel, what the render texture holds.
TEST_F(BVControlSurfaceViewBackEndTest, AFitOnWholePixelsShowsTheTextureTexelForPixel)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    Add(*built->root, BVControlType::RADIAL, {10, 10, 90, 90});
    Add(*built->root, BVControlType::FADER, {120, 10, 40, 150});
    Add(*built->root, BVControlType::TEXT, {170, 10, 140, 60})->SetValue("text", std::string("a sharp edge"), 1);
    ASSERT_FALSE(Play(built).isNull());
    const std::optional<std::vector<std::uint8_t>> texels =
        display->GetRenderContext()->ReadTexture(view->GetRenderTexture());
    if (!texels)
        GTEST_SKIP() << "the back end cannot read textures back";
    const Picture picture = Capture();
    const int n = view->GetRenderTexture()->GetWidth();
    // The editor's toggle button is drawn over the document, not into it (a pixel's margin for
    // its fringe).
    const z::Rectangle<float> button = view->GetToggleButton()->frame;
    const float left = view->frame.x + button.x - 1;
    const float top = view->frame.y + button.y - 1;
    const auto onButton = [&](float x, float y) {
        return x >= left && x < left + button.w + 2 && y >= top && y < top + button.h + 2;
    };
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (onButton(float(x) + 0.5f, float(y) + 0.5f))
                continue;
            const ColorRGBA shown = picture.At(x, y);
            const std::uint8_t* texel = texels->data() + (std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4;
            const float channels[3][2] = {{shown.r, texel[0] / 255.0f}, {shown.g, texel[1] / 255.0f},
                                          {shown.b, texel[2] / 255.0f}};
            for (const auto& c : channels)
                worst = std::max(worst, int(std::lround(std::fabs(c[0] - c[1]) * 255.0f)));
        }
    EXPECT_LE(worst, 1);
}

TEST_F(BVControlSurfaceViewBackEndTest, CaptureImageReadsTheDocumentBackAtItsSize)
{
    Poco::AutoPtr<BVDocument> built = NewDocument();
    built->SetSize(200, 100);
    Add(*built->root, BVControlType::BOX, {0, 0, 20, 20}, kRed);
    ASSERT_FALSE(Play(built).isNull());
    SetOrientation("WEST");
    const z::Rectangle<float> frame = view->frame;

    const std::unique_ptr<Poco::Buffer<unsigned char>> image = view->CaptureImage(1);
    EXPECT_EQ(view->frame, frame);
    EXPECT_EQ(view->GetOrientation(), 3);
    EXPECT_FALSE(view->IsOrientationAuto());
    if (!display->GetRenderContext()->ReadTexture(view->GetRenderTexture()))
    {
        EXPECT_EQ(image, nullptr) << "without read-back the capture is refused";
        return;
    }
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->size(), std::size_t(200 * 100 * 4));
    const auto at = [&](int x, int y) {
        const unsigned char* p = image->begin() + (std::size_t(y) * 200 + std::size_t(x)) * 4;
        return ColorRGBA(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    };
    EXPECT_TRUE(Near(at(10, 10), kRed, 2.0f / 255)) << Text(at(10, 10));
    EXPECT_TRUE(Near(at(150, 80), kGrey, 2.0f / 255)) << Text(at(150, 80));

    // Beyond what the device can draw: refused, nothing allocated.
    EXPECT_EQ(view->CaptureImage(100000), nullptr);
}

TEST_F(BVControlSurfaceViewBackEndTest, AFullRedrawOfManyControlsCostsAFewDrawCalls)
{
    const BVControlType::Type kinds[] = {
        BVControlType::BUTTON, BVControlType::LABEL,   BVControlType::TEXT,  BVControlType::FADER, BVControlType::XY,
        BVControlType::RADIAL, BVControlType::ENCODER, BVControlType::RADAR, BVControlType::RADIO, BVControlType::BOX,
        BVControlType::GRID,   BVControlType::GROUP,   BVControlType::PAGER};
    // The draw calls of a frame that draws the surface again: n controls of every kind in turn,
    // clipped texts, and GROUPs and PAGERs clipping a button that reaches out of them.
    auto redraw = [&](int n) {
        Poco::AutoPtr<BVDocument> document = NewDocument();
        const int columns = 25;
        const float w = float(kWidth) / float(columns);
        const float h = float(kHeight) / 20.0f;
        for (int i = 0; i < n; ++i)
        {
            const BVControlType::Type kind = kinds[std::size_t(i) % std::size(kinds)];
            Poco::AutoPtr<BVControl> control =
                Add(*document->root, kind, {float(i % columns) * w, float((i / columns) % 20) * h, w - 1, h - 1});
            if (kind == BVControlType::LABEL || kind == BVControlType::TEXT)
            {
                control->SetProperty("textClip", true);
                control->SetValue("text", std::string("clipped text"), 1);
            }
            else if (kind == BVControlType::GROUP)
                Add(*control, BVControlType::BUTTON, {w / 2, h / 2, w, h});
            else if (kind == BVControlType::PAGER)
            {
                Poco::AutoPtr<BVControl> page = Add(*control, BVControlType::GROUP, {0, 0, w, h});
                Add(*page, BVControlType::BUTTON, {w / 2, h / 2, w, h});
                control->UpdateGrid();
            }
        }
        Brev::SetDocument(document);
        Frame(2);
        view->RedrawAll();
        Frame();
        return display->GetRenderContext()->drawCount;
    };
    const std::uint64_t none = redraw(0);
    const std::uint64_t few = redraw(50);
    const std::uint64_t many = redraw(500);
    std::printf("draw calls of a frame: %llu without controls, %llu with 50, %llu with 500\n",
                static_cast<unsigned long long>(none), static_cast<unsigned long long>(few),
                static_cast<unsigned long long>(many));
    // Each group of the surface's controls is one draw call for its shapes and one for its text
    // while its triangles fit into the buffers: ten times the controls, no call for each.
    EXPECT_LE(few, none + 2 * BVControlSurfaceView::DrawGroupCount(50));
    EXPECT_LE(many, none + 2 * BVControlSurfaceView::DrawGroupCount(500) + 2);
}

}
