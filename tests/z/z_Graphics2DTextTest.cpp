/*
 * Tests how Graphics2D lays out, measures and draws text. It covers vertex corners and texture
 * coordinates under each rotation, escape-delimited markup spans, index and fit measurement,
 * refusal of invalid UTF-8, origin rounding and clip culling, shadows, alignment in a rectangle,
 * fallback fonts, long strings split across draws, and an atlas that fills mid-frame. TextHelpers
 * reads glyph records and layouts from the same resources the renderer uses, so expected positions
 * come from real font metrics rather than fixed numbers. The tests use the Graphics2D fixture's g,
 * context and device, and its Append helper, which captures the vertices and indices a call
 * queues.
 */
#include "z_Graphics2DResources.h"
#include "z_TextureAtlas.h"

#include "Graphics2DTestSupport.h"
#include "LogCapture.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Layout colour for most cases; its alpha of 1 is why laid-out vertices carry alpha 255.
const z::ColorRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// A character between two ESCs is a markup command, which is neither drawn nor measured; a lone
// ESC opens a span that runs to the end.
const std::string ESC = "\x1B";
// Font id passed to every layout and measurement here; 99 is used elsewhere as an id with no font.
constexpr int kInternal = 1; // Ubuntu, proportional
// The fallback test asserts that opening this file succeeds before relying on it.
const char* const kCJKPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

}

// Glyph records and layouts at the fixture's content scale 1.
class TextHelpers
{
public:
    explicit TextHelpers(z::Graphics2D& g) : g(g) {}

    // Resolves the font by id, then the glyph at that pixel size. The returned reference points
    // into the resources' own glyph storage.
    const z::Graphics2DGlyph& Glyph(unsigned codePoint, int pixelSize, int fontId = kInternal)
    {
        z::Graphics2DResources* resources = g.GetResources();
        const z::Graphics2DGlyph* glyph = resources->GetGlyph(resources->GetFont(fontId), pixelSize, codePoint);
        EXPECT_NE(nullptr, glyph);
        return *glyph;
    }

    // Runs LayoutText with kWhite and kInternal. The width starts at -1, so a caller can tell
    // whether LayoutText wrote it; it is copied out only when a pointer is given.
    std::vector<z::Graphics2D::Vertex> Layout(const std::string& text, int size = 20, float maximumWidth = 0.0f,
                                              int rotation = 0, float* width = nullptr)
    {
        std::vector<z::Graphics2D::Vertex> vertices;
        float w = -1.0f;
        g.LayoutText(vertices, w, size, kWhite, text, maximumWidth, kInternal, rotation);
        if (width != nullptr)
            *width = w;
        return vertices;
    }

    z::Graphics2D& g;
};

