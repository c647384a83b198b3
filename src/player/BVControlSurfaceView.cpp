/*
 * Shows the current document fitted into this view, optionally turned and filtered, with a small
 * toggle button over it. RenderDocument draws the document upright into a square offscreen
 * texture, redrawing only the rectangles the damage tracker reports, or instead settles on a frame
 * drawn straight into the window. DrawContent then uses what it left (directFrame, the texture,
 * textureOpaque) to draw either the texture as an oriented quad or the controls directly. Settings
 * are read at construction and again on matching config notifications; document changes and
 * resizes recompute the fit.
 */
#include "BVControlSurfaceView.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVControlSurfaceSettings.h"
#include "BVControlSurfaceToggleButton.h"
#include "BVDocument.h"
#include "BVRenderer.h"
#include "BVShaderLibrary.h"
#include "BVToggleEditorNotification.h"
#include "BVTouchHandler.h"
#include "z_Config.h"
#include "z_NotificationQueue.h"

#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"
#include "z_Log.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_PdrDisplay.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_RenderState.h"
#include "z_RenderTarget.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"

#include <Poco/Format.h>
#include <Poco/String.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{

// Side of the first square render texture; EnsureTextureSize only ever doubles from the current
// side, so sides stay this times a power of two.
constexpr int kInitialTextureSize = 2048;

// Indexed by the filter setting 0 to 3; entry 0 has no shader, and the constructor creates shaders
// only for 1 to 3.
const char* const kFilterShaderIds[4] = {nullptr, "Brev.Internal.Shader.Fragment.Image.Invert",
                                         "Brev.Internal.Shader.Fragment.Image.Grayscale",
                                         "Brev.Internal.Shader.Fragment.Image.HighContrast"};

bool IsPaddingKey(const std::string& key)
{
    return key == "controlsurface.padding.top" || key == "controlsurface.padding.bottom" ||
           key == "controlsurface.padding.left" || key == "controlsurface.padding.right";
}

// Floats of magnitude 2^23 and more have no fraction left to round away.
float Floor(float value)
{
    // 2^23 is 8388608; NaN fails the test and goes through std::floor, and infinities come back as
    // they are.
    return std::fabs(value) >= 8388608.0f ? value : std::floor(value);
}

float Ceil(float value)
{
    return std::fabs(value) >= 8388608.0f ? value : std::ceil(value);
}

// Rejects zero, negatives, NaN and infinities, so every divisor taken through it is finite and
// above zero.
bool Positive(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// The root's frame size; false for a size nothing can be fitted to.
bool DocumentSize(const BVDocument* document, float& dw, float& dh)
{
    // A missing document or root returns false and leaves dw and dh as the caller set them.
    if (!document || !document->root)
        return false;
    const z::Rectangle<float> frame = document->root->GetFrame();
    dw = frame.w;
    dh = frame.h;
    return Positive(dw) && Positive(dh);
}

// A clear of the colour buffer to the document's colour, under a scissor the caller places.
z::ClearState DocumentClear(const z::ColorRGBA& color)
{
    z::ClearState clear;
    clear.buffers = z::ClearState::COLOR;
    clear.color[0] = color.r;
    clear.color[1] = color.g;
    clear.color[2] = color.b;
    clear.color[3] = color.a;
    clear.scissor.enabled = true;
    return clear;
}

// Puts back what RenderDocument changed on the context and the 2D drawing, also when drawing
// throws.
class DocumentRenderScope
{
public:
    // Records the 2D viewport, content scale, buffer capacities and context viewport before
    // RenderDocument changes them; it must be built right after that method's PushRenderTarget,
    // since its destructor pops one target.
    DocumentRenderScope(z::RenderContext& context, z::Graphics2D& graphics)
        : context(context), graphics(graphics), graphicsViewport(graphics.GetViewport()),
          contentScale(graphics.GetContentScale()), contextViewport(context.viewport),
          vertexCapacity(graphics.GetVertexCapacity()), indexCapacity(graphics.GetIndexCapacity())
    {
    }

    ~DocumentRenderScope()
    {
        // Flushes first, so the texture's pending geometry is drawn while its viewport, clip mode
        // and capacities still hold.
        graphics.Flush();
        graphics.SetClipInGeometry(false);
        graphics.SetCapacities(vertexCapacity, indexCapacity);
        graphics.SetViewport(graphicsViewport);
        graphics.SetContentScale(contentScale);
        context.viewport = contextViewport;
        context.PopRenderTarget();
    }

    DocumentRenderScope(const DocumentRenderScope&) = delete;
    DocumentRenderScope& operator=(const DocumentRenderScope&) = delete;

private:
    z::RenderContext& context;
    z::Graphics2D& graphics;
    z::Rectangle<std::int32_t> graphicsViewport;
    float contentScale;
    z::RenderContext::Viewport contextViewport;
    unsigned vertexCapacity;
    unsigned indexCapacity;
};

}

