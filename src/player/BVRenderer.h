#pragma once
#include "BVPerControl.h"
#include "BVPropertyReads.h"
#include "z_Color.h"
#include "z_GUIAlignment.h"
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class BVControl;

namespace z
{
class GUILabel;
class GUITextView;
class Graphics2D;
}

// Draws controls from their properties and values into a z::Graphics2D, in target pixels
// (frames times `scale`, positions through the drawing's translation stack). No view of its
// own: the player renders its document with it, the editor canvas draws the edited document and
// the navigator draws an overview in simplified mode. One instance per process, created on first
// use; main thread only.
//
// Entry point, dispatch and the shared drawing rules (box, shape, rectangle, text) live in
// BVRenderer.cpp; the drawing of each control type in BVRendererControls.cpp.
class BVRenderer
{
public:
    using ControlList = std::vector<Poco::AutoPtr<BVControl>>;

    // What of a control is drawn: everything, the still parts only (those that change with its
    // properties alone, drawn before anything else of it) or everything but them. A control
    // without still parts draws everything as moving.
    enum class Parts
    {
        ALL,
        STILL,
        MOVING
    };
    // How a control is split between those: not at all (drawn whole with the moving parts), or
    // with its box's outline among the still parts or among the moving ones. A box's outline
    // comes right after its background and meets nothing still drawn after it (an XY's grid
    // keeps clear of it), so either keeps the order on every pixel. A radio's outline comes after
    // its cells; it is split only where they keep clear of it.
    enum class Split : std::uint8_t
    {
        WHOLE,
        WITH_OUTLINE,
        WITHOUT_OUTLINE
    };
    // Where a split control's still parts are drawn when something drawn before it may shade
    // some of their pixels (scissors, target pixels): with parts STILL under `under` alone, and
    // with MOVING again under `inOrder` right before the rest of it, or under `atEnd` after every
    // control (pixels nothing drawn after them may shade), so that those pixels show them in
    // order. All empty: the still parts go wholly with STILL.
    struct StillAreas
    {
        std::vector<z::Rectangle<std::int32_t>> under;
        std::vector<z::Rectangle<std::int32_t>> inOrder;
        std::vector<z::Rectangle<std::int32_t>> atEnd;
    };

    // The process-wide instance; its creation is guarded by a mutex of its own.
    static BVRenderer* GetInstance();

    BVRenderer(const BVRenderer&) = delete;
    BVRenderer& operator=(const BVRenderer&) = delete;

    // ---- Entry point and dispatch ----

    // Draws the visible controls in list order (later ones on top) with the translation moved by
    // offset (target pixels). clip (in the listed controls' frame space, document units) skips
    // controls wholly outside it; one of width or height 0 skips nothing. Stores scale (pixels
    // per document unit) in `scale`; a scale or a frame that is zero, negative or not finite
    // draws nothing. A null element raises Poco::NullPointerException.
    //
    // Split drawing: with parts STILL only the controls split (by index into split) draw, and
    // only their still parts; with MOVING the split ones draw the rest and the others all.
    // areas (by index too, when given) place the split ones' still parts.
    void DrawControls(std::span<const Poco::AutoPtr<BVControl>> controls, z::Graphics2D& g2d, const glm::vec2& offset,
                      const z::Rectangle<float>& clip, float scale, Parts parts = Parts::ALL,
                      std::span<const Split> split = {}, std::span<const StillAreas> areas = {});
    // One control by its type, normal mode.
    void DrawControl(BVControl& control, z::Graphics2D& g2d);

    // ---- Shared drawing rules ----

    // Background (colour times factor on RGB) when "background", outline when "outline".
    void DrawBox(BVControl& control, z::Graphics2D& g2d, float factor);
    // Fill first (when fill.a > 0), then outline (when outline.a > 0). Shapes are the codes of
    // BVControlShape (RECTANGLE, CIRCLE, then the polygons; anything else a four-vertex polygon),
    // outline styles those of BVOutlineStyle.
    void DrawShape(z::Graphics2D& g2d, int shape, const z::Rectangle<float>& rect, int orientation,
                   const z::ColorRGBA& fill, float scale, float cornerRadius, const z::ColorRGBA& outline,
                   int outlineStyle);
    // The rectangle case of DrawShape; in simplified mode a plain fill only.
    void DrawRect(z::Graphics2D& g2d, const z::Rectangle<float>& rect, const z::ColorRGBA& fill,
                  const z::ColorRGBA& outline, float scale, float cornerRadius, int outlineStyle);
    // One text in rect through the shared label: size and margins scaled, at most length code
    // points (all when length < 1), invalid UTF-8 shown as U+FFFD.
    void DrawTextInFrame(z::Graphics2D& g2d, const z::Rectangle<float>& rect, const std::string& text, int size,
                         int length, const z::ColorRGBA& color, float scale, const z::GUIAlignment& alignment,
                         int rotation, bool clip, int font);

