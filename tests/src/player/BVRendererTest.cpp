/*
 * Exercises the control renderer by drawing controls into a recording 2D graphics layer and
 * probing the captured triangles at chosen points. Each fixture draw resets the frame first, so a
 * recording holds only that draw. A guard puts back the renderer's simplified flag, the
 * application's font ids and the editor flag when each test ends, so tests may change them freely.
 * Helpers report the topmost solid colour at a point, or whether a given solid colour covers it,
 * comparing colours in bytes. The tests cover culling, degenerate input, shared shape, outline and
 * text rules, each control type's layout, and whether draw calls stay bounded as the control count
 * grows.
 */
#include "BVRenderer.h"

#include "BVControl.h"
#include "BVControlShape.h"
#include "BVOutlineStyle.h"
#include "BVRendererGeometry.h"
#include "Brev.h"

#include "z_Graphics2D.h"

#include "../../z/GUIWidgetTestSupport.h"
#include "LogCapture.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace
{

using Color = z::ColorRGBA;
using Rect = z::Rectangle<float>;
using quorbel::test::DrawnTriangles;

// The control colour that every Make call uses by default. The expected backgrounds and bars are
// derived from it with Dim, for example Dim(kK, 0.25f) for a background.
const Color kK{0.8f, 0.4f, 0.2f, 1.0f};
// Pure green, unlike kK and its dimmed forms. Tests set it as gridColor so that grid marks can be
// told apart from everything else drawn.
const Color kGrid{0.0f, 1.0f, 0.0f, 1.0f};

// A colour as integer channels, compared exactly so that expectations match the bytes held by the
// recorded hits and vertices.
struct Bytes
{
    int r, g, b, a;
    bool operator==(const Bytes&) const = default;
};

// Lets gtest print a Bytes, including one inside an optional, in EXPECT_EQ failure messages.
std::ostream& operator<<(std::ostream& out, const Bytes& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Converts each channel with the graphics layer's own byte conversion, so rounding matches the
// recorded vertices rather than a local formula.
Bytes ToBytes(const Color& c)
{
    return {z::Graphics2D::ToByte(c.r), z::Graphics2D::ToByte(c.g), z::Graphics2D::ToByte(c.b),
            z::Graphics2D::ToByte(c.a)};
}

// Scales the colour channels by f and keeps alpha. For example, Dim(kK, 0.5f) gives (0.4, 0.2,
// 0.1, 1).
Color Dim(const Color& c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The colour of the topmost opaque-interior triangle at the point; none where nothing solid is.
std::optional<Bytes> TopAt(const DrawnTriangles& drawn, float x, float y)
{
    // A hit counts only when its colour alpha is above zero and its drawn alpha reaches that
    // colour alpha within half a unit, which skips partly covered edge triangles. Later qualifying
    // hits replace earlier ones, so the last one returned decides.
    std::optional<Bytes> top;
    for (const DrawnTriangles::Hit& hit : drawn.HitsAt({x, y}))
        if (hit.a > 0 && hit.alpha >= hit.a - 0.5f)
            top = Bytes{hit.r, hit.g, hit.b, hit.a};
    return top;
}

// Whether any solid triangle of that colour covers the point.
bool CoveredBy(const DrawnTriangles& drawn, float x, float y, const Color& color)
{
    // The whole byte colour is compared, alpha included, so Color(kK.r, kK.g, kK.b, 0.5f) does not
    // match kK.
    const Bytes want = ToBytes(color);
    // Returns on the first matching solid hit. Unlike TopAt, triangles of other colours drawn
    // above it do not hide it.
    for (const DrawnTriangles::Hit& hit : drawn.HitsAt({x, y}))
        if (hit.a > 0 && hit.alpha >= hit.a - 0.5f && Bytes{hit.r, hit.g, hit.b, hit.a} == want)
            return true;
    return false;
}

// Builds a control with the outline off and square corners, so tests see only each type's fill
// shapes unless they turn these back on.
Poco::AutoPtr<BVControl> Make(BVControlType::Type type, const Rect& frame, const Color& color = kK)
{
    Poco::AutoPtr<BVControl> control = new BVControl(type, frame, color);
    control->SetProperty("outline", false);
    control->SetProperty("cornerRadius", 0.0f);
    return control;
}

// Puts the renderer's state and the application's font ids back.
class RendererStateGuard
{
public:
    // Captures the values at construction. As the fixture's first member, the guard is built
    // before the fixture constructor body changes the font ids and editor flag, so the originals
    // are what it saves.
    RendererStateGuard()
        : defaultFont(Brev::GetDefaultFontId()), monospacedFont(Brev::GetMonospacedFontId()),
          simplified(BVRenderer::GetInstance()->simplified), editor(Brev::IsEditorActive())
    {
    }
    // Runs after the test body, including when an ASSERT ends the test early.
    ~RendererStateGuard()
    {
        Brev::SetFontIds(defaultFont, monospacedFont);
        BVRenderer::GetInstance()->simplified = simplified;
        Brev::SetEditorActive(editor);
    }
    // Copying is deleted so that no second object can restore the saved values a second time.
    RendererStateGuard(const RendererStateGuard&) = delete;
    RendererStateGuard& operator=(const RendererStateGuard&) = delete;

private:
    int defaultFont;
    int monospacedFont;
    bool simplified;
    bool editor;
};

// Each test gets a fresh recording drawing and the renderer singleton. Because the renderer is
// shared, its flag is covered by the guard.
class BVRendererTest : public ::testing::Test
{
protected:
    BVRendererTest()
    {
        // The framework's own font stands in for both application fonts; values change in play.
        Brev::SetFontIds(1, 1);
        // Tests run with the editor inactive. The guard restores whatever was set before.
        Brev::SetEditorActive(false);
    }

    // What drawing the controls at the scale appends (from a fresh frame).
    DrawnTriangles Draw(const BVRenderer::ControlList& controls, float scale = 1.0f, const Rect& clip = Rect())
    {
        // Resetting first means the recording holds this frame alone. The origin is (0, 0). The
        // default clip Rect() has zero size, which ListCullingAndVisibility shows culls nothing.
        drawing.g->Reset();
        return drawing.Record([&] { renderer->DrawControls(controls, *drawing.g, {0.0f, 0.0f}, clip, scale); });
    }

    // Wraps one control in a list and draws it with no clip.
    DrawnTriangles Draw(const Poco::AutoPtr<BVControl>& control, float scale = 1.0f)
    {
        return Draw(BVRenderer::ControlList{control}, scale);
    }

    // Records any drawing call on a freshly reset frame. Used for the renderer's lower-level
    // functions that take the graphics object directly.
    template <typename F>
    DrawnTriangles Record(F&& draw)
    {
        drawing.g->Reset();
        return drawing.Record(draw);
    }

    // Declared first so it is constructed before the other members and destroyed after them.
    RendererStateGuard state;
    // The recording graphics layer. Its context also collects the draw calls that the batching
    // test counts.
    quorbel::test::GUIDrawing drawing;
    BVRenderer* renderer = BVRenderer::GetInstance();
};

// ---- Entry point ----

TEST_F(BVRendererTest, ListCullingAndVisibility)
{
    Poco::AutoPtr<BVControl> box = Make(BVControlType::BOX, Rect(10, 10, 40, 40));
    // Nothing is drawn for an empty list.
    EXPECT_TRUE(Draw(BVRenderer::ControlList{}).indices.empty());
    EXPECT_EQ(drawing.g->GetTranslationDepth(), 0u) << "an empty list leaves the stack as it was";

    // The box covers x 10..50 and y 10..50. A clip that only touches an edge, as at x 50 or at x
    // 0..10, counts as outside. A clip with zero width or height disables culling.
    struct Case
    {
        const char* name;
        Rect clip;
        bool drawn;
    } cases[] = {
        {"no clip", Rect(), true},
        {"zero width culls nothing", Rect(100, 100, 0, 50), true},
        {"zero height culls nothing", Rect(100, 100, 50, 0), true},
        {"overlapping", Rect(40, 40, 100, 100), true},
        {"frame ends at the clip's left edge", Rect(50, 0, 100, 100), false},
        {"frame starts at the clip's right edge", Rect(0, 0, 10, 100), false},
        {"below", Rect(0, 50, 100, 100), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!Draw(BVRenderer::ControlList{box}, 1.0f, c.clip).indices.empty(), c.drawn);
    }

    // Both controls are hidden together, so one empty result shows that neither the box nor the
    // group's visible child draws.
    box->SetProperty("visible", false);
    Poco::AutoPtr<BVControl> group = Make(BVControlType::GROUP, Rect(0, 0, 100, 100));
    group->SetProperty("visible", false);
    group->AddChild(Make(BVControlType::BOX, Rect(10, 10, 20, 20)));
    EXPECT_TRUE(Draw(BVRenderer::ControlList{box, group}).indices.empty())
        << "neither the hidden control nor a hidden group's children";
}

TEST_F(BVRendererTest, NullElementThrowsAndKeepsTheTranslation)
{
    // The null follows a valid box, so it is reached after drawing has started.
    const BVRenderer::ControlList controls{Make(BVControlType::BOX, Rect(0, 0, 20, 20)), nullptr};
    drawing.g->Reset();
    EXPECT_THROW(renderer->DrawControls(controls, *drawing.g, {0, 0}, Rect(), 1.0f), Poco::NullPointerException);
    // The translation stack must be balanced even when the exception leaves DrawControls.
    EXPECT_EQ(drawing.g->GetTranslationDepth(), 0u);
}

TEST_F(BVRendererTest, DegenerateFramesAndScalesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Rect frame;
        float scale;
    } cases[] = {
        {"zero width", Rect(0, 0, 0, 20), 1.0f},       {"negative height", Rect(0, 0, 20, -5), 1.0f},
        {"NaN position", Rect(nan, 0, 20, 20), 1.0f},  {"infinite size", Rect(0, 0, inf, 20), 1.0f},
        {"zero scale", Rect(0, 0, 20, 20), 0.0f},      {"NaN scale", Rect(0, 0, 20, 20), nan},
        {"negative scale", Rect(0, 0, 20, 20), -1.0f}, {"overflowing scale", Rect(0, 0, 20, 20), 1e38f},
    };
    // Each bad frame or scale is tried on a plain box, a fader and a group. Every case expects no
    // triangles and a balanced translation stack.
    for (BVControlType::Type type : {BVControlType::BOX, BVControlType::FADER, BVControlType::GROUP})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            // The control is built with a valid frame, which is then overwritten by the case's
            // frame.
            Poco::AutoPtr<BVControl> control = Make(type, Rect(0, 0, 20, 20));
            // Written in place: the model's own setter rounds and keeps a minimum size.
            control->GetProperties().at("frame").Set(c.frame);
            EXPECT_TRUE(Draw(control, c.scale).indices.empty());
            EXPECT_EQ(drawing.g->GetTranslationDepth(), 0u);
        }
    }
}

