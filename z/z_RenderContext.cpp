/*
 * Keeps a current context for each thread, times each frame on the CPU and stacks offscreen render
 * targets. The copy and read operations do nothing by default, for back ends that lack them.
 */
#include "z_RenderContext.h"

#include "z_RenderGeneration.h"

namespace z
{

Poco::ThreadLocal<RenderContext*> RenderContext::current;

RenderContext::RenderContext(RenderDevice* owner, const Options& contextOptions)
    : device(owner), options(contextOptions)
{
    if (device != nullptr)
        capabilities = device->capabilities;
}

RenderContext::~RenderContext()
{
    if (device != nullptr)
        device->Forget(this);
    // If a destroyed context stayed current on this thread, GetCurrent would hand it out.
    if (GetCurrent() == this)
        SetCurrent(nullptr);
}

RenderContext* RenderContext::GetCurrent()
{
    return *current;
}

void RenderContext::SetCurrent(RenderContext* context)
{
    *current = context;
}

void RenderContext::BeginFrame()
{
    frameStopwatch.restart();
    elementCount = 0;
    drawCount = 0;
    OnBeginFrame();
}

void RenderContext::EndFrame()
{
    OnEndFrame();
    // Poco's stopwatch counts microseconds, so cpuFrameTime is in milliseconds.
    cpuFrameTime = static_cast<double>(frameStopwatch.elapsed()) / 1000.0;
}

void RenderContext::PushRenderTarget(RenderTarget* target)
{
    if (target == nullptr)
        return;
    // Offscreen drawing may change a texture that window drawing recorded earlier samples.
    RenderGeneration::Bump();
    // The window (null) is never put on the stack: starting from the window, pushing A and then B
    // stacks only A; popping twice gives A, then the window through the empty stack.
    if (renderTarget != nullptr)
        renderTargetStack.push_back(renderTarget);
    renderTarget = target;
}

void RenderContext::PopRenderTarget()
{
    if (renderTargetStack.empty())
    {
        renderTarget = nullptr;
        return;
    }
    renderTarget = renderTargetStack.back();
    renderTargetStack.pop_back();
}

std::optional<std::vector<std::uint8_t>> RenderContext::ReadTexture(Texture*)
{
    return std::nullopt;
}

bool RenderContext::CopyToTexture(Texture2D*, const Rectangle<std::int32_t>&)
{
    return false;
}

bool RenderContext::CopiesFromTexture() const
{
    return false;
}

bool RenderContext::CopyFromTexture(Texture2D*, const Rectangle<std::int32_t>&)
{
    return false;
}
}
