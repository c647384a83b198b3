#pragma once
#include "z_Color.h"
#include "z_GUIAlignment.h"
#include "z_Graphics2DHeldBatch.h"
#include "z_Graphics2DUnderlay.h"
#include "z_Rectangle.h"
#include "z_RenderGeneration.h"
#include "z_RenderState.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{

class Graphics2DFont;
class Graphics2DWindowFrame;
class RenderContext;
class Graphics2DResources;
class IndexBuffer;
class Shader;
class Texture2D;
class VertexBuffer;
class VertexFormat;
struct Graphics2DGlyph;

double GetMilliseconds();

// Immediate-mode 2D renderer: every drawing operation appends antialiased triangles to two
// CPU-side buffers and records or extends a batch (same clip, texture and shader share one
// draw); Flush draws the batches through the calling thread's current render context. Owned by
// the GUI root of a display, borrowed by code that renders into textures. Main thread only.
//
// Coordinates are target units, origin top left, y down; one device pixel is 1 / content scale
// units, the width of the antialiasing fringe. Angles are degrees, 0 pointing right, growing
// clockwise on screen.
//
// Frame, batches and clipping live in z_Graphics2D.cpp, shapes in z_Graphics2DShapes.cpp,
// rounded rectangles the fragment shader covers in z_Graphics2DPaths.cpp, images and procedural
// fills in z_Graphics2DImages.cpp, text in z_Graphics2DText.cpp.
class Graphics2D : private RenderGeneration::Listener
{
public:
    // The element of the vertex buffer: target position with the translation added, colour
    // bytes, texture coordinates (the band (0, -1), solid, for untextured drawing).
    struct Vertex
    {
        float x;
        float y;
        std::uint8_t r;
        std::uint8_t g;
        std::uint8_t b;
        std::uint8_t a;
        float u;
        float v;
        // A rounded box the fragment shader shades whole, (u, v) then the offset from its centre:
        // its half width and half height less the radius, and the radius plus 1, in fringes; then
        // 0 for the filled box, or for a band along the outline's inside, half the band's opaque
        // width plus 1. A radius of -1 marks StrokeCirclesShaded's circles around (u, v) = (0, 0):
        // the step and the last circle's index, then the band. All 0 for everything else.
        float boxX = 0.0f;
        float boxY = 0.0f;
        float boxR = 0.0f;
        float boxBand = 0.0f;
    };

    // A run of indices drawn with one clip, texture and shader. A null shader stands for the
    // default fragment shader, a null texture for the atlas.
    struct Batch
    {
        std::int32_t firstIndex;
        std::int32_t indexCount;
        bool clipEnabled;
        Rectangle<std::int32_t> clip;
        Texture2D* texture;
        Shader* shader;
        // Written over the target without blending: the caller knows every pixel is opaque.
        bool opaque = false;
    };

    // The internal shader instances, indexed by these codes.
    enum ShaderId
    {
        SHADER_VERTEX,
        SHADER_FRAGMENT,
        SHADER_IMAGE,
        SHADER_IMAGE_DEPTH,
        SHADER_IMAGE_ALPHA,
        SHADER_COLOR_SPACE,
        SHADER_CHECKER_BOARD,
        SHADER_GRID,
        // The default fragment shader without the texture, for untextured drawing while the clip
        // is in the geometry.
        SHADER_SHAPE,
        // Only the colour, for opaque fills drawn ahead of the shapes (Graphics2DUnderlay).
        SHADER_FLAT,
        // The default fragment shader's glyph lookup alone, for text held back while the clip is
        // in the geometry (Graphics2DHeldBatch).
        SHADER_TEXT,
        SHADER_COUNT
    };

    // The texture coordinates of untextured drawing: the band (0, -1), which every fragment
    // shader of it covers whole.
    static constexpr glm::vec2 kSolidUV{0.0f, -1.0f};
    // The least side, in pixels, of an opaque fill's inside held ahead of the shapes: below it,
    // the frame a rounded box then needs around its inside costs about what the flat inside
    // saves.
    static constexpr float kLeastFillAhead = 64.0f;

