// The log view in a real window: the SCRIPT and LOCAL highlighters' colours read back from the
// drawn lines.
#include "BVLogView.h"

#include "BVBuiltInFonts.h"
#include "BVControl.h"
#include "BVLocalLogView.h"
#include "BVScriptLogView.h"
#include "BVScriptOutput.h"
#include "Brev.h"
#include "GUIWindowTestSupport.h"
#include "MenusTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILogView.h"
#include "z_GUITabPanel.h"
#include "z_Graphics2D.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using quorbel::test::ConfigScope;
using quorbel::test::Picture;
using Color = z::ColorRGBA;

// Where the glyphs of one drawn line are, found through the area's own hit test.
struct LineCells
{
    float top = 0.0f;
    // One line height below the top edge.
    float bottom = 0.0f;
    // Window x of the middle of each character, by its index.
    std::map<std::size_t, float> centres;
    // Mean distance between neighbouring character centres; stays 0 when fewer than two centres
    // are found.
    float advance = 0.0f;
};

// The area's hit test puts the caret before the character whose middle lies right of the point:
// the column changes at each character's middle.
LineCells Measure(z::GUITextArea& area, std::size_t line)
{
    // The hit tests below and the captured picture both use root coordinates, so the frame's
    // corner is converted first.
    const glm::vec2 origin = area.ConvertToRoot({area.frame.x, area.frame.y});
    LineCells cells;
    float first = -1.0f;
    float step = 0.0f;
    for (float y = origin.y; y < origin.y + area.frame.h; y += 1.0f)
    {
        // Probes 2 px past the left padding, where every line begins, one pixel row at a time.
        const std::size_t at = area.PositionAtPoint({origin.x + area.padding.left + 2.0f, y}).line;
        if (at == 0 && first < 0.0f)
            first = y;
        if (at == 1 && step == 0.0f)
            step = y - first;
    }
    cells.top = first + step * float(line);
    cells.bottom = cells.top + step;
    const float middle = (cells.top + cells.bottom) / 2.0f;
    std::size_t column = area.PositionAtPoint({origin.x, middle}).column;
    for (float x = origin.x; x < origin.x + area.frame.w; x += 0.25f)
    {
        const std::size_t now = area.PositionAtPoint({x, middle}).column;
        // Each change of column is filed under the column being left, which is the character whose
        // middle was just crossed.
        if (now != column)
            cells.centres[column] = x;
        column = now;
    }
    // For example, centres at 10, 27 and 44 give (44 − 10) / 2 = 17.
    if (cells.centres.size() > 1)
        cells.advance =
            (cells.centres.rbegin()->second - cells.centres.begin()->second) / float(cells.centres.size() - 1);
    return cells;
}

const std::uint8_t* PixelAt(const Picture& picture, int x, int y)
{
    // Four bytes per pixel in rows of width pixels: at width 1000, pixel (3, 2) starts at byte (2
    // × 1000 + 3) × 4 = 8012.
    return &picture.pixels[(std::size_t(y) * picture.width + std::size_t(x)) * 4];
}

