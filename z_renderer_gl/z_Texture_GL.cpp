/*
 * Makes and fills the GL texture and sampler objects for framework textures. Sampling codes become
 * GL values through small lookup tables, and a code outside its table sends nothing. PdrTexture
 * holds the name, target, last sent codes and the reapply and mipmap flags shared by the 2D, cube
 * and array kinds. Each kind creates its name at construction and uploads pixels on its first
 * Bind. When the device's TEXTURE_SAMPLER capability is off, ApplySampling then sends only the
 * codes that changed. PdrSampler instead makes a GL sampler object per sampling, and only when the
 * member's kSamplerObjects is set.
 */
#include "z_Texture_GL.h"

#include "z_GLMember.h"
#include "z_Log.h"
#include "z_RenderDevice_GL.h"
#include "z_Texture2DArray.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace z::ZGL
{
using namespace gl;

namespace
{

// Indexed by the framework's minification code: code 0 gives GL_NEAREST and code 5 gives
// GL_LINEAR_MIPMAP_LINEAR.
const GLenum kMinFilters[] = {GL_NEAREST,
                              GL_LINEAR,
                              GL_NEAREST_MIPMAP_NEAREST,
                              GL_NEAREST_MIPMAP_LINEAR,
                              GL_LINEAR_MIPMAP_NEAREST,
                              GL_LINEAR_MIPMAP_LINEAR};
static_assert(std::size(kMinFilters) == 6);
const GLenum kMagFilters[] = {GL_NEAREST, GL_LINEAR};
static_assert(std::size(kMagFilters) == 2);
const GLenum kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
static_assert(std::size(kWraps) == 2);
// Compare codes 0 and 1 both give GL_NEVER. SendCode still tells them apart, turning comparison
// off for 0 and on for 1.
const GLenum kTextureCompareFunctions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
static_assert(std::size(kTextureCompareFunctions) == 9);

// Indexes the codes array, CodesOf's result and kParameterNames alike, so all three must keep this
// order.
enum Code
{
    MIN_FILTER,
    MAG_FILTER,
    WRAP_S,
    WRAP_T,
    COMPARE
};

// The GL value of a code, or 0 for a code outside its table (the parameter is then not sent).
template <std::size_t N>
GLenum Lookup(const GLenum (&table)[N], std::int32_t code)
{
    // Example: a wrap code of 2 is past kWraps' two entries and gives 0; so does any negative
    // code.
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : 0;
}

GLenum CodeValue(int which, std::int32_t code)
{
    switch (which)
    {
    case MIN_FILTER:
        return Lookup(kMinFilters, code);
    case MAG_FILTER:
        return Lookup(kMagFilters, code);
    case WRAP_S:
    case WRAP_T:
        return Lookup(kWraps, code);
    default:
        // COMPARE and any other index fall here.
        return Lookup(kTextureCompareFunctions, code);
    }
}

const GLenum kParameterNames[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T,
                                  GL_TEXTURE_COMPARE_FUNC};

std::array<std::int32_t, 5> CodesOf(const TextureSampling& s)
{
    return {s.minFilter, s.magFilter, s.wrapS, s.wrapT, s.compare};
}

// Sends one parameter through set(name, value); the compare code also sets the compare mode.
template <class Set>
void SendCode(int which, std::int32_t code, const Set& set)
{
    // A code with no GL value sends no parameter, and for COMPARE no compare mode either.
    const GLenum value = CodeValue(which, code);
    if (value == 0)
        return;
    set(kParameterNames[which], static_cast<GLint>(value));
    if (which == COMPARE)
        set(GL_TEXTURE_COMPARE_MODE, static_cast<GLint>(code != 0 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE));
}

GLenum TargetOf(int kind)
{
    switch (kind)
    {
    case TextureKind::TEXTURE_2D:
        return GL_TEXTURE_2D;
    case TextureKind::TEXTURE_2D_ARRAY:
        // 0 when the member has no array textures; PdrTexture2DArray::Bind then returns before
        // touching GL.
        return member::kArrayTextures ? GL_TEXTURE_2D_ARRAY : 0;
    case TextureKind::TEXTURE_CUBE:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return 0;
    }
}

// The member's formats for a code, or null for a code outside the table or one it maps to 0.
const member::PixelFormat* FormatOf(int code)
{
    if (code < 0 || code >= static_cast<int>(member::kPixelFormatCount))
        return nullptr;
    const member::PixelFormat& format = member::kPixelFormats[code];
    // A format the member maps to 0 in either field counts as not uploadable.
    return format.internalFormat != 0 && format.format != 0 ? &format : nullptr;
}

}

// ---- PdrTexture ----

PdrTexture::PdrTexture(PdrRenderDevice* owner, int textureKind)
    : device(owner), kind(textureKind), target(TargetOf(textureKind))
{
}

PdrTexture::~PdrTexture()
{
    // Runs after a derived destructor, so an external 2D texture, whose name was zeroed there, is
    // not deleted.
    if (name != 0)
        glDeleteTextures(1, &name);
}

std::size_t PdrTexture::BytesPerPixel(std::uint32_t format, std::uint32_t type)
{
    // Packed types are answered before the format is looked at: GL_UNSIGNED_SHORT_4_4_4_4 is 2
    // bytes whatever the format.
    switch (type)
    {
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_4_4_4_4:
        return 2;
    case GL_UNSIGNED_INT_24_8:
        return 4;
    default:
        break;
    }
    std::size_t components = 0;
    switch (format)
    {
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
        components = 1;
        break;
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
        components = 2;
        break;
    case GL_RGB:
    case GL_BGR:
        components = 3;
        break;
    case GL_RGBA:
    case GL_BGRA:
        components = 4;
        break;
    default:
        return 0;
    }
    // Components times component size: GL_RGB with GL_FLOAT is 3 x 4 = 12, and GL_RGBA with
    // GL_UNSIGNED_BYTE is 4. An unknown format or type gives 0, which turns off the callers' size
    // checks.
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
        return components;
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
        return components * 2;
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return components * 4;
    default:
        return 0;
    }
}