    // Sizes of the GPU-side buffers, whatever capacities are given to the constructor.
    static constexpr std::uint32_t kBufferVertices = 16384;
    static constexpr std::uint32_t kBufferIndices = 65536;
    // The most SetCapacities grows them to: every vertex 16-bit indices reach.
    static constexpr std::uint32_t kLargestBufferVertices = 65536;
    static constexpr std::uint32_t kLargestBufferIndices = 4 * 65536;

    // Font ids tried, in order, when a font lacks a glyph; filled once at start-up.
    static std::vector<int> fallbackFonts;

    // The clock of the animated dashes, in milliseconds; tests put a fixed one here.
    double (*dashClock)() = &GetMilliseconds;

    // The capacities decide when drawing flushes; they are clamped to the buffer sizes.
    Graphics2D(int width, int height, unsigned vertexCapacity, unsigned indexCapacity);
    virtual ~Graphics2D();
    Graphics2D(const Graphics2D&) = delete;
    Graphics2D& operator=(const Graphics2D&) = delete;

    // ---- Frame ----

    // Sets the fringe to 1 / scale; nothing else.
    void SetContentScale(float scale);
    // Rebuilds the projection only when the rectangle changes.
    void SetViewport(const Rectangle<std::int32_t>& rect);
    // Drops queued batches undrawn; empties both stacks, translation (0, 0), clipping off.
    void Reset();
    // Draws every batch in order through the current render context, then empties the buffers.
    // Without a current context the batches are dropped (logged).
    void Flush();
    // Flush, then the render context's Submit: the device starts on the batches while the caller
    // queues more. A recorded window frame only flushes; it reaches the device later, whole.
    void Submit();
    // Records the indices just written as a new batch or extends the last one.
    // Opaque drawing is written without blending; only a caller that knows its every pixel is
    // opaque asks for it, and then it shows what blending would.
    void QueueBatch(unsigned vertices, unsigned indices, Texture2D* texture, Shader* shader, bool opaque = false);
    // Clears the target drawn to, after drawing what is queued.
    void Clear(const ClearState& state);

    // ---- Window frames drawn only when they change ----
    // Between Begin and End, clears and flushes into the window are recorded, not drawn. End
    // draws them and answers true, unless the record equals the last frame drawn and no texture,
    // shader parameter or offscreen drawing changed since (RenderGeneration): then the window
    // already shows it, nothing is drawn and the answer is false. A change counted while the
    // record holds drawing draws it at once, and the rest of the frame is drawn as it comes,
    // so drawing keeps its order with the change. force draws the frame whatever it holds.
    void BeginWindowFrame();
    bool EndWindowFrame(bool force);
    // Draws what is recorded now and the rest of the frame as it comes, for drawing that
    // changes every frame and would only make the record longer; the next frame is drawn
    // whatever it holds.
    void DrawWindowFrameNow();

    // Sets the capacities, growing the buffers (after a flush) when they are too small; clamped
    // to the largest buffers. Grown buffers stay grown.
    void SetCapacities(unsigned vertexCapacity, unsigned indexCapacity);

    // ---- Clips cut into the geometry ----
    // While on, the clip does not give drawing a batch and scissor of its own: each operation's
    // triangles are cut to the clip rectangle, so that drawing under many clips shares one draw
    // call. A cut at whole pixels covers the pixels the scissor would; colours and texture
    // coordinates of the new corners are interpolated. Every batch then carries the scissor
    // (the target rectangle when switched on), for what must stay pixel exact. Untextured drawing
    // then takes the shader without texture, and drawing that samples the atlas is held back to
    // be drawn after it (Graphics2DHeldBatch), unless later drawing reaches its pixels.
    void SetClipInGeometry(bool on);
    void SetScissor(const Rectangle<std::int32_t>& rect);
    const Rectangle<std::int32_t>& GetScissor() const { return scissor; }
    bool IsClipInGeometry() const { return clipInGeometry; }

    // ---- Clipping and translation ----

