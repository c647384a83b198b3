#include "z_Texture.h"

#include "z_Text.h"

namespace z
{

std::uint64_t TextureSampling::GetHash() const
{
    return HashCombine5({minFilter, magFilter, wrapS, wrapT, compare});
}

}
