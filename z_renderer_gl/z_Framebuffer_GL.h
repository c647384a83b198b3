#pragma once
#include <cstdint>
#include <vector>

namespace z::ZGL
{

class PdrTexture;

// A renderbuffer: GL name and size. Belongs to whoever creates it; framebuffers only point at
// it. Main thread, with a context of the device current.
class PdrRenderbuffer
{
public:
    struct Description
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t format = 0;
        std::int32_t samples = 0;
    };

    // Generates, binds and allocates (multisampled when samples > 1 and multisampled storage
    // is available); leaves it bound.
    void Create(const Description& description, bool multisampledStorage);
    void Delete();

    std::uint32_t name = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One render context's framebuffer object for one render target, with what is attached to
// each colour slot and the depth slot. Owned by the context's framebuffer map; it owns none
// of its attachments. Each Attach works on the bound framebuffer, so bind this one first.
class PdrFramebuffer
{
public:
    // slots: the colour attachments the device can draw to.
    explicit PdrFramebuffer(int slots);
    // Deletes the GL framebuffer in whichever context is current.
    ~PdrFramebuffer();
    PdrFramebuffer(const PdrFramebuffer&) = delete;
    PdrFramebuffer& operator=(const PdrFramebuffer&) = delete;

    void AttachColorTexture(int slot, PdrTexture* texture);
    void AttachDepthTexture(PdrTexture* texture);
    void AttachColorRenderbuffer(int slot, PdrRenderbuffer* renderbuffer);
    void AttachDepthRenderbuffer(PdrRenderbuffer* renderbuffer);

    const std::int32_t slotCount;
    std::uint32_t name = 0;
    std::vector<PdrTexture*> colorTextures;
    std::vector<PdrRenderbuffer*> colorRenderbuffers;
    PdrTexture* depthTexture = nullptr;
    PdrRenderbuffer* depthRenderbuffer = nullptr;
};

}
