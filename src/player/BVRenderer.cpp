// The renderer's entry point, the dispatch by control type and the drawing rules every type
// shares: box, shape, rectangle and text in a frame.
#include "BVRenderer.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVOutlineStyle.h"
#include "BVRendererGeometry.h"

#include "z_GUILabel.h"
#include "z_GUITextView.h"
#include "z_Graphics2D.h"
#include "z_Text.h"

#include <Poco/Exception.h>
#include <Poco/Mutex.h>

#include <algorithm>
#include <cmath>

using namespace BVRendererGeometry;

// Holds the instance until the process exits.
struct BVRendererHolder
{
    ~BVRendererHolder() { delete instance; }

    Poco::Mutex mutex;
    BVRenderer* instance = nullptr;
};

namespace
{

// Pops the translation pushed by DrawControls also when a null element throws.
class TranslationScope
{
public:
    TranslationScope(z::Graphics2D& g, const glm::vec2& offset) : g(g)
    {
        g.PushTranslation();
        g.Translate(offset);
    }
    ~TranslationScope() { g.PopTranslation(); }
    TranslationScope(const TranslationScope&) = delete;
    TranslationScope& operator=(const TranslationScope&) = delete;

private:
    z::Graphics2D& g;
};

// Puts back what the caller drew of each control, also when a null element throws.
class PartsScope
{
public:
    explicit PartsScope(BVRenderer& renderer)
        : renderer(renderer), parts(renderer.parts), outlineStill(renderer.outlineStill)
    {
    }
    ~PartsScope()
    {
        renderer.parts = parts;
        renderer.outlineStill = outlineStill;
    }
    PartsScope(const PartsScope&) = delete;
    PartsScope& operator=(const PartsScope&) = delete;

private:
    BVRenderer& renderer;
    BVRenderer::Parts parts;
    bool outlineStill;
};

// The bytes of the first count code points of valid UTF-8; all of them when count < 1.
std::size_t CodePointBytes(const std::string& text, int count)
{
    if (count < 1)
        return text.size();
    auto at = text.begin();
    for (int i = 0; i < count && at != text.end(); ++i)
        utf8::unchecked::next(at);
    return static_cast<std::size_t>(at - text.begin());
}

// Vertices of the polygon of a shape code; anything outside the known codes is a diamond.
int PolygonVertices(int shape)
{
    switch (shape)
    {
    case BVControlShape::TRIANGLE:
        return 3;
    case BVControlShape::PENTAGON:
        return 5;
    case BVControlShape::HEXAGON:
        return 6;
    default:
        return 4;
    }
}

// The four sides without their corners, inset by e at each end.
void DrawEdges(z::Graphics2D& g, const z::Rectangle<float>& rect, const z::ColorRGBA& color, float lw, float e)
{
    if (rect.w - 2 * e > 0)
    {
        g.FillRect({rect.x + e, rect.y, rect.w - 2 * e, lw}, color);
        g.FillRect({rect.x + e, rect.y + rect.h - lw, rect.w - 2 * e, lw}, color);
    }
    if (rect.h - 2 * e > 0)
    {
        g.FillRect({rect.x, rect.y + e, lw, rect.h - 2 * e}, color);
        g.FillRect({rect.x + rect.w - lw, rect.y + e, lw, rect.h - 2 * e}, color);
    }
}

// A rectangle in normal mode: plain or rounded fill, outline by style.
void DrawRectangle(z::Graphics2D& g, const z::Rectangle<float>& rect, const z::ColorRGBA& fill,
                   const z::ColorRGBA& outline, float scale, float cornerRadius, int outlineStyle)
{
    const float lw = BVRenderer::OutlineWidth(scale);
    const float m = 5.0f * scale;
    const float r = cornerRadius != 0.0f ? std::min(0.5f * std::min(rect.w, rect.h), cornerRadius * scale) : 0.0f;
    if (r == 0.0f)
    {
        if (fill.a > 0.0f)
            g.FillRect(rect, fill);
        if (!(outline.a > 0.0f))
            return;
        switch (outlineStyle)
        {
        case BVOutlineStyle::FULL:
            g.StrokeRect(rect, outline, lw);
            break;
        case BVOutlineStyle::CORNERS:
            g.DrawCornerMarks(rect, outline, lw, m);
            break;
        case BVOutlineStyle::EDGES:
            DrawEdges(g, rect, outline, lw, m);
            break;
        default:
            break;
        }
        return;
    }
    // A negative radius (only from outside the property's range) draws square corners.
    const float radius = std::max(r, 0.0f);
    // Fills, outlines and marks covered by the fragment shader from the rounded box's distance.
    if (fill.a > 0.0f)
        g.FillRoundedRectShaded(rect, fill, radius);
    if (!(outline.a > 0.0f))
        return;
    switch (outlineStyle)
    {
    case BVOutlineStyle::FULL:
        g.StrokeRoundedRectShaded(rect, outline, lw, radius);
        break;
    case BVOutlineStyle::CORNERS:
        g.DrawRoundedCornerMarksShaded(rect, outline, lw, radius, m);
        break;
    case BVOutlineStyle::EDGES:
        DrawEdges(g, rect, outline, lw, radius);
        break;
    default:
        break;
    }
}

}

