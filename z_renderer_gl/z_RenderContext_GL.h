#pragma once
#include "z_GLStateConvert.h"
#include "z_RenderContext.h"
#include "z_RenderState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{
class Buffer;
class RenderTarget;
class ShaderParameterValue;
}

namespace z::ZGL
{

class PdrBuffer;
class PdrFramebuffer;
class PdrNativeRenderContext;
class PdrProgram;
class PdrRenderDevice;
class PdrSampler;
class PdrTexture;
class PdrUniform;

// One display's OpenGL context: its own hidden window sharing objects with the device's first
// context, a cache of the GL state it has sent (so draws send only what changed), its own
// framebuffer objects per render target, and the draws, clears and dispatches. Owned by its
// display; main thread only. The device may be deleted first (a renderer switch): the context
// then never reaches it again and only releases its own GL state.
//
// Split by job: z_RenderContextFrame_GL.cpp (life, frame, uploads, read-back),
// z_RenderContextState_GL.cpp (state cache), z_RenderContextTarget_GL.cpp (framebuffers),
// z_RenderContext_GL.cpp (release, draw, clear, dispatch).
class PdrRenderContext : public RenderContext
{
public:
    // One unit of a draw's texture binding plan: every sampler parameter that shows this
    // texture with this sampling.
    struct PlanKey
    {
        std::uintptr_t texture;
        std::uint64_t sampling;
        bool operator<(const PlanKey& other) const
        {
            return texture != other.texture ? texture < other.texture : sampling < other.sampling;
        }
    };
    struct PlanEntry
    {
        PdrTexture* texture = nullptr;
        std::vector<std::pair<Texture*, PdrUniform*>> users;
    };
    // The plan's entries in key order. The context keeps one from draw to draw and reuses its
    // entries, so that planning a draw allocates nothing once warm.
    class TexturePlan
    {
    public:
        using Entry = std::pair<PlanKey, PlanEntry>;

        void Clear() { count = 0; }
        // The entry of the key, added in its place (with no users) when the plan has none.
        PlanEntry& operator[](const PlanKey& key)
        {
            std::size_t at = 0;
            while (at < count && entries[at].first < key)
                ++at;
            if (at < count && !(key < entries[at].first))
                return entries[at].second;
            if (count == entries.size())
                entries.emplace_back();
            Entry& added = entries[count];
            added.first = key;
            added.second.texture = nullptr;
            added.second.users.clear();
            std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(at),
                        entries.begin() + static_cast<std::ptrdiff_t>(count),
                        entries.begin() + static_cast<std::ptrdiff_t>(count) + 1);
            ++count;
            return entries[at].second;
        }
        const Entry* begin() const { return entries.data(); }
        const Entry* end() const { return entries.data() + count; }

    private:
        std::vector<Entry> entries;
        std::size_t count = 0;
    };

    static constexpr std::int32_t kUnknownUnit = 2147483647;

    // Makes the new context current. Throws Poco::IOException when its window cannot be made.
    PdrRenderContext(PdrRenderDevice* device, const Options& options);
    ~PdrRenderContext() override;

    // ---- RenderContext ----

    void BindVertexBuffer(VertexBuffer* buffer) override;
    void BindIndexBuffer(IndexBuffer* buffer) override;
    std::optional<std::vector<std::uint8_t>> ReadTexture(Texture* texture) override;
    bool CopyToTexture(Texture2D* texture, const Rectangle<std::int32_t>& rect) override;
    bool CopiesFromTexture() const override;
    bool CopyFromTexture(Texture2D* texture, const Rectangle<std::int32_t>& rect) override;
    void UpdateTexture(TextureResource* resource, int level, int x, int y, int width, int height, int format,
                       const void* pixels) override;
    void UpdateTextureRegion(TextureResource* resource, int level, int x, int y, int width, int height, int format,
                             const void* pixels) override;
    void OnBeginFrame() override;
    void OnEndFrame() override;
    bool FlushFrame() override;
    bool IsFrameDrawn() override;
    void Submit() override;
    void Present() override;
    void Draw(int primitive, int first, int count, const DrawState& state, int instances) override;
    void Clear(const ClearState& state) override;
    void Dispatch(const ComputeState& state) override;

    // Drops every binding and framebuffer; the context stays usable (the next draw binds
    // again). Called by the destructor and by the device's ReleaseAll.
    void ReleaseAll();

    // ---- State cache (each sends its GL call only when the value differs) ----

