/*
 * Checks that BVBuiltInFonts registers its five embedded fonts with the 2D resources right after
 * the internal font, returns their ids and appends a fallback order. Each face is checked by its
 * family name and by rendering, at size 24, one code point it covers. Registering a second time
 * must return the same ids and fallbacks. A second test compares two embedded fonts byte for byte
 * with system files and pins the sizes of two others.
 */
#include "BVBuiltInFonts.h"

#include "z_Graphics2DResources.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Reads the whole file in binary. A file that cannot be opened gives an empty string, which the
// caller asserts against.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}

TEST(BVBuiltInFonts, RegistersFiveFontsAfterTheInternalOneWithFallbacks)
{
    quorbel::test::RenderDeviceGuard guard;
    // Releasing the singleton first makes the ids start fresh, with the internal font at 1 and the
    // five built-in fonts at 2 to 6.
    z::Graphics2DResources::ReleaseInstance();
    quorbel::test::MakeRecordingDevice("BVFONTS", {}, 256);

    std::vector<int> fallbacks;
    const BVBuiltInFonts::Ids ids = BVBuiltInFonts::Register(fallbacks);
    EXPECT_EQ(2, ids.dejaVuSansMono);
    EXPECT_EQ(3, ids.ubuntuRegular);
    EXPECT_EQ(4, ids.notoSansCJKjp);
    EXPECT_EQ(5, ids.notoEmoji);
    EXPECT_EQ(6, ids.icoMoonFree);
    // Fallbacks come in the order CJK (4), emoji (5), then mono (2).
    EXPECT_EQ((std::vector<int>{4, 5, 2}), fallbacks);

    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    EXPECT_EQ(1, resources->GetFontId("font-internal"));
    struct Case
    {
        int id;
        const char* family;
        unsigned codePoint; // one the font exists for
    };
    for (const Case c : {Case{ids.dejaVuSansMono, "DejaVu Sans Mono", 'A'}, Case{ids.ubuntuRegular, "Ubuntu", 'A'},
                         Case{ids.notoSansCJKjp, "Noto Sans CJK JP", 0x65E5},
                         Case{ids.notoEmoji, "Noto Emoji", 0x1F600}, Case{ids.icoMoonFree, "IcoMoon-Free", 0xE900}})
    {
        SCOPED_TRACE(c.family);
        z::Graphics2DFont* font = resources->GetFont(c.id);
        ASSERT_NE(nullptr, font);
        EXPECT_STREQ(c.family, font->face->family_name);
        EXPECT_TRUE(resources->HasGlyph(font, c.codePoint));
        const z::Graphics2DGlyph* glyph = resources->GetGlyph(font, 24, c.codePoint);
        ASSERT_NE(nullptr, glyph);
        EXPECT_GT(glyph->width, 0);
    }

    // Registering again changes nothing and appends the same fallbacks.
    std::vector<int> again;
    // A second registration returns the ids already given, rather than new ones.
    EXPECT_EQ(4, BVBuiltInFonts::Register(again).notoSansCJKjp);
    EXPECT_EQ((std::vector<int>{4, 5, 2}), again);
    // Released again so that later tests do not inherit these fonts.
    z::Graphics2DResources::ReleaseInstance();
}

TEST(BVBuiltInFonts, EmbedsTheFilesWhole)
{
    // The npm fonts are checked by their packages' SHA-256 when fetched; the Debian ones are
    // read here from where the build took them.
    const std::vector<BVBuiltInFonts::Font>& fonts = BVBuiltInFonts::GetFonts();
    ASSERT_EQ(5u, fonts.size());
    const std::vector<std::string> names = {"DejaVuSansMono", "UbuntuRegular", "NotoSansCJKjp", "NotoEmoji",
                                            "IcoMoonFree"};
    for (std::size_t i = 0; i < fonts.size(); ++i)
        EXPECT_EQ(names[i], fonts[i].name);
    // Indexes 0 and 2 are the DejaVu and CJK entries in the order of the names above. Their sizes
    // and bytes must equal the system files exactly.
    for (const auto& [index, path] :
         {std::pair<std::size_t, std::string>{0, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
          {2, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}})
    {
        SCOPED_TRACE(path);
        const std::string bytes = ReadFile(path);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(bytes.size(), fonts[index].size);
        EXPECT_EQ(0,
                  bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(fonts[index].data), fonts[index].size));
    }
    // The Ubuntu and IcoMoon fonts are pinned by size only.
    EXPECT_EQ(353824u, fonts[1].size);
    EXPECT_EQ(130416u, fonts[4].size);
}
