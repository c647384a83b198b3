#pragma once

namespace z
{

// Pixel formats of textures; the back ends map each code to a device format.
struct TextureFormat
{
    enum Type
    {
        NONE = 0,
        RGB5A1 = 1,
        RGBA4 = 2,
        A8 = 3,
        L8 = 4,
        LA8 = 5,
        RGB8 = 6,
        RGBA8 = 7,
        BGR8 = 8,
        BGRA8 = 9,
        R16F = 10,
        RG16F = 11,
        RGBA16F = 12,
        R32F = 13,
        RG32F = 14,
        RGBA32F = 15,
        DXT1 = 16,
        DXT3 = 17,
        DXT5 = 18,
        D16 = 19,
        D24 = 20,
        D32 = 21,
        D24S8 = 22,
        COUNT = 23
    };

    // The format of a decoded image with that many 8-bit channels; NONE for other counts.
    static int FromChannels(int channels);
};

inline int TextureFormat::FromChannels(int channels)
{
    switch (channels)
    {
    case 1: return A8;
    case 2: return LA8; // grey and alpha, two bytes per pixel
    case 3: return RGB8;
    case 4: return RGBA8;
    default: return NONE;
    }
}

}