void PdrTexture::SetParameters(bool withCompare)
{
    // Sends the codes last stored in this object, not the texture's sampling, and compare only
    // when asked.
    const auto set = [this](GLenum parameter, GLint value) { glTexParameteri(target, parameter, value); };
    SendCode(WRAP_S, codes[WRAP_S], set);
    SendCode(WRAP_T, codes[WRAP_T], set);
    SendCode(MIN_FILTER, codes[MIN_FILTER], set);
    SendCode(MAG_FILTER, codes[MAG_FILTER], set);
    if (withCompare)
        SendCode(COMPARE, codes[COMPARE], set);
}

bool PdrTexture::UploadImage(std::uint32_t imageTarget, TextureResource* resource, bool mayUseStorage)
{
    Poco::Logger& logger = device->GetLogger();
    const member::PixelFormat* format = FormatOf(resource->format);
    if (format == nullptr)
    {
        LogError(logger, "Texture '%s': format %d cannot be uploaded by %s", resource->id, resource->format,
                 std::string(member::kRegistryName));
        return false;
    }
    // The block is unloaded again at the end, whichever upload path runs.
    const TextureResource::Block block = resource->LoadData(false);
    const void* pixels = block.data;
    const std::size_t bytesPerPixel = BytesPerPixel(format->format, format->type);
    // For example, 4 bytes per pixel at 256 x 128 needs 131072 bytes. Negative sizes count as 0.
    const std::int64_t needed =
        static_cast<std::int64_t>(bytesPerPixel) * std::max(resource->width, 0) * std::max(resource->height, 0);
    if (pixels != nullptr && bytesPerPixel != 0 && block.size < needed)
    {
        // GL would read past the block: the texture gets its storage and no data.
        LogWarning(logger, "Texture '%s': %?d bytes of pixels for %?d needed; nothing uploaded", resource->id,
                   block.size, needed);
        pixels = nullptr;
    }
    // Immutable storage is used only when the caller allows it, the member and device both have
    // it, and bit value 4 is set in the resource's storageFlags.
    if (mayUseStorage && member::kImmutableTextureStorage && device->capabilities.TEXTURE_STORAGE &&
        (resource->storageFlags & 4) != 0)
    {
        // With mipmaps, the level count is floor(log2 of the largest of width, height and
        // channels) + 1. For 256 x 128 with 4 channels that gives 8 + 1 = 9 levels.
        GLsizei levels = 1;
        if (mipmapsGenerated)
            levels =
                static_cast<GLsizei>(std::log2(std::max({resource->width, resource->height, resource->channels, 1}))) +
                1;
        // Storage comes first, then level 0 is filled with glTexSubImage2D. With no usable pixels
        // the storage stays empty.
        glTexStorage2D(imageTarget, levels, format->internalFormat, resource->width, resource->height);
        if (pixels != nullptr)
            glTexSubImage2D(imageTarget, 0, 0, 0, resource->width, resource->height, format->format, format->type,
                            pixels);
    }
    else
    {
        // Null pixels here allocate level 0 without data.
        glTexImage2D(imageTarget, 0, static_cast<GLint>(format->internalFormat), resource->width, resource->height, 0,
                     format->format, format->type, pixels);
    }
    resource->UnloadData();
    // True even when the pixels were dropped as too short; false only for a format that cannot be
    // uploaded.
    return true;
}