// ---- Shared rules ----

TEST_F(BVRendererTest, OutlineWidthAndMarkLengthFollowTheScale)
{
    // The cases pin a step at exactly 4/3. Below it the width is 1. From 4/3 up to 3 it is 2, with
    // no width above 2 among these cases.
    EXPECT_EQ(BVRenderer::OutlineWidth(0.5f), 1.0f);
    EXPECT_EQ(BVRenderer::OutlineWidth(1.0f), 1.0f);
    EXPECT_EQ(BVRenderer::OutlineWidth(1.3f), 1.0f);
    EXPECT_EQ(BVRenderer::OutlineWidth(4.0f / 3.0f), 2.0f);
    EXPECT_EQ(BVRenderer::OutlineWidth(2.0f), 2.0f);
    EXPECT_EQ(BVRenderer::OutlineWidth(3.0f), 2.0f);

    // Corner marks: at scale 2 the arms are 10 pixels and 2 pixels thick.
    const Rect rect(100, 100, 100, 60);
    const DrawnTriangles drawn = Record([&] {
        // Only the outline is drawn, in kK, with the default Color() as fill and CORNERS style at
        // scale 2.
        renderer->DrawShape(*drawing.g, BVControlShape::RECTANGLE, rect, 0, Color(), 2.0f, 0.0f, kK,
                            BVOutlineStyle::CORNERS);
    });
    // Probes sit at pixel centres. x 108.5 lies inside the 10-pixel arm starting at the corner at
    // 100, x 112 is past it, and y 101.5 is the arm's second row.
    EXPECT_TRUE(CoveredBy(drawn, 108.5f, 100.5f, kK)) << "within the arm";
    EXPECT_TRUE(CoveredBy(drawn, 108.5f, 101.5f, kK)) << "second pixel of thickness";
    EXPECT_FALSE(CoveredBy(drawn, 112.0f, 100.5f, kK)) << "beyond the arm";
    EXPECT_FALSE(CoveredBy(drawn, 150.0f, 100.5f, kK)) << "no full side";
}

