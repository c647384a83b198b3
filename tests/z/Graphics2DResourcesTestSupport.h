#pragma once
#include "z_Graphics2DResources.h"
#include "z_Texture2D.h"
#include "z_TextureAtlas.h"
#include "z_TextureResource.h"

#include "RecordingRenderDevice.h"

#include <cstdint>
#include <string>

namespace quorbel::test
{

// A recording device with the given maximum texture size as the process device, and a fresh
// z::Graphics2DResources made for it (so the atlas is sized from it). Both are released when
// the scope ends, and the render-device statics are put back.
class Graphics2DResourcesScope
{
public:
    explicit Graphics2DResourcesScope(int maxTextureSize, const std::string& deviceName = "G2DTEXT")
    {
        z::Graphics2DResources::ReleaseInstance();
        device = MakeRecordingDevice(deviceName, {}, maxTextureSize);
        resources = z::Graphics2DResources::GetInstance();
    }
    ~Graphics2DResourcesScope() { z::Graphics2DResources::ReleaseInstance(); }
    Graphics2DResourcesScope(const Graphics2DResourcesScope&) = delete;
    Graphics2DResourcesScope& operator=(const Graphics2DResourcesScope&) = delete;

    // The atlas texel at (x, y).
    std::uint8_t Texel(int x, int y) const
    {
        const z::TextureAtlas* atlas = resources->GetAtlas();
        const z::TextureResource* pixels = atlas->GetTexture()->GetResource();
        return pixels->pixels.data[static_cast<std::int64_t>(y) * atlas->width + x];
    }

    RenderDeviceGuard guard; // first: restored last
    RecordingRenderDevice* device = nullptr;
    z::Graphics2DResources* resources = nullptr;
};

inline const char* const DEJAVU_SANS_MONO_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

}
