#pragma once
#include <Poco/Buffer.h>

#include <memory>

namespace z
{

// Encodes pixels as a PNG file in memory at zlib level 9. Rows run from the top, each
// width * components bytes with no padding; components is 1 (grey), 2 (grey, alpha), 3 (RGB)
// or 4 (RGBA). The buffer is empty when the encoder fails. Safe on any thread.
std::unique_ptr<Poco::Buffer<unsigned char>> EncodePNG(const unsigned char* pixels, int width, int height,
                                                       int components);

}
