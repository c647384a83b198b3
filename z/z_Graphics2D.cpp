/*
 * Collects 2D drawing into one dynamic vertex buffer and one index buffer, then draws it as
 * batches. Callers make room, lock the buffers, write an operation's vertices and indices at the
 * current counts, unlock, and queue it. Queuing joins the operation to the last batch when clip,
 * texture, shader and opacity match, and starts a new batch otherwise. Flush draws the batches or,
 * between BeginWindowFrame and EndWindowFrame, records them so an unchanged window frame is not
 * drawn again. In clip-in-geometry mode, triangles are cut to the clip on the CPU. Textured
 * drawing may be held back and solid fills moved ahead, both released as soon as other drawing
 * overlaps them.
 */
#include "z_Graphics2D.h"

#include "z_Buffer.h"
#include "z_Graphics2DResources.h"
#include "z_Graphics2DWindowFrame.h"
#include "z_Log.h"
#include "z_RenderContext.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_VertexFormat.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

// Creation order of the shader instances: the fragment shaders, then the vertex shader.
struct ShaderName
{
    Graphics2D::ShaderId id;
    const char* name;
};
constexpr ShaderName kShaderNames[] = {
    {Graphics2D::SHADER_FRAGMENT, "z.Internal.G2D.Shader.Fragment"},
    {Graphics2D::SHADER_IMAGE, "z.Internal.G2D.Shader.Fragment.Image"},
    {Graphics2D::SHADER_IMAGE_DEPTH, "z.Internal.G2D.Shader.Fragment.Image.Depth"},
    {Graphics2D::SHADER_IMAGE_ALPHA, "z.Internal.G2D.Shader.Fragment.Image.Alpha"},
    {Graphics2D::SHADER_COLOR_SPACE, "z.Internal.G2D.Shader.Fragment.ColorSpace"},
    {Graphics2D::SHADER_CHECKER_BOARD, "z.Internal.G2D.Shader.Fragment.CheckerBoard"},
    {Graphics2D::SHADER_GRID, "z.Internal.G2D.Shader.Fragment.Grid"},
    {Graphics2D::SHADER_SHAPE, "z.Internal.G2D.Shader.Fragment.Shape"},
    {Graphics2D::SHADER_FLAT, "z.Internal.G2D.Shader.Fragment.Flat"},
    {Graphics2D::SHADER_TEXT, "z.Internal.G2D.Shader.Fragment.Text"},
    {Graphics2D::SHADER_VERTEX, "z.Internal.G2D.Shader.Vertex"},
};
static_assert(std::size(kShaderNames) == Graphics2D::SHADER_COUNT, "one name per shader");

// Returns the capacity unchanged up to the limit, and the limit with a warning above it: a
// capacity of 5000 with a limit of 4096 gives 4096.
std::uint32_t ClampCapacity(Poco::Logger& logger, const char* what, unsigned capacity, std::uint32_t limit)
{
    if (capacity <= limit)
        return capacity;
    LogWarning(logger, "%s capacity %u exceeds the buffer; using %u", std::string(what), capacity, limit);
    return limit;
}

}

// Shared by every instance; HasGlyph and GetGlyph search these font ids in this order after the
// requested font.
std::vector<int> Graphics2D::fallbackFonts;

// Capacities are clamped to the fixed buffer sizes, and the buffers below are made at those sizes
// whatever capacity was asked for.
Graphics2D::Graphics2D(int width, int height, unsigned vertexCapacityArg, unsigned indexCapacityArg)
    : target(0, 0, width, height), logger(GetLogger("z.Graphics2D"))
{
    // The object's address serves as its id in the log.
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::uintptr_t>(this));
    vertexCapacity = ClampCapacity(logger, "Vertex", vertexCapacityArg, kBufferVertices);
    indexCapacity = ClampCapacity(logger, "Index", indexCapacityArg, kBufferIndices);

    Resources* library = Resources::GetInstance();
    resources = Graphics2DResources::GetInstance();
    defaultTexture = resources->GetAtlasTexture();
    // One device pixel in content units: a content scale of 2 gives a fringe of 0.5.
    fringe = 1.0f / contentScale;

    // The projection must exist before the vertex shader is given it below.
    UpdateProjection();

    // A shader may come back null; every later use of a shader checks for that or passes it on.
    for (const ShaderName& entry : kShaderNames)
        shaders[entry.id] = library->CreateShader(entry.name);
    if (shaders[SHADER_VERTEX] != nullptr)
        shaders[SHADER_VERTEX]->SetMatrix44("vs_pcs.mvp", projection);

    vertexFormat = new VertexFormat();
    vertexFormat->AddAttribute("a_position", VertexAttributeType::FLOAT2, 0, 0, false);
    vertexFormat->AddAttribute("a_color", VertexAttributeType::UBYTE4, 5, 0, false);
    vertexFormat->AddAttribute("a_texcoord", VertexAttributeType::FLOAT2, 4, 0, false);
    vertexFormat->AddAttribute("a_box", VertexAttributeType::FLOAT4, 4, 0, false);
    vertexFormat->Finalize();

    LogDebug(logger, "VERTEX BUFFER: %?d bytes", kBufferVertices * sizeof(Vertex));
    LogDebug(logger, "INDEX  BUFFER: %?d bytes", kBufferIndices * sizeof(std::uint16_t));
    vertexBuffer = new VertexBuffer(kBufferVertices, sizeof(Vertex), BufferUsage::DYNAMIC, 3);
    indexBuffer = new IndexBuffer(kBufferIndices, sizeof(std::uint16_t), BufferUsage::DYNAMIC, 3);
    // The scissor starts as the whole target.
    scissor = target;
    held.SetTarget(target.w, target.h);
    underlay.SetTarget(target.w, target.h);

    // Colour is blended by source alpha, while alpha is summed, since both alpha factors are one.
    drawState.blend.enabled = true;
    drawState.blend.sourceColor = BlendSource::SRC_ALPHA;
    drawState.blend.destinationColor = BlendDestination::ONE_MINUS_SRC_ALPHA;
    drawState.blend.sourceAlpha = BlendSource::ONE;
    drawState.blend.destinationAlpha = BlendDestination::ONE;
    drawState.vertexFormat = vertexFormat;
    drawState.indexBuffer = indexBuffer;
    drawState.vertexBuffers[0] = vertexBuffer;
    drawState.shaders[DrawState::VERTEX] = shaders[SHADER_VERTEX];
    drawState.shaders[DrawState::FRAGMENT] = shaders[SHADER_FRAGMENT];
    // Two frames take turns: EndWindowFrame swaps them, so the last shown frame is kept for
    // comparison.
    recordedFrame = std::make_unique<Graphics2DWindowFrame>();
    shownFrame = std::make_unique<Graphics2DWindowFrame>();
}

