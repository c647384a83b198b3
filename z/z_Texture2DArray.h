#pragma once
#include "z_Texture.h"
#include "z_TextureResource.h"

#include <memory>
#include <vector>

namespace z
{

// A 2D array texture with one resource per layer. The back ends size it from the first layer
// and upload every layer, so all layers are set before its first use. Its device texture is
// keyed by the texture object.
class Texture2DArray : public Texture
{
public:
    // The two middle integers have no effect.
    Texture2DArray(unsigned layerCount, int unused1, int unused2, int format);

    // Points layer index at the resource (null empties it); an index beyond the layers is ignored.
    void SetLayer(unsigned index, TextureResource* resource);
    unsigned GetLayerCount() const { return layerCount; }
    TextureResource* GetLayer(unsigned index) const;

private:
    unsigned layerCount;
    std::vector<std::unique_ptr<Link<TextureResource>>> layers;
};

}