// Order matters: the shader library is loaded before the filter shaders are created from it, and
// toggleButton exists before ReadPadding, ReadTapCount and ReadButtonAlignment, which all go
// through it.
BVControlSurfaceView::BVControlSurfaceView() : logger(z::GetLogger("bv.ControlSurfaceView"))
{
    z::LogDebug(logger, "CONSTRUCT");
    renderer = BVRenderer::GetInstance();
    touchHandler = BVTouchHandler::GetInstance();

    z::Resources* resources = z::Resources::GetInstance();
    resources->LoadShaderLibraryFromMemory(BVApplicationShaderLibrary, BVApplicationShaderLibrarySize);
    for (int i = 1; i < 4; ++i)
        filterShaders[i] = resources->CreateShader(kFilterShaderIds[i]);

    ReadFilter();
    SetFlag(z::GUIViewFlag::POINTER, true);
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);

    ReadOrientation();

    toggleButton = new BVControlSurfaceToggleButton();
    ReadPadding();
    SetLayout(new z::GUILayoutStack());
    ReadTapCount();
    toggleButton->SetSize(28.0f, 28.0f);
    toggleButton->SetFlag(z::GUIViewFlag::ROUNDED, true);
    toggleButton->SetFlag(z::GUIViewFlag::GLOSS, false);
    const z::ColorRGBA clear(0.0f, 0.0f, 0.0f, 0.0f);
    const z::ColorRGBA grey(0.5f, 0.5f, 0.5f, 1.0f);
    toggleButton->backgroundOff = clear;
    toggleButton->backgroundOn = clear;
    toggleButton->foregroundColor = grey;
    toggleButton->foregroundOn = grey;
    toggleButton->label->SetText("\xE2\x80\xA2");
    toggleButton->label->SetFontSize(28);
    toggleButton->label->insets = z::GUIMargins{0.0f, 0.0f, 0.0f, 2.0f};
    toggleButton->label->textShadow = true;
    toggleButton->UpdateColors();
    ReadButtonAlignment();
    toggleButton->pressedEvent.AddHandler(
        z::EventHandler<BVControlSurfaceView, bool>(this, &BVControlSurfaceView::OnToggleButton));
    AddView(toggleButton);
    toggleButton->release();

    char id[32];
    // Names this view's texture resource after its address, so views alive at the same time never
    // share one; EnsureTextureSize recreates the texture under the same name.
    std::snprintf(id, sizeof(id), "%016" PRIXPTR ".tmp", reinterpret_cast<std::uintptr_t>(this));
    textureId = id;
    // Created before the first RenderDocument, with textureCurrent false, so the first picture is
    // drawn in full.
    CreateRenderTexture(kInitialTextureSize);
    renderTarget = new z::RenderTarget();

    // Called once directly, so the view takes the current document and its size handler before it
    // listens for later changes.
    OnDocumentChanged(nullptr, z::VoidEventArg());
    BVAppServices::Get().GetDocumentChangedEvent().AddHandler(
        z::EventHandler<BVControlSurfaceView, z::VoidEventArg>(this, &BVControlSurfaceView::OnDocumentChanged));
    notificationQueue = &BVAppServices::Get().GetNotificationQueue();
    notificationQueue->AddHandler(z::NotificationHandler<BVControlSurfaceView, z::ConfigNotification>(
        this, &BVControlSurfaceView::OnConfigNotification));
}

// Undoes the constructor's and OnDocumentChanged's subscriptions and drops the player-view
// registration only where it still names this view, then frees the texture, render target and
// filter shaders.
BVControlSurfaceView::~BVControlSurfaceView()
{
    z::LogDebug(logger, "DESTRUCT");
    BVAppServices::Get().GetDocumentChangedEvent().RemoveHandler(
        z::EventHandler<BVControlSurfaceView, z::VoidEventArg>(this, &BVControlSurfaceView::OnDocumentChanged));
    notificationQueue->RemoveHandler(z::NotificationHandler<BVControlSurfaceView, z::ConfigNotification>(
        this, &BVControlSurfaceView::OnConfigNotification));
    if (BVDocument* shown = document.Get())
        shown->sizeEvent.RemoveHandler(
            z::EventHandler<BVControlSurfaceView, z::VoidEventArg>(this, &BVControlSurfaceView::OnDocumentResized));
    if (BVAppServices::Get().GetPlayerView() == this)
        BVAppServices::Get().SetPlayerView(nullptr);
    delete renderTexture;
    delete renderTarget;
    for (z::Shader* shader : filterShaders)
        delete shader;
    pointers.clear();
    pointerAssignTimes.clear();
    pointerOwners.clear();
    controlPointers.clear();
    document.Set(nullptr);
}

// ---- Settings ----

