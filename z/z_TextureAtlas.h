#pragma once
#include "z_TextureAtlasPacker.h"

#include <cstdint>
#include <string>

namespace z
{

class Texture2D;

// Many small one-byte-per-pixel images packed into one in-memory 2D texture that keeps its
// pixels, so each new image costs one region upload. Each image sits inside a one-pixel
// gutter. Owns its texture and releases its resource when it dies. The glyph cache uses one;
// main thread only.
class TextureAtlas
{
public:
    struct Size
    {
        int width;
        int height;
        int channels;
    };
    struct Rect
    {
        int x;
        int y;
        int w;
        int h;
        bool operator==(const Rect& other) const = default;
    };
    struct UV
    {
        float left;
        float top;
        float right;
        float bottom;
    };

    TextureAtlas(const Size& size, int format);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Region index or -1 when full. pixels: w x h bytes, top row first, or null to only reserve.
    int Add(int w, int h, const std::uint8_t* pixels);
    // The image's rectangle without its gutter.
    Rect GetRegion(int index) const;
    UV GetRegionUV(int index) const;
    // Forgets every region; the pixels stay until overwritten.
    void Clear();

    Texture2D* GetTexture() const { return texture; }
    const std::string& GetId() const { return id; }

    const int width;
    const int height;
    const float inverseWidth;
    const float inverseHeight;

private:
    std::string id;
    Texture2D* texture = nullptr;
    TextureAtlasPacker packer;
};

}