    // Intersects the current clip with rect (target coordinates); the outermost push turns
    // clipping on. A rectangle outside the clip leaves an empty clip until its pop.
    void PushClipRectAbsolute(const Rectangle<std::int32_t>& rect);
    // The same after adding the translation, truncated toward zero.
    void PushClipRect(const Rectangle<std::int32_t>& rect);
    void PopClipRect();
    // The clip in force, without the stack under it. SetClip puts back what GetClip gave; a
    // disabled one draws unclipped until then, the stack left as it is.
    struct ClipState
    {
        bool enabled = false;
        Rectangle<std::int32_t> rect;
    };
    ClipState GetClip() const { return {clipEnabled, clip}; }
    void SetClip(const ClipState& state);
    // The overlap of two rectangles; all 0 where they do not meet.
    static Rectangle<std::int32_t> Intersection(const Rectangle<std::int32_t>& a, const Rectangle<std::int32_t>& b);
    void PushTranslation();
    // Restores the last pushed translation; an unpaired pop changes nothing.
    void PopTranslation();
    void Translate(const glm::vec2& delta);
    // Translated and multiplied by the conversion scale (0.5).
    glm::vec2 TransformPoint(const glm::vec2& point) const;
    Rectangle<float> TransformRect(const Rectangle<float>& rect) const;

    // ---- Font queries (sizes in logical units; 0 or false for an id without a font) ----

    bool IsFontMonospace(int fontId) const;
    float GetFontAscender(int size, int fontId) const;
    float GetFontDescender(int size, int fontId) const;
    float GetFontLineGap(int size, int fontId) const;
    float GetFontLineHeight(int size, int fontId) const;
    // False for code points outside Unicode scalar values; alsoFallbacks asks fallbackFonts too.
    bool HasGlyph(unsigned codePoint, int fontId, bool alsoFallbacks) const;
    // The glyph of the font, else of the first fallback font that has one, else "?" of the font.
    const Graphics2DGlyph* GetGlyph(Graphics2DFont* font, int pixelSize, unsigned codePoint) const;

    // ---- Shapes (z_Graphics2DShapes.cpp) ----
    // Segment counts of 0 choose a count from the size; counts too large for one operation to fit
    // into the empty buffers are clamped (logged). Ellipse start codes: 1 right, 2 down, 3 left,
    // anything else up. Cap styles: 0 flat, 1 feathered, 2 round. Joins: 0 mitre, 1 bevel, 2 round.