// Leaving the listener slot stops RenderGeneration from calling into a deleted object.
Graphics2D::~Graphics2D()
{
    LogDebug(logger, "Destruct: ID[%?d]", reinterpret_cast<std::uintptr_t>(this));
    if (RenderGeneration::GetListener() == this)
        RenderGeneration::SetListener(nullptr);
    for (Shader*& shader : shaders)
    {
        delete shader;
        shader = nullptr;
    }
    delete vertexFormat;
    delete vertexBuffer;
    delete indexBuffer;
    delete replayVertexBuffer;
    delete replayIndexBuffer;
}

// ---- Frame ----

void Graphics2D::SetContentScale(float scale)
{
    // The fringe follows the scale so that it stays one device pixel.
    contentScale = scale;
    fringe = 1.0f / scale;
}

void Graphics2D::SetViewport(const Rectangle<std::int32_t>& rect)
{
    // An unchanged viewport keeps everything, including held and underlay drawing.
    if (rect == target)
        return;
    // Held and underlay drawing was checked against masks sized for the old target, so it goes
    // into batches before the target changes.
    ReleaseReordered();
    target = rect;
    held.SetTarget(target.w, target.h);
    underlay.SetTarget(target.w, target.h);
    UpdateProjection();
    if (shaders[SHADER_VERTEX] != nullptr)
        shaders[SHADER_VERTEX]->SetMatrix44("vs_pcs.mvp", projection);
}

// Maps pixel x from 0 to w onto -1 to 1 and y from 0 to h onto 1 to -1, so y grows downward. With
// w = 800, x = 800 gives 2 × 800 / 800 − 1 = 1. The translation sits in elements 12 and 13, the
// column-major layout.
void Graphics2D::UpdateProjection()
{
    const float width = static_cast<float>(target.w);
    const float height = static_cast<float>(target.h);
    const float matrix[16] = {2.0f / width, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / height, 0.0f, 0.0f,
                              0.0f, 0.0f, -10.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f};
    std::copy(std::begin(matrix), std::end(matrix), projection);
}

// Drops everything queued, held or pushed without drawing it; the buffers' contents are left and
// are overwritten from their start.
void Graphics2D::Reset()
{
    vertexCount = 0;
    indexCount = 0;
    batches.clear();
    held.Clear();
    underlay.Clear();
    // Cleared, not replaced: a new deque allocates.
    translationStack.clear();
    translation = {0.0f, 0.0f};
    clipStack.clear();
    clipEnabled = false;
}

void Graphics2D::Flush()
{
    // Held and underlay drawing becomes batches first, so it is drawn or dropped with the rest.
    ReleaseReordered();
    if (batches.empty())
        return;
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
    {
        // Drawing outside a frame: nothing can show it, and keeping it would overflow later.
        LogWarning(logger, "Flush without a current render context: %z batches dropped", batches.size());
    }
    else if (Records(*context))
    {
        // The frame takes this flush's vertices, indices and batches so that DrawRecorded can
        // replay them.
        recordedFrame->AddFlush(target, GetVertices(), vertexCount, GetIndices(), indexCount, batches);
    }
    else
    {
        // Offscreen drawing has pushed its target, which counted a change and drew what was
        // recorded before it.
        vertexBuffer->usedBytes = vertexCount * sizeof(Vertex);
        indexBuffer->usedBytes = indexCount * sizeof(std::uint16_t);
        DrawBatches(*context, target, batches.data(), batches.size(), vertexBuffer, indexBuffer);
    }
    // After each of the three outcomes the counts go back to zero, so the next operation is
    // written at the buffers' start.
    batches.clear();
    vertexCount = 0;
    indexCount = 0;
}

// While a window frame is recording, the context is not submitted here.
void Graphics2D::Submit()
{
    Flush();
    RenderContext* context = RenderContext::GetCurrent();
    if (context != nullptr && !Records(*context))
        context->Submit();
}

// Draws with whichever buffers it is given, then puts the object's own buffers and blending back,
// so replay buffers never stay in the draw state.
void Graphics2D::DrawBatches(RenderContext& context, const Rectangle<std::int32_t>& viewport, const Batch* first,
                             std::size_t count, VertexBuffer* vertices, IndexBuffer* indices)
{
    context.viewport = {viewport.x, viewport.y, viewport.w, viewport.h};
    drawState.vertexBuffers[0] = vertices;
    drawState.indexBuffer = indices;
    // The texture of each batch is part of what a recorded frame holds.
    RenderGeneration::Quiet quiet;
    for (const Batch* batch = first; batch != first + count; ++batch)
    {
        // The scissor is always on: a batch without a clip gets the whole viewport.
        drawState.scissor.enabled = true;
        const Rectangle<std::int32_t>& scissor = batch->clipEnabled ? batch->clip : viewport;
        drawState.scissor.x = scissor.x;
        drawState.scissor.y = scissor.y;
        drawState.scissor.width = scissor.w;
        drawState.scissor.height = scissor.h;
        // A batch without a shader uses the plain fragment shader.
        Shader* shader = batch->shader != nullptr ? batch->shader : shaders[SHADER_FRAGMENT];
        drawState.shaders[DrawState::FRAGMENT] = shader;
        // The shape and flat shaders get no texture; every other shader gets the batch's texture
        // or the atlas.
        if (shader != nullptr && shader != shaders[SHADER_SHAPE] && shader != shaders[SHADER_FLAT])
            shader->SetTexture("texture0", batch->texture != nullptr ? batch->texture : defaultTexture);
        drawState.blend.enabled = !batch->opaque;
        context.Draw(PrimitiveType::TRIANGLES, batch->firstIndex, batch->indexCount, drawState, 1);
    }
    drawState.blend.enabled = true;
    drawState.vertexBuffers[0] = vertexBuffer;
    drawState.indexBuffer = indexBuffer;
}

