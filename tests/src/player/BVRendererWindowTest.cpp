/*
 * Renders each built-in control type alone in a window and checks the captured picture, then
 * checks that the GL back end's draw calls stay flat as the number of controls grows. For each
 * Scene, the factory builds a control. The fixture's drawFirst hook clears the page to black and
 * hands the one-control list to the BVRenderer singleton. Capture grabs the frame, and the picture
 * is saved as a PNG before each Probe is compared within a small tolerance. A textBox with
 * positive width adds a check that some pixel inside it is bright, meaning text was drawn.
 */
#include "BVRenderer.h"

#include "BVControl.h"
#include "BVControlShape.h"
#include "BVOutlineStyle.h"
#include "Brev.h"

#include "RendererWindowTestSupport.h"
#include "z_Graphics2D.h"
#include "z_RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using Color = z::ColorRGBA;
using Rect = z::Rectangle<float>;

// Black background painted before each scene; probes outside a control expect exactly this colour.
const Color kPage{0.0f, 0.0f, 0.0f, 1.0f};
// Its green of 0.4 stays well below the 0.9 text threshold, so fills and their dimmed shades never
// pass for text.
const Color kControlColor{0.8f, 0.4f, 0.2f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color DimmedColor(const Color& c, float f)
{
    return {c.r * f, c.g * f, c.b * f, 1.0f};
}

// Formats the three colour channels for failure messages; alpha is left out, and every expected
// colour here has alpha 1.
std::string Text(const Color& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A point of the picture and the colour expected there.
struct Probe
{
    float x;
    float y;
    Color expected;
};

struct Scene
{
    const char* name;
    // Builds a fresh control each time it is called; the loop calls it once per scene.
    std::function<Poco::AutoPtr<BVControl>()> make;
    std::vector<Probe> probes;
    // Some pixel of this rectangle is bright: drawn text.
    Rect textBox;
};

// With the outline off and no rounding, each fill is a plain rectangle, which edge probes such as
// (41.5, 80) on the button depend on; scenes that want an outline or rounding set them back.
Poco::AutoPtr<BVControl> MakeWindowControl(BVControlType::Type type, const Rect& frame)
{
    Poco::AutoPtr<BVControl> control = new BVControl(type, frame, kControlColor);
    control->SetProperty("outline", false);
    control->SetProperty("cornerRadius", 0.0f);
    return control;
}

using BVRendererWindowTest = quorbel::test::RendererWindowTest;

TEST_F(BVRendererWindowTest, EachTypeOnScreen)
{
    // 160 is the width of the round frames, so r is half of it; the centre is (80 + 80, 40 + 80),
    // and probes at 0.75 r sit 60 pixels from it.
    const float r = 80.0f; // the round controls' frame is (80, 40, 160, 160)
    const float cx = 160.0f;
    const float cy = 120.0f;
    const std::vector<Scene> scenes = {
        {"box", [] { return MakeWindowControl(BVControlType::BOX, Rect(40, 40, 100, 80)); }, {{90, 80, kControlColor}, {150, 80, kPage}}, {}},
        {"button",
         [] {
             auto c = MakeWindowControl(BVControlType::BUTTON, Rect(40, 40, 100, 80));
             // With x at 1 the middle takes the full colour, while a point 1.5 pixels inside the
             // left edge still shows the quarter-dimmed background.
             c->SetValue("x", 1.0f, 0);
             return c;
         },
         {{90, 80, kControlColor}, {41.5f, 80, DimmedColor(kControlColor, 0.25f)}, {150, 80, kPage}},
         {}},
        {"label",
         [] {
             auto c = MakeWindowControl(BVControlType::LABEL, Rect(40, 40, 240, 60));
             c->SetValue("text", std::string("Level"), 0);
             c->SetProperty("textSize", 30);
             return c;
         },
         {{45, 45, DimmedColor(kControlColor, 0.25f)}},
         Rect(120, 50, 80, 40)},
        {"text",
         [] {
             auto c = MakeWindowControl(BVControlType::TEXT, Rect(40, 40, 240, 160));
             c->SetValue("text", std::string("One two three four five six seven"), 0);
             c->SetProperty("textSize", 20);
             return c;
         },
         {{270, 190, DimmedColor(kControlColor, 0.25f)}},
         Rect(44, 44, 100, 60)},
        {"fader",
         [] {
             auto c = MakeWindowControl(BVControlType::FADER, Rect(130, 20, 60, 200));
             // Grid lines are switched off, so only the bar, the cursor and the background meet
             // the probes at y 60, 120 and 180.
             c->SetProperty("grid", false);
             c->SetValue("x", 0.5f, 0);
             return c;
         },
         // Cursor 107.5..132.5, bar below it in half(K), background above.
         {{160, 120, kControlColor}, {160, 180, DimmedColor(kControlColor, 0.5f)}, {160, 60, DimmedColor(kControlColor, 0.25f)}, {100, 120, kPage}},
         {}},
        {"xy",
         [] {
             auto c = MakeWindowControl(BVControlType::XY, Rect(60, 20, 200, 200));
             c->SetProperty("gridX", false);
             c->SetProperty("gridY", false);
             // Both values at 0.5 put the cursor at the frame centre (60 + 100, 20 + 100); the
             // probe at (160, 40) also expects the control colour, on the line through it.
             c->SetValue("x", 0.5f, 0);
             c->SetValue("y", 0.5f, 0);
             return c;
         },
         {{160, 120, kControlColor}, {160, 40, kControlColor}, {100, 60, DimmedColor(kControlColor, 0.25f)}},
         {}},
        {"radial",
         [] {
             auto c = MakeWindowControl(BVControlType::RADIAL, Rect(80, 40, 160, 160));
             c->SetProperty("grid", false);
             // At x 0.5 the left probe is lit and the right one only dimmed, while the probe
             // straight below the centre expects page colour, where the ring leaves its gap.
             c->SetValue("x", 0.5f, 0);
             return c;
         },
         {{cx - 0.75f * r, cy, kControlColor}, {cx + 0.75f * r, cy, DimmedColor(kControlColor, 0.25f)}, {cx, cy + 0.75f * r, kPage}},
         {}},
        {"encoder",
         [] {
             auto c = MakeWindowControl(BVControlType::ENCODER, Rect(80, 40, 160, 160));
             c->SetProperty("grid", false);
             return c;
         },
         {{cx, cy - 0.75f * r, kControlColor}, {cx - 0.75f * r, cy, DimmedColor(kControlColor, 0.25f)}, {cx, cy, kPage}},
         {}},
        {"radar",
         [] {
             auto c = MakeWindowControl(BVControlType::RADAR, Rect(80, 40, 160, 160));
             c->SetProperty("gridX", false);
             c->SetProperty("gridY", false);
             c->SetValue("x", 0.5f, 0);
             c->SetValue("y", 0.25f, 0);
             return c;
         },
         // y a quarter turn from the top points right; the cursor dot sits at half the radius.
         {{cx + 0.5f * r, cy, kControlColor}, {cx, cy - 0.625f * r, DimmedColor(kControlColor, 0.25f)}, {82, 42, kPage}},
         {}},
        {"radar-grid",
         [] {
             auto c = MakeWindowControl(BVControlType::RADAR, Rect(80, 40, 160, 160));
             // Rectangle shape with a corner-style outline; the probe 2 pixels left of the frame's
             // x of 80 must stay page colour.
             c->SetProperty("shape", BVControlShape::RECTANGLE);
             c->SetProperty("outline", true);
             c->SetProperty("outlineStyle", BVOutlineStyle::CORNERS);
             c->SetProperty("cornerRadius", 1.0f);
             c->SetValue("x", 0.7f, 0);
             c->SetValue("y", 0.1f, 0);
             return c;
         },
         {{cx, cy, kControlColor}, {78, 42, kPage}},
         {}},
        {"radio",
         [] {
             auto c = MakeWindowControl(BVControlType::RADIO, Rect(10, 80, 300, 60));
             // x of 2 lights the third cell, centred near 13 + 2 × 60 + 28 = 161; cell 0 ends at
             // 13 + 56.4 = 69.4 and cell 1 starts at 72.4, so 71.5 falls in the gap.
             c->SetValue("x", 2, 0);
             return c;
         },
         // Five cells of 56.4 with gaps of 3 from x 13.
         {{13 + 2 * 60 + 28, 110, kControlColor}, {13 + 28, 110, DimmedColor(kControlColor, 0.25f)}, {71.5f, 110, kPage}},
         {}},
        {"group",
         [] {
             auto c = MakeWindowControl(BVControlType::GROUP, Rect(40, 40, 100, 100));
             c->SetProperty("background", false);
             // The child box at (50, 20) inside the group would reach from x 90 to 190 on screen,
             // but the probe at 160 expects page colour, so drawing stays within the group's
             // 40..140.
             c->AddChild(MakeWindowControl(BVControlType::BOX, Rect(50, 20, 100, 40)));
             return c;
         },
         {{120, 80, kControlColor}, {160, 80, kPage}},
         {}},
        {"pager",
         [] {
             auto c = MakeWindowControl(BVControlType::PAGER, Rect(40, 20, 240, 200));
             c->SetProperty("background", false);
             for (int i = 0; i < 2; ++i)
             {
                 auto page = MakeWindowControl(BVControlType::GROUP, Rect(0, 0, 10, 10));
                 page->SetProperty("background", false);
                 page->SetProperty("tabColorOn", kWhite);
                 page->SetProperty("tabColorOff", Color(0, 0, 1, 1));
                 page->SetProperty("tabLabel", std::string(i == 0 ? "A" : "B"));
                 page->SetProperty("textColorOff", kWhite);
                 c->AddChild(page);
             }
             // The pages are added first, then UpdateGrid runs, then SetPage(1, 0); the probes
             // expect the second tab in its white tabColorOn and the first in its blue
             // tabColorOff, with the text box over tab A's white label.
             c->UpdateGrid();
             c->SetPage(1, 0);
             return c;
         },
         // Tabs of 119 across the top 40 pixels; the current page's tab is the second.
         {{44, 24, Color(0, 0, 1, 1)}, {275, 24, kWhite}, {160, 120, kPage}},
         Rect(50, 22, 100, 36)},
        {"fader-grid",
         [] {
             // A 4 by 4 grid with rounding; the only probe sits 2 pixels above and left of the
             // frame corner (60, 20) and must stay page colour.
             auto c = MakeWindowControl(BVControlType::GRID, Rect(60, 20, 200, 200));
             c->SetProperty("gridX", 4);
             c->SetProperty("gridY", 4);
             c->SetProperty("cornerRadius", 1.0f);
             c->UpdateGrid();
             return c;
         },
         {{58, 18, kPage}},
         {}},
        {"grid",
         [] {
             auto c = MakeWindowControl(BVControlType::GRID, Rect(60, 20, 200, 200));
             // Cells of BUTTON type; the probe at x 160, the frame's middle, expects page colour
             // between cells, while (110, 70) lies inside one.
             c->SetProperty("gridType", BVControlType::BUTTON);
             return c;
         },
         {{110, 70, DimmedColor(kControlColor, 0.25f)}, {160, 70, kPage}},
         {}},
    };

    for (const Scene& scene : scenes)
    {
        SCOPED_TRACE(scene.name);
        // drawFirst captures this list by reference, so the list has to live until Capture
        // returns; it is rebuilt on each pass.
        const BVRenderer::ControlList controls{scene.make()};
        app->drawFirst = [&](z::Graphics2D& g) {
            g.FillRect({0, 0, float(kWidth), float(kHeight)}, kPage);
            BVRenderer::GetInstance()->DrawControls(controls, g, {0, 0}, Rect(), 1.0f);
        };
        const Picture picture = Capture();
        // Every scene's picture is written, whether its probes pass or not.
        std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
        picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BVRenderer." + scene.name + ".png");
        for (const Probe& probe : scene.probes)
        {
            // int() truncates, so (41.5, 80) reads pixel 41.
            const Color seen = picture.At(int(probe.x), int(probe.y));
            // A tolerance of 3/255 per channel absorbs rounding in the rendered colours.
            EXPECT_TRUE(Near(seen, probe.expected, 3.0f / 255.0f))
                << probe.x << ", " << probe.y << ": " << Text(seen) << " expected " << Text(probe.expected);
        }
        // Scenes that pass {} for textBox skip this check, which relies on that width not being
        // positive.
        if (scene.textBox.w > 0)
        {
            bool bright = false;
            for (int y = int(scene.textBox.y); y < int(scene.textBox.y + scene.textBox.h); ++y)
                for (int x = int(scene.textBox.x); x < int(scene.textBox.x + scene.textBox.w); ++x)
                    bright = bright || picture.At(x, y).g > 0.9f;
            EXPECT_TRUE(bright) << "no text drawn";
        }
    }
}

}

namespace
{

// The GL back end's per-frame draw-call count of a frame of n controls of a type.
TEST_F(BVRendererWindowTest, GLDrawCallsDoNotGrowWithTheNumberOfControls)
{
    // Draws one frame of n controls of one type and returns the render context's drawCount
    // afterwards.
    auto frame = [&](BVControlType::Type type, int n) {
        BVRenderer::ControlList controls;
        for (int i = 0; i < n; ++i)
        {
            // Frames of 18 sit on a 16 by 12 grid of 20-pixel cells; past 192 the index wraps and
            // later controls overlap earlier ones, so control 200 lands on (160, 0) like control
            // 8.
            const float x = static_cast<float>((i % 16) * 20);
            const float y = static_cast<float>(((i / 16) % 12) * 20);
            Poco::AutoPtr<BVControl> control = MakeWindowControl(type, Rect(x, y, 18, 18));
            // Values rise by 0.002 per control, so they differ from each other and stay below 1
            // for n up to 500; the last is 0.998.
            control->SetValue("x", 0.002f * static_cast<float>(i), 0);
            if (type == BVControlType::LABEL)
            {
                // Labels get size-8, one-digit text.
                control->SetProperty("textSize", 8);
                control->SetValue("text", std::to_string(i % 10), 0);
            }
            controls.push_back(control);
        }
        app->drawFirst = [&](z::Graphics2D& g) {
            BVRenderer::GetInstance()->DrawControls(controls, g, {0, 0}, Rect(), 1.0f);
        };
        Frame();
        // Cleared so that no later frame calls the hook, which holds a reference to this call's
        // local controls.
        app->drawFirst = nullptr;
        return display->GetRenderContext()->drawCount;
    };
    // Kinds light enough that 500 fill only a few 2D buffers; ring-drawn kinds flush full
    // buffers many times, which the headless count per flush covers.
    for (BVControlType::Type type :
         {BVControlType::BUTTON, BVControlType::LABEL, BVControlType::FADER, BVControlType::XY})
    {
        SCOPED_TRACE(type);
        const std::uint64_t few = frame(type, 50);
        const std::uint64_t many = frame(type, 500);
        // few must be positive, showing that the count measures any drawing at all.
        EXPECT_GT(few, 0u);
        // Only flushes of full 2D buffers may add calls: far fewer than one per control.
        EXPECT_LE(many, few + 10) << few;
    }
}

}
