#pragma once
#include "z_Link.h"
#include "z_Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace z
{
class Texture2DArray;
class TextureCube;
class TextureResource;
}

namespace z::ZGL
{

class PdrRenderDevice;

// The GL texture of a framework texture: made by the device on first use, uploaded on its
// first Bind, its parameters following the framework texture through ApplySampling. Owned
// by the device's texture tables; main thread, with a context of the process current.
class PdrTexture
{
public:
    PdrTexture(PdrRenderDevice* device, int kind);
    virtual ~PdrTexture();
    PdrTexture(const PdrTexture&) = delete;
    PdrTexture& operator=(const PdrTexture&) = delete;

    // Binds to the texture's target on the active unit, uploading the first time.
    virtual void Bind() = 0;
    // Makes the bound texture's parameters follow the framework texture's sampling, mipmap
    // request and format.
    void ApplySampling(const Texture& texture);

    // GL's bytes per pixel of a format/type pair; 0 when GL's rule is not per pixel (compressed).
    static std::size_t BytesPerPixel(std::uint32_t format, std::uint32_t type);

    PdrRenderDevice* device;
    std::uint32_t name = 0;
    std::int32_t kind;
    std::uint32_t target = 0;
    // Last codes given to GL: min filter, mag filter, wrap S, wrap T, compare.
    std::array<std::int32_t, 5> codes = {1, 1, 1, 1, 0};
    bool mipmapsGenerated = false;
    bool uploaded = false;
    // While set, every parameter is given to GL and the context rebinds the texture.
    bool reapply = true;

protected:
    // Sets the wrap and filter parameters (and the compare ones when asked) from codes.
    void SetParameters(bool withCompare);
    // Uploads one 2D image (or cube face) with the member's format for code, refusing a code
    // the member cannot upload and a pixel block shorter than the image. False when refused.
    bool UploadImage(std::uint32_t imageTarget, TextureResource* resource, bool mayUseStorage);
};

class PdrTexture2D : public PdrTexture
{
public:
    PdrTexture2D(PdrRenderDevice* device, TextureResource* resource);
    ~PdrTexture2D() override;
    void Bind() override;

    // For an external resource only: take the GL name or target made elsewhere.
    void SetExternalName(std::uint32_t externalName);
    void SetExternalTarget(std::uint32_t externalTarget);

    Link<TextureResource> resource;

private:
    bool external = false;
};

class PdrTextureCube : public PdrTexture
{
public:
    PdrTextureCube(PdrRenderDevice* device, TextureCube* texture);
    void Bind() override;

    std::array<Link<TextureResource>, 6> faces;
};

class PdrTexture2DArray : public PdrTexture
{
public:
    PdrTexture2DArray(PdrRenderDevice* device, Texture2DArray* texture);
    void Bind() override;

    std::vector<std::unique_ptr<Link<TextureResource>>> layers;
};

// One GL sampler object per distinct sampling, shared by every texture that samples so.
// Members without sampler objects keep the codes and make no GL object.
class PdrSampler
{
public:
    PdrSampler(PdrRenderDevice* device, const TextureSampling& sampling);
    ~PdrSampler();
    PdrSampler(const PdrSampler&) = delete;
    PdrSampler& operator=(const PdrSampler&) = delete;

    void Bind(std::uint32_t unit);

    std::uint32_t name = 0;
    TextureSampling sampling;
};

}
