#pragma once
#include "z_Texture.h"
#include "z_TextureResource.h"

namespace z
{

// A 2D texture on one texture resource. Every Texture2D on the same resource shares one
// device texture, so a pixel update of the resource shows through all of them.
class Texture2D : public Texture
{
public:
    // The resource must be given; its format is copied.
    explicit Texture2D(TextureResource* resource);

    // The resource's, or 0 once the resource is gone.
    int GetWidth() const;
    int GetHeight() const;
    int GetChannels() const;
    TextureResource* GetResource() const { return resource.Get(); }

    Link<TextureResource> resource;
};

}