void Graphics2D::Clear(const ClearState& state)
{
    // Earlier drawing is flushed first, so the clear falls after it in both the direct and the
    // recorded order.
    Flush();
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
        return;
    if (Records(*context))
        recordedFrame->AddClear(state);
    else
        context->Clear(state);
}

// ---- Window frames drawn only when they change ----

bool Graphics2D::Records(const RenderContext& context) const
{
    // Only drawing to the window, with no render target, is recorded; offscreen drawing is drawn
    // at once.
    return recording && context.renderTarget == nullptr;
}

void Graphics2D::BeginWindowFrame()
{
    recordedFrame->Reset();
    recording = true;
    // As listener, this object hears of a render generation change during the frame and then draws
    // what it has recorded.
    RenderGeneration::SetListener(this);
}

// Returns false only when the frame was skipped. The frame is skipped when it is not forced, the
// last frame was wholly recorded, the generation has not changed, and both frames hold the same
// steps. Without recording it returns true.
bool Graphics2D::EndWindowFrame(bool force)
{
    if (!recording)
        return true;
    Flush();
    StopRecording();
    if (!force && shownFrameKept && RenderGeneration::Get() == shownGeneration && *recordedFrame == *shownFrame)
        return false;
    DrawRecorded();
    // The old shown frame becomes the next recording buffer, which BeginWindowFrame resets.
    std::swap(recordedFrame, shownFrame);
    shownFrameKept = true;
    shownGeneration = RenderGeneration::Get();
    return true;
}

// Draws what was recorded and stops recording, so the rest of the frame is drawn directly as
// Records now fails.
void Graphics2D::DrawWindowFrameNow()
{
    if (!recording)
        return;
    StopRecording();
    DrawRecorded();
    // Part of this frame is not recorded: the next one is drawn whatever it holds.
    shownFrameKept = false;
}

void Graphics2D::StopRecording()
{
    recording = false;
    if (RenderGeneration::GetListener() == this)
        RenderGeneration::SetListener(nullptr);
}

// RenderGeneration calls this while this object is its listener.
void Graphics2D::OnRenderGenerationChanged()
{
    // Before anything is recorded, the change only makes this frame differ from the last.
    if (recording && !recordedFrame->IsEmpty())
        DrawWindowFrameNow();
}

// The replay buffers are made at the current buffer sizes and made again only when those have
// grown. Each step is then a clear or a copy into the replay buffers followed by a draw of its
// batches.
void Graphics2D::DrawRecorded()
{
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
        return;
    if (replayVertexBuffer == nullptr || std::uint32_t(replayVertexBuffer->count) < bufferVertices)
    {
        delete replayVertexBuffer;
        replayVertexBuffer = new VertexBuffer(static_cast<int>(bufferVertices), sizeof(Vertex), BufferUsage::DYNAMIC, 3);
    }
    if (replayIndexBuffer == nullptr || std::uint32_t(replayIndexBuffer->count) < bufferIndices)
    {
        delete replayIndexBuffer;
        replayIndexBuffer =
            new IndexBuffer(static_cast<int>(bufferIndices), sizeof(std::uint16_t), BufferUsage::DYNAMIC, 3);
    }
    const Graphics2DWindowFrame& frame = *recordedFrame;
    for (const Graphics2DWindowFrame::Step& step : frame.GetSteps())
    {
        if (step.clear)
        {
            context->Clear(step.clearState);
            continue;
        }
        // Each step's data is copied to the start of the replay buffers, which DrawBatches then
        // draws from index zero.
        std::copy_n(frame.GetVertices(step), step.vertexCount, reinterpret_cast<Vertex*>(replayVertexBuffer->Lock(1)));
        std::copy_n(frame.GetIndices(step), step.indexCount,
                    reinterpret_cast<std::uint16_t*>(replayIndexBuffer->Lock(1)));
        replayVertexBuffer->Unlock();
        replayIndexBuffer->Unlock();
        replayVertexBuffer->usedBytes = step.vertexCount * sizeof(Vertex);
        replayIndexBuffer->usedBytes = step.indexCount * sizeof(std::uint16_t);
        DrawBatches(*context, step.target, frame.GetBatches(step), step.batchCount, replayVertexBuffer,
                    replayIndexBuffer);
    }
}

void Graphics2D::QueueBatch(unsigned verticesArg, unsigned indicesArg, Texture2D* texture, Shader* shader,
                            bool opaque)
{
    QueueOperation(verticesArg, indicesArg, texture, shader, opaque, false);
}

void Graphics2D::QueueSolidFill(unsigned vertices, unsigned indices)
{
    QueueOperation(vertices, indices, nullptr, nullptr, false, true);
}