void BVControlSurfaceView::ReadPadding()
{
    z::Config& config = BVAppServices::Get().GetConfig();
    const float top = float(config.Get<int>("controlsurface.padding.top", 0));
    const float bottom = float(config.Get<int>("controlsurface.padding.bottom", 0));
    const float left = float(config.Get<int>("controlsurface.padding.left", 0));
    const float right = float(config.Get<int>("controlsurface.padding.right", 0));
    SetMargins(z::GUIMargins{top, bottom, left, right});
    // The button sits at the edge of the view's parent, inside the padding.
    toggleButton->SetMargins(z::GUIMargins{-top, -bottom, -left, -right});
}

void BVControlSurfaceView::ReadButtonAlignment()
{
    z::Config& config = BVAppServices::Get().GetConfig();
    // Missing keys give empty texts, which parse to 0 (inherit) on either axis.
    const std::string h = config.Get<std::string>("controlsurface.button.position.h", std::string());
    const std::string v = config.Get<std::string>("controlsurface.button.position.v", std::string());
    toggleButton->SetAlignment(z::GUIAlignment{ParseAlignH(h), ParseAlignV(v)});
}

void BVControlSurfaceView::ReadOrientation()
{
    z::Config& config = BVAppServices::Get().GetConfig();
    // With auto on, orientation keeps its last value here: RenderDocument chooses it anew each
    // frame.
    orientationAuto = config.Get<bool>("controlsurface.orientation.auto", false);
    if (!orientationAuto)
        orientation = ParseOrientation(config.Get<std::string>("controlsurface.orientation", std::string()));
}

void BVControlSurfaceView::ReadFilter()
{
    // Clamped to 0..3, so it always indexes kFilterShaderIds and filterShaders.
    filter = std::clamp(BVAppServices::Get().GetConfig().Get<int>("controlsurface.filter", 0), 0, 3);
}

void BVControlSurfaceView::ReadTapCount()
{
    // A missing key gives 0, which SetTapCount raises to 1.
    toggleButton->SetTapCount(BVAppServices::Get().GetConfig().Get<int>("controlsurface.button.tap", 0));
}

// Rereads only the group the changed key belongs to; any other key is ignored.
void BVControlSurfaceView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    if (IsPaddingKey(key))
        ReadPadding();
    else if (key == "controlsurface.button.position.h" || key == "controlsurface.button.position.v")
        ReadButtonAlignment();
    else if (key == "controlsurface.button.tap")
        ReadTapCount();
    else if (key == "controlsurface.orientation" || key == "controlsurface.orientation.auto")
        ReadOrientation();
    else if (key == "controlsurface.filter")
        ReadFilter();
}

// ---- Document ----

bool BVControlSurfaceView::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // One handler value serves both the removal from the old document and the addition to the new
    // one.
    const z::EventHandler<BVControlSurfaceView, z::VoidEventArg> resized(this,
                                                                        &BVControlSurfaceView::OnDocumentResized);
    BVDocument* next = BVAppServices::Get().GetDocument().get();
    if (BVDocument* shown = document.Get())
    {
        // Removed even when the same document is set again, so the re-addition below never leaves
        // it subscribed twice; pointers are reset only when the document really changes.
        shown->sizeEvent.RemoveHandler(resized);
        // Pointers of the old document end here: none of its controls hears of them later.
        if (shown != next)
            ResetPointers();
    }
    // A null next leaves no document shown, and ComputeFit then keeps the last fit.
    document.Set(next);
    if (next)
        next->sizeEvent.AddHandler(resized);
    ComputeFit();
    return false;
}

bool BVControlSurfaceView::OnDocumentResized(const void*, const z::VoidEventArg&)
{
    ComputeFit();
    return false;
}

// Only an event carrying false enqueues the request; the handler returns true either way.
bool BVControlSurfaceView::OnToggleButton(const void*, const bool& pressed)
{
    if (!pressed)
        notificationQueue->Enqueue(new BVToggleEditorNotification());
    return true;
}

void BVControlSurfaceView::OnScroll(float, float, float, float)
{
}

void BVControlSurfaceView::OnLayout()
{
    ComputeFit();
}

// ---- Fit ----

void BVControlSurfaceView::ComputeFit()
{
    float dw = 0.0f;
    float dh = 0.0f;
    if (!DocumentSize(document.Get(), dw, dh) || !Positive(frame.w) || !Positive(frame.h))
        return;
    // Invalid sizes returned above leave fit as it was. Otherwise the scale fits both sides, and
    // the offsets centre the scaled document, floored: an 800x600 frame and a 400x400 document
    // give scale min(2, 1.5) = 1.5, offsetX floor(200 / 2) = 100 and offsetY 0. Orientation is
    // ignored here; RenderDocument and DrawContent replace fit with their own.
    fit.scale = std::min(frame.w / dw, frame.h / dh);
    fit.offsetY = Floor((frame.h - dh * fit.scale) * 0.5f);
    fit.offsetX = Floor((frame.w - dw * fit.scale) * 0.5f);
}