TEST_F(Graphics2D, LayoutPlacesGlyphCornersAndMovesThePenByRotation)
{
    TextHelpers t(*g);
    const z::Graphics2DGlyph& A = t.Glyph('A', 20);
    const float L = static_cast<float>(A.left), T = static_cast<float>(A.top);
    const float W = static_cast<float>(A.width), R = static_cast<float>(A.rows);
    const float adv = A.advanceX;
    struct Case
    {
        int rotation;
        glm::vec2 corners[4];
        glm::vec2 pen; // where the second glyph's pen starts
    };
    // Corners run top-left, top-right, bottom-left, bottom-right of the glyph box, with y downward
    // so the top is at -T. Each rotation step is a quarter turn, e.g. rotation 1 maps (x, y) to
    // (-y, x), so (L, -T) becomes (T, L). For odd rotations the second and third corners come out
    // swapped relative to rotation 0. Rotation 7 still yields two quads but with every coordinate
    // zero.
    const Case cases[] = {
        {0, {{L, -T}, {L + W, -T}, {L, R - T}, {L + W, R - T}}, {adv, 0.0f}},
        {1, {{T, L}, {-(R - T), L}, {T, L + W}, {-(R - T), L + W}}, {0.0f, adv}},
        {2, {{-L, T}, {-(L + W), T}, {-L, -(R - T)}, {-(L + W), -(R - T)}}, {-adv, 0.0f}},
        {3, {{-T, -L}, {R - T, -L}, {-T, -(L + W)}, {R - T, -(L + W)}}, {0.0f, -adv}},
        {7, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        float width = 0.0f;
        const std::vector<z::Graphics2D::Vertex> v = t.Layout("AA", 20, 0.0f, c.rotation, &width);
        ASSERT_EQ(8u, v.size());
        EXPECT_FLOAT_EQ(2 * adv, width); // along the text's own direction, whatever the rotation
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(c.corners[k].x, v[k].x) << k;
            EXPECT_FLOAT_EQ(c.corners[k].y, v[k].y) << k;
            EXPECT_FLOAT_EQ(c.corners[k].x + c.pen.x, v[4 + k].x) << k;
            EXPECT_FLOAT_EQ(c.corners[k].y + c.pen.y, v[4 + k].y) << k;
        }
        // Rotation 7 has no meaningful texture corners to check, so only its positions and width
        // were tested.
        if (c.rotation == 7)
            continue;
        // For even rotations the quad corners take the glyph's texture corners in order. For odd
        // ones the second and third are swapped, as the positions are, so each vertex keeps the
        // texel of the glyph corner it came from.
        const float u0[4] = {A.uLeft, c.rotation % 2 ? A.uLeft : A.uRight, c.rotation % 2 ? A.uRight : A.uLeft,
                             A.uRight};
        const float v0[4] = {A.vTop, c.rotation % 2 ? A.vBottom : A.vTop, c.rotation % 2 ? A.vTop : A.vBottom,
                             A.vBottom};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(u0[k], v[k].u) << k;
            EXPECT_EQ(v0[k], v[k].v) << k;
            EXPECT_EQ(255, v[k].a);
        }
    }

    // Nothing to lay out leaves the width alone; an unknown font too.
    std::vector<z::Graphics2D::Vertex> none;
    // -1 is a sentinel: neither empty text nor the unknown font 99 may touch it or add vertices.
    float width = -1.0f;
    g->LayoutText(none, width, 20, kWhite, "", 0.0f, kInternal, 0);
    g->LayoutText(none, width, 20, kWhite, "A", 0.0f, 99, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(-1.0f, width);
}