TEST_F(BVRendererTest, RectangleOutlineStyles)
{
    const Rect rect(100, 100, 8, 40); // narrower than 2 x 5 at scale 1
    // The fill here is the default Color() and the outline is kK, at scale 1. Only the frame,
    // radius and style vary.
    auto outline = [&](const Rect& r, int style, float radius = 0.0f) {
        return Record([&] { renderer->DrawRect(*drawing.g, r, Color(), kK, 1.0f, radius, style); });
    };
    EXPECT_TRUE(outline(Rect(100, 100, 40, 40), 3).indices.empty()) << "an unknown style draws no outline";

    // With a width of 8, below the 2 x 5 threshold, the top and bottom edges are dropped. The left
    // and right sides stay.
    const DrawnTriangles edges = outline(rect, BVOutlineStyle::EDGES);
    EXPECT_TRUE(CoveredBy(edges, 100.5f, 120.0f, kK)) << "left side";
    EXPECT_TRUE(CoveredBy(edges, 107.5f, 120.0f, kK)) << "right side";
    EXPECT_FALSE(CoveredBy(edges, 104.0f, 100.5f, kK)) << "no top";
    EXPECT_FALSE(CoveredBy(edges, 100.5f, 102.0f, kK)) << "sides stop short of the corners";
    // At 8 by 9 both dimensions are below 10, so EDGES draws nothing at all.
    EXPECT_TRUE(outline(Rect(100, 100, 8, 9), BVOutlineStyle::EDGES).indices.empty()) << "small both ways";

    // A radius beyond half the shorter side draws the fully rounded end.
    auto fill = [&](float radius) {
        return Record([&] {
            renderer->DrawRect(*drawing.g, Rect(100, 100, 80, 20), kK, Color(), 1.0f, radius, BVOutlineStyle::FULL);
        });
    };
    // A radius of 10 is exactly half the 20-pixel height. Its vertices must equal the graphics
    // layer's shaded rounded rectangle byte for byte.
    const DrawnTriangles huge = fill(10.0f);
    const DrawnTriangles direct = Record([&] { drawing.g->FillRoundedRectShaded(Rect(100, 100, 80, 20), kK, 10.0f); });
    ASSERT_EQ(huge.vertices.size(), direct.vertices.size());
    EXPECT_EQ(
        std::memcmp(huge.vertices.data(), direct.vertices.data(), huge.vertices.size() * sizeof(z::Graphics2D::Vertex)),
        0);
    // At scale 2 a radius of 30 becomes 60, far past half of 20. It is expected to give the same
    // fully rounded end. Only the shared prefix of the two vertex lists is compared.
    const DrawnTriangles larger = Record([&] {
        renderer->DrawRect(*drawing.g, Rect(100, 100, 80, 20), kK, Color(), 2.0f, 30.0f, BVOutlineStyle::FULL);
    });
    EXPECT_EQ(std::memcmp(larger.vertices.data(), direct.vertices.data(),
                          std::min(larger.vertices.size(), direct.vertices.size()) * sizeof(z::Graphics2D::Vertex)),
              0);
}

// Rounded fills take fewer triangles than the 2D layer's own rounded rectangle, but their
// coverage stays within what a quarter pixel of the edge changes.
TEST_F(BVRendererTest, RoundedFillsCoverWhatTheRoundedRectangleCovers)
{
    // The origin is fractional so that edges fall inside pixels and coverage differences show up.
    const Rect rect(100.3f, 100.6f, 60, 30);
    // Each pair is a radius and a scale. The radius in pixels is their product, for example 2 x
    // 2.5 = 5.
    for (const auto& shape : {std::pair{1.0f, 1.0f}, {6.0f, 1.0f}, {2.0f, 2.5f}})
    {
        // Plain variables: the lambdas below capture them, which clang 14 refuses for bindings.
        const float radius = shape.first;
        const float scale = shape.second;
        SCOPED_TRACE(testing::Message() << "radius " << radius << " scale " << scale);
        const DrawnTriangles ours =
            Record([&] { renderer->DrawRect(*drawing.g, rect, kK, Color(), scale, radius, BVOutlineStyle::FULL); });
        const DrawnTriangles pies = Record([&] { drawing.g->FillRoundedRect(rect, kK, radius * scale); });
        EXPECT_LT(ours.indices.size(), pies.indices.size());
        float largest = 0.0f;
        // Samples a 0.2 grid reaching 2 units past every side, starting at odd offsets. The
        // largest coverage difference must stay at 0.3 or below.
        for (float y = rect.y - 2.013f; y < rect.y + rect.h + 2; y += 0.2f)
            for (float x = rect.x - 2.017f; x < rect.x + rect.w + 2; x += 0.2f)
                largest = std::max(largest, std::fabs(ours.CoverageAt({x, y}) - pies.CoverageAt({x, y})));
        EXPECT_LE(largest, 0.3f);
    }
}

TEST_F(BVRendererTest, ShapesAndTheirOutlines)
{
    const Rect rect(100, 100, 60, 60);
    // Every shape is drawn in the 60 x 60 square at 100,100, with centre 130,130, at scale 1.
    auto shape = [&](int code, int orientation, const Color& fill, const Color& outline, int style) {
        return Record(
            [&] { renderer->DrawShape(*drawing.g, code, rect, orientation, fill, 1.0f, 4.0f, outline, style); });
    };
    // A circle is outlined whatever the style; a polygon follows it.
    EXPECT_FALSE(shape(BVControlShape::CIRCLE, 0, Color(), kK, 3).indices.empty());
    EXPECT_TRUE(shape(BVControlShape::HEXAGON, 0, Color(), kK, 3).indices.empty());

    // Codes outside 1..6 are a diamond turned by the orientation: same as DIAMOND.
    for (int code : {0, 7})
        for (int orientation : {0, 1})
        {
            SCOPED_TRACE(code);
            const DrawnTriangles odd = shape(code, orientation, kK, Color(), 0);
            const DrawnTriangles diamond = shape(BVControlShape::DIAMOND, orientation, kK, Color(), 0);
            // For both orientations an odd code must match DIAMOND's vertex count, cover the
            // centre, and leave the square's corner empty.
            ASSERT_EQ(odd.vertices.size(), diamond.vertices.size());
            EXPECT_TRUE(CoveredBy(odd, 130, 130, kK));
            EXPECT_FALSE(CoveredBy(odd, 105, 105, kK)) << "the corner lies outside a diamond";
        }

    // A triangle's first vertex follows the orientation: NORTH up, SOUTH down.
    const DrawnTriangles north = shape(BVControlShape::TRIANGLE, 0, kK, Color(), 0);
    const DrawnTriangles south = shape(BVControlShape::TRIANGLE, 2, kK, Color(), 0);
    // Probes on the centre line, 4 pixels inside the top and bottom edges, tell the two
    // orientations apart.
    EXPECT_TRUE(CoveredBy(north, 130, 104, kK));
    EXPECT_FALSE(CoveredBy(north, 130, 156, kK));
    EXPECT_TRUE(CoveredBy(south, 130, 156, kK));
    EXPECT_FALSE(CoveredBy(south, 130, 104, kK));
}