    // ---- Control types (BVRendererControls.cpp) ----

    void DrawButton(BVControl& control, z::Graphics2D& g2d);
    void DrawLabel(BVControl& control, z::Graphics2D& g2d);
    void DrawText(BVControl& control, z::Graphics2D& g2d);
    void DrawFader(BVControl& control, z::Graphics2D& g2d);
    void DrawXY(BVControl& control, z::Graphics2D& g2d);
    void DrawRadial(BVControl& control, z::Graphics2D& g2d);
    void DrawEncoder(BVControl& control, z::Graphics2D& g2d);
    void DrawRadar(BVControl& control, z::Graphics2D& g2d);
    void DrawRadio(BVControl& control, z::Graphics2D& g2d);
    // GROUP, PAGER and GRID, in both modes; a GRID flagged for rebuilding is rebuilt first.
    void DrawContainer(BVControl& control, z::Graphics2D& g2d);

    // ---- Helpers shared with the touch behaviours and tests ----

    // The font id of a "font" property value: 0 the default font, anything else the monospaced.
    static int FontFor(int fontProperty);
    // The outline width at a scale: floor(clamp(1.5 * scale, 1, 2)).
    static float OutlineWidth(float scale);
    // Inset of a button's shape, a fader's bar and radio cells, and the gap between radio cells.
    static float Inset(float scale);
    // A button's inner shape in its frame (pixels): inset by Inset, held to the frame's middle
    // where the frame is narrower than both insets.
    static z::Rectangle<float> ButtonInner(const z::Rectangle<float>& frame, float scale);
    // The side of an XY's square cursor in a frame of w x h pixels.
    static float XYCursorSize(float w, float h, float scale);
    // The size of each of a radio's steps cells in a frame of w x h pixels, stacked for NORTH
    // and SOUTH; none for no steps.
    static glm::vec2 RadioCellSize(float w, float h, int steps, int orientation, float scale);

    // ---- State ----

    // Pixels per document unit of the current DrawControls call.
    float scale = 1.0f;
    // Shapes only (the navigator's overview); set around one DrawControls call.
    bool simplified = false;
    // What of the control being drawn is drawn, and where its box's outline belongs; set by
    // DrawControls for each control.
    Parts parts = Parts::ALL;
    bool outlineStill = true;

private:
    BVRenderer();
    bool DrawsStill() const { return parts != Parts::MOVING; }
    bool DrawsMoving() const { return parts != Parts::STILL; }
    // One control as the mode draws it.
    void DrawInMode(BVControl& control, z::Graphics2D& g2d);
    // Its still parts under each of scissors, within the scissor in force.
    void DrawStillUnder(BVControl& control, z::Graphics2D& g2d, std::span<const z::Rectangle<std::int32_t>> scissors);
    // The box of a control whose value is drawn over it: background and outline as split.
    void DrawSplitBox(BVControl& control, z::Graphics2D& g2d, float factor);
    void DrawBoxParts(BVControl& control, z::Graphics2D& g2d, float factor, bool background, bool outline);
    ~BVRenderer();
    friend struct BVRendererHolder;

    // A TEXT control's own text view: its layout is kept while text, font, size, frame, wrap
    // and orientation stay, so still controls are not laid out again every frame.
    struct TextCache
    {
        Poco::AutoPtr<z::GUITextView> view;
        std::string text;
        // The control's revision when the text was last read: unchanged, nothing is copied.
        std::uint64_t revision = 0;
    };
    TextCache& TextCacheFor(BVControl& control);

    // A control's own value text, read into valueText (empty when it has none): storage reused
    // from call to call, so reading a label's text every frame does not allocate.
    const std::string& ReadValueText(const BVControl& control, const std::string& key);

    BVPropertyReads reads;
    Poco::AutoPtr<z::GUILabel> label;
    std::string valueText;
    // What the shared label is given: the text sanitised or cut to its length.
    std::string shownText;
    BVPerControl<TextCache> textViews;
};
