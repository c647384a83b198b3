/*
 * Wraps a FreeType face that this object owns and releases. The fixed-width flag is read once at
 * construction. SetPixelSize calls FreeType only when the height changes, and records the new
 * height only after FreeType accepts it.
 */
#include "z_Graphics2DFont.h"

#include "z_Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace z
{

Graphics2DFont::Graphics2DFont(FT_FaceRec_* face, int id)
    : face(face), id(id), monospace((face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0)
{
    sizes.max_load_factor(1.0f);
    // Logs the object's address, so the construct and destruct lines of one font can be paired.
    LogDebug(GetFrameworkLogger(), "z.Graphics2DFont: CONSTRUCT: ID[%?d]",
             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
}

Graphics2DFont::~Graphics2DFont()
{
    LogDebug(GetFrameworkLogger(), "z.Graphics2DFont: DESTRUCT: ID[%?d]",
             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
    FT_Done_Face(face);
}

bool Graphics2DFont::SetPixelSize(int pixelSize)
{
    if (pixelSize == currentPixelSize)
        return true;
    // Width 0: FreeType takes the height for both.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return false;
    // A refused size leaves the old value, so the next call with that size asks FreeType again.
    currentPixelSize = pixelSize;
    return true;
}

}
