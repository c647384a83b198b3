// Graphics2D drawn by the member under test, read back and compared with what the shapes and
// shaders must give: a hard rectangle edge, a circle's antialiased fringe, the colour field's
// corners. A failing test keeps its picture beside the test output.
#include "GLCallRecorder.h"
#include "GLContextTestSupport.h"
#include "ExactCoverage.h"

#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_PNG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace
{

using quorbel::test::PixelAt;
using quorbel::test::Rgba;

constexpr int kSize = 64;

// The renderer and the font resources for one test, gone before the fixture drops the device.
struct Renderer
{
    Renderer()
    {
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        g = std::make_unique<z::Graphics2D>(kSize, kSize, 16384, 65536);
    }
    ~Renderer()
    {
        g.reset();
        z::Graphics2DResources::ReleaseInstance();
    }
    std::unique_ptr<z::Graphics2D> g;
};

// Suite name of every Graphics2D test.
class Graphics2D : public quorbel::test::GLContextFixture
{
protected:
    // Clears to black, lets draw queue its shapes, flushes and reads the window's size x size
    // pixels back.
    template <typename Draw>
    std::vector<std::uint8_t> Frame(z::RenderContext* context, z::Graphics2D& g, Draw&& draw, int size = kSize)
    {
        context->BeginFrame();
        context->viewport = {0, 0, size, size};
        z::ClearState clear;
        clear.color[3] = 1.0f;
        context->Clear(clear);
        g.Reset();
        draw();
        g.Flush();
        std::vector<std::uint8_t> pixels = ReadWindow(size, size);
        context->EndFrame();
        context->Present();
        return pixels;
    }
};

// How two pictures of one size differ: the bytes that differ and the largest difference.
struct ByteDifference
{
    int bytes = 0;
    int worst = 0;
};

ByteDifference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    ByteDifference difference;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int d = std::abs(int(a[i]) - int(b[i]));
        difference.worst = std::max(difference.worst, d);
        difference.bytes += d != 0 ? 1 : 0;
    }
    return difference;
}

// The same numbers 0 <= n < range on every run, for scenes of random shapes piled up.
struct SceneNumbers
{
    std::uint32_t seed;

    int operator()(int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    }
};

int OpenMonospaceFont(z::Graphics2D& g)
{
    return g.GetResources()->OpenFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
}

// Writes the picture beside the test output when the test has failed.
void KeepOnFailure(const std::vector<std::uint8_t>& pixels, const std::string& name, int size = kSize)
{
    if (!::testing::Test::HasFailure())
        return;
    const auto png = z::EncodePNG(pixels.data(), size, size, 4);
    const std::string path = "Graphics2D_" + name + "_" + z::ZGL::member::kChannelName + ".png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->begin()), static_cast<std::streamsize>(png->size()));
    ADD_FAILURE() << "picture kept in " << path;
}

}

TEST_F(Graphics2D, RectangleEdgesAreHardAndCircleEdgesFade)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    const z::ColorRGBA white{1, 1, 1, 1};
    const std::vector<std::uint8_t> pixels = Frame(context, *r.g, [&] {
        r.g->FillRect({8, 8, 16, 16}, white);
        r.g->FillCircle({44, 44}, white, 0, 0, 12);
    });

    // The rectangle: full inside, nothing outside, no pixel in between.
    EXPECT_EQ(0, PixelAt(pixels, kSize, 7, 16).r);
    EXPECT_EQ(255, PixelAt(pixels, kSize, 8, 16).r);
    EXPECT_EQ(255, PixelAt(pixels, kSize, 23, 16).r);
    EXPECT_EQ(0, PixelAt(pixels, kSize, 24, 16).r);
    EXPECT_EQ(0, PixelAt(pixels, kSize, 16, 7).r);
    EXPECT_EQ(255, PixelAt(pixels, kSize, 16, 8).r);

    // The circle of radius 12 at (44, 44): the fringe one pixel wide beyond the rim fades out.
    EXPECT_GE(PixelAt(pixels, kSize, 54, 44).r, 250);
    const int fringe = PixelAt(pixels, kSize, 56, 44).r;
    EXPECT_GT(fringe, 40);
    EXPECT_LT(fringe, 215);
    EXPECT_LE(PixelAt(pixels, kSize, 58, 44).r, 2);
    EXPECT_GE(PixelAt(pixels, kSize, 44, 33).r, 250);
    EXPECT_LE(PixelAt(pixels, kSize, 44, 30).r, 2);
    KeepOnFailure(pixels, "edges");
}

