#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The fonts built into the program's data, and their registration with the framework's font
// registry at start-up: DejaVu Sans Mono, Ubuntu Regular, Noto Sans CJK JP, Noto Emoji and
// IcoMoon Free, in that order; the CJK, emoji and DejaVu fonts then serve as fallbacks for
// characters a font lacks. Main thread; after the render device exists.
class BVBuiltInFonts
{
public:
    struct Font
    {
        std::string name;
        const unsigned char* data;
        std::size_t size;
    };

    // The five fonts in registration order; the bytes live as long as the program.
    static const std::vector<Font>& GetFonts();

    struct Ids
    {
        int dejaVuSansMono = -1;
        int ubuntuRegular = -1;
        int notoSansCJKjp = -1;
        int notoEmoji = -1;
        int icoMoonFree = -1;
    };

    // Registers the five fonts and appends the fallbacks that registered (CJK, emoji, DejaVu)
    // to fallbackFonts, the 2D drawing's list.
    static Ids Register(std::vector<int>& fallbackFonts);
};