TEST_F(Graphics2D, MarkupSpansChangeSlantSizeAndColourAndAreNotMeasured)
{
    TextHelpers t(*g);
    // The span ESC xyz ESC adds nothing to the measured width.
    EXPECT_FLOAT_EQ(g->GetTextWidth(20, "ab", kInternal),
                    g->GetTextWidth(20, "a" + ESC + "xyz" + ESC + "b", kInternal));
    // Eight vertices means two quads, four per drawn glyph; the command letters are not drawn.
    EXPECT_EQ(8u, t.Layout("a" + ESC + "xyz" + ESC + "b").size());
    // An unclosed span ends the string.
    EXPECT_FLOAT_EQ(g->GetTextWidth(20, "ab", kInternal), g->GetTextWidth(20, "ab" + ESC + "c", kInternal));
    EXPECT_EQ(8u, t.Layout("ab" + ESC + "c").size());
    // A string that starts with ESC is all markup, so nothing is laid out.
    EXPECT_EQ(0u, t.Layout(ESC + "unclosed").size());

    // Italic toggles: the top corners move forward by rows x tan 10°.
    const z::Graphics2DGlyph& H = t.Glyph('H', 20);
    // Both "i" and "italic" toggle the slant: the middle H is slanted and the last is upright
    // again.
    const std::vector<z::Graphics2D::Vertex> italic =
        t.Layout("H" + ESC + "i" + ESC + "H" + ESC + "italic" + ESC + "H");
    ASSERT_EQ(12u, italic.size());
    // Only the top corners shift, by rows × tan 10°; for a 14-row glyph that is about 2.47 pixels.
    // The bottom corners (index 2 against 6) move by the advance alone.
    const float d = static_cast<float>(H.rows) * 0.17633049f;
    const float adv = H.advanceX;
    EXPECT_FLOAT_EQ(italic[0].x + adv + d, italic[4].x);
    EXPECT_FLOAT_EQ(italic[2].x + adv, italic[6].x);
    EXPECT_FLOAT_EQ(italic[0].x + 2 * adv, italic[8].x);

    // Sizes: in pixels, relative, back to the given size; clamped to what fonts serve.
    struct SizeCase
    {
        std::string command;
        int pixelSize;
    };
    // From size 20: "s4" gives 24 and "s-4" gives 16. "s+1,000" is served at the 512 ceiling, and
    // "s-30" stops at 1. An overflowing number or a non-number ("sx") leaves 20. A bare "s"
    // returns the third H to 20.
    for (const SizeCase& c : {SizeCase{"s4", 24}, SizeCase{"s-4", 16}, SizeCase{"s+1,000", 512},
                              SizeCase{"s-99999999999", 20}, SizeCase{"s-30", 1}, SizeCase{"sx", 20}})
    {
        SCOPED_TRACE(c.command);
        const std::vector<z::Graphics2D::Vertex> v =
            t.Layout("H" + ESC + c.command + ESC + "H" + ESC + "s" + ESC + "H");
        ASSERT_EQ(12u, v.size());
        // The quad's texture coordinates show which size's glyph record the middle H used.
        const z::Graphics2DGlyph& sized = t.Glyph('H', c.pixelSize);
        EXPECT_EQ(sized.uLeft, v[4].u);
        EXPECT_EQ(sized.vTop, v[4].v);
        EXPECT_EQ(t.Glyph('H', 20).uLeft, v[8].u);
    }

    // Colours: eight hexadecimal digits, back to the given colour, other lengths ignored.
    const std::vector<z::Graphics2D::Vertex> colours =
        t.Layout("H" + ESC + "cFF0000FF" + ESC + "H" + ESC + "c12" + ESC + "H" + ESC + "c" + ESC + "H");
    // Four H quads. "cFF0000FF" sets red, "c12" is ignored so red stays, and a bare "c" restores
    // the white the layout was given.
    ASSERT_EQ(16u, colours.size());
    const int expected[4][4] = {{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (int q = 0; q < 4; ++q)
    {
        SCOPED_TRACE(q);
        // Each quad's fourth corner is sampled; the test takes one corner to stand for the quad's
        // colour.
        const z::Graphics2D::Vertex& v = colours[4 * q + 3];
        EXPECT_EQ(expected[q][0], v.r);
        EXPECT_EQ(expected[q][1], v.g);
        EXPECT_EQ(expected[q][2], v.b);
        EXPECT_EQ(expected[q][3], v.a);
    }
}

TEST_F(Graphics2D, MeasuringFindsIndicesAndFits)
{
    TextHelpers t(*g);
    const float a = t.Glyph('a', 20).advanceX;
    const float b = t.Glyph('b', 20).advanceX;
    EXPECT_FLOAT_EQ(a + b, g->GetTextWidth(20, "ab", kInternal));
    // An unknown font id measures as zero width, as does an empty string below.
    EXPECT_EQ(0.0f, g->GetTextWidth(20, "ab", 99));
    EXPECT_EQ(0.0f, g->GetTextWidth(20, "", kInternal));

    struct IndexCase
    {
        float x;
        std::size_t index;
    };
    // x = 0.49a still maps to index 0, while anything just past it maps to 1. The same holds
    // within b, and positions beyond the end clamp to the string's length, 2.
    for (const IndexCase c : {IndexCase{0.0f, 0}, IndexCase{0.49f * a, 0}, IndexCase{0.49f * a + 0.01f, 1},
                              IndexCase{a + 0.49f * b + 0.01f, 2}, IndexCase{1000.0f, 2}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.index, g->GetTextIndexAtX(20, "ab", kInternal, c.x));
    }
    // Markup code points count as passed.
    EXPECT_EQ(5u, g->GetTextIndexAtX(20, "a" + ESC + "s" + ESC + "b", kInternal, a + 0.49f * b + 0.01f));

    struct FitCase
    {
        int mode;
        float maximum;
        std::size_t count;
        bool limit;
    };
    // Mode 0 keeps glyphs that end at or before the maximum. Mode 1 also keeps the glyph that
    // crosses it, and reports the limit even when the text ends exactly there. Mode 2 keeps a
    // glyph only when more than half of it fits. The limit flag is false only when the whole
    // string fitted, or for an unknown mode.
    const FitCase fits[] = {
        {0, a + b, 2, false},            // ends exactly at the maximum: kept
        {0, a + b / 2, 1, true},         //
        {1, a + b, 2, true},             // ends exactly there: stops, crossing glyph included
        {1, a + 0.1f, 2, true},          //
        {2, a + b / 2, 1, true},         // exactly half: not included
        {2, a + b / 2 + 0.01f, 2, true}, //
        {2, 1000.0f, 2, false},          //
        {5, 1.0f, 0, false},             // unknown mode counts nothing
    };
    for (const FitCase& c : fits)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " max " << c.maximum);
        // The starting values differ from every expected result, so each output must be written by
        // MeasureTextFit.
        std::size_t count = 99;
        float width = -1.0f;
        bool limit = !c.limit;
        g->MeasureTextFit(20, "ab", count, width, limit, c.maximum, c.mode, kInternal);
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.limit, limit);
        // The reported width is the sum of the kept glyphs' advances: 0, a, or a + b.
        EXPECT_FLOAT_EQ(c.count == 0 ? 0.0f : (c.count == 1 ? a : a + b), width);
    }
}