    void SetActiveTextureUnit(int unit);
    void UseProgram(PdrProgram* program);
    // Binds record to GL_ARRAY_BUFFER / GL_ELEMENT_ARRAY_BUFFER; null binds 0.
    void BindVertexBufferRecord(PdrBuffer* record);
    void BindIndexBufferRecord(PdrBuffer* record);
    void SetVertexAttribArrayEnabled(int index, bool enabled);
    // Null binds the default framebuffer.
    void BindFramebuffer(PdrFramebuffer* framebuffer);
    void BindTextures(const TexturePlan& plan);
    // Converts viewport by the current render target or the display being drawn.
    void ApplyViewport();
    void SetColorMask(const bool mask[4]);
    void SetDepthMask(bool mask);
    void SetDepthRange(double nearValue, double farValue);
    void SetBlendState(const BlendState& state);
    void SetDepthState(const DepthState& state);
    void SetCullState(const CullState& state);
    void SetScissorState(const ScissorState& state);
    void SetPolygonOffsetState(const PolygonOffsetState& state);
    void SetStencilState(const StencilState& state);
    void SetStencilFace(const StencilFaceState& face, bool front);
    void ApplyRenderState(const RenderState& state);
    void ApplyClearState(const ClearState& state);
    // The device calls these before it deletes the object.
    void ForgetBuffer(PdrBuffer* record);
    void ForgetProgram(PdrProgram* program);
    void ForgetTexture(PdrTexture* texture);
    // Lowest unit holding texture, or -1.
    int IndexOf(const PdrTexture* texture) const;
    // Makes texture the scratch unit's texture (binding, and so uploading, it).
    void BindOnScratchUnit(PdrTexture* texture);

    // ---- Render targets ----

    void ApplyRenderTarget();
    PdrFramebuffer* GetFramebuffer(RenderTarget* target);
    void ReleaseRenderTargetFramebuffer(RenderTarget* target);

    // ---- For tests and the device ----

    PdrRenderDevice* GetDevice() const;
    // The rectangle the next ApplyViewport compares with, in window coordinates.
    const glstate::WindowRect& GetCachedViewport() const { return cachedViewport; }
    PdrFramebuffer* GetBoundFramebuffer() const { return boundFramebuffer; }
    PdrTexture* GetUnitTexture(int unit) const;
    std::size_t GetFramebufferCount() const { return framebuffers.size(); }

    // Owned; never null once constructed.
    PdrNativeRenderContext* nativeContext = nullptr;

private:
    void Init();
    // Height and scale of what the viewport and scissor are converted against.
    void GetTargetMetrics(std::int32_t& height, float& scale) const;
    std::int32_t WindowPixelHeight() const;
    void SendScissorRect(const ScissorState& state);
    void ApplyDrawState(const DrawState& state, PdrProgram* program);
    // Collects the SAMPLER parameters of shader into plan and uploads the other values.
    void ApplyParameters(const Shader* shader, PdrProgram* program, int samplerLimit, TexturePlan& plan, bool images,
                         int& imageCount);
    // Finds a unit for an update or read-back of texture and makes it active.
    void ActivateUnitFor(PdrTexture* texture);
    PdrTexture* TextureForUpdate(TextureResource* resource);
    PdrTexture* TextureForCopy(Texture2D* frontTexture, const Rectangle<std::int32_t>& rect, glstate::WindowRect& r);
    // The framebuffer drawing goes to: the bound target's, else the window's.
    std::uint32_t CurrentFramebuffer() const;
    // The target bound, no scissor, the copy framebuffer made and earlier errors cleared.
    void BeginCopyBlit();
    // Drops errors left by earlier calls, so that the next glGetError is the next call's.
    static void ClearErrors();
    // Writes a rectangle of a source image of sourceRowPixels pixels per row.
    void UploadRect(TextureResource* resource, int level, const glstate::ClippedRect& rect, int format,
                    const std::uint8_t* source, std::int32_t sourceRowPixels);

    // State cache
    std::vector<PdrTexture*> unitTextures;
    std::vector<PdrSampler*> unitSamplers;
    PdrProgram* currentProgram = nullptr;
    PdrBuffer* boundVertexBuffer = nullptr;
    std::uint32_t boundVertexBufferName = 0;
    PdrBuffer* boundIndexBuffer = nullptr;
    std::uint32_t boundIndexBufferName = 0;
    PdrFramebuffer* boundFramebuffer = nullptr;
    std::int32_t activeUnit = kUnknownUnit;
    std::vector<bool> enabledAttributes;
    // A draw's scratch, kept so that a steady frame allocates nothing.
    TexturePlan texturePlan;
    std::vector<bool> attributesUsed;
    // What each attribute location was last pointed at, so an unchanged draw sends no
    // glVertexAttribPointer (the vertex array keeps it in GL3; the context state elsewhere).
    struct AttributePointer
    {
        const PdrBuffer* record = nullptr;
        std::uint32_t name = 0;
        std::int32_t components = 0;
        std::uint32_t type = 0;
        bool normalized = false;
        std::int32_t stride = 0;
        std::int32_t offset = 0;
        bool operator==(const AttributePointer& other) const = default;
    };
    std::vector<AttributePointer> attributePointers;
    glstate::WindowRect cachedViewport;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double clearDepth = 1.0;
    std::int32_t clearStencil = 0;
    // Scissor rectangle in window coordinates.
    RenderState renderState;

    std::unordered_map<std::uint64_t, PdrFramebuffer*> framebuffers;
    std::uint32_t timerQueries[2] = {0, 0};
    // After the last frame FlushFrame sent; null once it is done or where there are no fences.
    void* frameFence = nullptr;
    std::uint8_t timerQueryIndex = 0;
    std::uint32_t vertexArray = 0;
    // Holds the texture CopyToTexture and CopyFromTexture blit into and out of; made on first use.
    std::uint32_t copyFramebuffer = 0;
    Poco::Logger& logger;
};

}
