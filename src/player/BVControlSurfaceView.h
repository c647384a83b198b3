#pragma once
#include "BVControlPointers.h"
#include "BVDamageTracker.h"
#include "BVUnderLayer.h"

#include "z_GUIView.h"
#include "z_Link.h"
#include "z_Pointer.h"

#include <Poco/AutoPtr.h>
#include <Poco/Buffer.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BVControl;
class BVControlSurfaceToggleButton;
class BVDocument;
class BVRenderer;
class BVTouchHandler;

namespace Poco
{
class Logger;
}

namespace z
{
class ConfigNotification;
class NotificationQueue;
class RenderContext;
class RenderTarget;
class Shader;
class Texture2D;
}

using BVControlPointerMap = std::unordered_map<BVControl*, BVControlPointers>;

// The player: shows the application's current document fitted into its frame, turned by the
// configured orientation and passed through an optional image filter, and turns the pointers
// that went down on it into per-control input once per frame. Renders the control tree into a
// square offscreen texture of its own (RenderDocument) and puts it on the screen as one quad
// (DrawContent); a whole redraw may instead go straight into the window (SetDrawingDirect).
// Hosts the "•" toggle button that asks for the editor. Created once by the application and
// kept for its lifetime; main thread only.
//
// Construction, settings, fit and drawing live in BVControlSurfaceView.cpp; pointer tracking,
// hit testing and target choice in BVControlSurfaceViewPointers.cpp.
class BVControlSurfaceView : public z::GUIView
{
public:
    // The oriented fit: document units to view points, and the surface's place in the view.
    struct Fit
    {
        float scale = 1.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float extentH = 0.0f;
        float extentV = 0.0f;
    };

    BVControlSurfaceView();
    ~BVControlSurfaceView() override;
    BVControlSurfaceView(const BVControlSurfaceView&) = delete;
    BVControlSurfaceView& operator=(const BVControlSurfaceView&) = delete;

    // ---- z::GUIView ----

    // Keeps the newest record of each pointer for the next Update.
    void OnPointers(const std::vector<z::Pointer>& pointers) override;
    void OnScroll(float x, float y, float dx, float dy) override;
    void OnLayout() override;
    // The render texture as one quad, oriented and filtered.
    void DrawContent(z::Graphics2D& graphics) override;

    // ---- Frame steps (play mode only; nothing without a document) ----

    // Hit test, pointer assignment, onPointer or the built-in behaviours, the value "touch".
    void Update();
    // Draws the document into the render texture: all of it when the surface as a whole
    // changed, only the rectangles of changed controls otherwise, nothing when nothing did.
    void RenderDocument(z::RenderContext& context, z::Graphics2D& graphics);
    // The next RenderDocument clears and draws the whole document.
    void RedrawAll() { damage.Invalidate(); }
    // On: a whole redraw of an opaque, upright, unfiltered document whose texels would land
    // on whole pixels goes straight into the window (DrawContent), and the texture is drawn
    // whole again by the next frame that needs it. That saves copying every pixel once more
    // while everything moves. Off (the default) keeps every picture in the texture, for
    // whoever reads it; a capture always draws into the texture.
    void SetDrawingDirect(bool on) { drawDirect = on; }
    // Whether the last RenderDocument left the drawing to DrawContent.
    bool IsDrawingDirect() const { return directFrame; }
    // On (the default): a frame drawn straight into the window puts back the controls' still
    // parts from a layer kept while only values change (BVUnderLayer), and draws only what
    // moves over them. Off draws every part in order, as a reference.
    void SetKeepingStillParts(bool on) { keepStillParts = on; }
    const BVUnderLayer& GetUnderLayer() const { return underLayer; }
    // The document drawn at its size times scale and read back as RGBA rows; null, with an
    // error logged, when there is no document, the size is out of the device's range or the
    // render context cannot read textures back.
    std::unique_ptr<Poco::Buffer<unsigned char>> CaptureImage(int scale);

    // ---- Fit ----

    // The unrotated fit of the document into the view's frame.
    void ComputeFit();
    // The oriented fit of a document of (dw, dh) into a view of (vw, vh); all zero unless the
    // four sizes are finite and positive.
    static Fit ComputeOrientedFit(float vw, float vh, float dw, float dh, int orientation);
    // Texture corners (u, v) for the screen corners top-left, top-right, bottom-left and
    // bottom-right: u, v the document's share of the texture, flipV for back ends whose
    // texture rows run bottom-up.
    static std::array<glm::vec2, 4> QuadCorners(int orientation, float u, float v, bool flipV);
    // Whether a quad at that origin and of that size (device pixels) showing as many texels puts
    // every texel's centre on a pixel's centre, where nearest sampling reads what filtering would.
    static bool TexelsOnPixelCentres(glm::vec2 origin, glm::vec2 size);

    // ---- Pointers ----

    // The control under the point (in the children's parent's coordinates), last child first;
    // empty when none. The editor's hit test passes interactiveOnly false.
    static Poco::AutoPtr<BVControl> FindControlAt(const std::vector<Poco::AutoPtr<BVControl>>& children, float x,
                                                  float y, bool interactiveOnly);
    // Files a record (document coordinates) with the control, in its frame space.
    void AddControlPointer(const Poco::AutoPtr<BVControl>& control, const z::Pointer& record);
    // Forgets every pointer; controls that held one get pointer count and "touch" 0.
    void ResetPointers();