TEST_F(BVRendererTest, SimplifiedModeFillsShapesWithoutOutlines)
{
    // The guard restores this flag after the test.
    renderer->simplified = true;
    // A 9-pixel-wide circle button. Simplified mode is expected to fill its whole frame in kK at
    // half brightness.
    Poco::AutoPtr<BVControl> thin = Make(BVControlType::BUTTON, Rect(100, 100, 9, 40));
    thin->SetProperty("shape", BVControlShape::CIRCLE);
    thin->SetProperty("outline", true);
    const DrawnTriangles drawn = Draw(thin);
    EXPECT_TRUE(CoveredBy(drawn, 100.5f, 100.5f, Dim(kK, 0.5f))) << "a plain rectangle, corners included";
    EXPECT_FALSE(CoveredBy(drawn, 104.5f, 120.0f, kK)) << "no outline";

    // The same circle and outline settings on a 40 x 40 BOX, as a contrast to the thin button.
    Poco::AutoPtr<BVControl> round = Make(BVControlType::BOX, Rect(100, 100, 40, 40));
    round->SetProperty("shape", BVControlShape::CIRCLE);
    round->SetProperty("outline", true);
    const DrawnTriangles box = Draw(round);
    EXPECT_TRUE(CoveredBy(box, 120, 120, kK)) << "a BOX keeps its colour";
    EXPECT_FALSE(CoveredBy(box, 101, 101, kK)) << "a large enough circle stays round";
}

TEST_F(BVRendererTest, TextLengthCountsCodePointsAndInvalidTextIsReplaced)
{
    // Only the string and the length limit vary. Size 14, colour, frame and the remaining
    // arguments stay fixed.
    auto text = [&](const std::string& value, int length) {
        return Record([&] {
            renderer->DrawTextInFrame(*drawing.g, Rect(10, 10, 300, 40), value, 14, length, kK, 1.0f, {1, 2}, 0, true,
                                      1);
        });
    };
    const std::string four = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // four times U+00E9
    const std::string three = "\xC3\xA9\xC3\xA9\xC3\xA9";
    // A limit of 3 on four two-byte characters draws as much as three characters, so the limit
    // counts characters, not bytes. A negative limit draws the same as zero, the whole string.
    EXPECT_EQ(text(four, 3).vertices.size(), text(three, 0).vertices.size());
    EXPECT_GT(text(four, 0).vertices.size(), text(three, 0).vertices.size());
    EXPECT_EQ(text(four, -2).vertices.size(), text(four, 0).vertices.size());

    DrawnTriangles invalid;
    // The literal is split before "b" because a hex escape would otherwise swallow the following
    // hex digit. Drawing the two invalid bytes must not throw.
    EXPECT_NO_THROW(invalid = text("a\xFF\xFE"
                                   "b",
                                   0));
    // The comparison string puts the same three-byte sequence in place of each of the two invalid
    // bytes. The vertex counts must agree.
    EXPECT_EQ(invalid.vertices.size(), text("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                            "b",
                                            0)
                                           .vertices.size());
}

TEST_F(BVRendererTest, InvalidUTF8FromOutsideNeverThrows)
{
    const std::string bad = "level \xC3\x28 \xFF";
    // The same bad bytes reach three draw paths: a label's text value, a text control's value and
    // a page's tab label inside a pager.
    Poco::AutoPtr<BVControl> label = Make(BVControlType::LABEL, Rect(0, 0, 200, 40));
    label->SetValue("text", bad, 0);
    Poco::AutoPtr<BVControl> text = Make(BVControlType::TEXT, Rect(0, 50, 200, 80));
    text->SetValue("text", bad, 0);
    Poco::AutoPtr<BVControl> pager = Make(BVControlType::PAGER, Rect(0, 150, 200, 200));
    Poco::AutoPtr<BVControl> page = Make(BVControlType::GROUP, Rect(0, 0, 200, 160));
    pager->AddChild(page);
    page->SetProperty("tabLabel", bad);
    page->SetProperty("textColorOn", kK);
    for (const Poco::AutoPtr<BVControl>& control : {label, text, pager})
    {
        SCOPED_TRACE(control->GetType());
        DrawnTriangles drawn;
        EXPECT_NO_THROW(drawn = Draw(control));
        // Non-empty output shows the control still draws despite the bad text.
        EXPECT_FALSE(drawn.indices.empty());
    }
}

TEST_F(BVRendererTest, TextWithoutASizeDrawsNothingAndReportsNothing)
{
    // Without its size the text reads 0: the frame draws the box alone, frame after frame, in quiet.
    quorbel::test::LogCapture log("z.Graphics2D", Poco::Message::PRIO_DEBUG);
    Poco::AutoPtr<BVControl> label = Make(BVControlType::LABEL, Rect(0, 0, 200, 40));
    Poco::AutoPtr<BVControl> text = Make(BVControlType::TEXT, Rect(0, 50, 200, 80));
    Poco::AutoPtr<BVControl> pager = Make(BVControlType::PAGER, Rect(0, 150, 200, 200));
    Poco::AutoPtr<BVControl> page = Make(BVControlType::GROUP, Rect(0, 0, 200, 160));
    pager->AddChild(page);
    page->SetProperty("tabLabel", std::string("page"));
    page->SetProperty("textColorOn", kK);
    struct
    {
        Poco::AutoPtr<BVControl> control;
        std::vector<std::string> sizes;
    } cases[] = {{label, {"textSize"}}, {text, {"textSize"}}, {pager, {"textSizeOn", "textSizeOff"}}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.control->GetType());
        c.control->SetValue("text", std::string("words"), 0);
        const std::size_t withText = Draw(c.control).vertices.size();
        for (const std::string& size : c.sizes)
        {
            // Erasing bypasses the setter, so OnPropertyChanged is called to tell the control the
            // property is gone.
            c.control->GetProperties().erase(size);
            c.control->OnPropertyChanged(size);
        }
        // Three frames in a row check that the missing size is handled the same way every time and
        // never logs.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_LT(Draw(c.control).vertices.size(), withText);
    }
    // The streamed first line is evaluated only when the assertion fails, which is when the list
    // is not empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// ---- Control types ----

TEST_F(BVRendererTest, ButtonFillsItsInsetShapeByValue)
{
    Poco::AutoPtr<BVControl> button = Make(BVControlType::BUTTON, Rect(100, 100, 40, 40));
    const DrawnTriangles off = Draw(button);
    // At value 0 the centre shows the dimmed box at a quarter of kK.
    EXPECT_EQ(TopAt(off, 120, 120), ToBytes(Dim(kK, 0.25f))) << "value 0: only the box";

    // At value 0.5 the expected fill is kK with alpha 0.5, inset 3 pixels from the 100..140 frame,
    // so it spans 103..137. x 102/104 and y 136.5/137.5 straddle that inset.
    button->SetValue("x", 0.5f, 0);
    ASSERT_EQ(button->GetValueFloat("x"), 0.5f);
    const DrawnTriangles half = Draw(button);
    EXPECT_EQ(TopAt(half, 120, 120), ToBytes(Color(kK.r, kK.g, kK.b, 0.5f)));
    EXPECT_EQ(TopAt(half, 102, 120), ToBytes(Dim(kK, 0.25f))) << "inside the 3-pixel gap";
    EXPECT_EQ(TopAt(half, 104, 120), ToBytes(Color(kK.r, kK.g, kK.b, 0.5f)));
    EXPECT_EQ(TopAt(half, 120, 136.5f), ToBytes(Color(kK.r, kK.g, kK.b, 0.5f)));
    EXPECT_EQ(TopAt(half, 120, 137.5f), ToBytes(Dim(kK, 0.25f)));
}