// The operation's vertices and indices are already written at vertexCount and indexCount. This
// picks among three paths: hold a fill ahead in the underlay, hold textured drawing back, or add
// the operation to the batches. Only the batch path advances indexCount. The held paths keep a
// copy of the indices, since the next operation overwrites that index area.
void Graphics2D::QueueOperation(unsigned verticesArg, unsigned indicesArg, Texture2D* texture, Shader* shader,
                                bool opaque, bool solidFill)
{
    std::uint32_t vertices = verticesArg;
    std::uint32_t indices = indicesArg;
    // Outside clip-in-geometry mode, the clip itself becomes the batch's scissor.
    bool batchClip = clipEnabled;
    Rectangle<std::int32_t> batchRect = clip;
    if (clipInGeometry)
    {
        // In this mode every batch is scissored by the scissor, and the clip is cut into the
        // triangles.
        batchClip = true;
        batchRect = scissor;
        // Without room for the cut, the operation starts the buffers again; when even that
        // cannot be, its clip goes to the scissor as it would without this mode.
        if (clipEnabled && !CutToClip(vertices, indices) &&
            !(MoveToTheBuffersStart(vertices, indices) && CutToClip(vertices, indices)))
            batchRect = Intersection(clip, scissor);
    }
    // What held drawing is checked against; only drawing that may reorder needs it.
    const bool reordering =
        clipInGeometry && (!held.IsEmpty() || !underlay.IsEmpty() || solidFill || texture != nullptr);
    // An empty box is used when no reordering is live, so the checks below find nothing to touch.
    const Graphics2DPixelMask::Box box = reordering ? OperationBox(vertices) : Graphics2DPixelMask::Box{};
    // A fill held ahead adds only its vertices to the count; its indices are kept by the underlay
    // until ReleaseUnderlay.
    if (solidFill && FillsGoAhead() && underlay.Takes(box, batchRect) && !held.Touches(box))
    {
        // Drawn before what was queued since the first fill held, which none of its pixels reach.
        underlay.Hold(GetIndices() + indexCount, indices, batchRect, batches.size());
        vertexCount += vertices;
        return;
    }
    // In this mode untextured drawing without a shader of its own uses the shape shader.
    if (clipInGeometry && shader == nullptr && texture == nullptr && shaders[SHADER_SHAPE] != nullptr)
    {
        shader = shaders[SHADER_SHAPE];
    }
    else if (clipInGeometry && shader == nullptr && texture != nullptr && !opaque && held.Takes(texture, batchRect))
    {
        // Drawn after the untextured drawing that follows, unless that reaches its pixels.
        held.Hold(GetIndices() + indexCount, indices, box, texture, batchRect);
        underlay.Passed(box);
        vertexCount += vertices;
        return;
    }
    // Drawing that names the atlas batches with drawing that takes it by default.
    if (shader == nullptr && texture == defaultTexture)
        texture = nullptr;
    // Held drawing under the new pixels is drawn first; the operation's own indices are carried
    // past it.
    if (held.Touches(box))
        ReleaseHeld(indices);
    underlay.Passed(box);
    AddBatch(indices, batchClip, batchRect, texture, shader, opaque);
    vertexCount += vertices;
}

// A held fill is inserted at underlay.GetBatch(). When that equals batches.size(), extending the
// last batch would put the new indices before the fill although they came after it. For example,
// with three batches and GetBatch() 3, the new indices start a batch of their own.
void Graphics2D::AddBatch(std::uint32_t indices, bool batchClip, const Rectangle<std::int32_t>& batchRect,
                          Texture2D* texture, Shader* shader, bool opaque)
{
    // Fills held ahead go before the batch that was next when the first was held; a batch is
    // extended only when its indices end where the new ones start.
    if (!batches.empty() && (underlay.IsEmpty() || batches.size() > underlay.GetBatch()))
    {
        Batch& last = batches.back();
        // The last batch can end before indexCount when ReleaseUnderlay has placed indices after
        // it; then it cannot be extended.
        if (std::uint32_t(last.firstIndex + last.indexCount) == indexCount && last.clipEnabled == batchClip &&
            (!batchClip || last.clip == batchRect) && last.shader == shader && last.texture == texture &&
            last.opaque == opaque)
        {
            last.indexCount += static_cast<std::int32_t>(indices);
            indexCount += indices;
            return;
        }
    }
    batches.push_back({static_cast<std::int32_t>(indexCount), static_cast<std::int32_t>(indices), batchClip, batchRect,
                       texture, shader, opaque});
    indexCount += indices;
}

// The pending indices sit where the held and underlay indices must now go, so they are saved
// first. With 12 held and 6 pending indices, the held ones go to out[0..11] and the pending ones
// to out[12..17]. AddBatch then moves indexCount past the 12, so the caller's own AddBatch starts
// at the pending ones.
void Graphics2D::ReleaseHeld(std::uint32_t pending)
{
    std::uint16_t* out = reinterpret_cast<std::uint16_t*>(indexBuffer->Lock(1)) + indexCount;
    pendingIndices.assign(out, out + pending);
    indexBuffer->Unlock();
    // Fills held ahead must not pass what was held back: they go in first.
    if (!underlay.IsEmpty())
        ReleaseUnderlay();
    const std::vector<std::uint16_t>& heldIndices = held.GetIndices();
    const std::uint32_t count = static_cast<std::uint32_t>(heldIndices.size());
    // The pointer is taken again because ReleaseUnderlay has moved indexCount.
    out = reinterpret_cast<std::uint16_t*>(indexBuffer->Lock(1)) + indexCount;
    std::copy(heldIndices.begin(), heldIndices.end(), out);
    std::copy(pendingIndices.begin(), pendingIndices.end(), out + count);
    indexBuffer->Unlock();
    // The atlas is stored as no texture, so the batch can join others that use it by default.
    Texture2D* texture = held.GetTexture() == defaultTexture ? nullptr : held.GetTexture();
    const Rectangle<std::int32_t> heldScissor = held.GetScissor();
    held.Clear();
    // Only the atlas's glyphs and images are held without a shader of their own.
    AddBatch(count, true, heldScissor, texture, texture == nullptr ? shaders[SHADER_TEXT] : nullptr, false);
}