    // The control's records of the current frame, or null.
    const BVControlPointers* FindControlPointers(const BVControl* control) const;
    const BVControlPointerMap& GetControlPointers() const { return controlPointers; }
    // When the pointer was last given to a control (z::GetMilliseconds); 0 for one never given.
    double GetPointerAssignTime(int id) const;
    std::size_t GetPointerCount() const { return pointers.size(); }
    std::size_t GetAssignTimeCount() const { return pointerAssignTimes.size(); }

    // ---- Handlers ----

    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnDocumentResized(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);
    // A release inside the button posts a BVToggleEditorNotification.
    bool OnToggleButton(const void* sender, const bool& pressed);

    // ---- State read by tests, the editor and the renderer's callers ----

    BVDocument* GetDocument() const { return document.Get(); }
    const Fit& GetFit() const { return fit; }
    float GetOffsetX() const { return fit.offsetX; }
    float GetOffsetY() const { return fit.offsetY; }
    float GetScale() const { return fit.scale; }
    int GetOrientation() const { return orientation; }
    bool IsOrientationAuto() const { return orientationAuto; }
    int GetFilter() const { return filter; }
    z::Texture2D* GetRenderTexture() const { return renderTexture; }
    int GetRenderTextureSize() const { return textureSize; }
    BVControlSurfaceToggleButton* GetToggleButton() const { return toggleButton; }

    // A whole surface's controls are drawn in groups (DrawInGroups), each sent to the rasterizer
    // before the next is built: at least kDrawGroups, and more of about kControlsPerGroup
    // controls on a large surface, so that less of a frame waits on its first and last group.
    // Each group costs the rasterizer a pass over the bins it reaches.
    static constexpr std::size_t kDrawGroups = 4;
    static constexpr std::size_t kControlsPerGroup = 32;
    static std::size_t DrawGroupCount(std::size_t controls);

private:
    void ReadPadding();
    void ReadButtonAlignment();
    void ReadOrientation();
    void ReadFilter();
    void ReadTapCount();
    // Grows the square render texture to hold (pixelW, pixelH).
    void EnsureTextureSize(float pixelW, float pixelH);
    // Whether a whole redraw at this fit may go straight into the window and show what the
    // texture would: see SetDrawingDirect.
    bool CanDrawDirect(const z::Graphics2D& graphics, const z::ColorRGBA& color, float dw, float dh) const;
    // The document drawn into the window at the fit, over its own colour.
    void DrawDirect(z::Graphics2D& graphics, const Fit& oriented);
    // A whole surface's top-level controls in a few groups, what came before and each group sent
    // on to the device before the next is built: a software rasterizer draws one group while
    // the next is built, where it would otherwise wait for the whole frame.
    void DrawInGroups(z::Graphics2D& graphics, const BVRenderer::ControlList& controls, const glm::vec2& offset,
                      float scale, BVRenderer::Parts pass = BVRenderer::Parts::ALL,
                      std::span<const BVRenderer::Split> split = {},
                      std::span<const BVRenderer::StillAreas> areas = {});
    // Whether the back end's texture rows run bottom-up.
    static bool TextureRowsRunUp();
    class DirectDrawScope;
    void CreateRenderTexture(int size);
    // The choice of the control that holds the pointer this frame.
    Poco::AutoPtr<BVControl> ChooseTarget(const Poco::AutoPtr<BVControl>& owner, const Poco::AutoPtr<BVControl>& hit,
                                          float x, float y) const;
    void ForgetEndedAssignTimes();
    void ApplyDeferred();

    z::Link<BVDocument> document;
    Fit fit;
    BVRenderer* renderer = nullptr;
    BVTouchHandler* touchHandler = nullptr;
    std::unordered_map<int, z::Pointer> pointers;
    std::unordered_map<int, double> pointerAssignTimes;
    std::unordered_map<int, Poco::AutoPtr<BVControl>> pointerOwners;
    BVControlPointerMap controlPointers;
    // Records that arrived behind a press no frame has seen yet, in order of arrival.
    std::vector<z::Pointer> deferred;
    BVControlSurfaceToggleButton* toggleButton = nullptr;
    bool orientationAuto = false;
    int orientation = 0;
    z::RenderTarget* renderTarget = nullptr;
    z::Texture2D* renderTexture = nullptr;
    std::string textureId;
    int textureSize = 0;
    // The shown part of the texture is opaque (its last full redraw cleared to an opaque
    // colour): it goes to the window without blending, which shows the same for less work.
    bool textureOpaque = false;
    // The texture holds the picture as of the last RenderDocument; not after a direct frame.
    bool textureCurrent = false;
    bool drawDirect = false;
    // Set by RenderDocument for DrawContent: this frame's document goes straight into the window
    // at directScale pixels per unit, over directColor.
    bool directFrame = false;
    float directScale = 0.0f;
    z::ColorRGBA directColor;
    int filter = 0;
    BVDamageTracker damage;
    BVUnderLayer underLayer;
    bool keepStillParts = true;
    // Set while the document is too large for the device, so that the error is logged once.
    bool oversizeReported = false;
    std::array<z::Shader*, 4> filterShaders{};
    // The queue the settings handler was added to, so that it leaves the same one.
    z::NotificationQueue* notificationQueue = nullptr;
    Poco::Logger& logger;
};
