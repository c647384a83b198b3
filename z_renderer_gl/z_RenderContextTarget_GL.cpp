// The render context's framebuffer objects: one per render target it has drawn into.
#include "z_Framebuffer_GL.h"
#include "z_RenderContextMember_GL.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_RenderTarget.h"
#include "z_Texture2D.h"
#include "z_Texture_GL.h"

#include <algorithm>

namespace z::ZGL
{
using namespace gl;

// By value: GL 2 headers name them only as the framebuffer extension's.
constexpr GLenum kTargetColorAttachment0 = 0x8CE0;
constexpr GLenum kTargetDepthAttachment = 0x8D00;

namespace
{

// The address alone is the key, so ReleaseRenderTargetFramebuffer has to run when a target goes
// away: a new target at the same address would otherwise find the old framebuffer.
std::uint64_t KeyOf(const RenderTarget* target)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target));
}

}

// Framebuffers are created on first use and owned by the map until ReleaseRenderTargetFramebuffer
// deletes them. Slots are the smaller of the driver's MAX_DRAW_BUFFERS and the target's limit.
// Example: a driver reporting 4 against a limit of 8 gives 4 slots.
PdrFramebuffer* PdrRenderContext::GetFramebuffer(RenderTarget* target)
{
    const auto it = framebuffers.find(KeyOf(target));
    if (it != framebuffers.end())
        return it->second;
    const int slots = std::min(capabilities.MAX_DRAW_BUFFERS, RenderTarget::kMaxColorAttachments);
    auto* framebuffer = new PdrFramebuffer(slots);
    framebuffers.emplace(KeyOf(target), framebuffer);
    return framebuffer;
}

void PdrRenderContext::ApplyRenderTarget()
{
    if (renderTarget == nullptr)
    {
        // With no target, the default framebuffer is rebound only when an object is bound, so
        // window drawing costs no call.
        if (boundFramebuffer != nullptr)
            BindFramebuffer(nullptr);
        return;
    }
    PdrRenderDevice* owner = GetDevice();
    if (owner == nullptr)
        return;
    PdrFramebuffer* framebuffer = GetFramebuffer(renderTarget);
    BindFramebuffer(framebuffer);

    GLenum drawBuffers[RenderTarget::kMaxColorAttachments];
    int drawBufferCount = 0;
    // The draw-buffer list is compact and holds only enabled slots. Example: with slots 0 and 2
    // enabled it is {attachment 0, attachment 0 + 2} with a count of 2, while slot 1 may still
    // stay attached.
    for (int slot = 0; slot < framebuffer->slotCount; ++slot)
    {
        Texture2D* attachment = renderTarget->GetColorAttachment(slot);
        TextureResource* resource = attachment != nullptr ? attachment->GetResource() : nullptr;
        if (resource == nullptr)
        {
            framebuffer->AttachColorTexture(slot, nullptr);
            continue;
        }
        PdrTexture* texture = owner->GetTexture2D(resource);
        if (renderTarget->IsColorAttachmentEnabled(slot))
            drawBuffers[drawBufferCount++] = kTargetColorAttachment0 + static_cast<GLenum>(slot);
        // A texture not yet uploaded goes through PdrTexture::Bind on the scratch unit before it
        // is attached.
        if (!texture->uploaded)
            BindOnScratchUnit(texture);
        framebuffer->AttachColorTexture(slot, texture);
    }
    member::SetDrawBuffers(drawBuffers, drawBufferCount);

    Texture2D* depth = renderTarget->GetDepthAttachment();
    TextureResource* depthResource = depth != nullptr ? depth->GetResource() : nullptr;
    if (depthResource == nullptr)
    {
        framebuffer->AttachDepthTexture(nullptr);
        return;
    }
    // Without TEXTURE_DEPTH support the framebuffer's depth attachment is left as it was.
    if (!capabilities.TEXTURE_DEPTH)
        return;
    PdrTexture* texture = owner->GetTexture2D(depthResource);
    if (!texture->uploaded)
        BindOnScratchUnit(texture);
    framebuffer->AttachDepthTexture(texture);
}

void PdrRenderContext::ReleaseRenderTargetFramebuffer(RenderTarget* target)
{
    const auto it = framebuffers.find(KeyOf(target));
    if (it == framebuffers.end())
        return;
    // The cache is pointed back at the default framebuffer before the delete, so it never holds a
    // deleted framebuffer record.
    if (boundFramebuffer == it->second)
    {
        boundFramebuffer = nullptr;
        member::BindFramebuffer(defaultFramebuffer);
    }
    delete it->second;
    framebuffers.erase(it);
}

}