TEST_F(Graphics2D, ColourSpaceRunsFromBlackThroughHuesToWhite)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    const std::vector<std::uint8_t> pixels = Frame(context, *r.g, [&] { r.g->DrawColorSpace({0, 0, kSize, kSize}); });

    // The colour of hue u and lightness v at a pixel's centre.
    auto expected = [](int x, int y) {
        const double u = (x + 0.5) / kSize;
        const double v = 1.0 - (y + 0.5) / kSize;
        const double h = u * 3.0 / 3.1415927;
        const double offsets[3] = {0.0, 4.0, 2.0};
        int out[3];
        for (int c = 0; c < 3; ++c)
        {
            const double m = std::fmod(h * 6.0 + offsets[c], 6.0);
            const double rgb = std::clamp(std::fabs(m - 3.0) - 1.0, 0.0, 1.0);
            out[c] = static_cast<int>(std::lround(255.0 * (v + (rgb - 0.5) * (1.0 - std::fabs(2.0 * v - 1.0)))));
        }
        return Rgba{out[0], out[1], out[2], 255};
    };
    const std::pair<int, int> points[] = {{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1},
                                          {0, kSize / 2}, {kSize - 1, kSize / 2}, {kSize / 2, kSize / 2}};
    for (const auto& [x, y] : points)
        quorbel::test::ExpectNear(PixelAt(pixels, kSize, x, y), expected(x, y), 3,
                                  std::to_string(x) + "," + std::to_string(y));
    // The corners: white along the top, black along the bottom, red on the left at half lightness.
    EXPECT_GE(PixelAt(pixels, kSize, 0, 0).g, 250);
    EXPECT_LE(PixelAt(pixels, kSize, kSize - 1, kSize - 1).r, 5);
    EXPECT_GE(PixelAt(pixels, kSize, 0, kSize / 2).r, 245);
    EXPECT_LE(PixelAt(pixels, kSize, 0, kSize / 2).b, 5);
    KeepOnFailure(pixels, "colorspace");
}

TEST_F(Graphics2D, FlushSendsOnlyTheWrittenVerticesAndIndices)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    const z::ColorRGBA white{1, 1, 1, 1};
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    auto draw = [&] {
        r.g->FillCircle({32, 32}, white, 0, 0, 12);
        vertices = r.g->GetVertexCount();
        indices = r.g->GetIndexCount();
    };
    // Past the first use of every copy of the buffers, which allocates their storage.
    for (int i = 0; i < 4; ++i)
        Frame(context, *r.g, draw);

    quorbel::test::GLCallRecorder recorder;
    const std::vector<std::uint8_t> pixels = Frame(context, *r.g, draw);
    ASSERT_GT(vertices, 0u);
    const std::string vertexBytes = ", " + std::to_string(vertices * sizeof(z::Graphics2D::Vertex)) + ", ";
    const std::string indexBytes = ", " + std::to_string(indices * sizeof(std::uint16_t)) + ", ";
    int vertexUploads = 0;
    int indexUploads = 0;
    for (const std::string& call : recorder.Calls())
    {
        SCOPED_TRACE(call);
        if (call.rfind("glBufferSubData(", 0) == 0)
        {
            vertexUploads += call.find(vertexBytes) != std::string::npos ? 1 : 0;
            indexUploads += call.find(indexBytes) != std::string::npos ? 1 : 0;
        }
        // Whole-buffer calls may only orphan: they carry no data.
        if (call.rfind("glBufferData(", 0) == 0)
        {
            EXPECT_NE(call.find(", 0, "), std::string::npos);
        }
    }
    EXPECT_EQ(vertexUploads, 1);
    EXPECT_EQ(indexUploads, 1);
    EXPECT_GE(PixelAt(pixels, kSize, 32, 32).r, 250) << "what was sent is what is drawn";
    KeepOnFailure(pixels, "upload");
}