TEST_F(BVRendererTest, FaderTravelBarAndCursor)
{
    // The frame spans y 100..400. The cursor is 25 long and travels 300 - 25 = 275. At 0.25 its
    // lower end sits 0.25 x 275 = 68.75 above 400, at 331.25.
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER, Rect(100, 100, 100, 300));
    fader->SetProperty("grid", false);
    fader->SetValue("x", 0.25f, 0);
    const DrawnTriangles drawn = Draw(fader);
    // Cursor 306.25..331.25; the bar, inset by 3, from 309.25 down to 397 in half(K).
    const Bytes background = ToBytes(Dim(kK, 0.25f));
    // The probes step just across each boundary: 305/307 at the cursor's top, 330.5/332 at its
    // end, and 396.5/398 at the bar's inset bottom at 397.
    EXPECT_EQ(TopAt(drawn, 150, 305), background);
    EXPECT_EQ(TopAt(drawn, 150, 307), ToBytes(kK));
    EXPECT_EQ(TopAt(drawn, 150, 330.5f), ToBytes(kK));
    EXPECT_EQ(TopAt(drawn, 150, 332), ToBytes(Dim(kK, 0.5f)));
    EXPECT_EQ(TopAt(drawn, 150, 396.5f), ToBytes(Dim(kK, 0.5f)));
    EXPECT_EQ(TopAt(drawn, 150, 398), background);
    EXPECT_EQ(TopAt(drawn, 102, 350), background) << "the bar's side inset";

    // Without the cursor the bar is drawn in K and reaches the value itself.
    fader->SetProperty("cursor", false);
    const DrawnTriangles bare = Draw(fader);
    EXPECT_EQ(TopAt(bare, 150, 327), background) << "the bar starts at 325 + 3";
    EXPECT_EQ(TopAt(bare, 150, 329), ToBytes(kK));
    EXPECT_EQ(TopAt(bare, 150, 396.5f), ToBytes(kK));
}

TEST_F(BVRendererTest, FaderDisplayRulesFollowThePointerCount)
{
    // Grid, bar and background are off, so any triangle comes from the cursor alone.
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER, Rect(0, 0, 40, 200));
    fader->SetProperty("grid", false);
    fader->SetProperty("bar", false);
    fader->SetProperty("background", false);
    // Each case pairs a cursorDisplay code with the number of pointers holding the fader. Code 0
    // always shows. Code 1 shows only while held, code 2 only when not held, and the unknown code
    // 3 never shows.
    struct Case
    {
        int display;
        int held;
        bool shown;
    } cases[] = {{0, 0, true}, {0, 2, true}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {2, 1, false}, {3, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.display) + "/" + std::to_string(c.held));
        // Assigned whole: the property's range would keep out the unknown code.
        fader->GetProperties().at("cursorDisplay") = BVProperty(c.display);
        fader->OnPropertyChanged("cursorDisplay");
        fader->SetPointerCount(c.held);
        EXPECT_EQ(!Draw(fader).indices.empty(), c.shown);
    }
}

TEST_F(BVRendererTest, CenteredFaderBarMeetsTheCursor)
{
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER, Rect(100, 100, 200, 40));
    fader->SetProperty("orientation", z::Orientation::EAST);
    fader->SetProperty("grid", false);
    fader->SetProperty("centered", true);
    fader->SetProperty("background", false);
    // Along x the travel is 200 - 25 = 175. Value 0.5 therefore puts the cursor at 100 + 87.5 =
    // 187.5.
    fader->SetValue("x", 0.5f, 0);
    // Cursor 187.5..212.5; the bar covers exactly its inset.
    const DrawnTriangles shown = Draw(fader);
    // The half-bright bar shows at 200, inside the cursor's inset. It does not show at 189, which
    // the kK cursor covers, or at 215, past the cursor.
    EXPECT_TRUE(CoveredBy(shown, 200, 120, Dim(kK, 0.5f)));
    EXPECT_FALSE(CoveredBy(shown, 189, 120, Dim(kK, 0.5f)));
    EXPECT_FALSE(CoveredBy(shown, 215, 120, Dim(kK, 0.5f)));
    EXPECT_TRUE(CoveredBy(shown, 189, 120, kK));

    fader->SetProperty("cursor", false);
    // A centred value of 0.5 without the cursor leaves no length to fill.
    EXPECT_TRUE(Draw(fader).indices.empty()) << "a bar of zero size";

    // Below the centre the bar spans from the cursor up to the centre line.
    fader->SetValue("x", 0.25f, 0);
    const DrawnTriangles left = Draw(fader);
    EXPECT_TRUE(CoveredBy(left, 180, 120, kK));
    EXPECT_FALSE(CoveredBy(left, 220, 120, kK));
    EXPECT_FALSE(CoveredBy(left, 140, 120, kK));
}

TEST_F(BVRendererTest, FaderGridMarks)
{
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER, Rect(0, 0, 100, 304));
    fader->SetProperty("cursor", false);
    fader->SetProperty("bar", false);
    fader->SetProperty("background", false);
    fader->SetProperty("gridColor", kGrid);
    fader->GetProperties().at("gridSteps") = BVProperty(1); // below the property's range
    EXPECT_TRUE(Draw(fader).indices.empty()) << "one step, no mark";
    // Set writes in place, so OnPropertyChanged follows to let the control take the new step
    // count.
    fader->GetProperties().at("gridSteps").Set(4);
    fader->OnPropertyChanged("gridSteps");
    const DrawnTriangles drawn = Draw(fader);
    // Four steps give three marks, 75 apart, at 77.5, 152.5 and 227.5. No mark is drawn at either
    // end, at 2.5 or 302.5.
    for (float y : {77.5f, 152.5f, 227.5f})
        EXPECT_TRUE(CoveredBy(drawn, 50, y, kGrid)) << y;
    EXPECT_FALSE(CoveredBy(drawn, 50, 2.5f, kGrid));
    EXPECT_FALSE(CoveredBy(drawn, 50, 302.5f, kGrid));
}

