#pragma once

namespace z
{

// An 8-bit image placed in the glyph atlas under an id of its own (Graphics2DResources::AddImage).
struct Graphics2DAtlasImage
{
    int id = 0;
    // Top-left pixel inside the atlas, and the size as requested.
    int atlasX = 0;
    int atlasY = 0;
    int width = 0;
    int height = 0;
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
};

}