// For orientations 1 and 3 the document's sides swap before fitting; extents are rounded up and
// offsets floored, in view units. A 1000x500 view and a 400x800 document at orientation 1 give h =
// 800, v = 400, scale = min(500/400, 1000/800) = 1.25, extentH 1000, extentV 500 and offsets 0.
// Any size that is not positive returns scale 0, which callers test.
BVControlSurfaceView::Fit BVControlSurfaceView::ComputeOrientedFit(float vw, float vh, float dw, float dh,
                                                                   int orientation)
{
    Fit result;
    if (!Positive(vw) || !Positive(vh) || !Positive(dw) || !Positive(dh))
    {
        result.scale = 0.0f;
        return result;
    }
    const bool across = orientation == 1 || orientation == 3;
    const float h = across ? dh : dw;
    const float v = across ? dw : dh;
    result.scale = std::min(vh / v, vw / h);
    result.extentV = Ceil(v * result.scale);
    result.extentH = Ceil(h * result.scale);
    result.offsetY = Floor((vh - result.extentV) * 0.5f);
    result.offsetX = Floor((vw - result.extentH) * 0.5f);
    return result;
}

// Texture coordinates for the quad's corners, in the TL, TR, BL, BR order that orientation 0
// returns unchanged; 1 and 3 turn the picture a quarter turn either way, 2 a half turn. u and v
// are the used fractions of the texture; where rows run up (flipV), the document's top row is at v
// = 1 and its bottom at 1 - v.
std::array<glm::vec2, 4> BVControlSurfaceView::QuadCorners(int orientation, float u, float v, bool flipV)
{
    const float top = flipV ? 1.0f : 0.0f;
    const float bottom = flipV ? 1.0f - v : v;
    const glm::vec2 TL(0.0f, top), TR(u, top), BL(0.0f, bottom), BR(u, bottom);
    switch (orientation)
    {
    case 1: return {BL, TL, BR, TR};
    case 2: return {BR, BL, TR, TL};
    case 3: return {TR, BR, TL, BL};
    default: return {TL, TR, BL, BR};
    }
}

// ---- Drawing ----

void BVControlSurfaceView::CreateRenderTexture(int size)
{
    // Makes a square RGBA8 texture of the given side under textureId and marks it transparent and
    // stale, so the next RenderDocument redraws all of it; the render target takes it there,
    // because the colour attachment is set again on each render.
    z::Resources* resources = z::Resources::GetInstance();
    resources->CreateTextureResource(textureId, 0, z::TextureFormat::RGBA8, size, size, 4, 1, false, 0);
    renderTexture = resources->GetTexture2D(textureId);
    textureSize = size;
    textureOpaque = false;
    textureCurrent = false;
}

// Grows only, doubling until both sides fit: 2048 with 3000x1800 needed becomes 4096. The old
// texture is deleted and its resource released before a new one is made under the same id.
void BVControlSurfaceView::EnsureTextureSize(float pixelW, float pixelH)
{
    if (float(textureSize) >= pixelW && float(textureSize) >= pixelH)
        return;
    const float needed = std::max(pixelW, pixelH);
    int size = textureSize;
    while (float(size) < needed)
        size *= 2;
    z::LogDebug(logger, "Extending render texture size to: %?d", size);
    delete renderTexture;
    renderTexture = nullptr;
    z::Resources::GetInstance()->ReleaseResource(textureId);
    CreateRenderTexture(size);
}

