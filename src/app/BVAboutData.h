#pragma once
#include <cstddef>

// The about box's built-in data (generated at build time): the credits text, the three HTML
// pages as zlib streams, and the header picture, the icon and the window icon as PNG files.
struct BVAboutData
{
    struct Bytes
    {
        const unsigned char* data;
        std::size_t size;
    };

    static Bytes Credits();
    static Bytes Licence();
    static Bytes Privacy();
    static Bytes Acknowledgements();
    static Bytes HeaderPNG();
    static Bytes IconPNG();
    // The program's window icon, 80 x 80 RGBA.
    static Bytes WindowIconPNG();
};