    void FillRectGradient(const Rectangle<float>& rect, const ColorRGBA& topLeft, const ColorRGBA& topRight,
                          const ColorRGBA& bottomLeft, const ColorRGBA& bottomRight);
    void FillRect(const Rectangle<float>& rect, const ColorRGBA& color);
    // Four strips inside the rectangle.
    void StrokeRectGradient(const Rectangle<float>& rect, const ColorRGBA& topLeft, const ColorRGBA& topRight,
                            const ColorRGBA& bottomLeft, const ColorRGBA& bottomRight, float lineWidth);
    void StrokeRect(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth);
    // An outline with dashes that run along it, one period every 500 ms.
    void StrokeRectDashed(const Rectangle<float>& rect, const ColorRGBA& color, const ColorRGBA& dashColor,
                          float lineWidth);
    // An L at each corner inside the rectangle, its arms at most half a side long.
    void DrawCornerMarks(const Rectangle<float>& rect, const ColorRGBA& color, float thickness, float armLength);
    void FillQuad(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3,
                  const ColorRGBA& color);
    void FillTriangle(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const ColorRGBA& color);
    void FillEllipse(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start);
    void FillCircle(const glm::vec2& centre, const ColorRGBA& color, int segments, int start, float radius);
    // The opaque band lies inside the ellipse, lineWidth / 2 thick.
    void StrokeEllipse(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start, float lineWidth);
    void StrokeCircle(const glm::vec2& centre, const ColorRGBA& color, int segments, int start, float radius,
                      float lineWidth);
    // StrokeCircle for a width below a pixel: the band collapsed to one ring at its middle, its
    // alpha raised to keep the coverage, fading over the fringe to either side (3n vertices,
    // 12n indices instead of 4n and 18n).
    void StrokeCircleHairline(const glm::vec2& centre, const ColorRGBA& color, int segments, int start, float radius,
                              float lineWidth);
    // Each side of the polygon less gap at both ends; nothing of a side no longer than two gaps.
    void StrokeEllipseDashes(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start,
                             float lineWidth, float gap);
    // A tick at each corner of the polygon, along its sides, at most half of each.
    void StrokeEllipseTicks(const Rectangle<float>& rect, const ColorRGBA& color, int segments, int start,
                            float lineWidth, float arm);
    void FillPie(const glm::vec2& centre, const ColorRGBA& centreColor, const ColorRGBA& edgeColor, float radius,
                 float startAngle, float sweep);
    void FillPieGradient(const glm::vec2& centre, const ColorRGBA& centreColor, const ColorRGBA& edgeColor,
                         float radius, float startAngle, float sweep);
    void FillPieSolid(const glm::vec2& centre, const ColorRGBA& color, float radius, float startAngle, float sweep);
    // The opaque band lies between radius - lineWidth / 2 and radius. segments 0 chooses the
    // count from the radius and the sweep.
    void DrawArc(const glm::vec2& centre, const ColorRGBA& color, bool caps, float radius, float lineWidth,
                 float startAngle, float sweep, int segments = 0);
    void DrawLine(const glm::vec2& from, const glm::vec2& to, const ColorRGBA& color, int capStyle, float width);
    // DrawLine with cap style 1 for a width below a pixel: the band collapsed to its centre
    // line, alpha raised to keep the coverage (10 vertices, 30 indices instead of 12 and 42).
    void DrawHairline(const glm::vec2& from, const glm::vec2& to, const ColorRGBA& color, float width);
    // The half segments P-Q and Q-R with the join at Q.
    void DrawPolylineJoint(const glm::vec2& p, const glm::vec2& q, const glm::vec2& r, const ColorRGBA& color,
                           int startCap, float width, int endCap, int join);
    // Round caps and joins.
    void DrawPolyline(const std::vector<glm::vec2>& points, const ColorRGBA& color, float width);
    void DrawPolylineStyled(const std::vector<glm::vec2>& points, const ColorRGBA& color, int capStyle, int join,
                            float width);
    void DrawBezier(const glm::vec2& start, const glm::vec2& control1, const glm::vec2& control2, const glm::vec2& end,
                    const ColorRGBA& color, float width, int capStyle);
    void FillRoundedRect(const Rectangle<float>& rect, const ColorRGBA& color, float radius);
    void StrokeRoundedRect(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth, float radius);
    void DrawRoundedCornerMarks(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth, float radius,
                                float armLength);
    // A soft shadow of the given size around (not under) the rectangle.
    void DrawShadow(const Rectangle<float>& rect, float size);

    // ---- Shapes whose fringes the fragment shader shades (z_Graphics2DPaths.cpp; the shaded
    // bands in z_Graphics2DShapes.cpp) ----