// Of the pixels inside the characters [begin, end), the one farthest from the
// background must lie on the way from the background to the expected colour and nearly reach it:
// that is a fully covered pixel of a glyph drawn in that colour.
::testing::AssertionResult DrawnIn(const Picture& picture, const LineCells& cells, std::size_t begin, std::size_t end,
                                   const Color& background, const Color& expected)
{
    // Starting below zero lets even a background-coloured pixel be taken. If the range covers no
    // measured character, best stays -1 and the check fails.
    float best = -1.0f;
    float bestDelta[3] = {0, 0, 0};
    // Each character adds a box 0.4 advance either side of its centre and drops the line's
    // outermost rows, so neighbours and line edges add little.
    for (auto it = cells.centres.lower_bound(begin); it != cells.centres.end() && it->first < end; ++it)
        for (int x = int(it->second - cells.advance * 0.4f); x <= int(it->second + cells.advance * 0.4f); ++x)
            for (int y = int(cells.top) + 1; y < int(cells.bottom) - 1; ++y)
            {
                const std::uint8_t* p = PixelAt(picture, x, y);
                const float d[3] = {p[0] / 255.0f - background.r, p[1] / 255.0f - background.g,
                                    p[2] / 255.0f - background.b};
                const float distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                if (distance > best)
                {
                    best = distance;
                    std::copy_n(d, 3, bestDelta);
                }
            }
    const float want[3] = {expected.r - background.r, expected.g - background.g, expected.b - background.b};
    const float wantLength = want[0] * want[0] + want[1] * want[1] + want[2] * want[2];
    // t is the strongest pixel's projection onto the background-to-expected line, as a fraction of
    // that line, and off is the largest channel's distance from it. For example, black background,
    // expected (1, 0, 0) and best (0.9, 0.02, 0) give t 0.9 and off 0.02, which passes.
    const float t = (bestDelta[0] * want[0] + bestDelta[1] * want[1] + bestDelta[2] * want[2]) / wantLength;
    float off = 0.0f;
    for (int i = 0; i < 3; ++i)
        off = std::max(off, std::abs(bestDelta[i] - t * want[i]));
    // Below 0.85 the pixel is too faint or blended to count; above 1.08 it goes past the expected
    // colour.
    if (best > 0.0f && t > 0.85f && t < 1.08f && off < 0.06f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "characters " << begin << ".." << end
                                         << ": strongest pixel is background + (" << bestDelta[0] << ", "
                                         << bestDelta[1] << ", " << bestDelta[2] << "), " << t
                                         << " of the way to the expected colour, off by " << off;
}

Color Hex(std::uint32_t rgba)
{
    // Packed as 0xRRGGBBAA: for example, 0xFF000080 gives (1, 0, 0, 128/255 ≈ 0.5).
    return Color(float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f, float((rgba >> 8) & 0xff) / 255.0f,
                 float(rgba & 0xff) / 255.0f);
}

class BVLogViewWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        // Static, so the built-in fonts are registered once for all tests of this fixture.
        static const BVBuiltInFonts::Ids fonts = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(fonts.ubuntuRegular, fonts.dejaVuSansMono);
        // Large glyphs have fully covered pixels in their strokes.
        settings.Set<int>("log.font.size", 28);
        settings.Set<bool>("log.timestamps", false);
        settings.Set<bool>("log.control.path", false);
        settings.Set<int>("log.lines", 100);
        // The display and the view's frame are both 1000 × 240 at the origin, so the view fills
        // the captured window.
        display->SetSize(1000, 240);
        Frame(2);
        view = new BVLogView();
        view->SetFrame(z::Rectangle<float>(0.0f, 0.0f, 1000.0f, 240.0f));
        gui->AddView(view);
        Hover(999.0f, 239.0f);
    }

    void TearDown() override
    {
        gui->RemoveView(view);
        view = nullptr;
        GUIWindowTest::TearDown();
    }

    void Check(z::GUITextArea& area, const char* name,
               const std::vector<std::tuple<std::size_t, std::string, std::uint32_t>>& expectations)
    {
        Frame(2);
        const Picture picture = Capture();
        // The area's background as drawn: right of the text on the first line.
        const LineCells first = Measure(area, 0);
        // At font size 28, an advance of 4 px or less means the column scan did not find the text,
        // and no later measurement would mean anything.
        ASSERT_GT(first.advance, 4.0f);
        const glm::vec2 corner = area.ConvertToRoot({area.frame.x + area.frame.w, area.frame.y});
        // 40 px in from the area's right edge, on the first line's middle row, past the end of the
        // short lines written here.
        const std::uint8_t* bg = PixelAt(picture, int(corner.x) - 40, int((first.top + first.bottom) / 2.0f));
        const Color background(bg[0] / 255.0f, bg[1] / 255.0f, bg[2] / 255.0f, 1.0f);
        for (const auto& [line, word, rgba] : expectations)
        {
            SCOPED_TRACE(std::string(name) + " line " + std::to_string(line) + " '" + word + "'");
            const std::string& text = area.GetLines()[line].text;
            // find takes the first occurrence, so each expected word must first appear where it is
            // meant. Here '(' and ')' pick the pair right after CONTROL.
            const std::size_t byte = text.find(word);
            ASSERT_NE(byte, std::string::npos) << text;
            // The hit test counts characters, not bytes.
            const auto characters = [](const std::string& bytes) {
                return std::size_t(std::count_if(
                    bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
            };
            const std::size_t at = characters(text.substr(0, byte));
            // 0 stands for the area's own text colour.
            const Color colour = rgba == 0 ? area.textColor : Over(Hex(rgba), background);
            EXPECT_TRUE(DrawnIn(picture, Measure(area, line), at, at + characters(word), background, colour));
        }
        // The capture is saved under the area's name only when a check has failed.
        if (HasFailure())
        {
            std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
            picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BVLogView_" + name + ".png");
        }
    }

    ConfigScope settings;
    Poco::AutoPtr<BVLogView> view;
};

}

TEST_F(BVLogViewWindow, ScriptAndLocalLinesShowTheirHighlightColours)
{
    Poco::AutoPtr<BVControl> root = new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 100, 100), Color());
    // The button sits in a group, and with log.control.path off its script line names it
    // CONTROL(b1).
    Poco::AutoPtr<BVControl> button =
        new BVControl(BVControlType::BUTTON, z::Rectangle<float>(0, 0, 10, 10), Color(1, 0, 0, 1));
    button->SetProperty("name", std::string("b1"));
    root->AddChild(button);
    BVScriptOutput::Log(button.get(), "SYNTAX ERROR: x");
    view->GetLocalLogView()->Log("CONTROL(a) VALUE(x) \xE2\x86\x92 CONTROL(b) VALUE(x) FLOAT(0.5)");
    view->GetMarkButton()->pressedEvent.Notify(view->GetMarkButton(), true);
    view->GetMarkButton()->pressedEvent.Notify(view->GetMarkButton(), false);

    view->ShowScriptTab();
    Check(*view->GetScriptLogView()->GetLogView(), "script",
          {{0, "CONTROL", 0x78C76AFF},
           {0, "(", 0xFFFFFF88},
           {0, "b1", 0},
           {0, ")", 0xFFFFFF88},
           {0, "SYNTAX", 0xFFFF00FF},
           {0, "ERROR", 0xEE61C9FF},
           {1, "MARKER", 0xFFFFFF88}});

    // Index 2 is the tab whose area is checked next, the local log.
    view->GetTabPanel()->SelectTab(2);
    Check(*view->GetLocalLogView()->GetLogView(), "local",
          {{0, "CONTROL", 0x78C76AFF},
           {0, "a", 0},
           {0, "VALUE", 0x66D9EFFF},
           {0, "\xE2\x86\x92", 0xFFFFFF88},
           {0, "FLOAT", 0xEE61C9FF},
           {0, "0.5", 0},
           {1, "MARKER", 0xFFFFFF88}});
}
