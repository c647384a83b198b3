/*
 * Tests EncodePNG three ways: by decoding its output with a Python script and comparing the
 * pixels, by checking that it leaves the shared stb writer's compression level at 9, and by
 * feeding it arguments it must refuse with an empty buffer.
 */
#include "z_PNG.h"

#include "PythonRun.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <vector>

namespace
{

using quorbel::test::RunPython;

// Python reads the PNG chunk by chunk (signature, IHDR, IDAT through zlib, IEND with CRCs) and
// prints "width height bit-depth colour-type" and the unfiltered pixel bytes in hex.
const char* kCheckPNG = R"PY(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
pos, chunks = 8, []
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) == crc, 'crc'
    chunks.append((kind, body))
    pos += 12 + length
assert chunks[0][0] == b'IHDR' and chunks[-1][0] == b'IEND'
w, h, depth, colour = struct.unpack('>IIBB', chunks[0][1][:10])
raw = zlib.decompress(b''.join(b for k, b in chunks if k == b'IDAT'))
bpp = {0: 1, 4: 2, 2: 3, 6: 4}[colour]
stride = w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
print(w, h, depth, colour, b''.join(rows).hex(), end='')
)PY";

// The PNG bytes and the script go to RunPython, and the returned text is what the script prints.
std::string CheckWithPython(const Poco::Buffer<unsigned char>& png)
{
    return RunPython(kCheckPNG, std::string(reinterpret_cast<const char*>(png.begin()), png.size()));
}

// Lower-case, two digits per byte, the same form as Python's bytes.hex, so the strings compare
// directly.
std::string Hex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes)
    {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

TEST(PNG, EveryComponentCountReadsBackInPython)
{
    // Each component count with the PNG colour type it must produce: grey, grey with alpha, RGB,
    // RGBA.
    const struct
    {
        int components;
        int colourType;
    } cases[] = {{1, 0}, {2, 4}, {3, 2}, {4, 6}};
    const int width = 5;
    const int height = 3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.components);
        std::vector<unsigned char> pixels;
        for (int i = 0; i < width * height * c.components; ++i)
            pixels.push_back(static_cast<unsigned char>(i * 37 + c.components));
        const auto png = z::EncodePNG(pixels.data(), width, height, c.components);
        ASSERT_TRUE(png);
        ASSERT_GT(png->size(), 8u);
        // For 3 components the text must be "5 3 8 2 " plus the hex of all 45 pixel bytes: width,
        // height, 8 bits per channel, colour type.
        EXPECT_EQ(CheckWithPython(*png), "5 3 8 " + std::to_string(c.colourType) + " " + Hex(pixels));
    }
}

TEST(PNG, EncodingSetsTheSharedWriterToLevel9)
{
    const unsigned char pixel[3] = {1, 2, 3};
    // Set to 8 first, so that reading 9 afterwards shows EncodePNG wrote the level itself; the
    // setting is global and stays for later tests.
    stbi_write_png_compression_level = 8;
    z::EncodePNG(pixel, 1, 1, 3);
    EXPECT_EQ(stbi_write_png_compression_level, 9);
}

TEST(PNG, InvalidArgumentsGiveEmptyBuffer)
{
    const unsigned char pixel[4] = {1, 2, 3, 4};
    // Too many components, zero width, null pixels and a 2^20 by 2^20 image each give a buffer of
    // size 0 rather than a null pointer, as ->size() is called on it; the last line shows the same
    // pixel with valid arguments encodes.
    EXPECT_EQ(z::EncodePNG(pixel, 1, 1, 5)->size(), 0u);
    EXPECT_EQ(z::EncodePNG(pixel, 0, 1, 4)->size(), 0u);
    EXPECT_EQ(z::EncodePNG(nullptr, 1, 1, 4)->size(), 0u);
    EXPECT_EQ(z::EncodePNG(pixel, 1 << 20, 1 << 20, 4)->size(), 0u);
    EXPECT_GT(z::EncodePNG(pixel, 1, 1, 4)->size(), 0u);
}

}