void PdrTexture::ApplySampling(const Texture& texture)
{
    // When the device has sampler objects, the texture's own parameters are left as they are.
    if (!device->capabilities.TEXTURE_SAMPLER)
    {
        const std::array<std::int32_t, 5> wanted = CodesOf(texture.sampling);
        const auto set = [this](GLenum parameter, GLint value) { glTexParameteri(target, parameter, value); };
        for (int which : {WRAP_S, WRAP_T, MIN_FILTER, MAG_FILTER, COMPARE})
        {
            // Only changed codes are sent, unless reapply forces every code, as after an external
            // name or target changed.
            if (reapply || wanted[which] != codes[which])
            {
                codes[which] = wanted[which];
                SendCode(which, codes[which], set);
            }
        }
    }
    // Generated once here. Bind generates them again only on its first upload.
    if (texture.generateMipmaps && !mipmapsGenerated)
    {
        mipmapsGenerated = true;
        member::GenerateMipmap(target);
    }
    // The A8 swizzle is sent here only when reapply is set; Bind applies it on the first upload.
    if (reapply && device->capabilities.TEXTURE_SWIZZLE && texture.format == TextureFormat::A8)
        member::ApplySingleChannelSwizzle(target);
}

// ---- PdrTexture2D ----

PdrTexture2D::PdrTexture2D(PdrRenderDevice* owner, TextureResource* textureResource)
    : PdrTexture(owner, TextureKind::TEXTURE_2D), resource(textureResource)
{
    // An external texture is marked uploaded, so Bind never uploads into it. It gets no generated
    // name; its name comes from SetExternalName.
    external = textureResource != nullptr && textureResource->external;
    if (external)
        uploaded = true;
    else
        glGenTextures(1, &name);
}

PdrTexture2D::~PdrTexture2D()
{
    // The GL name of an external texture belongs to whoever made it.
    if (external)
        name = 0;
}

void PdrTexture2D::SetExternalName(std::uint32_t externalName)
{
    // Only for external textures. A new name or target sets reapply, so ApplySampling sends every
    // code again.
    if (external && externalName != name)
    {
        name = externalName;
        reapply = true;
    }
}

void PdrTexture2D::SetExternalTarget(std::uint32_t externalTarget)
{
    if (external && externalTarget != target)
    {
        target = externalTarget;
        reapply = true;
    }
}

void PdrTexture2D::Bind()
{
    glBindTexture(target, name);
    if (uploaded)
        return;
    // Set before uploading, so a failed upload is not retried on later Binds.
    uploaded = true;
    TextureResource* image = resource.Get();
    // With no resource, the texture stays bound without an image.
    if (image == nullptr)
        return;
    // Without the sampler capability, the parameters, compare included, go on the texture before
    // the image.
    if (!device->capabilities.TEXTURE_SAMPLER)
        SetParameters(true);
    if (!UploadImage(target, image, true))
        return;
    if (mipmapsGenerated)
        member::GenerateMipmap(target);
    if (device->capabilities.TEXTURE_SWIZZLE && image->format == TextureFormat::A8)
        member::ApplySingleChannelSwizzle(target);
}

// ---- PdrTextureCube ----

PdrTextureCube::PdrTextureCube(PdrRenderDevice* owner, TextureCube* texture)
    : PdrTexture(owner, TextureKind::TEXTURE_CUBE)
{
    for (std::size_t face = 0; face < faces.size(); ++face)
        faces[face].Set(texture->faces[face].Get());
    glGenTextures(1, &name);
}