void BVControlSurfaceView::RenderDocument(z::RenderContext& context, z::Graphics2D& graphics)
{
    BVDocument* shown = document.Get();
    float dw = 0.0f;
    float dh = 0.0f;
    if (!DocumentSize(shown, dw, dh) || !Positive(frame.w) || !Positive(frame.h))
        return;
    const float vw = frame.w;
    const float vh = frame.h;
    float fitScale = 0.0f;
    // Auto keeps upright unless a quarter turn fits strictly larger: a 1000x500 view and a 400x800
    // document give rotated min(1.25, 1.25) = 1.25 against upright min(2.5, 0.625) = 0.625, so
    // WEST at 1.25.
    if (orientationAuto)
    {
        const float rotated = std::min(vw / dh, vh / dw);
        const float upright = std::min(vw / dw, vh / dh);
        orientation = rotated <= upright ? z::Orientation::NORTH : z::Orientation::WEST;
        fitScale = rotated <= upright ? upright : rotated;
    }
    else if (orientation == 1 || orientation == 3)
        fitScale = std::min(vw / dh, vh / dw);
    else
        fitScale = std::min(vw / dw, vh / dh);
    // Device pixels per document unit: the fit times the display's content scale.
    const float pixelScale = graphics.GetContentScale() * fitScale;
    if (!Positive(pixelScale))
        return;
    // fit holds this pixel scale only until DrawContent replaces it with the oriented fit in view
    // units.
    fit.scale = pixelScale;
    const bool across = orientation == 1 || orientation == 3;
    // The picture's size as the window shows it, with sides swapped for quarter turns; the texture
    // holds it upright, but the larger side decides both the device limit check and the texture's
    // growth.
    const float pixelW = Ceil(pixelScale * (across ? dh : dw));
    const float pixelH = Ceil(pixelScale * (across ? dw : dh));
    // A surface the device cannot hold in one texture is not drawn at all rather than cut.
    const int maxSize = context.capabilities.MAX_TEXTURE_SIZE;
    // A limit of 0 or less is treated as no limit; the error is logged once, until a size fits
    // again and clears the flag.
    if (maxSize > 0 && std::max(pixelW, pixelH) > float(maxSize))
    {
        if (!oversizeReported)
            z::LogError(logger, "Cannot show the document at %.0fx%.0f pixels: the device draws at most %d.",
                        double(pixelW), double(pixelH), maxSize);
        oversizeReported = true;
        return;
    }
    oversizeReported = false;
    EnsureTextureSize(pixelW, pixelH);

    // The background is the root's "color" property where it resolves and reads as a colour, and
    // transparent otherwise.
    z::ColorRGBA color(0.0f, 0.0f, 0.0f, 0.0f);
    BVControl* owner = nullptr;
    std::string key;
    int component = -1;
    if (shown->root->ResolvePropertyPath("color", owner, key, component) && owner)
    {
        auto& properties = owner->GetProperties();
        const auto it = properties.find(key);
        if (it != properties.end() && !it->second.GetColor(color, -1))
            color = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The texture keeps the last picture: what did not change is not drawn again.
    BVDamageTracker::Damage changed = damage.Compare(*shown->root, pixelScale, textureSize);
    // Changed properties also invalidate the layer of still parts that DrawDirect draws under the
    // moving ones.
    if (damage.PropertiesChanged())
        underLayer.Invalidate();
    // Damage over half the surface costs more in passes than one whole redraw, which may also
    // go straight into the window and save the copy.
    if (changed == BVDamageTracker::Damage::PARTIAL && 2.0 * damage.GetArea() >= double(pixelW) * double(pixelH))
        changed = BVDamageTracker::Damage::FULL;
    // For example, a 1000x800 surface with 400000 damaged pixels is redrawn whole. A full redraw
    // goes straight into the window where CanDrawDirect allows; nothing is drawn here then, the
    // texture is marked behind, and the scale and colour are kept for DrawDirect.
    directFrame = changed == BVDamageTracker::Damage::FULL && CanDrawDirect(graphics, color, dw, dh);
    if (directFrame)
    {
        textureCurrent = false;
        directScale = pixelScale;
        directColor = color;
        return;
    }
    // After a frame drawn straight into the window the texture is behind.
    if (!textureCurrent)
        changed = BVDamageTracker::Damage::FULL;
    // A stale texture was forced to a full redraw above, so NONE here means the last picture still
    // holds.
    if (changed == BVDamageTracker::Damage::NONE)
        return;
    z::ClearState clear = DocumentClear(color);

    // Geometry already queued for the window is drawn before the target changes, so none of it
    // lands in the texture.
    graphics.Flush();
    renderTarget->SetColorAttachment(0, renderTexture, true);
    context.PushRenderTarget(renderTarget);
    DocumentRenderScope restore(context, graphics);
    // The whole texture is the viewport; content scale is 1 because pixelScale already includes
    // the display's.
    context.viewport = z::RenderContext::Viewport{0, 0, textureSize, textureSize};
    graphics.Reset();
    graphics.SetViewport(z::Rectangle<std::int32_t>(0, 0, textureSize, textureSize));
    graphics.SetContentScale(1.0f);
    // A surface is many small clipped controls: their clips go into the geometry and the
    // buffers take as much as 16-bit indices reach, so that a frame is a few draw calls.
    graphics.SetCapacities(z::Graphics2D::kLargestBufferVertices, z::Graphics2D::kLargestBufferIndices);
    graphics.SetClipInGeometry(true);
    if (changed == BVDamageTracker::Damage::FULL)
    {
        // The document's area and a texel around it, which filtered sampling at its edge reads:
        // the rest of the texture is never shown, and clearing it costs a software rasterizer
        // every tile of it.
        clear.scissor.x = 0;
        clear.scissor.y = 0;
        // The texture holds the document upright, whatever way the window shows it.
        clear.scissor.width = std::min(textureSize, int(Ceil(pixelScale * dw)) + 1);
        // Each side gains one texel and is capped at the texture's side: pixelScale 1.5 and a side
        // of 401 give ceil(601.5) + 1 = 603.
        clear.scissor.height = std::min(textureSize, int(Ceil(pixelScale * dh)) + 1);
        context.Clear(clear);
        // Drawing blends its alpha onto the cleared one and never lowers it.
        textureOpaque = color.a >= 1.0f;
        // From here the texture holds the whole current picture, until a direct frame or a new
        // texture leaves it behind again.
        textureCurrent = true;
        DrawInGroups(graphics, shown->root->GetChildren(), glm::vec2(0.0f, 0.0f), pixelScale);
        return;
    }
    // Each damaged rectangle: cleared, then every control that reaches into it drawn again in
    // tree order under its scissor (cut geometry would round colours differently from a full
    // redraw), so that it holds what a full redraw would.
    for (const z::Rectangle<std::int32_t>& rect : damage.GetRectangles())
    {
        clear.scissor.x = rect.x;
        clear.scissor.y = rect.y;
        clear.scissor.width = rect.w;
        clear.scissor.height = rect.h;
        context.Clear(clear);
        graphics.SetScissor(rect);
        renderer->DrawControls(damage.ControlsIn(rect), graphics, glm::vec2(0.0f, 0.0f), z::Rectangle<float>(),
                               pixelScale);
        // Flushed per rectangle, so its geometry is drawn under its own scissor before the next
        // rectangle sets another.
        graphics.Flush();
    }
}

void BVControlSurfaceView::DrawContent(z::Graphics2D& graphics)
{
    float dw = 0.0f;
    float dh = 0.0f;
    if (!DocumentSize(document.Get(), dw, dh) || !renderTexture)
        return;
    // The fit in view units for the orientation RenderDocument last left; it is kept as fit.
    const Fit oriented = ComputeOrientedFit(frame.w, frame.h, dw, dh, orientation);
    if (!Positive(oriented.scale))
        return;
    fit = oriented;
    // A direct frame draws the controls now instead of the stale texture.
    if (directFrame)
    {
        DrawDirect(graphics, oriented);
        return;
    }
    const float n = float(textureSize);
    const float c = graphics.GetContentScale();
    const bool across = orientation == 1 || orientation == 3;
    // u and v are the fractions of the texture the upright picture covers, in device pixels over
    // the texture's side, with the on-screen extents swapped back for quarter turns. With extentH
    // 1000, extentV 500, content scale 2, a 4096 texture and orientation 1, u = 1000/4096 and v =
    // 2000/4096: the 1000x2000 picture RenderDocument drew for a 400x800 document at pixel scale
    // 2.5.
    const float u = c * (across ? oriented.extentV : oriented.extentH) / n;
    const float v = c * (across ? oriented.extentH : oriented.extentV) / n;
    const std::array<glm::vec2, 4> corners = QuadCorners(orientation, u, v, TextureRowsRunUp());
    // A software rasterizer samples nearest in a fraction of a filtered lookup's time.
    const glm::vec2 origin =
        c * (graphics.GetTranslation() + glm::vec2(frame.x + oriented.offsetX, frame.y + oriented.offsetY));
    // Nearest sampling where the quad's origin and size both land on whole device pixels, linear
    // otherwise; set on the texture each time, because the position can change.
    const std::int32_t sampling = TexelsOnPixelCentres(origin, c * glm::vec2(oriented.extentH, oriented.extentV))
                                      ? z::TextureSampling::kNearest
                                      : z::TextureSampling::kLinear;
    renderTexture->sampling.minFilter = sampling;
    renderTexture->sampling.magFilter = sampling;
    graphics.PushTranslation();
    graphics.Translate(glm::vec2(frame.x, frame.y));
    // Drawn at the oriented offset in frame-local units, untinted, through the chosen filter's
    // shader, and marked opaque only where the cleared background was opaque.
    graphics.DrawImageCorners(
        z::Rectangle<float>(oriented.offsetX, oriented.offsetY, oriented.extentH, oriented.extentV),
        z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), renderTexture, corners[0], corners[1], corners[2], corners[3],
        filterShaders[std::size_t(filter)], textureOpaque);
    graphics.PopTranslation();
}

