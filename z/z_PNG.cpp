#include "z_PNG.h"

#include <climits>

// The program's one copy of the PNG writer: code elsewhere includes <stb/stb_image_write.h>
// without the implementation macro and shares this copy and its compression level.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace z
{
namespace
{

void AssignToBuffer(void* context, void* data, int size)
{
    auto* buffer = static_cast<Poco::Buffer<unsigned char>*>(context);
    buffer->assign(static_cast<const unsigned char*>(data), static_cast<std::size_t>(size));
}

}

std::unique_ptr<Poco::Buffer<unsigned char>> EncodePNG(const unsigned char* pixels, int width, int height,
                                                       int components)
{
    stbi_write_png_compression_level = 9;
    auto buffer = std::make_unique<Poco::Buffer<unsigned char>>(0);
    // The writer trusts its arguments; refuse what would make it read out of bounds or overflow.
    const long long rowBytes = static_cast<long long>(width) * components;
    if (pixels == nullptr || width <= 0 || height <= 0 || components < 1 || components > 4 ||
        (rowBytes + 1) * height > INT_MAX)
        return buffer;
    stbi_write_png_to_func(AssignToBuffer, buffer.get(), width, height, components, pixels, width * components);
    return buffer;
}

}
