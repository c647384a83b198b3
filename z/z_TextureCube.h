#pragma once
#include "z_Texture.h"
#include "z_TextureResource.h"

#include <array>
#include <vector>

namespace z
{

// A cube texture on six resources, in the order +X, -X, +Y, -Y, +Z, -Z (the back ends upload
// them in that order). Its device texture is keyed by the texture object.
class TextureCube : public Texture
{
public:
    static constexpr int kFaces = 6;

    // The first face must be given in every form; faces beyond a shorter list stay empty.
    TextureCube(TextureResource* px, TextureResource* nx, TextureResource* py, TextureResource* ny,
                TextureResource* pz, TextureResource* nz);
    explicit TextureCube(const std::array<TextureResource*, kFaces>& faces);
    explicit TextureCube(const std::vector<TextureResource*>& faces);

    std::array<Link<TextureResource>, kFaces> faces;
};

}