bool BVControlSurfaceView::CanDrawDirect(const z::Graphics2D& graphics, const z::ColorRGBA& color, float dw,
                                         float dh) const
{
    // Rotation and filters go through the texture; a translucent document blends the texture
    // over the window, which drawing straight onto it would not show.
    if (!drawDirect || orientation != z::Orientation::NORTH || filter != 0 || !(color.a >= 1.0f) ||
        graphics.GetContentScale() != 1.0f)
        return false;
    // The same fit DrawContent uses, so the check is made on the position that will be drawn.
    const Fit oriented = ComputeOrientedFit(frame.w, frame.h, dw, dh, orientation);
    if (!Positive(oriented.scale))
        return false;
    const glm::vec2 origin = ConvertToRoot({frame.x + oriented.offsetX, frame.y + oriented.offsetY});
    // Where the texture's texels fall between pixels it is filtered, which direct drawing
    // would not show.
    return TexelsOnPixelCentres(origin, glm::vec2(oriented.extentH, oriented.extentV));
}

// Puts back what DrawDirect changed on the 2D drawing, also when drawing throws.
class BVControlSurfaceView::DirectDrawScope
{
public:
    // Saves the clip that DrawDirect replaces and the buffer capacities it raises; the destructor
    // flushes under the direct settings before putting them back.
    explicit DirectDrawScope(z::Graphics2D& graphics)
        : graphics(graphics), clip(graphics.GetClip()), vertexCapacity(graphics.GetVertexCapacity()),
          indexCapacity(graphics.GetIndexCapacity())
    {
    }

