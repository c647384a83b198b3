/*
 * Wraps GL renderbuffers and framebuffer objects. Each framebuffer remembers, for every colour
 * slot and for depth, which texture or renderbuffer it last attached, so attaching the same thing
 * again makes no GL call. A texture and a renderbuffer on one slot exclude each other: attaching
 * one clears the record of the other, and attaching null detaches whatever was there. Every call
 * works on whichever renderbuffer or framebuffer is bound, so the caller binds it first.
 */
#include "z_Framebuffer_GL.h"

#include "z_RenderContextMember_GL.h"
#include "z_Texture_GL.h"

namespace z::ZGL
{
using namespace gl;

// By value: GL 2 headers name them only as the framebuffer extension's.
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kDepthAttachment = 0x8D00;

void PdrRenderbuffer::Create(const Description& description, bool multisampledStorage)
{
    name = 0;
    width = description.width;
    height = description.height;
    member::GenRenderbuffer(name);
    member::BindRenderbuffer(name);
    const GLenum internalFormat = member::InternalFormatOf(description.format);
    // Example: samples 4 with multisampled storage gives a 4-sample store. Samples 1, or no
    // multisampled storage, gives a single-sample store of the same size and format.
    if (description.samples > 1 && multisampledStorage)
        member::RenderbufferStorageMultisample(description.samples, internalFormat, width, height);
    else
        member::RenderbufferStorage(internalFormat, width, height);
}

void PdrRenderbuffer::Delete()
{
    member::DeleteRenderbuffer(name);
    name = 0;
}

// A negative slot count becomes 0. Both vectors are sized to slotCount, which is declared before
// them, and every slot starts empty.
PdrFramebuffer::PdrFramebuffer(int slots)
    : slotCount(slots > 0 ? slots : 0), colorTextures(slotCount, nullptr), colorRenderbuffers(slotCount, nullptr)
{
    member::GenFramebuffer(name);
}

PdrFramebuffer::~PdrFramebuffer()
{
    member::DeleteFramebuffer(name);
}

void PdrFramebuffer::AttachColorTexture(int slot, PdrTexture* texture)
{
    if (slot < 0 || slot >= slotCount)
        return;
    // Example: slot 2 gives 0x8CE0 + 2, the third colour attachment.
    const GLenum attachment = kColorAttachment0 + static_cast<GLenum>(slot);
    if (texture != nullptr)
    {
        // The GL call is skipped when this texture already holds the slot, unless the texture's
        // reapply flag asks for the attachment to be made again.
        if (!texture->reapply && colorTextures[slot] == texture && colorRenderbuffers[slot] == nullptr)
            return;
        colorRenderbuffers[slot] = nullptr;
        colorTextures[slot] = texture;
        member::FramebufferTexture2D(attachment, texture->target, texture->name);
        return;
    }
    // Detaching an empty slot makes no GL call. Otherwise texture name 0 clears the attachment,
    // whether a texture or a renderbuffer held it.
    if (colorTextures[slot] == nullptr && colorRenderbuffers[slot] == nullptr)
        return;
    colorTextures[slot] = nullptr;
    colorRenderbuffers[slot] = nullptr;
    member::FramebufferTexture2D(attachment, GL_TEXTURE_2D, 0);
}

void PdrFramebuffer::AttachDepthTexture(PdrTexture* texture)
{
    if (texture != nullptr)
    {
        if (!texture->reapply && depthTexture == texture && depthRenderbuffer == nullptr)
            return;
        depthRenderbuffer = nullptr;
        depthTexture = texture;
        member::FramebufferTexture2D(kDepthAttachment, texture->target, texture->name);
        return;
    }
    if (depthTexture == nullptr && depthRenderbuffer == nullptr)
        return;
    depthTexture = nullptr;
    depthRenderbuffer = nullptr;
    member::FramebufferTexture2D(kDepthAttachment, GL_TEXTURE_2D, 0);
}

void PdrFramebuffer::AttachColorRenderbuffer(int slot, PdrRenderbuffer* renderbuffer)
{
    if (slot < 0 || slot >= slotCount)
        return;
    // There is no reapply flag on this path. The same renderbuffer on a slot that already holds it
    // is skipped, and null is recorded and attached as name 0.
    if (colorRenderbuffers[slot] == renderbuffer && colorTextures[slot] == nullptr)
        return;
    colorRenderbuffers[slot] = renderbuffer;
    colorTextures[slot] = nullptr;
    member::FramebufferRenderbuffer(kColorAttachment0 + static_cast<GLenum>(slot),
                                    renderbuffer != nullptr ? renderbuffer->name : 0);
}

void PdrFramebuffer::AttachDepthRenderbuffer(PdrRenderbuffer* renderbuffer)
{
    if (depthRenderbuffer == renderbuffer && depthTexture == nullptr)
        return;
    depthRenderbuffer = renderbuffer;
    depthTexture = nullptr;
    member::FramebufferRenderbuffer(kDepthAttachment, renderbuffer != nullptr ? renderbuffer->name : 0);
}

}