TEST_F(Graphics2D, ClipsCutIntoTheGeometryShowWhatTheScissorShowsInOneDraw)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    const int font = OpenMonospaceFont(g);
    ASSERT_GT(font, 0);
    const z::ColorRGBA orange{1.0f, 0.6f, 0.1f, 1.0f};
    const z::ColorRGBA blue{0.1f, 0.3f, 1.0f, 0.7f};
    const z::ColorRGBA white{1, 1, 1, 1};
    // Fringes, a gradient, a slanted line and text across clip edges, nested clips, a clip
    // outside the target and drawing without a clip.
    auto scene = [&] {
        g.PushClipRectAbsolute({10, 6, 30, 26});
        g.FillCircle({14, 14}, orange, 0, 0, 10);
        g.FillRectGradient({20, 20, 30, 20}, orange, blue, blue, white);
        g.DrawLine({0, 34}, {60, 8}, white, 1, 3.0f);
        g.DrawText({4, 28}, 14, white, "Clip", font, 0.0f, 0);
        g.PushClipRectAbsolute({30, 0, 20, 64});
        g.StrokeCircle({40, 30}, blue, 0, 0, 12, 5.0f);
        g.PopClipRect();
        g.PopClipRect();
        g.PushClipRectAbsolute({44, 36, 17, 21});
        g.DrawText({48, 30}, 16, orange, "Wg", font, 0.0f, 1);
        g.PushClipRectAbsolute({70, 70, 5, 5});
        g.FillRect({0, 0, kSize, kSize}, white);
        g.PopClipRect();
        g.PopClipRect();
        g.FillCircle({12, 52}, blue, 0, 0, 7);
    };
    // Once for the glyphs to reach the atlas.
    Frame(context, g, scene);
    // A frame's draw count holds its clear too.
    const std::vector<std::uint8_t> scissored = Frame(context, g, scene);
    const std::uint64_t scissorDraws = context->drawCount - 1;
    g.SetClipInGeometry(true);
    const std::vector<std::uint8_t> cut = Frame(context, g, scene);
    const std::uint64_t cutDraws = context->drawCount - 1;
    g.SetClipInGeometry(false);

    EXPECT_GE(scissorDraws, 4u);
    // The shapes, the first text (the stroked circle reaches it), the shapes after it, the
    // second text.
    EXPECT_EQ(cutDraws, 4u);
    ASSERT_EQ(scissored.size(), cut.size());
    const ByteDifference difference = Compare(cut, scissored);
    // Colours interpolated to the new corners are rounded to bytes, and the smaller triangles
    // interpolate with their own rounding: a step or two apart, no edge moved.
    EXPECT_LE(difference.worst, 2) << difference.bytes << " bytes differ";
    std::printf("cut against scissored: %d bytes differ, by at most %d\n", difference.bytes, difference.worst);
    KeepOnFailure(cut, "cut");
    KeepOnFailure(scissored, "scissored");
}

// Text held back for the shapes around it keeps its place wherever later drawing reaches it:
// random shapes and words, translucent, piled over each other, show the same bytes with the
// clip in the geometry as drawn in order (nothing is clipped, so nothing is cut).
TEST_F(Graphics2D, HeldTextKeepsItsPlaceAmongOverlappingShapes)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    const int font = OpenMonospaceFont(g);
    ASSERT_GT(font, 0);
    SceneNumbers next{12345};
    struct Step
    {
        int kind;
        float x, y, size;
        z::ColorRGBA color;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 60; ++i)
        steps.push_back({next(3), float(next(60)), float(next(60)), float(4 + next(20)),
                         {next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, (64 + next(192)) / 255.0f}});
    const auto scene = [&] {
        for (const Step& step : steps)
        {
            if (step.kind == 0)
                g.FillRect({step.x, step.y, step.size, step.size / 2}, step.color);
            else if (step.kind == 1)
                g.FillCircle({step.x, step.y}, step.color, 0, 0, step.size / 2);
            else
                g.DrawText({step.x - 8, step.y}, 8 + int(step.size) / 2, step.color, "Wg", font, 0.0f, 0);
        }
    };
    Frame(context, g, scene);
    const std::vector<std::uint8_t> inOrder = Frame(context, g, scene);
    g.SetClipInGeometry(true);
    const std::vector<std::uint8_t> held = Frame(context, g, scene);
    const std::uint64_t heldDraws = context->drawCount - 1;
    g.SetClipInGeometry(false);

    EXPECT_GT(heldDraws, 2u) << "later shapes reached held text";
    ASSERT_EQ(inOrder.size(), held.size());
    EXPECT_EQ(Compare(held, inOrder).bytes, 0);
    KeepOnFailure(held, "held");
    KeepOnFailure(inOrder, "in_order");
}