// Held drawing goes first; ReleaseHeld itself releases the underlay ahead of it when there is one.
void Graphics2D::ReleaseReordered()
{
    if (!held.IsEmpty())
        ReleaseHeld(0);
    if (!underlay.IsEmpty())
        ReleaseUnderlay();
}

// The fills' indices are written at the end of the buffer, but their batch is inserted at its
// saved position, so they are drawn in batch order ahead of later drawing. They form one opaque,
// flat-shaded batch under the underlay's scissor.
void Graphics2D::ReleaseUnderlay()
{
    const std::vector<std::uint16_t>& fills = underlay.GetIndices();
    const std::uint32_t count = static_cast<std::uint32_t>(fills.size());
    std::copy(fills.begin(), fills.end(), reinterpret_cast<std::uint16_t*>(indexBuffer->Lock(1)) + indexCount);
    indexBuffer->Unlock();
    const Batch batch{static_cast<std::int32_t>(indexCount), static_cast<std::int32_t>(count), true,
                      underlay.GetScissor(), nullptr, shaders[SHADER_FLAT], true};
    batches.insert(batches.begin() + static_cast<std::ptrdiff_t>(underlay.GetBatch()), batch);
    indexCount += count;
    underlay.Clear();
}

// The pixel box of the operation's vertices, which start at vertexCount; no vertices give an empty
// box.
Graphics2DPixelMask::Box Graphics2D::OperationBox(std::uint32_t vertices) const
{
    if (vertices == 0)
        return {0, 0, 0, 0};
    const Vertex* v = GetVertices() + vertexCount;
    float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
    for (std::uint32_t i = 1; i < vertices; ++i)
    {
        x0 = std::min(x0, v[i].x);
        y0 = std::min(y0, v[i].y);
        x1 = std::max(x1, v[i].x);
        y1 = std::max(y1, v[i].y);
    }
    return PixelBox(x0, y0, x1, y1);
}

// Corners round outward: x from 10.2 to 20.7 gives pixels 10 to 21. When the clip is on, the box
// is then cut to it.
Graphics2DPixelMask::Box Graphics2D::PixelBox(float x0, float y0, float x1, float y1) const
{
    // Every pixel centre a triangle covers lies inside its corners' box; the casts saturate far
    // outside the target, which the box is clamped to anyway.
    const auto toPixel = [](float value) {
        return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e9f, 1.0e9f))
                                    : (value > 0.0f ? 1000000000 : -1000000000);
    };
    Graphics2DPixelMask::Box box{toPixel(std::floor(x0)), toPixel(std::floor(y0)), toPixel(std::ceil(x1)),
                                 toPixel(std::ceil(y1))};
    if (clipEnabled)
    {
        box.x0 = std::max(box.x0, clip.x);
        box.y0 = std::max(box.y0, clip.y);
        box.x1 = std::min(box.x1, clip.x + clip.w);
        box.y1 = std::min(box.y1, clip.y + clip.h);
    }
    return box;
}

// Fills move ahead only in clip-in-geometry mode with both the flat and the shape shader present.
bool Graphics2D::FillsGoAhead() const
{
    return clipInGeometry && shaders[SHADER_FLAT] != nullptr && shaders[SHADER_SHAPE] != nullptr;
}

// Lets a caller ask, before writing a fill, whether QueueOperation would move it ahead under the
// current scissor.
bool Graphics2D::CanFillAhead(float x0, float y0, float x1, float y1) const
{
    if (!FillsGoAhead())
        return false;
    const Graphics2DPixelMask::Box box = PixelBox(x0, y0, x1, y1);
    return underlay.Takes(box, scissor) && !held.Touches(box);
}

// The buffers only grow, and queued data is flushed before a buffer is replaced. The capacities
// may still shrink, which only makes MakeRoom flush sooner.
void Graphics2D::SetCapacities(unsigned vertexCapacityArg, unsigned indexCapacityArg)
{
    const std::uint32_t vertices = ClampCapacity(logger, "Vertex", vertexCapacityArg, kLargestBufferVertices);
    const std::uint32_t indices = ClampCapacity(logger, "Index", indexCapacityArg, kLargestBufferIndices);
    if (vertices > bufferVertices || indices > bufferIndices)
    {
        Flush();
        if (vertices > bufferVertices)
        {
            delete vertexBuffer;
            bufferVertices = vertices;
            vertexBuffer = new VertexBuffer(static_cast<int>(bufferVertices), sizeof(Vertex), BufferUsage::DYNAMIC, 3);
            drawState.vertexBuffers[0] = vertexBuffer;
        }
        if (indices > bufferIndices)
        {
            delete indexBuffer;
            bufferIndices = indices;
            indexBuffer =
                new IndexBuffer(static_cast<int>(bufferIndices), sizeof(std::uint16_t), BufferUsage::DYNAMIC, 3);
            drawState.indexBuffer = indexBuffer;
        }
    }
    vertexCapacity = vertices;
    indexCapacity = indices;
}

// ---- Clips cut into the geometry ----

void Graphics2D::SetClipInGeometry(bool on)
{
    // Reordered drawing was checked under the old mode, so it is released before the mode changes,
    // and the scissor returns to the whole target.
    ReleaseReordered();
    clipInGeometry = on;
    scissor = target;
}

void Graphics2D::SetScissor(const Rectangle<std::int32_t>& rect)
{
    // Fills go ahead under one scissor. Held text keeps its own, and whatever is queued under
    // another is checked against it as any drawing is.
    if (!(rect == scissor) && !underlay.IsEmpty())
        ReleaseUnderlay();
    scissor = rect;
}

