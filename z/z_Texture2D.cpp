/*
 * Builds a 2D texture on a required resource and reads the resource's size through the link.
 */
#include "z_Texture2D.h"

#include "z_TextureFormat.h"

#include <Poco/Exception.h>

namespace z
{

Texture2D::Texture2D(TextureResource* r)
    : Texture(r != nullptr ? r->format : TextureFormat::NONE, TextureKind::TEXTURE_2D)
{
    if (r == nullptr)
        throw Poco::NullPointerException("Texture2D needs a texture resource");
    resource.Set(r);
}

int Texture2D::GetWidth() const
{
    const TextureResource* r = resource.Get();
    return r != nullptr ? r->width : 0;
}

int Texture2D::GetHeight() const
{
    const TextureResource* r = resource.Get();
    return r != nullptr ? r->height : 0;
}

int Texture2D::GetChannels() const
{
    const TextureResource* r = resource.Get();
    return r != nullptr ? r->channels : 0;
}

}