    ~DirectDrawScope()
    {
        graphics.Flush();
        graphics.SetClipInGeometry(false);
        graphics.SetCapacities(vertexCapacity, indexCapacity);
        graphics.SetClip(clip);
    }

    DirectDrawScope(const DirectDrawScope&) = delete;
    DirectDrawScope& operator=(const DirectDrawScope&) = delete;

    const z::Graphics2D::ClipState& GetSavedClip() const { return clip; }

private:
    z::Graphics2D& graphics;
    z::Graphics2D::ClipState clip;
    unsigned vertexCapacity;
    unsigned indexCapacity;
};

void BVControlSurfaceView::DrawDirect(z::Graphics2D& graphics, const Fit& oriented)
{
    BVDocument* shown = document.Get();
    if (!shown || !shown->root)
        return;
    const glm::vec2 offset(frame.x + oriented.offsetX, frame.y + oriented.offsetY);
    const glm::vec2 origin = graphics.GetTranslation() + offset;
    // The surface's rectangle in window pixels, with each value truncated toward zero.
    z::Rectangle<std::int32_t> area(std::int32_t(origin.x), std::int32_t(origin.y), std::int32_t(oriented.extentH),
                                    std::int32_t(oriented.extentV));
    // The surface changes every frame it is drawn this way: recording it for comparison would
    // only cost a copy.
    graphics.Flush();
    graphics.DrawWindowFrameNow();
    DirectDrawScope restore(graphics);
    // The window's clip goes to the scissor: cut into the geometry it would round the
    // colours at the surface's edge differently from the texture.
    if (restore.GetSavedClip().enabled)
        area = z::Graphics2D::Intersection(area, restore.GetSavedClip().rect);
    graphics.SetClip(z::Graphics2D::ClipState());
    // Nothing of the surface lies inside the window's clip; the scope still puts the clip back.
    if (area.w <= 0 || area.h <= 0)
        return;
    z::ClearState clear = DocumentClear(directColor);
    clear.scissor.x = area.x;
    clear.scissor.y = area.y;
    clear.scissor.width = area.w;
    clear.scissor.height = area.h;
    graphics.SetCapacities(z::Graphics2D::kLargestBufferVertices, z::Graphics2D::kLargestBufferIndices);
    graphics.SetClipInGeometry(true);
    graphics.SetScissor(area);
    const BVRenderer::ControlList& children = shown->root->GetChildren();
    // With still parts kept, DrawUnder receives the clear and draws the layer of still parts;
    // where it reports split controls, only their moving parts are drawn over it, each with its
    // split kind and still areas, and the clear below is skipped. Otherwise the area is cleared
    // and every control is drawn whole.
    if (keepStillParts && !children.empty())
    {
        const BVUnderLayer::Moving moving =
            underLayer.DrawUnder(graphics, *renderer, *shown->root, offset, clear, directScale, TextureRowsRunUp());
        if (!moving.split.empty())
        {
            DrawInGroups(graphics, children, offset, directScale, BVRenderer::Parts::MOVING, moving.split,
                         moving.areas);
            return;
        }
    }
    graphics.Clear(clear);
    DrawInGroups(graphics, children, offset, directScale);
}

void BVControlSurfaceView::DrawInGroups(z::Graphics2D& graphics, const BVRenderer::ControlList& controls,
                                        const glm::vec2& offset, float scale, BVRenderer::Parts pass,
                                        std::span<const BVRenderer::Split> split,
                                        std::span<const BVRenderer::StillAreas> areas)
{
    // Controls go in contiguous groups of equal size, the last one shorter: 10 controls in 4
    // groups take ceil(10 / 4) = 3 each, starting at 0, 3, 6 and 9, with the last holding 1.
    const std::size_t groups = DrawGroupCount(controls.size());
    const std::size_t size = (controls.size() + groups - 1) / groups;
    for (std::size_t at = 0; at < controls.size(); at += size)
    {
        graphics.Submit();
        const std::size_t count = std::min(size, controls.size() - at);
        // Cuts the same range out of split or areas, shortened or empty where they hold fewer
        // entries than there are controls: 5 entries with at 3 and count 3 give entries 3 and 4.
        const auto part = [at, count](auto all) {
            const std::size_t from = std::min(at, all.size());
            return all.subspan(from, std::min(count, all.size() - from));
        };
        renderer->DrawControls(std::span(controls).subspan(at, count), graphics, offset, z::Rectangle<float>(), scale,
                               pass, part(split), part(areas));
    }
}