TEST_F(Graphics2D, InvalidUTF8IsRefusedBeforeAnythingIsQueued)
{
    // Each string is an invalid UTF-8 byte sequence, some after a valid "a".
    const std::string cases[] = {"a\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    for (const std::string& text : cases)
    {
        // Traced by length, since the bytes do not print readably.
        SCOPED_TRACE(text.size());
        EXPECT_EQ(0.0f, g->GetTextWidth(20, text, kInternal));
        EXPECT_EQ(0u, g->GetTextIndexAtX(20, text, kInternal, 100.0f));
        std::size_t count = 9;
        float width = 0.0f;
        bool limit = true;
        g->MeasureTextFit(20, text, count, width, limit, 100.0f, 0, kInternal);
        EXPECT_LE(count, 1u); // as far as it got
        EXPECT_THROW(g->DrawText({0, 0}, 20, kWhite, text, kInternal, 0.0f, 0), utf8::exception);
        EXPECT_THROW(g->DrawTextInRect({0, 0, 100, 100}, 20, kWhite, 1, 1, text, kInternal, 0), utf8::exception);
        // The exceptions leave no vertex or batch behind, so the throw comes before anything is
        // queued.
        EXPECT_EQ(0u, g->GetVertexCount());
        EXPECT_TRUE(g->GetBatches().empty());
    }
}

TEST_F(Graphics2D, DrawTextRoundsItsOriginLimitsWidthAndCullsLeftOfTheClip)
{
    TextHelpers t(*g);
    const std::vector<z::Graphics2D::Vertex> laid = t.Layout("abc");
    // The origin (10.5, 3.5) rounds to (11, 4), which is the offset seen below.
    Appended out = Append([&] { EXPECT_EQ(3, g->DrawText({10.5f, 3.5f}, 20, kWhite, "abc", kInternal, 0.0f, 0)); });
    ASSERT_EQ(12u, out.vertices.size());
    for (std::size_t k = 0; k < 12; ++k)
    {
        EXPECT_FLOAT_EQ(laid[k].x + 11.0f, out.vertices[k].x);
        EXPECT_FLOAT_EQ(laid[k].y + 4.0f, out.vertices[k].y);
    }
    // Each quad's four vertices form the triangles 0,1,2 and 2,1,3, offset by four for the next
    // quad.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}),
              std::vector<std::uint16_t>(out.indices.begin(), out.indices.begin() + 12));
    ASSERT_EQ(1u, g->GetBatches().size());
    EXPECT_EQ(nullptr, g->GetBatches()[0].texture);
    EXPECT_EQ(nullptr, g->GetBatches()[0].shader);

    const float a = t.Glyph('a', 20).advanceX;
    g->Reset();
    // A maximum width of a - 0.5 fits no glyph, so nothing is drawn or queued; exactly a fits the
    // first glyph.
    EXPECT_EQ(0, g->DrawText({0, 0}, 20, kWhite, "abc", kInternal, a - 0.5f, 0));
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_EQ(1, g->DrawText({0, 0}, 20, kWhite, "abc", kInternal, a, 0));
    EXPECT_EQ(0, g->DrawText({0, 0}, 20, kWhite, "abc", 99, 0.0f, 0));

    // Glyphs wholly left of the clip are counted but not queued; those right of it are queued.
    g->Reset();
    // laid[1] is the top-right corner of the first glyph, so clipX is the first whole pixel
    // strictly right of the a at origin x 100.
    const int clipX = static_cast<int>(std::floor(laid[1].x + 100.0f)) + 1; // just right of the a
    // The clip must start before b's right edge, so b overlaps it and is not culled.
    ASSERT_LE(static_cast<float>(clipX), laid[5].x + 100.0f);
    g->PushClipRectAbsolute({clipX, 0, 20, 600});
    out = Append([&] { EXPECT_EQ(3, g->DrawText({100, 50}, 20, kWhite, "abc", kInternal, 0.0f, 0)); });
    // Only b and c are queued (two quads), yet DrawText still reports three glyphs.
    ASSERT_EQ(8u, out.vertices.size());
    EXPECT_FLOAT_EQ(laid[4].x + 100.0f, out.vertices[0].x);
    // Rotated text is left to the scissor.
    out = Append([&] { EXPECT_EQ(3, g->DrawText({100, 50}, 20, kWhite, "abc", kInternal, 0.0f, 2)); });
    EXPECT_EQ(12u, out.vertices.size());
}