    // FillRoundedRect as one quad a fringe larger than the rectangle, the fragment shader giving
    // each pixel its coverage from the exact rounded box (4 vertices, 6 indices instead of the
    // body and four pies): opaque up to the outline, 0 a fringe outside it. A thin band of
    // triangles along each side would cost a software rasterizer more than the whole box. The
    // radius is held to half the shorter side; 0 or less is FillRoundedRect's.
    void FillRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float radius);
    // StrokeRoundedRect covered by the fragment shader from the rounded box's distance, exactly,
    // in a frame of four quads around the band (8 vertices, 24 indices; one quad, 4 and 6, where
    // the band leaves no hole). DrawRoundedCornerMarks the same way, each corner's mark in an L
    // around it whose arms end flat, at most half a side long (24 vertices, 48 indices), or in
    // the square the arms span where the band's hole takes at most half of it (16 and 24). Marks
    // whose radius reaches the arm are DrawArcShaded's arcs.
    void StrokeRoundedRectShaded(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth, float radius);
    void DrawRoundedCornerMarksShaded(const Rectangle<float>& rect, const ColorRGBA& color, float lineWidth,
                                      float radius, float armLength);
    // StrokeEllipse as two rails, at the outer edges of its fringes, two triangles per chord: the
    // texture coordinates tell the default fragment shader to shade the fringes across the band
    // itself (u the distance from the band's middle, -v half its width, in fringes). 2 chords
    // vertices and 6 chords indices instead of 4 and 18. A circle is StrokeCircleShaded's.
    void StrokeEllipseShaded(const Rectangle<float>& rect, const ColorRGBA& color, int chords, int start,
                             float lineWidth);
    // StrokeCircle and DrawArc covered by the fragment shader from the circle's distance, exactly,
    // inside a band of a few chords that only has to hold them (see RingShaded): about
    // 1.8 sqrt(radius) chords a turn for a thin band, the radius in pixels, 2 vertices and 6
    // indices each. An arc's caps are one more section at each end, faded out over a fringe along
    // the arc as DrawArc's are. Nothing for a negative radius or a sweep that is not finite.
    void StrokeCircleShaded(const glm::vec2& centre, const ColorRGBA& color, float radius, float lineWidth);
    void DrawArcShaded(const glm::vec2& centre, const ColorRGBA& color, bool caps, float radius, float lineWidth,
                       float startAngle, float sweep);
    // StrokeCircleShaded for count circles around one centre, of radius 0, step, 2 step and so on:
    // one quad of the largest circle's square, 4 vertices and 6 indices, where each circle drawn
    // alone is a band of chords. A software rasterizer visits the blocks of pixels under it once
    // instead of once per circle. Where two circles' fringes meet, a pixel takes both as two
    // draws would blend them; a third (circles less than a pixel apart) is left out. Nothing for
    // a count under 1 or a step that is not finite; a step of 0 or less is one circle.
    void StrokeCirclesShaded(const glm::vec2& centre, const ColorRGBA& color, float step, int count,
                             float lineWidth);
    // FillCircle as FillRoundedRectShaded's quad of the circle's square: the exact circle in 4
    // vertices and 6 indices. Nothing for a radius of 0 or less.
    void FillCircleShaded(const glm::vec2& centre, const ColorRGBA& color, float radius);
    // DrawLine (and DrawHairline, which it draws exactly) as a shaded band between two rails at
    // the outer edges of its fringes: a flat line is one quad (4 vertices, 6 indices instead of
    // 8 and 18). A feathered line is one quad too, shaded as a box without corner radius: the
    // band across it, and along it a fade over one fringe past each end as DrawLine's cap fades
    // (4 vertices and 6 indices instead of 12 and 42). Round caps are DrawLine's half discs.
    void DrawLineShaded(const glm::vec2& from, const glm::vec2& to, const ColorRGBA& color, int capStyle, float width);

    // ---- Images and procedural fills (z_Graphics2DImages.cpp) ----

    // Scale modes of DrawImage.
    enum ScaleMode
    {
        SCALE_STRETCH = 0,
        SCALE_FILL = 2,
        SCALE_FIT = 3,
        SCALE_NATURAL = 4
    };

    // The texture's range a..b fitted into rect by the scale mode; the alignment (start, centre,
    // end) places fill and fit. A null texture or one without a size draws nothing.
    void DrawImage(const Rectangle<float>& rect, const ColorRGBA& tint, Texture2D* texture, bool flipHorizontally,
                   bool flipVertically, int scaleMode, const glm::vec2& a, const glm::vec2& b,
                   const GUIAlignment& alignment);
    // Null shader: chosen by the texture's format. A caller's shader sees the texture as "texture0".
    // Opaque: the caller knows every pixel the quad shows is opaque, so it needs no blending.
    void DrawImageCorners(const Rectangle<float>& rect, const ColorRGBA& tint, Texture2D* texture,
                          const glm::vec2& topLeft, const glm::vec2& topRight, const glm::vec2& bottomLeft,
                          const glm::vec2& bottomRight, Shader* shader, bool opaque = false);
    // An 8-bit image registered in the glyph atlas, drawn as coverage of the tint.
    void DrawAtlasImage(const Rectangle<float>& rect, const ColorRGBA& tint, int imageId);
    // Hue left to right, lightness bottom (black) to top (white).
    void DrawColorSpace(const Rectangle<float>& rect);
    // Flushes at once so that the next checkerboard keeps its own square size.
    void DrawCheckerBoard(const Rectangle<float>& rect, float squareSize);
    // Does not flush: the parameters of the last call apply to every grid queued.
    void DrawGrid(const Rectangle<float>& rect, const glm::vec2& minorSpacing, const glm::vec2& minorLineSize,
                  const ColorRGBA& minorColor, const glm::vec2& majorSpacing, const glm::vec2& majorLineSize,
                  const ColorRGBA& majorColor, const glm::vec2& offset);

    // ---- Text (z_Graphics2DText.cpp) ----
    // Strings are UTF-8 with inline ESC ... ESC commands; sizes are logical pixel sizes.

    float GetTextWidth(int size, const std::string& text, int fontId);
    // The number of code points before the horizontal position x.
    std::size_t GetTextIndexAtX(int size, const std::string& text, int fontId, float x);
    // mode 0: whole glyphs only; 1: include the glyph crossing the maximum; 2: include it when
    // more than half of it fits.
    void MeasureTextFit(int size, const std::string& text, std::size_t& count, float& width, bool& limitReached,
                        float maximumWidth, int mode, int fontId);
    // Appends four vertices per glyph to the (empty) list, relative to a pen at (0, 0) on the
    // baseline. A maximum width of 0 or less means no limit.
    void LayoutText(std::vector<Vertex>& vertices, float& width, int size, const ColorRGBA& color,
                    const std::string& text, float maximumWidth, int fontId, int rotation);
    // Returns the number of glyph quads laid out.
    int DrawText(const glm::vec2& position, int size, const ColorRGBA& color, const std::string& text, int fontId,
                 float maximumWidth, int rotation);
    int DrawTextWithShadow(const glm::vec2& position, int size, const ColorRGBA& color, const std::string& text,
                           int fontId, float maximumWidth, int rotation, const glm::vec2& shadowOffset,
                           const ColorRGBA& shadowColor);
    void DrawTextInRect(const Rectangle<float>& rect, int size, const ColorRGBA& color, int alignH, int alignV,
                        const std::string& text, int fontId, int rotation);
    void DrawTextInRectWithShadow(const Rectangle<float>& rect, int size, const ColorRGBA& color, int alignH,
                                  int alignV, const std::string& text, int fontId, int rotation,
                                  const glm::vec2& shadowOffset, const ColorRGBA& shadowColor);

    // ---- State ----

    const Rectangle<std::int32_t>& GetViewport() const { return target; }
    glm::vec2 GetTranslation() const { return translation; }
    bool IsClipEnabled() const { return clipEnabled; }
    const Rectangle<std::int32_t>& GetClipRect() const { return clip; }
    std::size_t GetClipDepth() const { return clipStack.size(); }
    std::size_t GetTranslationDepth() const { return translationStack.size(); }
    float GetContentScale() const { return contentScale; }
    float GetFringe() const { return fringe; }
    // The radius of a rounded outline's corner arcs, so that they meet its straight sides: what
    // corner marks drawn as arcs reach past the corners' radius.
    static float CornerArcRadius(float r, float lineWidth);
    // Column-major.
    const float* GetProjection() const { return projection; }
    std::uint32_t GetVertexCount() const { return vertexCount; }
    std::uint32_t GetIndexCount() const { return indexCount; }
    std::uint32_t GetVertexCapacity() const { return vertexCapacity; }
    std::uint32_t GetIndexCapacity() const { return indexCapacity; }
    const std::vector<Batch>& GetBatches() const { return batches; }
    // Written vertices and indices start at the buffers' first bytes.
    const Vertex* GetVertices() const;
    const std::uint16_t* GetIndices() const;
    const DrawState& GetDrawState() const { return drawState; }
    Shader* GetShader(ShaderId id) const { return shaders[id]; }
    Texture2D* GetDefaultTexture() const { return defaultTexture; }
    Graphics2DResources* GetResources() const { return resources; }

    // A colour channel as a vertex byte: the low 8 bits of roundf(255 x c), not clamped.
    static std::uint8_t ToByte(float channel);