BVRenderer* BVRenderer::GetInstance()
{
    static BVRendererHolder holder;
    Poco::Mutex::ScopedLock lock(holder.mutex);
    if (holder.instance == nullptr)
        holder.instance = new BVRenderer();
    return holder.instance;
}

BVRenderer::BVRenderer() : textViews(64)
{
}

BVRenderer::~BVRenderer() = default;

int BVRenderer::FontFor(int fontProperty)
{
    return fontProperty == 0 ? BVAppServices::Get().GetDefaultFontId() : BVAppServices::Get().GetMonospacedFontId();
}

float BVRenderer::OutlineWidth(float scale)
{
    return std::floor(std::clamp(1.5f * scale, 1.0f, 2.0f));
}

float BVRenderer::Inset(float scale)
{
    return std::max(std::round(3.0f * scale), 1.0f);
}

// ---- Entry point and dispatch ----

void BVRenderer::DrawControls(std::span<const Poco::AutoPtr<BVControl>> controls, z::Graphics2D& g2d,
                              const glm::vec2& offset, const z::Rectangle<float>& clip, float newScale, Parts pass,
                              std::span<const Split> split, std::span<const StillAreas> areas)
{
    scale = newScale;
    // Nothing sensible can be drawn at such a scale, and NaN must not reach the vertices.
    if (!(newScale > 0.0f) || !std::isfinite(newScale) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    // Only a scissor of each batch's own keeps the areas apart.
    if (!areas.empty() && !g2d.IsClipInGeometry())
        throw Poco::InvalidAccessException("still areas need the clip cut into the geometry");
    TranslationScope translation(g2d, offset);
    PartsScope restore(*this);
    const bool cull = clip.w != 0.0f && clip.h != 0.0f;
    // The control to draw at i, its parts set; none where nothing of it is drawn.
    const auto prepare = [&](std::size_t i) -> BVControl* {
        const Poco::AutoPtr<BVControl>& element = controls[i];
        if (!element)
            throw Poco::NullPointerException("null control in a list to draw");
        const Split kind = i < split.size() ? split[i] : Split::WHOLE;
        if (pass == Parts::STILL && kind == Split::WHOLE)
            return nullptr;
        // Containers reset them for their children: set again for each control.
        parts = kind == Split::WHOLE ? Parts::ALL : pass;
        outlineStill = kind != Split::WITHOUT_OUTLINE;
        // The list holds the tree's own controls; drawing may rebuild a flagged GRID.
        BVControl* control = const_cast<BVControl*>(element.get());
        if (!reads.Bool(*control, "visible", false))
            return nullptr;
        const z::Rectangle<float> frame = reads.Frame(*control);
        if (cull && (frame.x >= clip.x + clip.w || clip.x >= frame.x + frame.w || frame.y >= clip.y + clip.h ||
                     clip.y >= frame.y + frame.h))
            return nullptr;
        return IsDrawable(Scaled(frame, newScale)) ? control : nullptr;
    };
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        BVControl* control = prepare(i);
        if (control == nullptr)
            continue;
        const Split kind = i < split.size() ? split[i] : Split::WHOLE;
        if (kind != Split::WHOLE && i < areas.size())
        {
            const StillAreas& area = areas[i];
            if (pass == Parts::STILL && !area.under.empty())
            {
                DrawStillUnder(*control, g2d, area.under);
                continue;
            }
            if (pass == Parts::MOVING && !area.inOrder.empty())
                DrawStillUnder(*control, g2d, area.inOrder);
        }
        DrawInMode(*control, g2d);
    }
    if (pass != Parts::MOVING)
        return;
    for (std::size_t i = 0; i < controls.size() && i < areas.size(); ++i)
    {
        if (areas[i].atEnd.empty())
            continue;
        if (BVControl* control = prepare(i))
            DrawStillUnder(*control, g2d, areas[i].atEnd);
    }
}

