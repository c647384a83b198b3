/*
 * Keeps a width, a height and tightly packed 4-byte RGBA rows, reads and writes them through
 * libpng's simplified API, and compares two pictures by counting channels beyond a tolerance. Load
 * gives an empty picture on any read error, which the size check in PicturesMatch then reports.
 */
#pragma once
// Pictures read back from a window: RGBA rows from the top, kept as PNG files when a comparison
// fails. Header only: the test programs that include it link libpng.
#include "z_Color.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quorbel::test
{

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // There is no bounds check: x and y must lie inside the picture; for width 320, the point x 2,
    // y 1 starts at byte (320 + 2) * 4 = 1288.
    z::ColorRGBA At(int x, int y) const
    {
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
        return z::ColorRGBA(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }

    bool Save(const std::string& path) const
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 lets libpng take width * 4, which matches the packed rows, with the
        // top row first.
        return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    }

    static Picture Load(const std::string& path)
    {
        Picture picture;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
            return picture;
        // Setting RGBA after the header is read makes libpng convert whatever format is stored, so
        // PNG_IMAGE_SIZE gives width * height * 4 bytes.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
            return picture;
        picture.width = int(image.width);
        picture.height = int(image.height);
        picture.pixels = std::move(pixels);
        return picture;
    }
};

// Compares two pictures channel by channel. More than `allowed` channels differing by more than
// `tolerance` (0 to 255) fails, and both pictures are kept as <artifacts>/<name>.{actual,expected}.png.
inline ::testing::AssertionResult PicturesMatch(const Picture& actual, const Picture& expected,
                                                const std::string& name, const std::string& artifacts,
                                                int tolerance, std::size_t allowed = 0)
{
    std::string problem;
    if (expected.width != actual.width || expected.height != actual.height)
        problem = "sizes differ (" + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                  " against " + std::to_string(expected.width) + "x" + std::to_string(expected.height) + ")";
    else
    {
        int worst = 0;
        std::size_t count = 0;
        // Reached only when the sizes match, so both buffers are the same length; alpha channels
        // are counted too.
        for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        {
            const int d = std::abs(int(actual.pixels[i]) - int(expected.pixels[i]));
            worst = std::max(worst, d);
            // With tolerance 8, a channel at 200 against 190 differs by 10 and counts; one at 195
            // does not.
            count += d > tolerance ? 1 : 0;
        }
        if (count > allowed)
            problem = std::to_string(count) + " channels differ by more than " + std::to_string(tolerance) +
                      " (worst " + std::to_string(worst) + ")";
    }
    if (problem.empty())
        return ::testing::AssertionSuccess();
    std::filesystem::create_directories(artifacts);
    const std::string base = artifacts + "/" + name;
    actual.Save(base + ".actual.png");
    // An expected picture that failed to load has width 0 and is not written, so only the actual
    // picture is kept.
    if (expected.width > 0)
        expected.Save(base + ".expected.png");
    return ::testing::AssertionFailure() << name << ": " << problem << "; pictures kept as " << base << ".*.png";
}

}