// a = {0, 0, 100, 100} and b = {50, 80, 100, 100} give {50, 80, 50, 20}; rectangles that do not
// overlap give a zero rectangle.
Rectangle<std::int32_t> Graphics2D::Intersection(const Rectangle<std::int32_t>& a, const Rectangle<std::int32_t>& b)
{
    const std::int32_t x = std::max(a.x, b.x);
    const std::int32_t y = std::max(a.y, b.y);
    const std::int32_t right = std::min(a.x + a.w, b.x + b.w);
    const std::int32_t bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= x || bottom <= y)
        return {0, 0, 0, 0};
    return {x, y, right - x, bottom - y};
}

namespace
{

// A corner of a triangle being cut: position, colour and texture coordinates as floats, so
// that the corners the cut makes interpolate them.
struct CutCorner
{
    // Colours are floats here so that new corners interpolate them, and ColorByte rounds them
    // back.
    float x, y, r, g, b, a, u, v, boxX, boxY, boxR, boxBand;
};

CutCorner ToCorner(const Graphics2D::Vertex& v)
{
    return {v.x, v.y, float(v.r), float(v.g), float(v.b), float(v.a), v.u, v.v, v.boxX, v.boxY, v.boxR, v.boxBand};
}

// The box is the same at every corner of a triangle: kept, not interpolated.
CutCorner Between(const CutCorner& p, const CutCorner& q, float t)
{
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
            p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
            p.boxX, p.boxY, p.boxR, p.boxBand};
}

// Rounds to the nearest byte and clamps to 0 to 255: 254.6 gives 255.
std::uint8_t ColorByte(float c)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 255.0f)));
}

// Keeps the part of the polygon on the inside of one edge: axis 0 cuts x, 1 cuts y; sign +1
// keeps coordinates at or above the limit, -1 at or below. The corner on the edge takes the
// limit exactly, so that the cut lies on the pixel boundary.
int CutPolygon(const CutCorner* in, int n, CutCorner* out, int axis, float limit, float sign)
{
    // Each corner inside is kept, and each edge that crosses the limit adds its crossing. For
    // limit 10 with sign +1, p.x = 5 and q.x = 15 give dp = −5 and dq = 5, so t = 0.5 and the new
    // corner lies at x = 10. One cut adds at most one corner, so four cuts leave a triangle at
    // most 7 corners, within the 9 the arrays hold.
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        const CutCorner& p = in[i];
        const CutCorner& q = in[(i + 1) % n];
        const float dp = sign * ((axis == 0 ? p.x : p.y) - limit);
        const float dq = sign * ((axis == 0 ? q.x : q.y) - limit);
        if (dp >= 0.0f)
            out[m++] = p;
        if ((dp >= 0.0f) != (dq >= 0.0f))
        {
            CutCorner c = Between(p, q, dp / (dp - dq));
            (axis == 0 ? c.x : c.y) = limit;
            out[m++] = c;
        }
    }
    return m;
}

}

// Copies the operation, flushes the earlier batches, and writes the operation again at the
// buffers' start with rebased indices. With vertexCount 900, index 905 becomes 5. The batches are
// not empty, so Flush passes its early return and resets the counts to zero, as LockVertices below
// needs.
bool Graphics2D::MoveToTheBuffersStart(std::uint32_t vertices, std::uint32_t indices)
{
    if (batches.empty())
        return false;
    const Vertex* v = GetVertices() + vertexCount;
    const std::uint16_t* index = GetIndices() + indexCount;
    // Only an operation whose indices address its own vertices can move.
    for (std::uint32_t i = 0; i < indices; ++i)
        if (index[i] < vertexCount || index[i] >= vertexCount + vertices)
            return false;
    movedVertices.assign(v, v + vertices);
    movedIndices.clear();
    for (std::uint32_t i = 0; i < indices; ++i)
        movedIndices.push_back(static_cast<std::uint16_t>(index[i] - vertexCount));
    Flush();
    std::copy(movedVertices.begin(), movedVertices.end(), LockVertices());
    std::copy(movedIndices.begin(), movedIndices.end(), LockIndices());
    UnlockBuffers();
    return true;
}