void BVRenderer::DrawStillUnder(BVControl& control, z::Graphics2D& g2d,
                                std::span<const z::Rectangle<std::int32_t>> scissors)
{
    const z::Rectangle<std::int32_t> scissor = g2d.GetScissor();
    const Parts was = parts;
    parts = Parts::STILL;
    for (const z::Rectangle<std::int32_t>& rect : scissors)
    {
        const z::Rectangle<std::int32_t> within = z::Graphics2D::Intersection(rect, scissor);
        if (within.w <= 0 || within.h <= 0)
            continue;
        g2d.SetScissor(within);
        DrawInMode(control, g2d);
    }
    g2d.SetScissor(scissor);
    parts = was;
}

void BVRenderer::DrawInMode(BVControl& control, z::Graphics2D& g2d)
{
    // The overview draws containers as they are and every other control as its box.
    if (!simplified || control.IsContainer())
        DrawControl(control, g2d);
    else
        DrawBox(control, g2d, control.GetType() == BVControlType::BOX ? 1.0f : 0.5f);
}

void BVRenderer::DrawControl(BVControl& control, z::Graphics2D& g2d)
{
    switch (control.GetType())
    {
    case BVControlType::BUTTON:
        DrawButton(control, g2d);
        break;
    case BVControlType::LABEL:
        DrawLabel(control, g2d);
        break;
    case BVControlType::TEXT:
        DrawText(control, g2d);
        break;
    case BVControlType::FADER:
        DrawFader(control, g2d);
        break;
    case BVControlType::XY:
        DrawXY(control, g2d);
        break;
    case BVControlType::RADIAL:
        DrawRadial(control, g2d);
        break;
    case BVControlType::ENCODER:
        DrawEncoder(control, g2d);
        break;
    case BVControlType::RADAR:
        DrawRadar(control, g2d);
        break;
    case BVControlType::RADIO:
        DrawRadio(control, g2d);
        break;
    case BVControlType::GROUP:
    case BVControlType::PAGER:
    case BVControlType::GRID:
        DrawContainer(control, g2d);
        break;
    default:
        if (DrawsStill())
            DrawBox(control, g2d, 1.0f);
        break;
    }
}

// ---- Shared drawing rules ----

void BVRenderer::DrawSplitBox(BVControl& control, z::Graphics2D& g2d, float factor)
{
    DrawBoxParts(control, g2d, factor, DrawsStill(), outlineStill ? DrawsStill() : DrawsMoving());
}

void BVRenderer::DrawBox(BVControl& control, z::Graphics2D& g2d, float factor)
{
    DrawBoxParts(control, g2d, factor, true, true);
}

void BVRenderer::DrawBoxParts(BVControl& control, z::Graphics2D& g2d, float factor, bool background, bool outline)
{
    const bool fill = background && reads.Bool(control, "background", false);
    const bool line = outline && reads.Bool(control, "outline", false);
    if (!fill && !line)
        return;
    const int shape = reads.Int(control, "shape", 0);
    const z::Rectangle<float> rect = Scaled(reads.Frame(control), scale);
    const int orientation = reads.Int(control, "orientation", 0);
    const float cornerRadius = reads.Float(control, "cornerRadius", 0.0f);
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    if (fill)
        DrawShape(g2d, shape, rect, orientation, Dimmed(k, factor), scale, cornerRadius, kTransparent, 0);
    if (line)
        DrawShape(g2d, shape, rect, orientation, kTransparent, scale, cornerRadius, k,
                  reads.Int(control, "outlineStyle", 0));
}