TEST_F(BVRendererTest, SmallXYCursorStaysInside)
{
    Poco::AutoPtr<BVControl> pad = Make(BVControlType::XY, Rect(100, 100, 20, 100));
    pad->SetProperty("lines", false);
    pad->SetProperty("gridX", false);
    pad->SetProperty("gridY", false);
    pad->SetProperty("background", false);
    pad->SetValue("x", 1.0f, 0);
    pad->SetValue("y", 1.0f, 0); // NORTH: y = 1 is the top
    // The frame is 20 wide, so with both values at 1 a 20-pixel cursor fills the top 20 rows from
    // edge to edge.
    const DrawnTriangles drawn = Draw(pad);
    EXPECT_TRUE(CoveredBy(drawn, 100.5f, 100.5f, kK));
    EXPECT_TRUE(CoveredBy(drawn, 119.5f, 119.5f, kK));
    EXPECT_FALSE(CoveredBy(drawn, 110, 121, kK)) << "a 20-pixel cursor";
    // Every vertex carrying kK's alpha must lie within the frame, so no part of the cursor is
    // drawn outside it.
    for (const z::Graphics2D::Vertex& v : drawn.vertices)
        if (v.a == ToBytes(kK).a)
        {
            EXPECT_TRUE(v.x >= 100 && v.x <= 120 && v.y >= 100 && v.y <= 200) << v.x << ", " << v.y;
        }
}

TEST_F(BVRendererTest, RadialArcsAndOriginMark)
{
    // Wider than high: the ring of radius W/2 leaves the frame vertically.
    Poco::AutoPtr<BVControl> radial = Make(BVControlType::RADIAL, Rect(100, 200, 200, 100));
    radial->SetProperty("grid", false);
    // The frame's centre. Arc probes are 70 to 80 units from it.
    const glm::vec2 c{200, 250};
    const DrawnTriangles wide = Draw(radial);
    EXPECT_TRUE(CoveredBy(wide, c.x, c.y - 80, Dim(kK, 0.25f))) << "above the frame";
    EXPECT_FALSE(CoveredBy(wide, c.x, c.y + 80, Dim(kK, 0.25f))) << "the gap at the bottom";

    // Centred at value 0.5 there is nothing to fill, only the origin mark.
    radial->SetProperty("centered", true);
    radial->SetValue("x", 0.5f, 0);
    const DrawnTriangles centred = Draw(radial);
    EXPECT_TRUE(CoveredBy(centred, c.x, c.y - 75, kK)) << "the origin mark points up";
    EXPECT_FALSE(CoveredBy(centred, c.x + 30, c.y - 70, kK)) << "no value arc";

    // Centred at value 1 the arc fills from the top towards the right only.
    radial->SetValue("x", 1.0f, 0);
    const DrawnTriangles full = Draw(radial);
    EXPECT_TRUE(CoveredBy(full, c.x + 70, c.y - 30, kK)) << "the right half";
    EXPECT_FALSE(CoveredBy(full, c.x - 70, c.y - 30, kK));

    radial->SetProperty("centered", false);
    radial->SetProperty("inverted", true);
    radial->SetValue("x", 0.25f, 0);
    const DrawnTriangles inverted = Draw(radial);
    // The arc grows back from its end at 60 degrees (lower right).
    const glm::vec2 end = c + 75.0f * glm::vec2(std::cos(0.9f), std::sin(0.9f));
    // A point near the arc's other end, at lower left. An inverted quarter value must leave it
    // empty.
    const glm::vec2 start = c + 75.0f * glm::vec2(std::cos(2.2f), std::sin(2.2f));
    EXPECT_TRUE(CoveredBy(inverted, end.x, end.y, kK));
    EXPECT_FALSE(CoveredBy(inverted, start.x, start.y, kK));
}

TEST_F(BVRendererTest, EncoderWedgeAndTicks)
{
    Poco::AutoPtr<BVControl> encoder = Make(BVControlType::ENCODER, Rect(100, 100, 100, 100));
    encoder->SetProperty("gridColor", kGrid);
    // Four grid steps set the ticks. The first tick is probed 37.5 to the right of the centre.
    encoder->GetProperties().at("gridSteps").Set(4);
    const glm::vec2 c{150, 150};
    const DrawnTriangles drawn = Draw(encoder);
    // Value 0 is expected to draw its kK wedge straight up, reaching 40 above the centre.
    EXPECT_TRUE(CoveredBy(drawn, c.x, c.y - 40, kK)) << "value 0 points up";
    const glm::vec2 outside = c + 40.0f * glm::vec2(std::cos(-2.0f), std::sin(-2.0f)); // -115 degrees
    EXPECT_FALSE(CoveredBy(drawn, outside.x, outside.y, kK));
    EXPECT_TRUE(CoveredBy(drawn, outside.x, outside.y, Dim(kK, 0.25f)));
    EXPECT_TRUE(CoveredBy(drawn, c.x + 37.5f, c.y, kGrid)) << "the first tick points right";
}

TEST_F(BVRendererTest, RadarCirclesStopShortOfTheRim)
{
    Poco::AutoPtr<BVControl> radar = Make(BVControlType::RADAR, Rect(100, 100, 120, 120));
    radar->SetProperty("gridY", false);
    radar->SetProperty("lines", false);
    radar->SetProperty("cursor", false);
    radar->SetProperty("background", false);
    radar->SetProperty("gridColor", kGrid);
    radar->GetProperties().at("gridStepsX").Set(3);
    const DrawnTriangles drawn = Draw(radar);
    // Rings of width 0.1 are all fringe; probe their colour on the rim of radius r/3 and 2r/3.
    auto ringAt = [&](float radius) {
        // Probes just inside each radius on the horizontal line through the centre at 160,160. Any
        // positive coverage is accepted.
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt({160 + radius - 0.02f, 160}))
            if (Bytes{hit.r, hit.g, hit.b, hit.a} == ToBytes(kGrid) && hit.alpha > 0)
                return true;
        return false;
    };
    // The rim is 60 from the centre. Three steps give rings at 20 and 40, none on the rim, and
    // none between them, for example at 30.
    EXPECT_TRUE(ringAt(20));
    EXPECT_TRUE(ringAt(40));
    EXPECT_FALSE(ringAt(60));
    EXPECT_FALSE(ringAt(30));
}

