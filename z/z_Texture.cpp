/*
 * Bumps the render generation whenever a texture is created or destroyed, and hashes the sampling
 * settings through HashCombine5.
 */
#include "z_Texture.h"

#include "z_RenderGeneration.h"
#include "z_Text.h"

namespace z
{

Texture::Texture(int formatArg, int kindArg) : format(formatArg), kind(kindArg)
{
    RenderGeneration::Bump();
}

Texture::~Texture()
{
    RenderGeneration::Bump();
}

std::uint64_t TextureSampling::GetHash() const
{
    return HashCombine5({minFilter, magFilter, wrapS, wrapT, compare});
}

}