// Cuts the operation's triangles to the clip. New corners are appended after the operation's
// vertices, and its indices are rewritten in place. It returns false, leaving the counts
// unchanged, when the new corners or indices do not fit. Each vertex gets one bit per clip edge it
// lies beyond.
bool Graphics2D::CutToClip(std::uint32_t& vertices, std::uint32_t& indices)
{
    // Locked at the buffer's start, because indices address vertices absolutely.
    Vertex* v = reinterpret_cast<Vertex*>(vertexBuffer->Lock(1));
    std::uint16_t* index = reinterpret_cast<std::uint16_t*>(indexBuffer->Lock(1)) + indexCount;
    const float x0 = static_cast<float>(clip.x);
    const float y0 = static_cast<float>(clip.y);
    const float x1 = static_cast<float>(clip.x + clip.w);
    const float y1 = static_cast<float>(clip.y + clip.h);
    const auto outside = [&](const Vertex& p) {
        return (p.x < x0 ? 1 : 0) | (p.x > x1 ? 2 : 0) | (p.y < y0 ? 4 : 0) | (p.y > y1 ? 8 : 0);
    };
    // Most drawing lies wholly inside its clip: nothing to do then.
    bool inside = true;
    for (std::uint32_t i = 0; i < indices && inside; ++i)
        inside = outside(v[index[i]]) == 0;
    if (inside)
    {
        UnlockBuffers();
        return true;
    }
    cutIndices.clear();
    std::uint32_t next = vertexCount + vertices;
    bool room = true;
    for (std::uint32_t t = 0; t + 2 < indices && room; t += 3)
    {
        const int a = outside(v[index[t]]);
        const int b = outside(v[index[t + 1]]);
        const int c = outside(v[index[t + 2]]);
        // A triangle with no outside bits is kept as it is.
        if ((a | b | c) == 0)
        {
            cutIndices.insert(cutIndices.end(), index + t, index + t + 3);
            continue;
        }
        // A bit shared by all three corners puts the whole triangle beyond one edge, so it is
        // dropped.
        if ((a & b & c) != 0)
            continue;
        CutCorner one[9] = {ToCorner(v[index[t]]), ToCorner(v[index[t + 1]]), ToCorner(v[index[t + 2]])};
        CutCorner two[9];
        int n = CutPolygon(one, 3, two, 0, x0, 1.0f);
        n = CutPolygon(two, n, one, 0, x1, -1.0f);
        n = CutPolygon(one, n, two, 1, y0, 1.0f);
        n = CutPolygon(two, n, one, 1, y1, -1.0f);
        // Fewer than three corners leave nothing to draw.
        if (n < 3)
            continue;
        if (next + static_cast<std::uint32_t>(n) > bufferVertices)
        {
            room = false;
            break;
        }
        for (int k = 0; k < n; ++k)
        {
            const CutCorner& p = one[k];
            v[next + k] = {p.x, p.y, ColorByte(p.r), ColorByte(p.g), ColorByte(p.b), ColorByte(p.a), p.u, p.v,
                           p.boxX, p.boxY, p.boxR, p.boxBand};
        }
        // The cut polygon is split into a fan of n − 2 triangles: a pentagon gives three.
        for (int k = 1; k + 1 < n; ++k)
        {
            cutIndices.push_back(static_cast<std::uint16_t>(next));
            cutIndices.push_back(static_cast<std::uint16_t>(next + k));
            cutIndices.push_back(static_cast<std::uint16_t>(next + k + 1));
        }
        next += static_cast<std::uint32_t>(n);
    }
    // Held and underlay indices are counted, because their release writes them after indexCount
    // too.
    room = room &&
           indexCount + held.GetIndices().size() + underlay.GetIndices().size() + cutIndices.size() <= bufferIndices;
    if (room)
    {
        std::copy(cutIndices.begin(), cutIndices.end(), index);
        indices = static_cast<std::uint32_t>(cutIndices.size());
        // The corners the cut made count as this operation's vertices.
        vertices = next - vertexCount;
    }
    UnlockBuffers();
    return room;
}

// ---- Append protocol ----

void Graphics2D::MakeRoom(std::uint32_t vertices, std::uint32_t indices)
{
    if (vertexCount + vertices >= vertexCapacity ||
        indexCount + held.GetIndices().size() + underlay.GetIndices().size() + indices >= indexCapacity)
        Flush();
}

// Points at the first free vertex; the caller writes there, calls UnlockBuffers, then queues the
// operation.
Graphics2D::Vertex* Graphics2D::LockVertices()
{
    return reinterpret_cast<Vertex*>(vertexBuffer->Lock(1)) + vertexCount;
}

std::uint16_t* Graphics2D::LockIndices()
{
    return reinterpret_cast<std::uint16_t*>(indexBuffer->Lock(1)) + indexCount;
}

void Graphics2D::UnlockBuffers()
{
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
}

const Graphics2D::Vertex* Graphics2D::GetVertices() const
{
    return reinterpret_cast<const Vertex*>(vertexBuffer->GetData());
}

const std::uint16_t* Graphics2D::GetIndices() const
{
    return reinterpret_cast<const std::uint16_t*>(indexBuffer->GetData());
}

// Returns the largest count that fits in empty buffers. A vertex capacity of 1000 gives a vertex
// room of 999. With 2 base vertices and 4 per step, that allows (999 − 2) / 4 = 249 steps, so a
// count of 300 becomes 249 with a warning.
int Graphics2D::ClampCount(const char* operation, int count, std::uint32_t baseVertices, std::uint32_t verticesPerStep,
                           std::uint32_t baseIndices, std::uint32_t indicesPerStep) const
{
    // Room in empty buffers: below the capacities (a flush comes first at capacity), and never
    // beyond the buffers themselves whatever capacities were given.
    const std::uint32_t vertexRoom = std::min(std::max(vertexCapacity, 64u), bufferVertices) - 1;
    const std::uint32_t indexRoom = std::min(std::max(indexCapacity, 256u), bufferIndices) - 1;
    std::uint32_t limit = static_cast<std::uint32_t>(count);
    if (verticesPerStep > 0)
        limit = std::min(limit, (vertexRoom - std::min(vertexRoom, baseVertices)) / verticesPerStep);
    if (indicesPerStep > 0)
        limit = std::min(limit, (indexRoom - std::min(indexRoom, baseIndices)) / indicesPerStep);
    if (count <= static_cast<int>(limit))
        return count;
    LogWarning(logger, "%s: %d segments do not fit into the buffers; clamped to %u", std::string(operation), count,
               limit);
    return static_cast<int>(limit);
}

// The rectangle is moved by the translation and grown on every side. A fringe of 0.5 with outside
// 2 grows {10, 10, 5, 5} to {7.5, 7.5, 10, 10}. A clip or scissor with no area culls everything.
bool Graphics2D::IsCulled(const Rectangle<float>& rect, float outside) const
{
    // A fill's fringe shades pixels past its edge, which a scissor beside it must still get.
    const float grow = fringe + std::max(outside, 0.0f);
    const float x = rect.x + translation.x - grow;
    const float y = rect.y + translation.y - grow;
    const float w = rect.w + 2 * grow;
    const float h = rect.h + 2 * grow;
    const auto missed = [&](const Rectangle<std::int32_t>& k) {
        if (k.w <= 0 || k.h <= 0)
            return true;
        const float cx = static_cast<float>(k.x);
        const float cy = static_cast<float>(k.y);
        const float cw = static_cast<float>(k.w);
        const float ch = static_cast<float>(k.h);
        return x >= cx + cw || cx >= x + w || y >= cy + ch || cy >= y + h;
    };
    return (clipEnabled && missed(clip)) || (clipInGeometry && missed(scissor));
}

