/*
 * Holds one resource link per layer, fixed in number at construction, and checks every index
 * against that number.
 */
#include "z_Texture2DArray.h"

namespace z
{

Texture2DArray::Texture2DArray(unsigned count, int, int, int textureFormat)
    : Texture(textureFormat, TextureKind::TEXTURE_2D_ARRAY), layerCount(count)
{
    // Every layer starts as an empty link, and from here on layers.size() equals layerCount, which
    // the index checks rely on.
    layers.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        layers.push_back(std::make_unique<Link<TextureResource>>());
}

void Texture2DArray::SetLayer(unsigned index, TextureResource* resource)
{
    if (index < layerCount)
        layers[index]->Set(resource);
}

TextureResource* Texture2DArray::GetLayer(unsigned index) const
{
    return index < layerCount ? layers[index]->Get() : nullptr;
}

}
