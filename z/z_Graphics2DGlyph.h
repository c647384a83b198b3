#pragma once

namespace z
{

// One rendered glyph of one font at one pixel size: where its coverage bitmap lies in the glyph
// atlas and how it sits on the baseline. Owned by its Graphics2DFontSize; valid until the glyph
// cache is cleared.
struct Graphics2DGlyph
{
    // Texture coordinates of the bitmap's edges (both u first, then both v).
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
    // Whole pixels (the floor of FreeType's 26.6 advance).
    float advanceX = 0.0f;
    float advanceY = 0.0f;
    // Top-left pixel of the bitmap inside the atlas.
    int atlasX = 0;
    int atlasY = 0;
    int width = 0;
    int rows = 0;
    // From the pen to the bitmap's left edge, and the bitmap's top edge above the baseline.
    int left = 0;
    int top = 0;
};

}