// For example, 1.0 gives 255, while 1.5 gives 383 & 0xFF, which is 127.
std::uint8_t Graphics2D::ToByte(float channel)
{
    // Wraps rather than clamps, like the integer conversion it stands for.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::roundf(255.0f * channel)) & 0xFF);
}

Graphics2D::Color8 Graphics2D::ToBytes(const ColorRGBA& color)
{
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

// Truncates: size 13 at scale 1.5 gives 19.
int Graphics2D::GetPixelSize(int size) const
{
    return static_cast<int>(static_cast<float>(size) * contentScale);
}

// ---- Clipping and translation ----

void Graphics2D::PushClipRectAbsolute(const Rectangle<std::int32_t>& rect)
{
    // The first push starts from the whole target and stacks nothing; the pop that matches it
    // turns the clip off.
    if (clipEnabled)
    {
        clipStack.push_back(clip);
    }
    else
    {
        clipEnabled = true;
        clip = target;
    }
    // A rectangle of negative size is empty: a scissor of it would be refused, and clip nothing.
    clip = Intersection(clip, rect);
}

// The translation is truncated toward zero before it moves the rectangle.
void Graphics2D::PushClipRect(const Rectangle<std::int32_t>& rect)
{
    Rectangle<std::int32_t> moved = rect;
    moved.x += static_cast<std::int32_t>(translation.x);
    moved.y += static_cast<std::int32_t>(translation.y);
    PushClipRectAbsolute(moved);
}

void Graphics2D::PopClipRect()
{
    // A pop without a push is ignored.
    if (!clipEnabled)
        return;
    if (clipStack.empty())
    {
        clipEnabled = false;
        clip = target;
        return;
    }
    clip = clipStack.back();
    clipStack.pop_back();
}

// Replaces the current clip and leaves the clip stack as it is.
void Graphics2D::SetClip(const ClipState& state)
{
    clipEnabled = state.enabled;
    clip = state.enabled ? state.rect : target;
}

void Graphics2D::PushTranslation()
{
    translationStack.push_back(translation);
}

void Graphics2D::PopTranslation()
{
    // A pop without a push is ignored.
    if (translationStack.empty())
        return;
    translation = translationStack.back();
    translationStack.pop_back();
}

void Graphics2D::Translate(const glm::vec2& delta)
{
    translation += delta;
}

// Translation comes before the conversion scale: point (10, 5), translation (2, 0) and scale 2
// give (24, 10).
glm::vec2 Graphics2D::TransformPoint(const glm::vec2& point) const
{
    return (point + translation) * conversionScale;
}

Rectangle<float> Graphics2D::TransformRect(const Rectangle<float>& rect) const
{
    return {(rect.x + translation.x) * conversionScale, (rect.y + translation.y) * conversionScale,
            rect.w * conversionScale, rect.h * conversionScale};
}

// ---- Font queries ----

bool Graphics2D::IsFontMonospace(int fontId) const
{
    const Graphics2DFont* font = resources->GetFont(fontId);
    return font != nullptr && font->monospace;
}

namespace
{

// Looks the metric up at pixel size and divides it back by the content scale: size 12 at scale 2
// reads 24-pixel metrics, so an ascender of 20 gives 10. A missing font or size gives 0.
template <typename Field>
float QueryMetric(Graphics2DResources* resources, float contentScale, int pixelSize, int fontId, Field field)
{
    Graphics2DFont* font = resources->GetFont(fontId);
    if (font == nullptr)
        return 0.0f;
    const Graphics2DFontSize* metrics = resources->GetSizeMetrics(font, pixelSize);
    if (metrics == nullptr)
        return 0.0f;
    return (1.0f / contentScale) * metrics->*field;
}

}

float Graphics2D::GetFontAscender(int size, int fontId) const
{
    return QueryMetric(resources, contentScale, GetPixelSize(size), fontId, &Graphics2DFontSize::ascender);
}

float Graphics2D::GetFontDescender(int size, int fontId) const
{
    return QueryMetric(resources, contentScale, GetPixelSize(size), fontId, &Graphics2DFontSize::descender);
}

float Graphics2D::GetFontLineGap(int size, int fontId) const
{
    return QueryMetric(resources, contentScale, GetPixelSize(size), fontId, &Graphics2DFontSize::lineGap);
}

float Graphics2D::GetFontLineHeight(int size, int fontId) const
{
    return QueryMetric(resources, contentScale, GetPixelSize(size), fontId, &Graphics2DFontSize::lineHeight);
}

bool Graphics2D::HasGlyph(unsigned codePoint, int fontId, bool alsoFallbacks) const
{
    // Code points above 0x10FFFF and surrogates are never glyphs.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    Graphics2DFont* font = resources->GetFont(fontId);
    if (font == nullptr)
        return false;
    if (resources->HasGlyph(font, codePoint))
        return true;
    if (!alsoFallbacks)
        return false;
    for (int fallbackId : fallbackFonts)
    {
        // The requested font was already asked.
        if (fallbackId == fontId)
            continue;
        Graphics2DFont* fallback = resources->GetFont(fallbackId);
        if (fallback != nullptr && resources->HasGlyph(fallback, codePoint))
            return true;
    }
    return false;
}

// Tries the font, then each fallback in order, and last the requested font's '?'. That final
// lookup's result is returned as it is.
const Graphics2DGlyph* Graphics2D::GetGlyph(Graphics2DFont* font, int pixelSize, unsigned codePoint) const
{
    if (const Graphics2DGlyph* glyph = resources->GetGlyph(font, pixelSize, codePoint))
        return glyph;
    for (int fallbackId : fallbackFonts)
    {
        Graphics2DFont* fallback = resources->GetFont(fallbackId);
        if (fallback == nullptr)
            continue;
        if (const Graphics2DGlyph* glyph = resources->GetGlyph(fallback, pixelSize, codePoint))
            return glyph;
    }
    return resources->GetGlyph(font, pixelSize, '?');
}

}