// Opaque fills drawn ahead of the shapes keep their place too: large boxes, square and
// rounded, opaque and see-through, piled with circles, outlines and words, show the same bytes
// with the clip in the geometry as drawn in order.
TEST_F(Graphics2D, FillsDrawnAheadKeepTheirPlaceAmongOverlappingDrawing)
{
    constexpr int kScene = 256;
    z::RenderContext* context = CreateContext(kScene, kScene);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    g.SetViewport({0, 0, kScene, kScene});
    const int font = OpenMonospaceFont(g);
    ASSERT_GT(font, 0);
    SceneNumbers next{4711};
    struct Step
    {
        int kind;
        z::Rectangle<float> rect;
        float radius;
        z::ColorRGBA color;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 40; ++i)
    {
        const int kind = next(6);
        // Boxes large enough to go ahead; the rest small. Positions off whole pixels too.
        const float side = kind < 3 ? float(64 + next(96)) : float(6 + next(30));
        const float x = float(next(kScene * 4)) / 4.0f - 20.0f;
        const float y = float(next(kScene * 4)) / 4.0f - 20.0f;
        const float alpha = kind == 2 ? (64 + next(160)) / 255.0f : 1.0f;
        steps.push_back({kind,
                         {x, y, side, side * (0.5f + next(100) / 100.0f)},
                         float(1 + next(12)),
                         {next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, alpha}});
    }
    const auto scene = [&] {
        for (const Step& step : steps)
        {
            switch (step.kind)
            {
            case 0:
            case 2:
                g.FillRect(step.rect, step.color);
                break;
            case 1:
                g.FillRoundedRectShaded(step.rect, step.color, step.radius);
                break;
            case 3:
                g.FillCircleShaded({step.rect.x, step.rect.y}, step.color, step.rect.w / 2);
                break;
            case 4:
                g.StrokeRoundedRectShaded(step.rect, step.color, 2.0f, step.radius);
                break;
            default:
                g.DrawText({step.rect.x, step.rect.y}, 10 + int(step.rect.w) / 4, step.color, "Wg", font, 0.0f, 0);
                break;
            }
        }
    };
    Frame(context, g, scene, kScene);
    const std::vector<std::uint8_t> inOrder = Frame(context, g, scene, kScene);
    const std::uint64_t inOrderDraws = context->drawCount;
    g.SetClipInGeometry(true);
    const std::vector<std::uint8_t> ahead = Frame(context, g, scene, kScene);
    const std::uint64_t aheadDraws = context->drawCount;
    g.SetClipInGeometry(false);

    EXPECT_GT(aheadDraws, 3u) << "fills went ahead, and later drawing stopped some";
    EXPECT_LT(aheadDraws, inOrderDraws + 20u);
    ASSERT_EQ(inOrder.size(), ahead.size());
    const ByteDifference difference = Compare(ahead, inOrder);
    EXPECT_EQ(difference.bytes, 0) << "by at most " << difference.worst;
    KeepOnFailure(ahead, "ahead", kScene);
    KeepOnFailure(inOrder, "ahead_in_order", kScene);
}