TEST_F(BVRendererTest, RadioCells)
{
    Poco::AutoPtr<BVControl> radio = Make(BVControlType::RADIO, Rect(100, 100, 40, 203));
    radio->SetProperty("orientation", z::Orientation::NORTH);
    radio->GetProperties().at("steps").Set(4);
    radio->GetProperties().at("radioType").Set(1);
    radio->SetProperty("background", false);
    // radioType 1 lights every index up to the value, so at value 2 indices 0..2 light. They are
    // counted from the bottom, so the top cell is index 3.
    radio->SetValue("x", 2, 0);
    // Inner 197 pixels, four cells of 47 with gaps of 3, from the top: positions 0..3.
    const float centres[4] = {103 + 23.5f, 153 + 23.5f, 203 + 23.5f, 253 + 23.5f};
    const DrawnTriangles meter = Draw(radio);
    EXPECT_FALSE(TopAt(meter, 120, centres[0]).has_value()) << "index 3, not lit, no background";
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(TopAt(meter, 120, centres[k]), ToBytes(kK)) << k;
    EXPECT_FALSE(TopAt(meter, 120, 151.5f).has_value()) << "the gap";

    // radioType 0 lights only index 2, the second cell from the top. The others show the dimmed
    // background.
    radio->GetProperties().at("radioType").Set(0);
    radio->SetProperty("background", true);
    const DrawnTriangles select = Draw(radio);
    EXPECT_EQ(TopAt(select, 120, centres[1]), ToBytes(kK));
    EXPECT_EQ(TopAt(select, 120, centres[3]), ToBytes(Dim(kK, 0.25f)));

    // Zero steps draw no cells, leaving the FULL outline whose left edge covers x 100.5.
    radio->GetProperties().at("steps").Set(0);
    radio->SetProperty("outline", true);
    radio->SetProperty("outlineStyle", BVOutlineStyle::FULL);
    const DrawnTriangles none = Draw(radio);
    EXPECT_FALSE(CoveredBy(none, 120, centres[1], kK)) << "no cells";
    EXPECT_TRUE(CoveredBy(none, 100.5f, 200, kK)) << "only the outline";
}

TEST_F(BVRendererTest, PagerTabsByOrientation)
{
    Poco::AutoPtr<BVControl> pager = Make(BVControlType::PAGER, Rect(100, 100, 200, 300));
    pager->SetProperty("orientation", z::Orientation::WEST);
    pager->SetProperty("background", false);
    const Color colours[3] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (const Color& c : colours)
    {
        Poco::AutoPtr<BVControl> page = Make(BVControlType::GROUP, Rect(0, 0, 10, 10));
        page->SetProperty("background", false);
        page->SetProperty("tabColorOff", c);
        page->SetProperty("tabColorOn", Color(1, 1, 1, 1));
        page->SetProperty("tabLabel", std::string("P"));
        pager->AddChild(page);
    }
    // Page 1 becomes current. Its tab is expected in tabColorOn, while the others keep their
    // tabColorOff.
    pager->SetPage(1, 0);
    const DrawnTriangles drawn = Draw(pager);
    // WEST: a bar of 40 on the left, three tabs with gaps of 2, page 0 at the bottom.
    EXPECT_EQ(TopAt(drawn, 120, 380), ToBytes(colours[0]));
    EXPECT_EQ(TopAt(drawn, 101, 150), ToBytes(colours[2]));
    EXPECT_TRUE(CoveredBy(drawn, 120, 250, Color(1, 1, 1, 1))) << "the current page";

    // In simplified mode the tabs lose their labels only.
    const std::size_t labelled = drawn.vertices.size();
    renderer->simplified = true;
    const DrawnTriangles plain = Draw(pager);
    // Simplified mode drops the label triangles but keeps the tab colours.
    EXPECT_LT(plain.vertices.size(), labelled);
    EXPECT_EQ(TopAt(plain, 120, 380), ToBytes(colours[0]));
    // Turning tabLabels off outside simplified mode must give the same vertex count as simplified
    // mode.
    pager->SetProperty("tabLabels", false);
    renderer->simplified = false;
    EXPECT_EQ(Draw(pager).vertices.size(), plain.vertices.size());

    Poco::AutoPtr<BVControl> empty = Make(BVControlType::PAGER, Rect(0, 0, 200, 300));
    empty->SetProperty("background", false);
    EXPECT_TRUE(Draw(empty).indices.empty()) << "no pages, no tabs";
}

TEST_F(BVRendererTest, GroupClipsItsChildrenInTargetPixels)
{
    Poco::AutoPtr<BVControl> group = Make(BVControlType::GROUP, Rect(50, 60, 100, 80));
    group->SetProperty("background", false);
    Poco::AutoPtr<BVControl> child = Make(BVControlType::BOX, Rect(90, 10, 40, 40));
    group->AddChild(child);
    drawing.g->Reset();
    const DrawnTriangles drawn = drawing.Record([&] {
        drawing.g->Translate({5, 7});
        renderer->DrawControls(BVRenderer::ControlList{group}, *drawing.g, {0, 0}, Rect(), 2.0f);
    });
    // The last batch is expected to carry the group's clip.
    ASSERT_FALSE(drawing.g->GetBatches().empty());
    const z::Graphics2D::Batch& batch = drawing.g->GetBatches().back();
    EXPECT_TRUE(batch.clipEnabled);
    // The clip is in target pixels: (50 x 2 + 5, 60 x 2 + 7) = (105, 127), with size 100 x 2 by 80
    // x 2.
    EXPECT_EQ(batch.clip, z::Rectangle<std::int32_t>(105, 127, 200, 160));
    // The clip and translation stacks are both back at zero once drawing ends.
    EXPECT_EQ(drawing.g->GetClipDepth(), 0u);
    EXPECT_EQ(drawing.g->GetTranslationDepth(), 0u);
    // The child at (50 + 90, 60 + 10) x 2 plus the translation.
    EXPECT_TRUE(CoveredBy(drawn, 5 + 290, 7 + 150, Dim(kK, 1.0f)));
}

TEST_F(BVRendererTest, OnlyAFlaggedGridIsRebuilt)
{
    Poco::AutoPtr<BVControl> grid = Make(BVControlType::GRID, Rect(0, 0, 200, 200));
    // Going through the setter flags the grid as changed.
    grid->SetProperty("gridX", 3);
    ASSERT_TRUE(grid->IsChanged());
    // Adding cells marks the grid once more; the second layout settles it.
    Draw(grid);
    Draw(grid);
    EXPECT_FALSE(grid->IsChanged());
    // With gridX at 3 the layout yields six cells.
    EXPECT_EQ(grid->GetChildren().size(), 6u);

    // Written in place, without the flag: drawing leaves the cells as they are.
    grid->GetProperties().at("gridX").Set(4);
    const DrawnTriangles drawn = Draw(grid);
    EXPECT_EQ(grid->GetChildren().size(), 6u);
    EXPECT_FALSE(drawn.indices.empty());
}

