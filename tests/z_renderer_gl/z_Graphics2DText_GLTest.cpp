// Text through Graphics2D on the member under test, read back: glyphs that a font lacks come
// from the fallback fonts, and each glyph's pixels are its coverage bitmap from the atlas.
#include "GLContextTestSupport.h"

#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_PNG.h"
#include "z_TextureAtlas.h"
#include "z_TextureResource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

// 160 × 64 leaves room for three glyphs of size 32 placed at x = 8, 56 and 104, 48 apart.
constexpr int kWidth = 160;
constexpr int kHeight = 64;

// Every test file of the class uses the same fixture type, as gtest requires of one suite.
using Graphics2DText = quorbel::test::GLContextFixture;

}

TEST_F(Graphics2DText, FallbackAndIconGlyphsShowTheirCoverage)
{
    z::RenderContext* context = CreateContext(kWidth, kHeight);
    ASSERT_NE(nullptr, context);
    z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                             z::kFrameworkShaderLibrarySize);
    // Dropping the instance first gives this test a fresh set of fonts and a fresh atlas.
    z::Graphics2DResources::ReleaseInstance();
    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    const int dejaVu = resources->OpenFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    const int cjk = resources->OpenFontFromFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const int emoji = resources->OpenFontFromFile(QUORBEL_FONT_CACHE "/NotoEmoji_400Regular.ttf");
    const int icons = resources->OpenFontFromFile(QUORBEL_FONT_CACHE "/IcoMoon-Free.ttf");
    ASSERT_GT(dejaVu, 0);
    ASSERT_GT(cjk, 0);
    ASSERT_GT(emoji, 0);
    ASSERT_GT(icons, 0);
    // The fallback list is shared by the whole process. It is saved here and put back at the end,
    // so the change does not outlive this test.
    const std::vector<int> savedFallbacks = z::Graphics2D::fallbackFonts;
    z::Graphics2D::fallbackFonts = {cjk, emoji, dejaVu};

    struct Piece
    {
        const char* what;
        std::string text;
        int fontId;
        unsigned codePoint;
        int fontOfGlyph;
        glm::vec2 origin;
    };
    const Piece pieces[] = {
        {"U+65E5 asked of DejaVu Sans Mono", "\xE6\x97\xA5", dejaVu, 0x65E5, cjk, {8, 40}},
        {"U+1F600 asked of DejaVu Sans Mono", "\xF0\x9F\x98\x80", dejaVu, 0x1F600, emoji, {56, 40}},
        {"an IcoMoon glyph", "\xEE\xA4\x80", icons, 0xE900, icons, {104, 40}},
    };
    // The first two pieces ask DejaVu Sans Mono for code points it must not have, so their glyphs
    // can only come from the fallbacks. The icon piece asks its own font.
    for (const Piece& piece : pieces)
        EXPECT_FALSE(piece.fontId != piece.fontOfGlyph &&
                     resources->HasGlyph(resources->GetFont(piece.fontId), piece.codePoint));

    {
        // The renderer lives in this block, so it is destroyed before Graphics2DResources is
        // released at the end.
        z::Graphics2D g(kWidth, kHeight, 16384, 65536);
        context->BeginFrame();
        context->viewport = {0, 0, kWidth, kHeight};
        z::ClearState clear;
        clear.color[0] = clear.color[1] = clear.color[2] = 0.0f;
        context->Clear(clear);
        g.Reset();
        for (const Piece& piece : pieces)
            EXPECT_EQ(1, g.DrawText(piece.origin, 32, {1, 1, 1, 1}, piece.text, piece.fontId, 0.0f, 0));
        g.Flush();
        // Read back before EndFrame and Present.
        const std::vector<std::uint8_t> window = ReadWindow(kWidth, kHeight);
        context->EndFrame();
        context->Present();

        const z::TextureAtlas* atlas = resources->GetAtlas();
        // The atlas holds one coverage byte per pixel, with rows atlas->width bytes apart.
        const std::uint8_t* atlasPixels = atlas->GetTexture()->GetResource()->pixels.data;
        bool keep = false;
        for (const Piece& piece : pieces)
        {
            SCOPED_TRACE(piece.what);
            const z::Graphics2DGlyph* glyph =
                resources->GetGlyph(resources->GetFont(piece.fontOfGlyph), 32, piece.codePoint);
            ASSERT_NE(nullptr, glyph);
            ASSERT_GT(glyph->width * glyph->rows, 0);
            // White text over black: each pixel is the glyph's coverage byte.
            int worst = 0;
            int covered = 0;
            for (int y = 0; y < glyph->rows; ++y)
            {
                for (int x = 0; x < glyph->width; ++x)
                {
                    // The glyph's left and top offsets place its bitmap against the pen origin:
                    // columns run right from origin.x + left, and rows run down from origin.y -
                    // top. Pixels that fall off the window are skipped.
                    const int wx = static_cast<int>(piece.origin.x) + glyph->left + x;
                    const int wy = static_cast<int>(piece.origin.y) - glyph->top + y;
                    if (wx < 0 || wy < 0 || wx >= kWidth || wy >= kHeight)
                        continue;
                    const int coverage = atlasPixels[(glyph->atlasY + y) * atlas->width + glyph->atlasX + x];
                    // The red byte of the RGBA read-back at (wx, wy).
                    const int shown = window[(static_cast<std::size_t>(wy) * kWidth + wx) * 4];
                    worst = std::max(worst, std::abs(coverage - shown));
                    // More than a tenth of the glyph's cells must exceed 128. For a 5 × 6 bitmap,
                    // 30 / 10 = 3, so at least 4 cells are needed.
                    covered += coverage > 128 ? 1 : 0;
                }
            }
            EXPECT_GT(covered, glyph->width * glyph->rows / 10) << "the glyph has ink";
            EXPECT_LE(worst, 3);
            // Only a coverage mismatch keeps the picture; a glyph with too little ink fails
            // without one.
            keep = keep || worst > 3;
        }
        if (keep)
        {
            const auto png = z::EncodePNG(window.data(), kWidth, kHeight, 4);
            // The file name carries the member's channel name, so pictures from different members
            // do not overwrite each other.
            const std::string path = std::string("Graphics2D_text_") + z::ZGL::member::kChannelName + ".png";
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->begin()), static_cast<std::streamsize>(png->size()));
            ADD_FAILURE() << "picture kept in " << path;
        }
    }
    z::Graphics2D::fallbackFonts = savedFallbacks;
    z::Graphics2DResources::ReleaseInstance();
}