TEST_F(Graphics2D, ShadedBandsShowWhatTheirFourRailDrawingsShow)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    const z::ColorRGBA white{1, 1, 1, 1};
    const glm::vec2 c{32.3f, 31.6f};
    struct Case
    {
        const char* name;
        float scale;
        std::function<void(bool)> draw;
        // Bytes apart at most: a feathered line's end fades as the product of its two fades
        // where the old cap took the smaller, a quarter apart where both are half way.
        int limit = 4;
    };
    const glm::vec2 e{55.2f, 12.7f};
    const Case cases[] = {
        {"flat line", 1.0f,
         [&](bool shaded) { shaded ? g.DrawLineShaded(c, e, white, 0, 5) : g.DrawLine(c, e, white, 0, 5); }},
        {"line with round caps", 1.0f,
         [&](bool shaded) { shaded ? g.DrawLineShaded(c, e, white, 2, 4) : g.DrawLine(c, e, white, 2, 4); }},
        {"feathered line", 1.0f,
         [&](bool shaded) { shaded ? g.DrawLineShaded(c, e, white, 1, 1) : g.DrawLine(c, e, white, 1, 1); }, 66},
        {"feathered hairline at scale 2", 2.0f,
         [&](bool shaded) { shaded ? g.DrawLineShaded(e, c, white, 1, 0.1f) : g.DrawLine(e, c, white, 1, 0.1f); }, 66},
        {"stroked ellipse", 1.0f,
         [&](bool shaded) {
             shaded ? g.StrokeEllipseShaded({6, 12, 52, 40}, white, 70, 0, 6)
                    : g.StrokeEllipse({6, 12, 52, 40}, white, 70, 0, 6);
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        g.SetContentScale(test.scale);
        const std::vector<std::uint8_t> rails = Frame(context, g, [&] { test.draw(false); });
        const std::vector<std::uint8_t> shaded = Frame(context, g, [&] { test.draw(true); });
        g.SetContentScale(1.0f);
        int worst = 0;
        int inked = 0;
        for (std::size_t i = 0; i < rails.size(); i += 4)
        {
            worst = std::max(worst, std::abs(int(rails[i]) - int(shaded[i])));
            inked += rails[i] > 0 ? 1 : 0;
        }
        std::printf("%s: %d pixels inked, at most %d of 255 apart\n", test.name, inked, worst);
        EXPECT_GT(inked, 10);
        // Coverage is linear across each rail's strip, as the shader shades it: a few steps apart
        // where the strips' triangles (trapezoids on an ellipse) interpolate differently.
        EXPECT_LE(worst, test.limit);
        KeepOnFailure(shaded, "shaded");
        KeepOnFailure(rails, "rails");
    }
}

// Shaded rings and arcs are bands of a few chords whose pixels take their coverage from the
// circle's distance: opaque from the radius less half the width to the radius, falling to 0 over
// a fringe on either side, at each pixel's centre as the exact circle gives it; nothing past an
// arc's ends but the caps, which fade over a fringe.
TEST_F(Graphics2D, ShadedRingsAndArcsGiveEachPixelTheExactCirclesCoverage)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    const glm::vec2 c{32.3f, 31.6f};
    struct Case
    {
        const char* name;
        quorbel::test::ExactArc arc;
    };
    const Case cases[] = {
        {"wide ring", {28, 28}},
        {"thin ring", {20, 0.2f}},
        {"ring at scale 2", {25, 3, 0, 360, false, 2.0f}},
        {"wide arc with caps", {28, 28, 120, 300, true}},
        {"thin arc with caps", {24, 3, 200, 100, true}},
        {"arc without caps at scale 2", {26, 10, -30, 40, false, 2.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const quorbel::test::ExactArc& arc = test.arc;
        g.SetContentScale(arc.scale);
        const std::vector<std::uint8_t> pixels = Frame(context, g, [&] {
            arc.IsRing() ? g.StrokeCircleShaded(c, {1, 1, 1, 1}, arc.radius, arc.width)
                         : g.DrawArcShaded(c, {1, 1, 1, 1}, arc.caps, arc.radius, arc.width, arc.start, arc.sweep);
        });
        g.SetContentScale(1.0f);
        int worst = 0;
        int partial = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const glm::vec2 offset = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - c;
                if (std::fabs(arc.PastEnds(offset)) < 2.0f)
                    continue;
                const float exact = arc.CoverageAt(offset) * 255.0f;
                worst = std::max(worst, int(std::lround(std::fabs(float(PixelAt(pixels, kSize, x, y).r) - exact))));
                partial += exact > 0.0f && exact < 255.0f ? 1 : 0;
            }
        EXPECT_GT(partial, 4);
        EXPECT_LE(worst, 2);
        KeepOnFailure(pixels, "ring");
    }
}

// Circles around one centre in one quad show what each drawn as its own ring shows, translucent
// over an opaque target: two fringes that meet blend in the shader as two draws blend, a byte
// or two apart from rounding once instead of twice.
TEST_F(Graphics2D, ConcentricCirclesInOneQuadShowWhatSeparateRingsShow)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    const glm::vec2 c{32.3f, 31.6f};
    const z::ColorRGBA grid{1.0f, 0.5f, 0.25f, 0.25f};
    struct Case
    {
        const char* name;
        float step;
        int count;
        float width;
        float scale;
    };
    const Case cases[] = {
        {"hairlines apart", 3.0f, 10, 0.1f, 1.0f},
        {"wide bands that meet", 2.5f, 12, 1.5f, 1.0f},
        {"at scale 2", 2.0f, 14, 0.5f, 2.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        g.SetContentScale(test.scale);
        const std::vector<std::uint8_t> rings = Frame(context, g, [&] {
            for (int i = 0; i < test.count; ++i)
                g.StrokeCircleShaded(c, grid, float(i) * test.step, test.width);
        });
        const std::vector<std::uint8_t> quad =
            Frame(context, g, [&] { g.StrokeCirclesShaded(c, grid, test.step, test.count, test.width); });
        g.SetContentScale(1.0f);
        ASSERT_EQ(rings.size(), quad.size());
        int worst = 0;
        int inked = 0;
        for (std::size_t i = 0; i < rings.size(); ++i)
        {
            worst = std::max(worst, std::abs(int(rings[i]) - int(quad[i])));
            inked += i % 4 == 0 && rings[i] > 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 100);
        EXPECT_LE(worst, 2);
        KeepOnFailure(quad, "circles");
        KeepOnFailure(rings, "rings");
    }
}

// A shaded rounded fill, a shaded disc and a shaded outline are quads whose pixels take their
// coverage from the box's distance function: the fill opaque up to the outline, the outline a band
// centred on it, each falling to 0 over a fringe, at each pixel's centre as the exact shape gives it.
TEST_F(Graphics2D, ShadedRoundedFillsAndOutlinesGiveEachPixelTheExactBoxsCoverage)
{
    z::RenderContext* context = CreateContext(kSize, kSize);
    ASSERT_NE(nullptr, context);
    Renderer r;
    z::Graphics2D& g = *r.g;
    struct Case
    {
        const char* name;
        z::Rectangle<float> rect;
        float radius;
        float scale;
        bool disc = false;
        // An outline of this width instead of the fill: a band centred on the outline half as wide.
        float outline = 0.0f;
    };
    const Case cases[] = {
        {"radius 1", {3.5f, 4.25f, 57.0f, 20.0f}, 1.0f, 1.0f},
        {"radius 7", {6.3f, 12.6f, 50.0f, 30.0f}, 7.0f, 1.0f},
        {"radius past half the height, at scale 2", {10.5f, 20.0f, 40.0f, 9.0f}, 20.0f, 2.0f},
        {"disc", {17.3f, 11.6f, 44.0f, 44.0f}, 22.0f, 1.0f, true},
        {"small disc at scale 2", {30.2f, 29.6f, 4.0f, 4.0f}, 2.0f, 2.0f, true},
        {"outline of radius 1", {3.5f, 4.25f, 57.0f, 20.0f}, 1.0f, 1.0f, false, 2.0f},
        {"outline of radius 12 at scale 2", {6.3f, 12.6f, 50.0f, 30.0f}, 12.0f, 2.0f, false, 1.5f},
        {"outline with no hole", {20.4f, 20.2f, 3.0f, 5.0f}, 1.0f, 1.0f, false, 2.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        g.SetContentScale(test.scale);
        const std::vector<std::uint8_t> pixels = Frame(context, g, [&] {
            const z::Rectangle<float>& b = test.rect;
            if (test.outline > 0.0f)
                g.StrokeRoundedRectShaded(b, {1, 1, 1, 1}, test.outline, test.radius);
            else if (test.disc)
                g.FillCircleShaded({b.x + b.w / 2, b.y + b.h / 2}, {1, 1, 1, 1}, test.radius);
            else
                g.FillRoundedRectShaded(b, {1, 1, 1, 1}, test.radius);
        });
        g.SetContentScale(1.0f);
        const z::Rectangle<float>& b = test.rect;
        const float radius = std::min({test.radius, b.w / 2, b.h / 2});
        int worst = 0;
        int partial = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const glm::vec2 half{b.w / 2, b.h / 2};
                const glm::vec2 offset = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - glm::vec2(b.x, b.y) - half;
                const float outside = quorbel::test::RoundedBoxDistance(offset, half - radius, radius);
                const float reach = test.outline / 4 * test.scale + 1.0f;
                const float cover =
                    test.outline > 0.0f ? reach - std::fabs(outside * test.scale) : 1.0f - outside * test.scale;
                const float exact = std::clamp(cover, 0.0f, 1.0f) * 255.0f;
                worst = std::max(worst, int(std::lround(std::fabs(float(PixelAt(pixels, kSize, x, y).r) - exact))));
                partial += exact > 0.0f && exact < 255.0f ? 1 : 0;
            }
        EXPECT_GT(partial, 4);
        EXPECT_LE(worst, 2);
        KeepOnFailure(pixels, "rounded_fill");
    }
}