void BVRenderer::DrawShape(z::Graphics2D& g2d, int shape, const z::Rectangle<float>& rect, int orientation,
                           const z::ColorRGBA& fill, float shapeScale, float cornerRadius, const z::ColorRGBA& outline,
                           int outlineStyle)
{
    if (simplified)
    {
        if (!(fill.a > 0.0f))
            return;
        if (rect.w < 10.0f || rect.h < 10.0f || shape == BVControlShape::RECTANGLE)
            g2d.FillRect(rect, fill);
        else if (shape == BVControlShape::CIRCLE)
            g2d.FillEllipse(rect, fill, 0, 0);
        else
            g2d.FillEllipse(rect, fill, PolygonVertices(shape), orientation);
        return;
    }
    if (shape == BVControlShape::RECTANGLE)
    {
        DrawRectangle(g2d, rect, fill, outline, shapeScale, cornerRadius, outlineStyle);
        return;
    }
    const float lw = OutlineWidth(shapeScale);
    if (shape == BVControlShape::CIRCLE)
    {
        const int chords = ChordCount(CurvatureRadius(rect));
        // Fringes shaded by the fragment shader: fewer triangles, the same picture.
        if (fill.a > 0.0f && rect.w == rect.h)
            g2d.FillCircleShaded({rect.x + rect.w / 2, rect.y + rect.h / 2}, fill, rect.w / 2);
        else if (fill.a > 0.0f)
            g2d.FillEllipse(rect, fill, chords, 0);
        if (outline.a > 0.0f)
            g2d.StrokeEllipseShaded(rect, outline, chords, 0, lw);
        return;
    }
    const int n = PolygonVertices(shape);
    if (fill.a > 0.0f)
        g2d.FillEllipse(rect, fill, n, orientation);
    if (!(outline.a > 0.0f))
        return;
    const float m = 5.0f * shapeScale;
    switch (outlineStyle)
    {
    case BVOutlineStyle::FULL:
        g2d.StrokeEllipse(rect, outline, n, orientation, lw);
        break;
    case BVOutlineStyle::CORNERS:
        g2d.StrokeEllipseTicks(rect, outline, n, orientation, lw, m);
        break;
    case BVOutlineStyle::EDGES:
        g2d.StrokeEllipseDashes(rect, outline, n, orientation, lw, m);
        break;
    default:
        break;
    }
}

void BVRenderer::DrawRect(z::Graphics2D& g2d, const z::Rectangle<float>& rect, const z::ColorRGBA& fill,
                          const z::ColorRGBA& outline, float rectScale, float cornerRadius, int outlineStyle)
{
    if (simplified)
    {
        if (fill.a > 0.0f)
            g2d.FillRect(rect, fill);
        return;
    }
    DrawRectangle(g2d, rect, fill, outline, rectScale, cornerRadius, outlineStyle);
}

const std::string& BVRenderer::ReadValueText(const BVControl& control, const std::string& key)
{
    const BVValueMap& values = control.GetOwnValueMap();
    const auto it = values.find(key);
    if (it == values.end() || !it->second.current.GetString(valueText))
        valueText.clear();
    return valueText;
}

void BVRenderer::DrawTextInFrame(z::Graphics2D& g2d, const z::Rectangle<float>& rect, const std::string& text, int size,
                                 int length, const z::ColorRGBA& color, float textScale,
                                 const z::GUIAlignment& alignment, int rotation, bool clip, int font)
{
    // A size under one pixel (a missing size reads as 0) shows nothing: nothing to lay out, and
    // no font clamping to report at every frame.
    const int pixels = PixelSize(static_cast<float>(size) * textScale);
    if (pixels < 1)
        return;
    if (!label)
        label = new z::GUILabel();
    label->SetFrame(rect);
    label->backgroundColor = kTransparent;
    label->SetFontId(font);
    label->SetFontSize(pixels);
    const float margin = 2.0f * textScale;
    label->insets = z::GUIMargins{margin, margin, margin, margin};
    // Values arrive from the network: invalid UTF-8 is shown, not thrown at every frame. Valid
    // text (nearly always) is cut in place, into storage kept from frame to frame.
    if (utf8::find_invalid(text.begin(), text.end()) == text.end())
        shownText.assign(text, 0, CodePointBytes(text, length));
    else
    {
        const std::string sanitised = z::UTF8Sanitize(text);
        shownText.assign(sanitised, 0, CodePointBytes(sanitised, length));
    }
    label->SetText(shownText);
    label->foregroundColor = color;
    label->textAlignment = alignment;
    label->rotation = rotation;
    label->clip = clip;
    label->Draw(g2d);
}