TEST_F(Graphics2D, ShadowsComeFirstWithTheirOwnColourAndUnroundedOffset)
{
    TextHelpers t(*g);
    const std::vector<z::Graphics2D::Vertex> laid = t.Layout("ab");
    const z::ColorRGBA shadow{0.0f, 0.0f, 0.0f, 0.5f};
    Appended out = Append([&] {
        EXPECT_EQ(2,
                  g->DrawTextWithShadow({10.4f, 20.6f}, 20, kWhite, "ab", kInternal, 0.0f, 0, {1.5f, 2.25f}, shadow));
    });
    ASSERT_EQ(16u, out.vertices.size());
    for (std::size_t k = 0; k < 8; ++k)
    {
        EXPECT_FLOAT_EQ(laid[k].x + 10.0f + 1.5f, out.vertices[k].x);
        EXPECT_FLOAT_EQ(laid[k].y + 21.0f + 2.25f, out.vertices[k].y);
        EXPECT_EQ(0, out.vertices[k].r);
        // A shadow alpha of 0.5 gives 0.5 × 255 = 127.5, stored as 128. The shadow's eight
        // vertices precede the text's eight.
        EXPECT_EQ(128, out.vertices[k].a);
        EXPECT_FLOAT_EQ(laid[k].x + 10.0f, out.vertices[8 + k].x);
        EXPECT_EQ(255, out.vertices[8 + k].r);
    }

    // In a rectangle: the shadow pass, then the text pass.
    out = Append([&] {
        g->DrawTextInRectWithShadow({0, 0, 200, 50}, 20, kWhite, 1, 1, "ab", kInternal, 0, {2.0f, 2.0f}, shadow);
    });
    ASSERT_EQ(16u, out.vertices.size());
    // The shadow quad sits exactly the offset of 2 right of the matching text quad.
    EXPECT_FLOAT_EQ(out.vertices[8].x + 2.0f, out.vertices[0].x);
    EXPECT_EQ(128, out.vertices[0].a);
}

TEST_F(Graphics2D, TextInRectIsAlignedAlongItsOwnDirection)
{
    TextHelpers t(*g);
    float tw = 0.0f;
    const float asc = g->GetFontAscender(20, kInternal);
    const float lh = g->GetFontLineHeight(20, kInternal);
    const z::Rectangle<float> rect{10.0f, 20.0f, 200.0f, 100.0f};
    // Alignment 1 is start or top, 2 is centre, 3 is end or bottom. The baseline lies the font's
    // ascender below the line's top, and vertical room is measured against the line height.
    const float w = rect.w, h = rect.h;
    struct Case
    {
        int rotation;
        int alignH;
        int alignV;
        float x; // before the final rounding
        float y;
    };
    t.Layout("Hi", 20, 0.0f, 0, &tw);
    // For example, rotation 0 centred gives x = 10 + (200 - tw) / 2. For rotation 1 the line's top
    // faces the rectangle's right edge, so the across-text offset counts leftward from x + w.
    // Rotation 2 starts at the right and bottom, and rotation 3 starts at the bottom with its top
    // on the left. Rotation 5 lands on the rectangle's corner unaligned.
    const Case cases[] = {
        {0, 1, 1, 10, 20 + asc},
        {0, 2, 2, 10 + (w - tw) / 2, 20 + asc + (h - lh) / 2},
        {0, 3, 3, 10 + w - tw, 20 + asc + h - lh},
        {0, 0, 9, 10, 20 + asc}, // other values act as start and top
        {1, 2, 3, 10 + w - asc - (w - lh), 20 + (h - tw) / 2},
        {2, 3, 2, 10 + w - (w - tw), 20 + h - asc - (h - lh) / 2},
        {3, 2, 2, 10 + asc + (w - lh) / 2, 20 + h - (h - tw) / 2},
        {5, 3, 3, 10, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.alignH << " " << c.alignV);
        const std::vector<z::Graphics2D::Vertex> laid = t.Layout("Hi", 20, 0.0f, c.rotation);
        const Appended out =
            Append([&] { g->DrawTextInRect(rect, 20, kWhite, c.alignH, c.alignV, "Hi", kInternal, c.rotation); });
        ASSERT_EQ(8u, out.vertices.size());
        // The computed origin is rounded, then added to the first glyph's laid-out corner.
        EXPECT_FLOAT_EQ(laid[0].x + std::round(c.x), out.vertices[0].x);
        EXPECT_FLOAT_EQ(laid[0].y + std::round(c.y), out.vertices[0].y);
    }

    // Wholly outside the clip (after translation): nothing.
    g->PushClipRectAbsolute({0, 0, 100, 100});
    // The translation moves the 50-wide rectangle to x 100–150, wholly right of the clip's 0–100.
    g->Translate({100.0f, 0.0f});
    const Appended culled = Append([&] { g->DrawTextInRect({0, 0, 50, 50}, 20, kWhite, 1, 1, "Hi", kInternal, 0); });
    EXPECT_TRUE(culled.vertices.empty());
}

