/*
 * Packs images into one texture resource named after the atlas, with the packer choosing each
 * place and a one-pixel gutter around each image.
 */
#include "z_TextureAtlas.h"

#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureResource.h"

#include <Poco/Format.h>

#include <cstdint>

namespace z
{

TextureAtlas::TextureAtlas(const Size& size, int format)
    : width(size.width), height(size.height), inverseWidth(1.0f / static_cast<float>(size.width)),
      inverseHeight(1.0f / static_cast<float>(size.height)), packer(size.width, size.height)
{
    // Unique per atlas: its address.
    id = Poco::format("%016LX", static_cast<Poco::UInt64>(reinterpret_cast<std::uintptr_t>(this)));
    Resources* resources = Resources::GetInstance();
    // The resource is created under id first so that GetTexture2D can find it; the Texture2D it
    // returns belongs to the atlas and is deleted in the destructor.
    resources->CreateTextureResource(id, 0, format, width, height, size.channels, 0, true, 0);
    texture = resources->GetTexture2D(id);
}

TextureAtlas::~TextureAtlas()
{
    Resources::GetInstance()->ReleaseResource(id);
    delete texture;
}

int TextureAtlas::Add(int w, int h, const std::uint8_t* pixels)
{
    // Two extra pixels per axis hold the gutter. Example: a 10 x 8 image placed at (0, 0) takes 12
    // x 10, and its pixels land at (1, 1).
    const int index = packer.Allocate(w + 2, h + 2);
    // A full atlas returns -1, and null pixels still reserve the region.
    if (index != -1 && pixels != nullptr && texture != nullptr)
    {
        const TextureAtlasPacker::Region r = packer.GetRegion(index);
        if (TextureResource* resource = texture->GetResource())
            resource->SetRegionData(r.x + 1, r.y + 1, w, h, pixels);
    }
    return index;
}

TextureAtlas::Rect TextureAtlas::GetRegion(int index) const
{
    const TextureAtlasPacker::Region r = packer.GetRegion(index);
    return {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
}

TextureAtlas::UV TextureAtlas::GetRegionUV(int index) const
{
    const TextureAtlasPacker::Region r = packer.GetRegion(index);
    // Continuing the example on a 256-wide atlas: left is 1/256 and right is (0 + 12 - 1)/256 =
    // 11/256, the image's outer edges.
    return {static_cast<float>(r.x + 1) * inverseWidth, static_cast<float>(r.y + 1) * inverseHeight,
            static_cast<float>(r.x + r.w - 1) * inverseWidth, static_cast<float>(r.y + r.h - 1) * inverseHeight};
}

void TextureAtlas::Clear()
{
    packer.Clear();
}

}
