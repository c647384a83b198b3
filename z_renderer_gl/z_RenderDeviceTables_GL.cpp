// The render device's object tables and their release.
#include "z_GLMember.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"

namespace z::ZGL
{

bool PdrRenderDevice::StagesLess::operator()(const Stages& a, const Stages& b) const
{
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto x = reinterpret_cast<std::uintptr_t>(a[i]);
        const auto y = reinterpret_cast<std::uintptr_t>(b[i]);
        if (x != y)
            return x < y;
    }
    return false;
}

void PdrRenderDevice::ReleaseAll()
{
    for (PdrRenderContext* context : LiveContexts())
        context->ReleaseAll();
}

void PdrRenderDevice::ReleaseVertexBuffer(VertexBuffer*) {}
void PdrRenderDevice::ReleaseIndexBuffer(IndexBuffer*) {}
void PdrRenderDevice::ReleaseTexture(TextureResource*) {}
void PdrRenderDevice::ReleaseTexture(Texture*) {}
void PdrRenderDevice::ReleaseShader(ShaderResource*) {}

void PdrRenderDevice::ReleaseRenderTarget(RenderTarget* target)
{
    for (PdrRenderContext* context : LiveContexts())
        context->ReleaseRenderTargetFramebuffer(target);
}

void PdrRenderDevice::ReleaseVertexFormat(VertexFormat*) {}

}
