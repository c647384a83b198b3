#pragma once
#include "z_Rectangle.h"
#include "z_RenderDevice.h"

#include <Poco/Dynamic/Var.h>
#include <Poco/Stopwatch.h>
#include <Poco/ThreadLocal.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

struct ComputeState;
struct ClearState;
struct DrawState;
class Texture2D;

// One display window's drawing surface, made by the render device (CreateRenderContext) and
// owned by its display. Draws into the window or into the current offscreen RenderTarget.
// Each thread has one current context; the back ends make a context current when they create
// it and at each OnBeginFrame. Main thread only.
class RenderContext
{
public:
    using Options = RenderDevice::Options;

    struct Viewport
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool operator==(const Viewport& other) const = default;
    };

    // For the back ends: copies the device's capabilities and the merged options.
    RenderContext(RenderDevice* device, const Options& options);
    // Leaves the device's list of live contexts (when the device still exists).
    virtual ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // ---- Current context (per thread) ----

    // Null on a thread that never set one.
    static RenderContext* GetCurrent();
    static void SetCurrent(RenderContext* context);

    // ---- Frame bracket (the render step calls these around each display) ----

    // Restarts the frame stopwatch and the counters, then OnBeginFrame.
    void BeginFrame();
    // OnEndFrame, then cpuFrameTime from the stopwatch.
    void EndFrame();

    // ---- Render targets ----

    // Null changes nothing; otherwise the current target (if any) goes on the stack.
    void PushRenderTarget(RenderTarget* target);
    // The top of the stack becomes current; with an empty stack, the window.
    void PopRenderTarget();

    // ---- Back-end operations ----

    // Bind as array / element buffer, uploading first when dirty.
    virtual void BindVertexBuffer(VertexBuffer* buffer) = 0;
    virtual void BindIndexBuffer(IndexBuffer* buffer) = 0;
    // Level-0 pixels of a 2D texture, first row the top of a drawn picture; none by default.
    virtual std::optional<std::vector<std::uint8_t>> ReadTexture(Texture* texture);
    // Replace a rectangle from tightly packed unsigned-byte pixels.
    virtual void UpdateTexture(TextureResource* resource, int level, int x, int y, int width, int height,
                               int format, const void* pixels) = 0;
    // Replace a rectangle from an image of the texture's full width.
    virtual void UpdateTextureRegion(TextureResource* resource, int level, int x, int y, int width, int height,
                                     int format, const void* pixels) = 0;
    // Copies rect (pixels of the current target, rows counted from its top) into the level-0
    // image of a texture as tall as the target, whatever the scissor; false, with nothing copied,
    // where the back end cannot (the default) or rect leaves the texture. Where the back end
    // copies back (CopiesFromTexture), the rows lie as the target keeps them, for CopyFromTexture
    // alone: drawn as an image they stand upside down. Elsewhere they go where drawing the same
    // pixels into the texture would put them.
    virtual bool CopyToTexture(Texture2D* texture, const Rectangle<std::int32_t>& rect);
    // Whether CopyFromTexture can copy at all.
    virtual bool CopiesFromTexture() const;
    // The way back: rect of a texture CopyToTexture filled onto the same pixels of the current
    // target, whatever the scissor; false, with nothing copied, where the back end cannot (the
    // default) or rect leaves the texture.
    virtual bool CopyFromTexture(Texture2D* texture, const Rectangle<std::int32_t>& rect);
    virtual void OnBeginFrame() {}
    virtual void OnEndFrame() {}
    // Shows the frame (swaps the window's buffers).
    virtual void Present() = 0;
    // Needs a vertex and a fragment shader in the state; see the back ends for the viewport flip.
    virtual void Draw(int primitive, int first, int count, const DrawState& state, int instances) = 0;
    virtual void Reserved() {}
    virtual void Clear(const ClearState& state) = 0;
    // Compute programs; only the ES3 and GL3 back ends do something.
    virtual void Dispatch(const ComputeState& state) {}
    // Sends the frame's drawing on without waiting for it; true when IsFrameDrawn can then
    // tell when it is done (the back end has fences), false when it cannot.
    virtual bool FlushFrame() { return false; }
    // Sends what was drawn so far on to the device and returns at once: a software rasterizer
    // starts on it while the caller builds what comes next.
    virtual void Submit() {}
    // True once the drawing FlushFrame sent is done, and whenever that cannot be told.
    virtual bool IsFrameDrawn() { return true; }

    // ---- State ----

    std::deque<RenderTarget*> renderTargetStack;
    // Null once the device has been deleted before its context.
    RenderDevice* device;
    RenderDeviceCapabilities capabilities;
    // The back ends read "undecorated", "stencil", "depth" and "multisample".
    Options options;
    // The back end stores "window", the window handle.
    Options properties;
    // Pixels, origin at the top left; set directly by whoever draws.
    Viewport viewport;
    // Null: the window.
    RenderTarget* renderTarget = nullptr;
    std::uint32_t defaultFramebuffer = 0;
    std::uint64_t elementCount = 0;
    std::uint64_t drawCount = 0;
    double cpuFrameTime = 0.0;
    double gpuFrameTime = 0.0;
    bool gpuTimingEnabled = false;
    Poco::Stopwatch frameStopwatch;

private:
    friend class RenderDevice;
    static Poco::ThreadLocal<RenderContext*> current;
};

}
