#include "z_RenderContext_GL.h"

#include "z_GLMember.h"
#include "z_Log.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderDevice_GL.h"

#include <Poco/Exception.h>
#include <Poco/Types.h>

namespace z::ZGL
{

PdrRenderContext::PdrRenderContext(PdrRenderDevice* pdrDevice, const Options& givenOptions)
    : RenderContext(pdrDevice, givenOptions),
      logger(z::GetLogger(std::string("z.") + member::kChannelName + ".PdrRenderContext"))
{
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    nativeContext = new PdrNativeRenderContext(options, pdrDevice->GetFirstContext());
    if (!nativeContext->Ok())
    {
        delete nativeContext;
        nativeContext = nullptr;
        throw Poco::IOException("No window for the render context");
    }
    defaultFramebuffer = nativeContext->defaultFramebuffer;
    properties["window"] = static_cast<Poco::Int64>(reinterpret_cast<std::intptr_t>(nativeContext->window));
    SetCurrent(this);
}

PdrRenderContext::~PdrRenderContext()
{
    LogDebug(logger, "DESTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    if (GetCurrent() == this)
        SetCurrent(nullptr);
    delete nativeContext;
    nativeContext = nullptr;
}

// Context side: to fill.
void PdrRenderContext::BindVertexBuffer(VertexBuffer*) {}
void PdrRenderContext::BindIndexBuffer(IndexBuffer*) {}
void PdrRenderContext::UpdateTexture(TextureResource*, int, int, int, int, int, int, const void*) {}
void PdrRenderContext::UpdateTextureRegion(TextureResource*, int, int, int, int, int, int, const void*) {}
void PdrRenderContext::Present() {}
void PdrRenderContext::Draw(int, int, int, const DrawState&, int) {}
void PdrRenderContext::Clear(const ClearState&) {}
void PdrRenderContext::ForgetBuffer(PdrBuffer*) {}
void PdrRenderContext::ForgetProgram(PdrProgram*) {}
void PdrRenderContext::ForgetTexture(PdrTexture*) {}
void PdrRenderContext::ReleaseRenderTargetFramebuffer(RenderTarget*) {}
void PdrRenderContext::ReleaseAll() {}

}
