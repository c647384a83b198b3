#pragma once
#include "z_Graphics2DGlyph.h"

#include <unordered_map>

namespace z
{

// The metrics of one font at one pixel size and the glyphs rendered at that size so far, by
// code point. Owned by its Graphics2DFont; valid until the glyph cache is cleared.
struct Graphics2DFontSize
{
    Graphics2DFontSize() { glyphs.max_load_factor(1.0f); }

    // Pixels of this size; the descender is negative below the baseline.
    float lineHeight = 0.0f;
    float lineGap = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    std::unordered_map<unsigned, Graphics2DGlyph> glyphs;
    // False when FreeType refused the size (a bitmap font without a strike of it): the
    // metrics stay 0 and no glyph is rendered at this size.
    bool usable = true;
};

}