// At least kDrawGroups groups, and enough that none holds more than kControlsPerGroup controls,
// since ceil(n / ceil(n / k)) never exceeds k.
std::size_t BVControlSurfaceView::DrawGroupCount(std::size_t controls)
{
    return std::max(kDrawGroups, (controls + kControlsPerGroup - 1) / kControlsPerGroup);
}

bool BVControlSurfaceView::TextureRowsRunUp()
{
    const std::string backEnd = BVAppServices::Get().GetRendererName();
    // Back ends whose names start with "GL" or "ES"; rfind from position 0 tests only the start.
    return backEnd.rfind("GL", 0) == 0 || backEnd.rfind("ES", 0) == 0;
}

bool BVControlSurfaceView::TexelsOnPixelCentres(glm::vec2 origin, glm::vec2 size)
{
    const auto whole = [](float value) { return std::isfinite(value) && std::fabs(value - std::round(value)) < 1e-3f; };
    return whole(origin.x) && whole(origin.y) && whole(size.x) && whole(size.y);
}

std::unique_ptr<Poco::Buffer<unsigned char>> BVControlSurfaceView::CaptureImage(int scale)
{
    float dw = 0.0f;
    float dh = 0.0f;
    z::PdrDisplay* display = BVAppServices::Get().GetMainDisplay();
    if (!DocumentSize(document.Get(), dw, dh) || !display)
    {
        z::LogError(logger, "Cannot capture the document: no document or no display.");
        return nullptr;
    }
    z::RenderContext* context = display->GetRenderContext();
    z::Graphics2D* graphics = display->GetGUI()->GetGraphics2D();
    if (!context || !graphics)
    {
        z::LogError(logger, "Cannot capture the document: the display cannot draw.");
        return nullptr;
    }
    // In doubles: the products may not fit an int, and W * H * 4 not even a float's precision.
    const double e = double(display->GetContentScale());
    // The capture measures scale times the document in view units, and that times the display's
    // content scale in pixels, each truncated: dw 400, scale 2 and content scale 1.5 give w 800
    // and pixelW 1200.
    const double w = std::trunc(double(dw) * double(scale));
    const double h = std::trunc(double(dh) * double(scale));
    const double pixelW = std::trunc(w * e);
    const double pixelH = std::trunc(h * e);
    const int maxSize = context->capabilities.MAX_TEXTURE_SIZE;
    // A scale of zero or less, a size under one pixel or NaN, an unknown device limit, or a size
    // beyond that limit all fail with the same message.
    if (scale <= 0 || !(pixelW >= 1.0) || !(pixelH >= 1.0) || maxSize <= 0 ||
        std::max(pixelW, pixelH) > double(maxSize))
    {
        z::LogError(logger, "Cannot capture the document at %.0fx%.0f pixels: the device draws at most %d.", pixelW,
                    pixelH, maxSize);
        return nullptr;
    }
    const std::size_t W = std::size_t(pixelW);
    const std::size_t H = std::size_t(pixelH);
    auto result = std::make_unique<Poco::Buffer<unsigned char>>(W * H * 4);

    const z::Rectangle<float> savedFrame = frame;
    const int savedOrientation = orientation;
    const bool savedAuto = orientationAuto;
    // The view is sized to the capture, upright, without auto orientation or direct drawing, so
    // RenderDocument brings the texture up to date at that size instead of drawing into the
    // window.
    SetSize(float(w), float(h));
    orientation = z::Orientation::NORTH;
    orientationAuto = false;
    std::optional<std::vector<std::uint8_t>> pixels;
    const bool savedDirect = drawDirect;
    drawDirect = false;
    try
    {
        RenderDocument(*context, *graphics);
        pixels = context->ReadTexture(renderTexture);
    }
    catch (...)
    {
        // The saved state comes back whether rendering and reading succeed or throw.
        SetFrame(savedFrame);
        orientation = savedOrientation;
        orientationAuto = savedAuto;
        drawDirect = savedDirect;
        throw;
    }
    SetFrame(savedFrame);
    orientation = savedOrientation;
    orientationAuto = savedAuto;
    drawDirect = savedDirect;

    const std::size_t N = std::size_t(textureSize);
    // The read must hold the whole N x N texture, and the capture must fit inside it.
    if (!pixels || pixels->size() < N * N * 4 || W > N || H > N)
    {
        z::LogError(logger, "Cannot retrieve texture data from render context!");
        return nullptr;
    }
    // Copies the top-left W x H pixels row by row out of rows N pixels wide.
    for (std::size_t r = 0; r < H; ++r)
        std::copy_n(pixels->data() + r * N * 4, W * 4, result->begin() + r * W * 4);
    return result;
}
