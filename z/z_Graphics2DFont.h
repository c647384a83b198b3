#pragma once
#include "z_Graphics2DFontSize.h"

#include <unordered_map>

// FreeType's handle, without pulling its headers into every user of fonts.
struct FT_FaceRec_;

namespace z
{

// One registered font: its FreeType face, the pixel size the face is set to, and its size
// records. Created and owned by Graphics2DResources; main thread only.
class Graphics2DFont
{
public:
    // Takes over the face (released with FT_Done_Face).
    Graphics2DFont(FT_FaceRec_* face, int id);
    ~Graphics2DFont();
    Graphics2DFont(const Graphics2DFont&) = delete;
    Graphics2DFont& operator=(const Graphics2DFont&) = delete;

    // Switches the face to that pixel height when it is not there yet. False when FreeType
    // refuses the size; the face then keeps the size it had.
    bool SetPixelSize(int pixelSize);

    FT_FaceRec_* const face;
    // The pixel height last given to the face; -1 before the first.
    int currentPixelSize = -1;
    const int id;
    const bool monospace;
    std::unordered_map<int, Graphics2DFontSize> sizes;
};

}