TEST_F(Graphics2D, MissingGlyphsComeFromFallbackFontsThenQuestionMark)
{
    FallbackFontsGuard fallbacks;
    TextHelpers t(*g);
    const int cjk = g->GetResources()->OpenFontFromFile(kCJKPath);
    ASSERT_NE(-1, cjk);
    const std::string sun = "\xE6\x97\xA5"; // U+65E5

    // With no fallbacks, a glyph the internal font lacks is drawn as its '?' glyph.
    z::Graphics2D::fallbackFonts = {};
    std::vector<z::Graphics2D::Vertex> v = t.Layout(sun);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(t.Glyph('?', 20).uLeft, v[0].u);

    // Fallbacks are tried in list order; the drawn glyph comes from cjk, not from id 42.
    z::Graphics2D::fallbackFonts = {42, cjk};
    v = t.Layout(sun);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(t.Glyph(0x65E5, 20, cjk).uLeft, v[0].u);
    // Measurement uses the fallback glyph's advance too, although the font asked for is kInternal.
    EXPECT_FLOAT_EQ(t.Glyph(0x65E5, 20, cjk).advanceX, g->GetTextWidth(20, sun, kInternal));
}

TEST_F(Graphics2D, LongTextIsDrawnInPartsThatEachFitTheBuffers)
{
    quorbel::test::LogCapture log("z.Graphics2D");
    const std::string text(5000, 'a'); // more quads than one draw holds (4,095)
    g->FillRect({0, 0, 10, 10}, kWhite);
    EXPECT_EQ(5000, g->DrawText({0, 30}, 10, kWhite, text, kInternal, 0.0f, 0));
    g->Flush();
    std::uint64_t indices = 0;
    for (const auto& draw : context->draws)
        indices += static_cast<std::uint64_t>(draw.count);
    // Six indices per quad: one for the filled rectangle plus one for each of the 5000 glyphs,
    // wherever the draws split.
    EXPECT_EQ(6u + 6u * 5000u, indices);
    EXPECT_GE(context->draws.size(), 2u);
    EXPECT_TRUE(log.Contains("Text of 5000 glyphs drawn in 2 parts"));

    // A string made mostly of markup reserves no more than one draw's vertices.
    std::vector<z::Graphics2D::Vertex> vertices;
    float width = 0.0f;
    // A million markup characters lie between the ESCs, but only "a" becomes a quad. The capacity
    // bound shows the reservation is not sized from the string's length.
    g->LayoutText(vertices, width, 10, kWhite, "a" + ESC + std::string(1000000, 'x') + ESC, 0.0f, kInternal, 0);
    EXPECT_EQ(4u, vertices.size());
    EXPECT_LE(vertices.capacity(), 16384u);

    // Absurd sizes are clamped (logged), never passed to FreeType.
    EXPECT_EQ(1, g->DrawText({0, 0}, 1 << 30, kWhite, "a", kInternal, 0.0f, 0));
    EXPECT_TRUE(log.Contains("font size 1073741824 clamped to 512 pixels"));
    EXPECT_EQ(512, g->GetResources()->GetFont(kInternal)->currentPixelSize);
}

