/*
 * Turns the linked-in font blobs into a fixed list of named byte ranges and registers them with
 * the 2D resource registry. It then appends the chosen fallbacks. Register depends on GetFonts
 * keeping its order.
 */
#include "BVBuiltInFonts.h"

#include "z_Graphics2DResources.h"

// Embedded by the build (src/CMakeLists.txt).
#define BV_EMBEDDED(symbol)                                                                                            \
    extern "C" const unsigned char symbol[];                                                                           \
    extern "C" const unsigned char symbol##_end[];
// Each use declares a start symbol and an _end symbol; the distance between them gives the blob's
// size.
BV_EMBEDDED(bv_font_dejavu_sans_mono)
BV_EMBEDDED(bv_font_ubuntu_regular)
BV_EMBEDDED(bv_font_noto_sans_cjk)
BV_EMBEDDED(bv_font_noto_emoji)
BV_EMBEDDED(bv_font_icomoon_free)
#undef BV_EMBEDDED

namespace
{

BVBuiltInFonts::Font Embedded(const char* name, const unsigned char* begin, const unsigned char* end)
{
    return {name, begin, static_cast<std::size_t>(end - begin)};
}

}

const std::vector<BVBuiltInFonts::Font>& BVBuiltInFonts::GetFonts()
{
    // A function-local static is built once on first call and lives to program end, so callers may
    // keep the reference.
    static const std::vector<Font> fonts = {
        Embedded("DejaVuSansMono", bv_font_dejavu_sans_mono, bv_font_dejavu_sans_mono_end),
        Embedded("UbuntuRegular", bv_font_ubuntu_regular, bv_font_ubuntu_regular_end),
        // Face 0 of the collection is the Japanese one.
        Embedded("NotoSansCJKjp", bv_font_noto_sans_cjk, bv_font_noto_sans_cjk_end),
        Embedded("NotoEmoji", bv_font_noto_emoji, bv_font_noto_emoji_end),
        Embedded("IcoMoonFree", bv_font_icomoon_free, bv_font_icomoon_free_end),
    };
    return fonts;
}

BVBuiltInFonts::Ids BVBuiltInFonts::Register(std::vector<int>& fallbackFonts)
{
    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    const std::vector<Font>& fonts = GetFonts();
    std::vector<int> opened;
    for (const Font& font : fonts)
        opened.push_back(resources->OpenFontFromMemory(font.name, font.data, font.size));
    // The indexes follow the order of the list above; reordering that list changes which id lands
    // in which field.
    const Ids ids{opened[0], opened[1], opened[2], opened[3], opened[4]};
    for (const int id : {ids.notoSansCJKjp, ids.notoEmoji, ids.dejaVuSansMono})
    {
        // Ids of 0 or -1 are not added. fallbackFonts gains at most three ids, in the order CJK,
        // emoji, then DejaVu.
        if (id != 0 && id != -1)
            fallbackFonts.push_back(id);
    }
    return ids;
}
