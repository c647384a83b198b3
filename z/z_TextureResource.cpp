#include "z_TextureResource.h"

#include "z_Log.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_RenderGeneration.h"
#include "z_TextureFormat.h"

#include <Poco/Logger.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// The program's one copy of the image decoder; code elsewhere includes <stb/stb_image.h> alone.
// stb keeps its default dimension limit (2^24 per side); kMaxBytes bounds the whole image.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace z
{
namespace
{

struct FileCloser
{
    void operator()(FILE* file) const
    {
        if (file != nullptr)
            std::fclose(file);
    }
};

}

TextureResource::TextureResource(const std::string& resourceId, int textureFormat, int w, int h, int c,
                                 bool isFromFile, bool keep, bool isExternal, int flags)
    : Resource(resourceId, ResourceType::TEXTURE), format(textureFormat), width(w), height(h), channels(c),
      loaded(false), fromFile(isFromFile), external(isExternal), keepPixels(keep), storageFlags(flags),
      fileChannels(c)
{
    RenderGeneration::Bump();
    if (external)
    {
        keepPixels = false;
        fromFile = false;
        loaded = true;
    }
    if (!keepPixels)
        return;
    const std::int64_t size = ComputeSize(width, height, channels);
    if (size < 0 || size > kMaxBytes)
    {
        Poco::Logger& logger = GetLogger("z.Resources");
        LogError(logger, "TextureResource: '" + id + "' is too large to keep its pixels");
        return;
    }
    if (size == 0)
        return;
    pixels.data = static_cast<std::uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
    if (pixels.data != nullptr)
        pixels.size = size;
}

TextureResource::~TextureResource()
{
    RenderGeneration::Bump();
    // The decoder's blocks and ours come from the same allocator (malloc).
    if (!fromFile || loaded)
        std::free(pixels.data);
    pixels = Block();
    DetachLinks();
}

std::int64_t TextureResource::ComputeSize(int w, int h, int c)
{
    if (w < 0 || h < 0 || c < 0)
        return -1;
    return std::int64_t(w) * std::int64_t(h) * std::int64_t(c);
}

TextureResource::Block TextureResource::LoadData(bool forceFourChannels)
{
    if (!fromFile || loaded)
        return pixels;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(id.c_str(), "rb"));
    if (!file)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogInformation(logger, "z::TextureResource::LoadData: Cannot open file!");
        return pixels;
    }
    // A failed decode still counts as loaded, so the file is not read again until unloaded.
    loaded = true;
    int w = 0;
    int h = 0;
    int c = 0;
    const bool known = stbi_info_from_file(file.get(), &w, &h, &c) != 0;
    const int wanted = forceFourChannels && format == TextureFormat::RGB8 ? 4 : 0;
    const std::int64_t size = ComputeSize(w, h, wanted != 0 ? wanted : c);
    // The file may have changed since its header was read; a block that does not match the
    // registered size would make the back end read past it.
    if (!known || w != width || h != height || c != fileChannels || size <= 0 || size > kMaxBytes)
    {
        Poco::Logger& logger = GetLogger("z.Resources");
        LogError(logger, "z::TextureResource::LoadData: '" + id + "' does not match its registered image");
        return pixels;
    }
    unsigned char* data = stbi_load_from_file(file.get(), &w, &h, &c, wanted);
    if (data == nullptr)
    {
        Poco::Logger& logger = GetLogger("z.Resources");
        LogError(logger, "z::TextureResource::LoadData: '" + id + "': " + stbi_failure_reason());
        return pixels;
    }
    channels = wanted != 0 ? wanted : c;
    pixels.data = data;
    pixels.size = size;
    return pixels;
}

void TextureResource::UnloadData()
{
    if (!fromFile || !loaded)
        return;
    stbi_image_free(pixels.data);
    pixels = Block();
    loaded = false;
}

void TextureResource::SetRegionData(int x, int y, int w, int h, const std::uint8_t* bytes)
{
    if (!keepPixels || pixels.data == nullptr || bytes == nullptr)
        return;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || std::int64_t(x) + w > width || std::int64_t(y) + h > height)
        return;
    // Before the write: drawing recorded earlier in the frame samples what was there.
    RenderGeneration::Bump();
    // One byte per pixel: the atlas is single-channel. Wider pixels copy the first byte only,
    // so the writes stay inside the block whatever the channel count.
    const std::int64_t rowBytes = std::int64_t(width) * channels;
    for (int j = 0; j < h; ++j)
    {
        for (int i = 0; i < w; ++i)
            pixels.data[(y + j) * rowBytes + std::int64_t(x + i) * channels] = bytes[std::int64_t(j) * w + i];
    }
    if (RenderContext* context = RenderContext::GetCurrent())
        context->UpdateTextureRegion(this, 0, x, y, w, h, format, pixels.data);
}

void TextureResource::SetData(const Block& block, bool dropDeviceTexture)
{
    if (!keepPixels || pixels.data == nullptr)
        return;
    RenderGeneration::Bump();
    if (block.data != nullptr && block.size > 0)
        std::memcpy(pixels.data, block.data, static_cast<size_t>(block.size < pixels.size ? block.size : pixels.size));
    if (dropDeviceTexture)
    {
        Invalidate();
        return;
    }
    if (RenderContext* context = RenderContext::GetCurrent())
        context->UpdateTexture(this, 0, 0, 0, width, height, format, pixels.data);
}

void TextureResource::Invalidate()
{
    RenderGeneration::Bump();
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseTexture(this);
}

}
