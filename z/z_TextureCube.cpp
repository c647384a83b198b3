/*
 * Builds a cube texture from six face resources and takes the texture's format from the first
 * face; FirstFormat throws Poco::NullPointerException when that face is null, before the base is
 * constructed.
 */
#include "z_TextureCube.h"

#include "z_TextureFormat.h"

#include <Poco/Exception.h>

namespace z
{
namespace
{

int FirstFormat(TextureResource* first)
{
    if (first == nullptr)
        throw Poco::NullPointerException("TextureCube needs its first face");
    return first->format;
}

}

TextureCube::TextureCube(TextureResource* px, TextureResource* nx, TextureResource* py, TextureResource* ny,
                         TextureResource* pz, TextureResource* nz)
    : TextureCube(std::array<TextureResource*, kFaces>{px, nx, py, ny, pz, nz})
{
}

TextureCube::TextureCube(const std::array<TextureResource*, kFaces>& given)
    : Texture(FirstFormat(given[0]), TextureKind::TEXTURE_CUBE)
{
    for (int i = 0; i < kFaces; ++i)
        faces[i].Set(given[i]);
}

// An empty vector passes null and throws; entries past the sixth are ignored, and faces the vector
// does not reach are not set.
TextureCube::TextureCube(const std::vector<TextureResource*>& given)
    : Texture(FirstFormat(given.empty() ? nullptr : given[0]), TextureKind::TEXTURE_CUBE)
{
    for (size_t i = 0; i < given.size() && i < kFaces; ++i)
        faces[i].Set(given[i]);
}

}
