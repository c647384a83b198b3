#pragma once
#include "z_Link.h"
#include "z_Resource.h"

#include <cstdint>

namespace z
{

// Image data for textures: read on demand from the image file named by its id, or made in
// memory by the program (optionally keeping a permanent copy of its pixels that updates write
// into). Owned by z::Resources; textures and the back ends' device textures link to it and
// read null once it dies. Main (rendering) thread only.
class TextureResource : public Resource, public LinkTarget<TextureResource>
{
public:
    struct Block
    {
        std::int64_t size = 0;
        std::uint8_t* data = nullptr;
    };

    // Largest pixel block we allocate or decode; bigger images are refused, not cut.
    static constexpr std::int64_t kMaxBytes = std::int64_t(1) << 30;

    // external forces keepPixels and fromFile off and loaded on; keepPixels allocates a
    // zero-filled block of width x height x channels bytes (refused, with an empty block,
    // beyond kMaxBytes).
    TextureResource(const std::string& id, int format, int width, int height, int channels, bool fromFile,
                    bool keepPixels, bool external, int storageFlags);
    // Frees the pixels and empties the links; does not tell the render device.
    ~TextureResource() override;

    // The pixel block, decoding the file first when needed. With forceFourChannels an RGB8
    // file is decoded to four channels (channels follows).
    Block LoadData(bool forceFourChannels = false);
    // A loaded file texture frees its pixels and forgets it was loaded; others keep theirs.
    void UnloadData();
    // Writes one byte per pixel into the kept block and uploads the region through the
    // current render context. Does nothing without kept pixels or when the region does not lie
    // inside the texture.
    void SetRegionData(int x, int y, int w, int h, const std::uint8_t* bytes);
    // Copies block over the start of the kept pixels (never beyond them), then either drops the
    // device texture or uploads the whole image through the current render context.
    void SetData(const Block& block, bool dropDeviceTexture);
    // The device texture is made again from the resource on next use.
    void Invalidate();

    // Bytes per row x rows in 64 bits; -1 for negative sizes.
    static std::int64_t ComputeSize(int width, int height, int channels);

    int format;
    int width;
    int height;
    int channels;
    Block pixels;
    bool loaded;
    bool fromFile;
    bool external;
    bool keepPixels;
    // 4: immutable device storage where the device supports it.
    int storageFlags;

private:
    // What the file's header said at registration; a decode must match it.
    const int fileChannels;
};

}
