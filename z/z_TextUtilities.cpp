/*
 * Implements indentation counting and the two byte-wise string hashes.
 */
#include "z_TextUtilities.h"

namespace z
{

std::size_t CountLeadingChars(const std::string& text, char c)
{
    const std::size_t first = text.find_first_not_of(c);
    // npos means every byte equals c, or the text is empty, so the whole size is returned.
    return first == std::string::npos ? text.size() : first;
}

std::uint32_t HashDJB2(const char* text)
{
    std::uint32_t h = 5381;
    // Example: "a" gives 5381 * 33 + 97 = 177670; the arithmetic wraps modulo 2^32.
    for (const char* p = text; p && *p; ++p)
        h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return h;
}

std::uint32_t HashSDBM(const char* text)
{
    std::uint32_t h = 0;
    for (const char* p = text; p && *p; ++p)
        h = h * 65599u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return h;
}

}