TEST_F(BVRendererTest, TextDrawsAgainIdenticallyAndFollowsEachChange)
{
    Poco::AutoPtr<BVControl> text = Make(BVControlType::TEXT, Rect(10, 10, 200, 100));
    text->SetProperty("background", false);
    text->SetValue("text", std::string("alpha beta gamma delta epsilon zeta eta theta"), 0);
    const DrawnTriangles first = Draw(text);
    ASSERT_FALSE(first.vertices.empty());
    // A second draw with no change must be identical byte for byte.
    const DrawnTriangles again = Draw(text);
    ASSERT_EQ(first.vertices.size(), again.vertices.size());
    EXPECT_EQ(std::memcmp(first.vertices.data(), again.vertices.data(),
                          first.vertices.size() * sizeof(z::Graphics2D::Vertex)),
              0);

    // Each change is applied in turn and must alter the vertices compared with the draw just
    // before it, so the output follows every one of these inputs.
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"size", [&] { text->SetProperty("textSize", 20); }},
        {"frame", [&] { text->SetFrame(Rect(30, 40, 120, 100)); }},
        {"wrap", [&] { text->SetProperty("textWrap", false); }},
        {"orientation", [&] { text->SetProperty("orientation", z::Orientation::EAST); }},
        {"text", [&] { text->SetValue("text", std::string("omega"), 0); }},
        {"font", [&] { text->SetProperty("font", 1); }},
    };
    // The monospaced font differs from the default one here: it has no face, so draws nothing.
    Brev::SetFontIds(1, 0);
    // Drawn after the font ids change, so the later font change is compared with output drawn in
    // the default font.
    DrawnTriangles before = Draw(text);
    for (Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        change.apply();
        const DrawnTriangles after = Draw(text);
        const bool same = after.vertices.size() == before.vertices.size() &&
                          std::memcmp(after.vertices.data(), before.vertices.data(),
                                      after.vertices.size() * sizeof(z::Graphics2D::Vertex)) == 0;
        EXPECT_FALSE(same);
        // Each change is compared with the state just before it, not with the first draw.
        before = after;
    }
}

}

namespace
{

// Draw calls of one frame of n controls of a type: how many, and the most in one flush of the
// vertex buffers (a flush starts again at index 0).
struct DrawCalls
{
    // Every draw call recorded in the frame.
    std::size_t total = 0;
    // Draw calls whose first index is 0, each counted as the start of a flush.
    std::size_t flushes = 0;
    // The longest run of calls from one such start to the next.
    std::size_t mostPerFlush = 0;
};

TEST_F(BVRendererTest, DrawCallsDoNotGrowWithTheNumberOfControls)
{
    // Its draws list is cleared before each frame and read after g.Flush().
    auto* context = static_cast<quorbel::test::RecordingRenderContext*>(drawing.context.get());
    // Set up as the player draws: clips in the geometry, the largest buffers.
    z::Graphics2D g(1280, 800, 16384, 65536);
    g.SetCapacities(z::Graphics2D::kLargestBufferVertices, z::Graphics2D::kLargestBufferIndices);
    g.SetClipInGeometry(true);
    const BVControlType::Type kinds[] = {
        BVControlType::BOX,  BVControlType::BUTTON, BVControlType::LABEL,   BVControlType::TEXT,  BVControlType::FADER,
        BVControlType::XY,   BVControlType::RADIAL, BVControlType::ENCODER, BVControlType::RADAR, BVControlType::RADIO,
        BVControlType::GRID, BVControlType::GROUP,  BVControlType::PAGER};
    // n controls of one type, or of every type in turn (type -1).
    auto frame = [&](int type, int n) {
        BVRenderer::ControlList controls;
        for (int i = 0; i < n; ++i)
        {
            // Type -1 cycles through the kinds by index, so 500 controls give each of the 13 kinds
            // 38 or 39 times.
            const BVControlType::Type kind =
                type < 0 ? kinds[std::size_t(i) % std::size(kinds)] : BVControlType::Type(type);
            // 32 columns of 40 x 32 units; the rows wrap over the target.
            const float x = static_cast<float>((i % 32) * 40);
            // For example, i = 33 goes to column 1, row 1, at (40, 32). From i = 800 the rows
            // start over at the top.
            const float y = static_cast<float>(((i / 32) % 25) * 32);
            Poco::AutoPtr<BVControl> control = new BVControl(kind, Rect(x, y, 38, 30), kK);
            // Values from 0 to 0.99 vary across the controls, so cursors and fills differ.
            control->SetValue("x", 0.01f * static_cast<float>(i % 100), 0);
            if (kind == BVControlType::LABEL || kind == BVControlType::TEXT)
            {
                // Clipped text, reaching out of its frame.
                control->SetProperty("textSize", 14);
                control->SetProperty("textClip", true);
                control->SetValue("text", "clipped text " + std::to_string(i % 10), 0);
            }
            else if (kind == BVControlType::GROUP || kind == BVControlType::PAGER)
            {
                // A button reaching out of the container, which clips it.
                Poco::AutoPtr<BVControl> inner =
                    new BVControl(kind == BVControlType::PAGER ? BVControlType::GROUP : BVControlType::BUTTON,
                                  Rect(20, 10, 38, 30), kK);
                control->AddChild(inner);
                if (kind == BVControlType::PAGER)
                    inner->AddChild(new BVControl(BVControlType::BUTTON, Rect(20, 10, 38, 30), kK));
                control->UpdateGrid();
            }
            controls.push_back(control);
        }
        g.Reset();
        context->draws.clear();
        // Flush pushes any pending batches out before the calls are counted.
        renderer->DrawControls(controls, g, {0, 0}, Rect(), 1.0f);
        g.Flush();
        DrawCalls calls;
        std::size_t current = 0;
        for (const auto& draw : context->draws)
        {
            // A call starting at index 0 begins a new flush and restarts the run count.
            if (draw.first == 0)
            {
                ++calls.flushes;
                current = 0;
            }
            calls.mostPerFlush = std::max(calls.mostPerFlush, ++current);
        }
        calls.total = context->draws.size();
        return calls;
    };
    // Clipping containers and clipped text included, the shapes of every kind share one batch
    // and the text another drawn after them: only full buffers add draw calls.
    for (int type :
         {-1, int(BVControlType::BOX), int(BVControlType::BUTTON), int(BVControlType::LABEL), int(BVControlType::TEXT),
          int(BVControlType::FADER), int(BVControlType::XY), int(BVControlType::RADIAL), int(BVControlType::ENCODER),
          int(BVControlType::RADAR), int(BVControlType::RADIO), int(BVControlType::GRID), int(BVControlType::GROUP),
          int(BVControlType::PAGER)})
    {
        SCOPED_TRACE(type);
        const DrawCalls few = frame(type, 50);
        const DrawCalls many = frame(type, 500);
        // Fifty controls are expected to take at most two calls: the shape batch, then the text
        // batch.
        EXPECT_LE(few.total, 2u);
        EXPECT_LE(many.mostPerFlush, 2u);
        // With 500 controls, each flush may add at most two calls.
        EXPECT_LE(many.total, 2 * many.flushes) << "only full buffers add draw calls";
        // Prints the count for each type so runs can be compared.
        std::printf("type %d: 500 controls in %zu draw calls\n", type, many.total);
    }
    // 500 of the mix: a fixed handful.
    EXPECT_LE(frame(-1, 500).total, 3u);
}

}