void PdrTextureCube::Bind()
{
    glBindTexture(target, name);
    if (uploaded)
        return;
    uploaded = true;
    // Cube parameters never include compare.
    SetParameters(false);
    for (std::size_t face = 0; face < faces.size(); ++face)
    {
        // GL's cube face targets are consecutive, so face n goes to POSITIVE_X + n. Faces never
        // use immutable storage.
        if (TextureResource* image = faces[face].Get())
            UploadImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), image, false);
    }
    if (mipmapsGenerated)
        member::GenerateMipmap(target);
}

// ---- PdrTexture2DArray ----

PdrTexture2DArray::PdrTexture2DArray(PdrRenderDevice* owner, Texture2DArray* texture)
    : PdrTexture(owner, TextureKind::TEXTURE_2D_ARRAY)
{
    // Layers are linked at construction, in the texture's order.
    for (unsigned layer = 0; layer < texture->GetLayerCount(); ++layer)
        layers.push_back(std::make_unique<Link<TextureResource>>(texture->GetLayer(layer)));
    glGenTextures(1, &name);
}

void PdrTexture2DArray::Bind()
{
    // Without array textures the target is 0, so nothing is bound at all.
    if (!member::kArrayTextures)
        return;
    glBindTexture(target, name);
    if (uploaded)
        return;
    uploaded = true;
    // The first layer sets the width, height and format of the storage for every layer.
    TextureResource* first = layers.empty() ? nullptr : layers.front()->Get();
    const member::PixelFormat* format = first != nullptr ? FormatOf(first->format) : nullptr;
    if (format == nullptr)
    {
        Poco::Logger& logger = device->GetLogger();
        LogError(logger, "Array texture without a first layer of a format this back end uploads: not uploaded");
        return;
    }
    // Storage for all layers at once, with no data.
    glTexImage3D(target, 0, static_cast<GLint>(format->internalFormat), first->width, first->height,
                 static_cast<GLsizei>(layers.size()), 0, format->format, format->type, nullptr);
    SetParameters(false);
    for (std::size_t layer = 0; layer < layers.size(); ++layer)
    {
        TextureResource* image = layers[layer]->Get();
        const member::PixelFormat* layerFormat = image != nullptr ? FormatOf(image->format) : nullptr;
        if (layerFormat == nullptr)
            continue;
        const TextureResource::Block block = image->LoadData(false);
        const std::size_t bytesPerPixel = BytesPerPixel(layerFormat->format, layerFormat->type);
        const std::int64_t needed =
            static_cast<std::int64_t>(bytesPerPixel) * std::max(image->width, 0) * std::max(image->height, 0);
        // A layer larger than the first, or with too few pixels, would make GL read past them.
        if (block.data != nullptr && image->width <= first->width && image->height <= first->height &&
            (bytesPerPixel == 0 || block.size >= needed))
        {
            glTexSubImage3D(target, 0, 0, 0, static_cast<GLint>(layer), image->width, image->height, 1,
                            layerFormat->format, layerFormat->type, block.data);
        }
        // A skipped layer is unloaded too. For example, with a 256 x 256 first layer, a 512 x 256
        // layer is skipped but still unloaded.
        image->UnloadData();
    }
    if (mipmapsGenerated)
        member::GenerateMipmap(target);
}

// ---- PdrSampler ----

PdrSampler::PdrSampler(PdrRenderDevice*, const TextureSampling& textureSampling) : sampling(textureSampling)
{
    // Without the member's sampler objects, no GL object exists and Bind does nothing.
    if (!member::kSamplerObjects)
        return;
    glGenSamplers(1, &name);
    const std::array<std::int32_t, 5> codes = CodesOf(sampling);
    const auto set = [this](GLenum parameter, GLint value) { glSamplerParameteri(name, parameter, value); };
    for (int which : {MIN_FILTER, MAG_FILTER, WRAP_S, WRAP_T, COMPARE})
        SendCode(which, codes[which], set);
}

PdrSampler::~PdrSampler()
{
    if (member::kSamplerObjects && name != 0)
        glDeleteSamplers(1, &name);
}

void PdrSampler::Bind(std::uint32_t unit)
{
    if (member::kSamplerObjects)
        glBindSampler(unit, name);
}

}
