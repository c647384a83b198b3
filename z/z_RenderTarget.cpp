/*
 * Holds the attachment slots of a render target. The colour slots are range-checked, the enable
 * flags are kept apart from the textures, and the draw size is taken as the smallest over the
 * attached textures. On destruction it tells the device, when one is returned, to drop what it
 * made for this target.
 */
#include "z_RenderTarget.h"

#include "z_RenderDevice.h"
#include "z_Texture2D.h"

#include <algorithm>

namespace z
{
namespace
{

bool InRange(int n)
{
    // An index outside 0 to 15 makes the setters do nothing and the getters return null or false.
    return n >= 0 && n < RenderTarget::kMaxColorAttachments;
}

}

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget()
{
    // When GetInstance(false) returns null, no device call is made and destruction goes on.
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseRenderTarget(this);
}

void RenderTarget::SetColorAttachment(int n, Texture2D* texture, bool enabled)
{
    if (!InRange(n))
        return;
    colorAttachments[n] = texture;
    enabledFlags[n] = enabled;
}

Texture2D* RenderTarget::GetColorAttachment(int n) const
{
    return InRange(n) ? colorAttachments[n] : nullptr;
}

bool RenderTarget::IsColorAttachmentEnabled(int n) const
{
    return InRange(n) && enabledFlags[n];
}

void RenderTarget::SetColorAttachmentEnabled(int n, bool enabled)
{
    if (InRange(n))
        enabledFlags[n] = enabled;
}

void RenderTarget::SetAllColorAttachmentsEnabled(bool enabled)
{
    // Only the flags change. The textures in the slots stay as they are.
    std::fill(std::begin(enabledFlags), std::end(enabledFlags), enabled);
}

bool RenderTarget::HasColorAttachment() const
{
    return std::any_of(std::begin(colorAttachments), std::end(colorAttachments),
                       [](const Texture2D* texture) { return texture != nullptr; });
}

RenderTarget::Size RenderTarget::GetSize() const
{
    // The first non-null texture sets both dimensions, and each later one can only shrink them.
    bool any = false;
    Size size;
    const auto take = [&](const Texture2D* texture)
    {
        if (texture == nullptr)
            return;
        if (!any)
        {
            size = {texture->GetWidth(), texture->GetHeight()};
            any = true;
            return;
        }
        // Width and height are reduced independently. A 512 x 256 colour texture and a 256 x 512
        // depth texture give 256 x 256.
        size.width = std::min(size.width, texture->GetWidth());
        size.height = std::min(size.height, texture->GetHeight());
    };
    for (const Texture2D* texture : colorAttachments)
        take(texture);
    // The depth attachment counts toward the size even when no colour slot is filled.
    take(depthAttachment);
    return size;
}

}
