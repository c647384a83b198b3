#pragma once
// The pixel-format rows the GL members share, by texture format code: the core GL 3 formats. A
// member's table is these with the rows it differs in written over them. Compiled into each
// member, so the codes are its own loader's.
#include "z_GLMember.h"
#include "z_TextureFormat.h"

#include <array>
#include <initializer_list>

namespace z::ZGL::member
{

struct PixelFormatRow
{
    int code;
    PixelFormat format;
};

using PixelFormatTable = std::array<PixelFormat, kPixelFormatCount>;

constexpr PixelFormatTable PixelFormatsWith(std::initializer_list<PixelFormatRow> rows)
{
    using namespace gl;
    using F = TextureFormat;
    // NONE and the row past the last code stay 0: no format.
    PixelFormatTable table{};
    table[F::RGB5A1] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    table[F::RGBA4] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    table[F::A8] = {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    table[F::L8] = {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    table[F::LA8] = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    table[F::RGB8] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    table[F::RGBA8] = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    table[F::BGR8] = {GL_BGR, GL_BGR, GL_UNSIGNED_BYTE};
    // Unsized, so that the driver keeps the bytes in this order (a window's, mostly).
    table[F::BGRA8] = {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE};
    table[F::R16F] = {GL_R16F, GL_RED, GL_HALF_FLOAT};
    table[F::RG16F] = {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    table[F::RGBA16F] = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    table[F::R32F] = {GL_R32F, GL_RED, GL_FLOAT};
    table[F::RG32F] = {GL_RG32F, GL_RG, GL_FLOAT};
    table[F::RGBA32F] = {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    // Compressed formats name themselves in all three places.
    table[F::DXT1] = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                      GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
    table[F::DXT3] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                      GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
    table[F::DXT5] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
                      GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    table[F::D16] = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    table[F::D24] = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    table[F::D32] = {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    table[F::D24S8] = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    for (const PixelFormatRow& row : rows)
        table.at(static_cast<std::size_t>(row.code)) = row.format;
    return table;
}

}
