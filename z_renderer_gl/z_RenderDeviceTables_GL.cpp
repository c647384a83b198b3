// The render device's object tables and their release. Buffer rings: z_RenderDeviceBuffers_GL.cpp.
#include "z_GLMember.h"
#include "z_Log.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_Shader_GL.h"
#include "z_Texture2D.h"
#include "z_Texture2DArray.h"
#include "z_TextureCube.h"
#include "z_Texture_GL.h"

#include <Poco/Logger.h>

namespace z::ZGL
{

// Orders stage arrays by their shader pointers as addresses, slot by slot, with null counting as
// 0. The first differing slot decides, so {A, null, ...} sorts before {A, B, ...}.
bool PdrRenderDevice::StagesLess::operator()(const Stages& a, const Stages& b) const
{
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto x = reinterpret_cast<std::uintptr_t>(a[i]);
        const auto y = reinterpret_cast<std::uintptr_t>(b[i]);
        if (x != y)
            return x < y;
    }
    // Equal in every slot means neither is less, so the same set of shaders always finds the same
    // program.
    return false;
}

// ---- Get or create ----

PdrProgram* PdrRenderDevice::GetProgram(const Stages& stages)
{
    auto it = programs.find(stages);
    // A program is stored even when it fails to link, so a later request returns that same
    // unlinked program instead of linking again.
    if (it == programs.end())
        it = programs.emplace(stages, new PdrProgram(stages)).first;
    return it->second;
}

PdrShader* PdrRenderDevice::GetShader(ShaderResource* resource)
{
    // One PdrShader per resource pointer. Its constructor compiles, so compilation happens here,
    // once per resource.
    auto it = shaders.find(resource);
    if (it == shaders.end())
        it = shaders.emplace(resource, new PdrShader(this, resource)).first;
    return it->second;
}

PdrTexture2D* PdrRenderDevice::GetTexture2D(TextureResource* resource)
{
    auto it = textures2D.find(resource);
    if (it == textures2D.end())
        it = textures2D.emplace(resource, new PdrTexture2D(this, resource)).first;
    return it->second;
}

PdrTextureCube* PdrRenderDevice::GetTextureCube(TextureCube* texture)
{
    auto it = texturesCube.find(texture);
    if (it == texturesCube.end())
        it = texturesCube.emplace(texture, new PdrTextureCube(this, texture)).first;
    return it->second;
}

PdrTexture2DArray* PdrRenderDevice::GetTexture2DArray(Texture2DArray* texture)
{
    auto it = textureArrays.find(texture);
    if (it == textureArrays.end())
        it = textureArrays.emplace(texture, new PdrTexture2DArray(this, texture)).first;
    return it->second;
}

PdrTexture* PdrRenderDevice::GetTexture(Texture* texture)
{
    if (texture == nullptr)
        return nullptr;
    switch (texture->kind)
    {
    case TextureKind::TEXTURE_2D:
    {
        TextureResource* resource = static_cast<Texture2D*>(texture)->GetResource();
        // A 2D texture without a resource gets null and no table entry. Array and cube textures
        // are keyed by the texture object itself.
        return resource != nullptr ? GetTexture2D(resource) : nullptr;
    }
    case TextureKind::TEXTURE_2D_ARRAY:
        return GetTexture2DArray(static_cast<Texture2DArray*>(texture));
    case TextureKind::TEXTURE_CUBE:
        return GetTextureCube(static_cast<TextureCube*>(texture));
    default:
        return nullptr;
    }
}

PdrSampler* PdrRenderDevice::GetSampler(const TextureSampling& sampling)
{
    // Keyed by the sampling's hash, so samplings with the same hash share one sampler object.
    const std::uint64_t key = sampling.GetHash();
    auto it = samplers.find(key);
    if (it == samplers.end())
        it = samplers.emplace(key, new PdrSampler(this, sampling)).first;
    return it->second;
}

// ---- Release ----

void PdrRenderDevice::ReleaseTexture(TextureResource* resource)
{
    const auto it = textures2D.find(resource);
    if (it == textures2D.end())
        return;
    PdrTexture2D* texture = it->second;
    // Every context drops the texture before it is deleted, so none keeps a pointer to a freed
    // object.
    for (PdrRenderContext* context : LiveContexts())
        context->ForgetTexture(texture);
    textures2D.erase(it);
    delete texture;
}

void PdrRenderDevice::ReleaseTexture(Texture* texture)
{
    // Looks in the cube table first, then the array table, each only when the kind matches. A null
    // texture, another kind, or one never requested deletes nothing.
    PdrTexture* doomed = nullptr;
    if (const auto cube = texturesCube.find(static_cast<TextureCube*>(texture));
        texture != nullptr && texture->kind == TextureKind::TEXTURE_CUBE && cube != texturesCube.end())
    {
        doomed = cube->second;
        texturesCube.erase(cube);
    }
    else if (const auto array = textureArrays.find(static_cast<Texture2DArray*>(texture));
             texture != nullptr && texture->kind == TextureKind::TEXTURE_2D_ARRAY && array != textureArrays.end())
    {
        doomed = array->second;
        textureArrays.erase(array);
    }
    if (doomed == nullptr)
        return;
    for (PdrRenderContext* context : LiveContexts())
        context->ForgetTexture(doomed);
    delete doomed;
}

void PdrRenderDevice::ReleaseShader(ShaderResource* resource)
{
    const auto found = shaders.find(resource);
    if (found == shaders.end())
        return;
    PdrShader* shader = found->second;
    // Every program that uses the shader in any slot is dropped with it. erase returns the next
    // entry, so the walk goes on without an invalid iterator.
    for (auto it = programs.begin(); it != programs.end();)
    {
        if (std::find(it->first.begin(), it->first.end(), shader) == it->first.end())
        {
            ++it;
            continue;
        }
        PdrProgram* program = it->second;
        for (PdrRenderContext* context : LiveContexts())
            context->ForgetProgram(program);
        it = programs.erase(it);
        delete program;
    }
    shaders.erase(found);
    // Deleted only after every program that points at it is gone.
    delete shader;
}

// The device keeps no table for targets, so releasing one only asks each context to drop its
// framebuffer for it.
void PdrRenderDevice::ReleaseRenderTarget(RenderTarget* target)
{
    for (PdrRenderContext* context : LiveContexts())
        context->ReleaseRenderTargetFramebuffer(target);
}

void PdrRenderDevice::ReleaseVertexFormat(VertexFormat*)
{
    // No GL object per vertex format.
}

void PdrRenderDevice::ReleaseAll()
{
    LogDebug(logger, "ReleaseAll...");
    // Contexts are cleared first, so none still refers to a program, texture or sampler deleted
    // below. Programs go before the shaders they point at.
    for (PdrRenderContext* context : LiveContexts())
        context->ReleaseAll();
    ReleaseBuffers();
    for (auto& entry : programs)
        delete entry.second;
    programs.clear();
    for (auto& entry : shaders)
        delete entry.second;
    shaders.clear();
    for (auto& entry : textures2D)
        delete entry.second;
    textures2D.clear();
    for (auto& entry : textureArrays)
        delete entry.second;
    textureArrays.clear();
    for (auto& entry : texturesCube)
        delete entry.second;
    texturesCube.clear();
    for (auto& entry : samplers)
        delete entry.second;
    samplers.clear();
    LogDebug(logger, "ReleaseAll... DONE!");
}

}