private:
    void OnRenderGenerationChanged() override;
    // Draws the batches with those buffers into the viewport.
    void DrawBatches(RenderContext& context, const Rectangle<std::int32_t>& viewport, const Batch* first,
                     std::size_t count, VertexBuffer* vertices, IndexBuffer* indices);
    void DrawRecorded();
    // Ends recording and stops listening for changes.
    void StopRecording();

    struct Color8
    {
        std::uint8_t r, g, b, a;
        bool operator==(const Color8&) const = default;
    };
    static Color8 ToBytes(const ColorRGBA& color);
    static Color8 Faded(Color8 color) { return {color.r, color.g, color.b, 0}; }
    // The band of a circle of the given radius about the translated centre o, opaque from
    // radius - h to radius, over sweep radians clockwise from the direction `first`: closed into
    // a ring, or with flat ends along the radii, or with caps that fade out over a fringe past
    // them along the arc's way.
    enum class RingEnds
    {
        CLOSED,
        FLAT,
        CAPS
    };
    void RingShaded(const glm::vec2& o, Color8 c, float radius, float h, const glm::vec2& first, float sweep,
                    RingEnds ends);

    void UpdateProjection();
    // The font pixel size of a logical size: the integer part of size x content scale.
    int GetPixelSize(int size) const;
    // True when clipping is on and what is drawn of the translated rectangle, its fringe and
    // outside (how far a line may stand out of it) included, lies wholly outside the clip (or,
    // with the clip in the geometry, outside the scissor).
    bool IsCulled(const Rectangle<float>& rect, float outside = 0.0f) const;
    // Cuts the triangles of the indices just written to the clip, appending the corners the cut
    // makes to the vertices just written; false (nothing changed) when the buffers have no room
    // for them.
    bool CutToClip(std::uint32_t& vertices, std::uint32_t& indices);
    // Draws what was queued before the operation just written and moves the operation to the
    // buffers' start; false when nothing was queued before it or its indices reach outside it.
    bool MoveToTheBuffersStart(std::uint32_t vertices, std::uint32_t indices);
    // Puts what is held before the operation whose indices were just written (pending of them)
    // as a batch of its own.
    void ReleaseHeld(std::uint32_t pending);
    // QueueBatch for untextured indices just written that cover their every pixel with one
    // opaque colour: while the clip is in the geometry they may be held ahead
    // (Graphics2DUnderlay), else they queue as any untextured drawing.
    void QueueSolidFill(unsigned vertices, unsigned indices);
    void QueueOperation(unsigned vertices, unsigned indices, Texture2D* texture, Shader* shader, bool opaque,
                        bool solidFill);
    // Puts the fills held ahead as a batch of their own before the batch they were held before.
    void ReleaseUnderlay();
    // Puts whatever is held, back or ahead, in place: before a change of what batches share.
    void ReleaseReordered();
    // The target pixels the vertices just written may reach, within the clip when it is on.
    Graphics2DPixelMask::Box OperationBox(std::uint32_t vertices) const;
    // The pixels of the target box x0..x1, y0..y1 a triangle within it may reach.
    Graphics2DPixelMask::Box PixelBox(float x0, float y0, float x1, float y1) const;
    // Whether opaque fills may be held ahead at all: the clip is in the geometry and both
    // shaders are there.
    bool FillsGoAhead() const;
    // Whether drawing into the context now goes into the window frame being recorded (the
    // window's own target) rather than to the device.
    bool Records(const RenderContext& context) const;
    // Whether an opaque fill within that target box would now be held ahead.
    bool CanFillAhead(float x0, float y0, float x1, float y1) const;
    // Extends the last batch when it has the same clip, texture, shader and blending, else
    // starts one.
    void AddBatch(std::uint32_t indices, bool batchClip, const Rectangle<std::int32_t>& batchRect, Texture2D* texture,
                  Shader* shader, bool opaque);
    // Flushes first when vertexCount + vertices or indexCount + indices would reach a capacity.
    void MakeRoom(std::uint32_t vertices, std::uint32_t indices);
    // Both buffers locked for writing; the pointers address the current counts.
    Vertex* LockVertices();
    std::uint16_t* LockIndices();
    void UnlockBuffers();
    // The largest count n with base + n x perStep vertices (and indices) within an empty buffer;
    // a larger count is clamped and logged under the operation's name.
    int ClampCount(const char* operation, int count, std::uint32_t baseVertices, std::uint32_t verticesPerStep,
                   std::uint32_t baseIndices, std::uint32_t indicesPerStep) const;
    // Text (z_Graphics2DText.cpp): copies laid-out quads into the batch buffers at offset
    // (ox, oy), optionally in another colour, skipping quads left of the clip when asked (the
    // test offsets the quads by clipTestX, the text's own x even for its shadow).
    void PutQuads(const std::vector<Vertex>& quads, float ox, float oy, const Color8* replacement, bool skipLeftOfClip,
                  float clipTestX);
    Shader* ChooseImageShader(Texture2D* texture) const;
    // The quad of a rectangle (vertices 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right)
    // with those texture coordinates, queued with the texture and shader.
    void PutQuad(const Rectangle<float>& rect, Color8 color, const glm::vec2 uv[4], Texture2D* texture, Shader* shader,
                 bool opaque = false);
    // A line's round caps: half discs of that radius at both ends, away from the line's normal.
    void FillRoundCaps(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& normal, const ColorRGBA& color,
                       float radius);

    Rectangle<std::int32_t> target;
    glm::vec2 translation{0.0f, 0.0f};
    std::deque<glm::vec2> translationStack;
    bool clipEnabled = false;
    Rectangle<std::int32_t> clip;
    std::deque<Rectangle<std::int32_t>> clipStack;
    // Used only by TransformPoint and TransformRect.
    float conversionScale = 0.5f;
    float fringe = 1.0f;
    Graphics2DResources* resources = nullptr;
    Texture2D* defaultTexture = nullptr;
    DrawState drawState;
    float projection[16] = {};
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t indexCapacity = 0;
    std::uint32_t bufferVertices = kBufferVertices;
    std::uint32_t bufferIndices = kBufferIndices;
    bool clipInGeometry = false;
    Rectangle<std::int32_t> scissor;
    std::vector<std::uint16_t> cutIndices;
    std::vector<Vertex> movedVertices;
    std::vector<std::uint16_t> movedIndices;
    Graphics2DHeldBatch held;
    Graphics2DUnderlay underlay;
    std::vector<std::uint16_t> pendingIndices;
    Shader* shaders[SHADER_COUNT] = {};
    VertexFormat* vertexFormat = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    std::vector<Vertex> textScratch;
    // The directions of one ellipse, pie or arc; kept so that drawing does not allocate.
    std::vector<glm::vec2> directionScratch;
    float contentScale = 1.0f;
    std::vector<Batch> batches;
    bool recording = false;
    bool shownFrameKept = false;
    std::uint64_t shownGeneration = 0;
    std::unique_ptr<Graphics2DWindowFrame> recordedFrame;
    std::unique_ptr<Graphics2DWindowFrame> shownFrame;
    // A recorded frame is drawn from these, leaving the buffers of drawing in progress alone.
    VertexBuffer* replayVertexBuffer = nullptr;
    IndexBuffer* replayIndexBuffer = nullptr;
    Poco::Logger& logger;
};

static_assert(sizeof(Graphics2D::Vertex) == 36, "the vertex format's stride");

}