TEST_F(Graphics2D, AtlasFillingMidFrameFlushesFirstAndLaysTheStringOutAgain)
{
    // A 64 x 64 atlas: a fresh device, resources and renderer for it.
    g.reset();
    // Teardown order: the renderer first, then its render context, then the shared resources, so
    // the next Graphics2D builds its resources on the 64-texel device.
    owned.reset();
    z::Graphics2DResources::ReleaseInstance();
    device = quorbel::test::MakeRecordingDevice("G2D64", {}, 64);
    owned.reset(device->CreateRenderContext({}));
    context = static_cast<quorbel::test::RecordingRenderContext*>(owned.get());
    g = std::make_unique<z::Graphics2D>(800, 600, 16384, 65536);
    z::Graphics2DResources* resources = g->GetResources();
    ASSERT_EQ(64, resources->GetAtlas()->width);

    const std::string first = "ABCDEFGHIJKLMNOP";
    const std::string second = "fghijklmno"; // fits an empty atlas, not beside the first
    EXPECT_EQ(16, g->DrawText({0, 20}, 18, kWhite, first, kInternal, 0.0f, 0));
    // Taken after the first string, so any rise comes from the second.
    const std::uint64_t generation = resources->GetGlyphCacheGeneration();
    const std::size_t journalBefore = device->journal->size();
    const int drawn = g->DrawText({0, 40}, 18, kWhite, second, kInternal, 0.0f, 0);

    EXPECT_EQ(10, drawn); // no glyph lost to the full atlas
    // The atlas was reset exactly once while the second string was laid out.
    EXPECT_EQ(generation + 1, resources->GetGlyphCacheGeneration());
    // The first string was drawn before any atlas texel changed: the first upload after its
    // draw is the white block, placed again at its old place.
    ASSERT_EQ(1u, context->draws.size());
    // 96 indices are 16 quads × 6: the first string alone, drawn before the reset.
    EXPECT_EQ(96, context->draws[0].count);
    const std::vector<std::string> journal(device->journal->begin() + static_cast<std::ptrdiff_t>(journalBefore),
                                           device->journal->end());
    std::size_t uploadsBeforeDraw = 0;
    std::size_t i = 0;
    // Counts the uploads journalled after the first string but before the first draw, i.e. the
    // second string's glyphs added before the atlas filled.
    for (; i < journal.size() && journal[i].rfind("Draw ", 0) != 0; ++i)
        uploadsBeforeDraw += journal[i].rfind("UpdateTextureRegion", 0) == 0 ? 1 : 0;
    ASSERT_LT(i, journal.size());
    EXPECT_GT(uploadsBeforeDraw, 0u) << "the atlas should fill in the middle of the second string";
    // All uploads minus those in this journal slice equals the uploads made before the second
    // DrawText. Adding the uploads that came before the draw gives the index of the first upload
    // after it.
    const std::size_t uploadsOfFirst =
        context->uploads.size() - (std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
            return line.rfind("UpdateTextureRegion", 0) == 0;
        }));
    const auto& white = context->uploads.at(uploadsOfFirst + uploadsBeforeDraw);
    EXPECT_EQ(2, white.x);
    EXPECT_EQ(2, white.y);
    EXPECT_EQ(3, white.width);
    EXPECT_EQ(3, white.height);
    // Every queued quad of the second string points at its glyph as the atlas holds it now.
    const z::Graphics2D::Vertex* v = g->GetVertices();
    // Ten glyphs × four vertices remain queued, laid out again after the reset.
    ASSERT_EQ(40u, g->GetVertexCount());
    for (std::size_t i = 0; i < second.size(); ++i)
    {
        const z::Graphics2DGlyph* glyph =
            resources->GetGlyph(resources->GetFont(kInternal), 18, static_cast<unsigned char>(second[i]));
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(glyph->uLeft, v[4 * i].u) << second[i];
        EXPECT_EQ(glyph->vTop, v[4 * i].v) << second[i];
    }
    // Looking the glyphs up again in the loop above caused no further reset.
    EXPECT_EQ(generation + 1, resources->GetGlyphCacheGeneration());
}
