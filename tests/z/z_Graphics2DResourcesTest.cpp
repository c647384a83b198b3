/*
 * Tests Graphics2DResources, which holds the fonts, the glyph cache and one square coverage atlas
 * whose side comes from the device's maximum texture size. Each test builds its own instance
 * through Graphics2DResourcesScope, whose Texel reads back one atlas byte, while LogCapture
 * collects the log lines. Startup registers the internal font as id 1 and puts a white block near
 * the atlas corner; later fonts take ids from 2, and failed opens return -1. Glyphs are rendered
 * once per font, pixel size and code point. A full atlas is emptied except for the white block and
 * added images, after a handler runs and before the cache generation rises.
 */
#include "z_Graphics2DResources.h"

#include "Graphics2DResourcesTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

using quorbel::test::DEJAVU_SANS_MONO_PATH;
using quorbel::test::Graphics2DResourcesScope;
using quorbel::test::LogCapture;

namespace
{

// A bitmap font with one 13-pixel strike, for the checks on faces that refuse other sizes.
const char* const PCF_FONT_PATH = "/usr/share/fonts/X11/misc/6x13.pcf.gz";

// Glyphs of the internal font at that size until one request gives null, which with a small
// atlas means it filled up. The index of that request, or -1 when all were served.
int RenderUntilFull(z::Graphics2DResources* resources, z::Graphics2DFont* font, int pixelSize)
{
    // Printable ASCII from '!' to '~', 94 code points; each one not yet cached is rendered into
    // the atlas.
    for (unsigned c = 33; c < 127; ++c)
    {
        if (resources->GetGlyph(font, pixelSize, c) == nullptr)
            return static_cast<int>(c);
    }
    // Every glyph fitted, so the atlas never filled.
    return -1;
}

}

TEST(Graphics2DResources, StartsWithInternalFontAndWhiteBlockInAtlasSizedFromDevice)
{
    struct Case
    {
        int maxTextureSize;
        int side;
    };
    // The side is the device maximum capped at 4096: 8192 gives 4096, while 4096 and 256 stay as
    // they are.
    for (const Case c : {Case{8192, 4096}, Case{4096, 4096}, Case{256, 256}})
    {
        SCOPED_TRACE(c.maxTextureSize);
        LogCapture log("z.Graphics2DResources", Poco::Message::PRIO_DEBUG);
        Graphics2DResourcesScope scope(c.maxTextureSize);
        z::Graphics2DResources* resources = scope.resources;

        EXPECT_EQ(1, resources->GetFontId("font-internal"));
        z::Graphics2DFont* internal = resources->GetFont(1);
        ASSERT_NE(nullptr, internal);
        EXPECT_STREQ("Ubuntu", internal->face->family_name);
        EXPECT_EQ(nullptr, resources->GetFont(2));

        ASSERT_NE(nullptr, resources->GetAtlas());
        EXPECT_EQ(c.side, resources->GetAtlas()->width);
        EXPECT_EQ(c.side, resources->GetAtlas()->height);
        EXPECT_EQ(resources->GetAtlas()->GetTexture(), resources->GetAtlasTexture());
        // The white texel sits at coordinate 3 on both axes, divided by the side: 3 / 256 in the
        // smallest atlas.
        EXPECT_FLOAT_EQ(3.0f / static_cast<float>(c.side), resources->GetWhiteTexel().u);
        EXPECT_FLOAT_EQ(3.0f / static_cast<float>(c.side), resources->GetWhiteTexel().v);
        // Texels 1 to 5 on each axis form the block's region; only 2 to 4 are white, which leaves
        // a one-texel clear border around it.
        for (int y = 1; y <= 5; ++y)
        {
            for (int x = 1; x <= 5; ++x)
            {
                const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                EXPECT_EQ(inside ? 255 : 0, scope.Texel(x, y)) << x << "," << y;
            }
        }

        // The version the program was compiled against, not the library's run-time one.
        const std::string built = std::to_string(FREETYPE_MAJOR) + "." + std::to_string(FREETYPE_MINOR) + "." +
                                  std::to_string(FREETYPE_PATCH);
        const std::vector<std::string> expected = {"InitFontSystem...",
                                                   "Init FreeType: " + built + "...",
                                                   "Creating internal fonts...",
                                                   "Creating internal fonts... DONE!",
                                                   "InitFontSystem... DONE!",
                                                   "InitRenderResources...",
                                                   "Created texture atlas of size " + std::to_string(c.side),
                                                   "InitRenderResources... DONE!"};
        std::vector<std::string> lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        // The construction line carries an id that varies, so only its prefix is checked before
        // the rest is compared exactly.
        EXPECT_EQ(0u, lines.front().find("CONSTRUCT: ID["));
        lines.erase(lines.begin());
        EXPECT_EQ(expected, lines);
    }
}

