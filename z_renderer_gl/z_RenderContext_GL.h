#pragma once
#include "z_RenderContext.h"

namespace Poco
{
class Logger;
}

namespace z::ZGL
{

class PdrBuffer;
class PdrNativeRenderContext;
class PdrProgram;
class PdrRenderDevice;
class PdrTexture;

// The member's render context: its own window and GL context, sharing objects with the
// device's first context; the display takes the window from the property "window". Made only
// by PdrRenderDevice::CreateRenderContext, owned by the display. Main thread only.
//
// Lifecycle, frame, uploads, the state cache, render-target framebuffers and drawing are the
// context side's to fill in; this pair holds the construction and the hooks the device calls.
class PdrRenderContext : public RenderContext
{
public:
    // Makes the new context current. Throws Poco::IOException when its window cannot be made.
    PdrRenderContext(PdrRenderDevice* device, const Options& options);
    ~PdrRenderContext() override;

    // ---- RenderContext (context side: to fill) ----

    void BindVertexBuffer(VertexBuffer* buffer) override;
    void BindIndexBuffer(IndexBuffer* buffer) override;
    void UpdateTexture(TextureResource* resource, int level, int x, int y, int width, int height, int format,
                       const void* pixels) override;
    void UpdateTextureRegion(TextureResource* resource, int level, int x, int y, int width, int height,
                             int format, const void* pixels) override;
    void Present() override;
    void Draw(int primitive, int first, int count, const DrawState& state, int instances) override;
    void Clear(const ClearState& state) override;

    // ---- Called by the device when it drops a GL object (context side: to fill) ----

    void ForgetBuffer(PdrBuffer* buffer);
    void ForgetProgram(PdrProgram* program);
    void ForgetTexture(PdrTexture* texture);
    void ReleaseRenderTargetFramebuffer(RenderTarget* target);
    void ReleaseAll();

    PdrNativeRenderContext* nativeContext = nullptr;

private:
    Poco::Logger& logger;
};

}