TEST(Graphics2DResources, RegistrationGivesIdsInOrderAndFailuresUseNone)
{
    Graphics2DResourcesScope scope(256);
    z::Graphics2DResources* resources = scope.resources;
    LogCapture log("z.Graphics2DResources");

    // A thousand bytes that are no font, so opening them fails.
    const std::string garbage(1000, 'x');
    EXPECT_EQ(-1, resources->OpenFontFromMemory("garbage", garbage.data(), garbage.size()));
    EXPECT_TRUE(log.Contains("Could not open font from memory: 'garbage'"));
    EXPECT_EQ(-1, resources->OpenFontFromFile("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.Contains("Could not open font file: '/nonexistent/font.ttf'"));
    // A failed open registers no name.
    EXPECT_EQ(-1, resources->GetFontId("garbage"));

    // The first font that opens takes id 2, the one after the internal font.
    EXPECT_EQ(2, resources->OpenFontFromFile(DEJAVU_SANS_MONO_PATH));
    EXPECT_EQ(2, resources->GetFontId(DEJAVU_SANS_MONO_PATH));
    // A known name answers with its id whatever comes with it.
    EXPECT_EQ(2, resources->OpenFontFromFile(DEJAVU_SANS_MONO_PATH));
    // The internal font's name returns 1 rather than failing, though the bytes are garbage.
    EXPECT_EQ(1, resources->OpenFontFromMemory("font-internal", garbage.data(), garbage.size()));
    // Id 3, because the repeated requests above took no new id.
    EXPECT_EQ(3, resources->OpenFontFromFile(PCF_FONT_PATH));

    EXPECT_TRUE(resources->GetFont(2)->monospace);
    EXPECT_FALSE(resources->GetFont(1)->monospace);
    // A newly opened font has no size set yet, shown as -1.
    EXPECT_EQ(-1, resources->GetFont(2)->currentPixelSize);
}

TEST(Graphics2DResources, GlyphsAreRenderedOnceIntoTheAtlas)
{
    Graphics2DResourcesScope scope(256);
    z::Graphics2DResources* resources = scope.resources;
    z::Graphics2DFont* font = resources->GetFont(1);

    // Rendering 'A' at 20 pixels sets the face's current size to 20.
    const z::Graphics2DGlyph* a = resources->GetGlyph(font, 20, 'A');
    ASSERT_NE(nullptr, a);
    EXPECT_GT(a->width, 0);
    EXPECT_GT(a->rows, 0);
    EXPECT_GT(a->top, 0);
    EXPECT_GT(a->advanceX, 0.0f);
    EXPECT_EQ(0.0f, a->advanceY);
    EXPECT_EQ(20, font->currentPixelSize);
    // Next to the white block's region (1, 1, 5, 5), inside its own one-texel border.
    EXPECT_EQ(7, a->atlasX);
    EXPECT_EQ(2, a->atlasY);
    // Texture coordinates are texel positions divided by the 256 side.
    const float s = 1.0f / 256.0f;
    EXPECT_FLOAT_EQ(7 * s, a->uLeft);
    EXPECT_FLOAT_EQ((7 + a->width) * s, a->uRight);
    EXPECT_FLOAT_EQ(2 * s, a->vTop);
    EXPECT_FLOAT_EQ((2 + a->rows) * s, a->vBottom);
    int covered = 0;
    for (int y = 0; y < a->rows; ++y)
        for (int x = 0; x < a->width; ++x)
            covered += scope.Texel(a->atlasX + x, a->atlasY + y) > 0 ? 1 : 0;
    // More than a quarter of the glyph's box has coverage.
    EXPECT_GT(covered, a->width * a->rows / 4);
    // The column just left of the glyph, from one row above it to one below, stays 0.
    for (int y = 0; y < a->rows + 2; ++y)
        EXPECT_EQ(0, scope.Texel(a->atlasX - 1, a->atlasY - 1 + y)); // border

    // A repeated request returns the cached record itself.
    EXPECT_EQ(a, resources->GetGlyph(font, 20, 'A'));
    // The same code point at another size is another glyph, and switches the face back and forth.
    const z::Graphics2DGlyph* small = resources->GetGlyph(font, 10, 'A');
    ASSERT_NE(nullptr, small);
    EXPECT_LT(small->rows, a->rows);
    EXPECT_EQ(10, font->currentPixelSize);
    // 'B' at 20 switches the face back from 10.
    EXPECT_NE(nullptr, resources->GetGlyph(font, 20, 'B'));
    EXPECT_EQ(20, font->currentPixelSize);

    // A space has no bitmap but a record with its advance.
    const z::Graphics2DGlyph* space = resources->GetGlyph(font, 20, ' ');
    ASSERT_NE(nullptr, space);
    EXPECT_EQ(0, space->width);
    EXPECT_EQ(0, space->rows);
    EXPECT_GT(space->advanceX, 0.0f);

    // Unmapped: null every time, and the atlas is not touched.
    EXPECT_FALSE(resources->HasGlyph(font, 0x65E5));
    EXPECT_TRUE(resources->HasGlyph(font, 'A'));
    EXPECT_FALSE(resources->HasGlyph(nullptr, 'A'));
    const z::Graphics2DGlyph* before = resources->GetGlyph(font, 20, 'C');
    EXPECT_EQ(nullptr, resources->GetGlyph(font, 20, 0x65E5));
    EXPECT_EQ(nullptr, resources->GetGlyph(font, 20, 0x65E5));
    // The unmapped requests left no cache entry for that code point.
    EXPECT_EQ(0u, resources->GetSizeMetrics(font, 20)->glyphs.count(0x65E5));
    const z::Graphics2DGlyph* after = resources->GetGlyph(font, 20, 'D');
    // D starts two texels after C ends, one border texel each, so the unmapped requests took no
    // atlas space between them.
    EXPECT_EQ(before->atlasX + before->width + 2, after->atlasX);

    EXPECT_EQ(nullptr, resources->GetGlyph(nullptr, 20, 'A'));
    EXPECT_EQ(nullptr, resources->GetSizeMetrics(nullptr, 20));
}

TEST(Graphics2DResources, SizeMetricsComeFromDesignValuesAndSwitchTheFace)
{
    Graphics2DResourcesScope scope(256);
    z::Graphics2DResources* resources = scope.resources;
    z::Graphics2DFont* font = resources->GetFont(resources->OpenFontFromFile(DEJAVU_SANS_MONO_PATH));
    ASSERT_NE(nullptr, font);

    // 2048 is beyond the largest pixel size: the face is set to 512, and the same metrics record
    // serves an explicit 512.
    const z::Graphics2DFontSize* metrics = resources->GetSizeMetrics(font, 2048);
    // Clamped: FreeType is never asked for more than the largest size.
    EXPECT_EQ(512, font->currentPixelSize);
    EXPECT_EQ(metrics, resources->GetSizeMetrics(font, 512));

    metrics = resources->GetSizeMetrics(font, 30);
    EXPECT_EQ(30, font->currentPixelSize);
    const FT_Face face = font->face;
    // Metrics scale design units by pixel size over units per em; with 2048 units per em, 1024
    // units would give 15 pixels at 30.
    const double f = 30.0 / face->units_per_EM;
    EXPECT_FLOAT_EQ(static_cast<float>(face->ascender * f), metrics->ascender);
    EXPECT_FLOAT_EQ(static_cast<float>(face->descender * f), metrics->descender);
    EXPECT_FLOAT_EQ(static_cast<float>(face->height * f), metrics->lineHeight);
    EXPECT_LT(metrics->descender, 0.0f);
    // The gap is what the line height leaves after ascender and descender; the descender is
    // negative, hence the plus.
    EXPECT_FLOAT_EQ(metrics->lineHeight - metrics->ascender + metrics->descender, metrics->lineGap);

    // Zero, a negative size and the smallest int all clamp to 1 pixel and share its metrics and
    // glyphs.
    for (const int absurd : {0, -5, -2147483647 - 1})
    {
        SCOPED_TRACE(absurd);
        EXPECT_EQ(resources->GetSizeMetrics(font, 1), resources->GetSizeMetrics(font, absurd));
        EXPECT_EQ(1, font->currentPixelSize);
        EXPECT_EQ(resources->GetGlyph(font, 1, 'A'), resources->GetGlyph(font, absurd, 'A'));
    }
}

TEST(Graphics2DResources, BitmapFontGlyphsAreCopiedByPitchAsCoverage)
{
    Graphics2DResourcesScope scope(256);
    z::Graphics2DResources* resources = scope.resources;
    LogCapture log("z.Graphics2DResources");
    z::Graphics2DFont* font = resources->GetFont(resources->OpenFontFromFile(PCF_FONT_PATH));
    ASSERT_NE(nullptr, font);

    // Its one strike is 13 pixels; FreeType refuses other sizes, and so do we.
    EXPECT_EQ(nullptr, resources->GetGlyph(font, 20, 'A'));
    // A refused size still gets a metrics record, marked unusable, and a log line.
    EXPECT_FALSE(resources->GetSizeMetrics(font, 20)->usable);
    EXPECT_TRUE(log.Contains("cannot be set to 20 pixels"));

    const z::Graphics2DFontSize* metrics = resources->GetSizeMetrics(font, 13);
    EXPECT_TRUE(metrics->usable);
    // The strike's line height is its 13 pixels.
    EXPECT_FLOAT_EQ(13.0f, metrics->lineHeight);
    const z::Graphics2DGlyph* glyph = resources->GetGlyph(font, 13, 'H');
    ASSERT_NE(nullptr, glyph);
    EXPECT_EQ(6.0f, glyph->advanceX);
    // A monochrome "H": whole columns of full coverage on both sides, nothing in between shades.
    int full = 0;
    for (int y = 0; y < glyph->rows; ++y)
    {
        for (int x = 0; x < glyph->width; ++x)
        {
            const int texel = scope.Texel(glyph->atlasX + x, glyph->atlasY + y);
            // Bits are unpacked to 0 or 255 only, with no shades between.
            EXPECT_TRUE(texel == 0 || texel == 255) << texel;
            full += texel == 255 ? 1 : 0;
        }
    }
    // At least twelve full texels, two columns of six rows.
    EXPECT_GE(full, 2 * 6);
    // Unpacked from bits: the leftmost stroke of the H is set in its first and last rows alike.
    int leftColumn = 0;
    for (int y = 0; y < glyph->rows; ++y)
        leftColumn += scope.Texel(glyph->atlasX, glyph->atlasY + y) == 255 ? 1 : 0;
    EXPECT_GE(leftColumn, 6);
}

TEST(Graphics2DResources, FullAtlasIsEmptiedButForTheWhiteBlock)
{
    // A 64 x 64 atlas fills after only a few glyphs at 14 pixels.
    Graphics2DResourcesScope scope(64);
    z::Graphics2DResources* resources = scope.resources;
    z::Graphics2DFont* font = resources->GetFont(1);
    LogCapture log("z.Graphics2DResources");
    const z::Graphics2DResources::TexelUV white = resources->GetWhiteTexel();

    std::vector<std::uint64_t> generationsSeen;
    std::vector<int> texelsSeen;
    const z::Graphics2DGlyph* first = resources->GetGlyph(font, 14, '!');
    const int firstX = first->atlasX;
    // The handler records the generation and a texel from the middle of the first glyph, to show
    // both are still old when it runs.
    resources->SetBeforeClearHandler([&] {
        generationsSeen.push_back(resources->GetGlyphCacheGeneration());
        // Nothing of the atlas has changed yet.
        texelsSeen.push_back(scope.Texel(firstX + first->width / 2, first->atlasY + first->rows / 2));
    });
    const std::uint64_t generation = resources->GetGlyphCacheGeneration();
    // Renders until a glyph is refused, which clears the atlas once.
    const int failed = RenderUntilFull(resources, font, 14);
    ASSERT_NE(-1, failed) << "a 64 x 64 atlas holds fewer than 94 glyphs of 14 pixels";

    EXPECT_TRUE(log.Contains("Texture atlas FULL!"));
    // The handler ran once, while the generation still had its old value.
    EXPECT_EQ((std::vector<std::uint64_t>{generation}), generationsSeen);
    ASSERT_EQ(1u, texelsSeen.size());
    EXPECT_GT(texelsSeen[0], 0);
    EXPECT_EQ(generation + 1, resources->GetGlyphCacheGeneration());
    // The clear drops every cached size of the font.
    EXPECT_TRUE(font->sizes.empty());
    EXPECT_EQ(white.u, resources->GetWhiteTexel().u);
    EXPECT_EQ(white.v, resources->GetWhiteTexel().v);
    // The white block's centre survives the clear.
    EXPECT_EQ(255, scope.Texel(3, 3));

    // Asked again, the glyph lands first in the emptied atlas, next to the white block.
    const z::Graphics2DGlyph* again = resources->GetGlyph(font, 14, static_cast<unsigned>(failed));
    ASSERT_NE(nullptr, again);
    // The same first place 'A' took in a fresh atlas.
    EXPECT_EQ(7, again->atlasX);
    EXPECT_EQ(2, again->atlasY);
    // Removes the handler before the locals it captures by reference go out of scope.
    resources->SetBeforeClearHandler({});
}

TEST(Graphics2DResources, GlyphLargerThanTheAtlasGivesNullAndClearsNothing)
{
    Graphics2DResourcesScope scope(64);
    z::Graphics2DResources* resources = scope.resources;
    z::Graphics2DFont* font = resources->GetFont(1);
    LogCapture log("z.Graphics2DResources");
    const z::Graphics2DGlyph* kept = resources->GetGlyph(font, 12, 'a');
    ASSERT_NE(nullptr, kept);
    const std::uint64_t generation = resources->GetGlyphCacheGeneration();

    // 200 pixels cannot fit a 64 atlas: the glyph is refused with its own log line, nothing is
    // cleared, the generation stays and 'a' stays cached.
    EXPECT_EQ(nullptr, resources->GetGlyph(font, 200, 'W'));
    EXPECT_EQ(generation, resources->GetGlyphCacheGeneration());
    EXPECT_FALSE(log.Contains("Texture atlas FULL!"));
    EXPECT_TRUE(log.Contains("does not fit the texture atlas"));
    EXPECT_EQ(kept, resources->GetGlyph(font, 12, 'a'));
}

TEST(Graphics2DResources, ImagesKeepTheirIdsAndPixelsAcrossAClear)
{
    Graphics2DResourcesScope scope(64);
    z::Graphics2DResources* resources = scope.resources;
    std::vector<unsigned char> pixels(4 * 3);
    // Each byte differs, 10 to 21, so a misplaced pixel shows.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(10 + i);

    const std::vector<unsigned char> huge(70 * 70, 1);
    // A 70 x 70 image cannot fit a 64 atlas; it takes no id, so the next image gets 1.
    EXPECT_EQ(-1, resources->AddImage(huge.data(), 70, 70));
    const int id = resources->AddImage(pixels.data(), 4, 3);
    EXPECT_EQ(1, id);
    // Only one image exists so far.
    EXPECT_EQ(nullptr, resources->GetImage(2));

    auto expectPixels = [&](const z::Graphics2DAtlasImage* image) {
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(4, image->width);
        EXPECT_EQ(3, image->height);
        EXPECT_FLOAT_EQ(image->atlasX / 64.0f, image->uLeft);
        EXPECT_FLOAT_EQ((image->atlasY + 3) / 64.0f, image->vBottom);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixels[y * 4 + x], scope.Texel(image->atlasX + x, image->atlasY + y));
    };
    expectPixels(resources->GetImage(id));

    // Glyphs rendered over the image's old place after a clear do not reach it.
    z::Graphics2DFont* font = resources->GetFont(1);
    ASSERT_NE(-1, RenderUntilFull(resources, font, 14));
    // A second run renders glyphs again into the emptied atlas; its result is not needed.
    RenderUntilFull(resources, font, 14);
    // The image still reads back its own pixels at whatever place it has now.
    expectPixels(resources->GetImage(id));
    // Ids keep counting across the clear: the next image gets 2.
    EXPECT_EQ(2, resources->AddImage(pixels.data(), 4, 3));
}
