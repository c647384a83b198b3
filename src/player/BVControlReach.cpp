#include "BVControlReach.h"

#include "BVControl.h"
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVDamageTracker.h"
#include "BVOutlineStyle.h"
#include "BVRendererGeometry.h"

#include "z_Graphics2D.h"

#include <algorithm>

using namespace BVRendererGeometry;

namespace
{

// The radius of a drawn rectangle's corners: none where the property has none or one out of
// range, at most half the shorter side.
float CornerRadius(const BVControl& control, const z::Rectangle<float>& rect, float scale)
{
    const float r = control.GetPropertyFloat("cornerRadius", 0.0f) * scale;
    return r > 0.0f ? std::min(r, 0.5f * std::min(rect.w, rect.h)) : 0.0f;
}

// The radius of a control's shape drawn on rect; none for polygons. An ellipse lies inside its
// rectangle rounded by half the shorter side.
float ShapeRadius(const BVControl& control, const z::Rectangle<float>& rect, float scale)
{
    switch (control.GetPropertyInt("shape", 0))
    {
    case BVControlShape::RECTANGLE:
        return CornerRadius(control, rect, scale);
    case BVControlShape::CIRCLE:
        return 0.5f * std::min(rect.w, rect.h);
    default:
        return 0.0f;
    }
}

// Types whose background, bars, cells and outline are rectangles whatever their shape.
bool DrawsRectangles(BVControlType::Type type)
{
    return type == BVControlType::FADER || type == BVControlType::RADIO || type == BVControlType::GROUP ||
           type == BVControlType::PAGER || type == BVControlType::GRID;
}

// How far past its shape a control's box on frame shades pixels: a fringe past fills, arcs and
// round outlines (drawn inside the shape); a quarter of the line and a fringe past a box's
// outline, a little more where its corner marks are arcs (corners rounder than the marks' arms);
// a line and a fringe past a polygon's, whose joins may stand out.
float OutlineReach(const BVControl& control, const z::Rectangle<float>& frame, float scale)
{
    const BVControlType::Type type = control.GetType();
    if (type == BVControlType::RADIAL || type == BVControlType::ENCODER)
        return 1.0f;
    const int shape = DrawsRectangles(type) ? int(BVControlShape::RECTANGLE) : control.GetPropertyInt("shape", 0);
    if (shape == BVControlShape::CIRCLE)
        return 1.0f;
    const float line = BVRenderer::OutlineWidth(scale);
    if (shape != BVControlShape::RECTANGLE)
        return line + 1.0f;
    const bool arcs = control.GetPropertyInt("outlineStyle", 0) == BVOutlineStyle::CORNERS &&
                      CornerRadius(control, frame, scale) >= 5.0f * scale;
    return (arcs ? std::max(line / 4, z::Graphics2D::CornerArcRadius(0.0f, line)) : line / 4) + 1.0f;
}

// The largest radius of a frame's corners that still holds the corners of a rectangle inset
// by p: a corner's arc passes the inset corner at radius p / (1 - 1 / sqrt 2).
float HoldingInset(float radius, float p)
{
    return std::min(radius, p / (1.0f - 0.70710678f));
}

// What an XY's cursor and lines may shade. Rounded to whole units from the frame's corner at
// either end of its travel, the cursor may pass the frame by half a unit; the lines stay inside
// the frame and the cursor's travel.
BVShadedArea CursorTravel(const BVControl& control, const z::Rectangle<float>& frame, float scale)
{
    const float size = BVRenderer::XYCursorSize(frame.w, frame.h, scale);
    const float x0 = std::round(size / 2) - size / 2;
    const float x1 = std::round(frame.w - size + size / 2) + size / 2;
    const float y1 = std::round(frame.h - size + size / 2) + size / 2;
    const z::Rectangle<float> travel{frame.x + x0, frame.y + x0, x1 - x0, y1 - x0};
    return BVShadedArea{travel, CornerRadius(control, {0.0f, 0.0f, size, size}, scale)}.Grown(1.0f);
}

// Rings kept round from this many pixels across: on smaller ones the ends of spokes and lines,
// a fringe past them and half their width to the side, may stand past the ring's fringe.
constexpr float kLeastRound = 20.0f;

// A ring's square, or the frame around it, rounded by half its shorter side where it is large
// enough, then grown by a fringe.
BVShadedArea Ring(const z::Rectangle<float>& bounds)
{
    const float half = 0.5f * std::min(bounds.w, bounds.h);
    return BVShadedArea{bounds, 2 * half >= kLeastRound ? half : 0.0f}.Grown(1.0f);
}

// The still parts of a radio split from its cells: the outline, drawn after the cells in
// order, shares no pixel with them. Whatever its style, the outline shades less than a line and
// a fringe inside the frame's rounded edge; the cells, inset and rounded as the frame, from a
// fringe short of their inset on.
bool RadioOutlineClear(const BVControl& control, const z::Rectangle<float>& frame, float scale)
{
    const float p = BVRenderer::Inset(scale);
    if (p - 1.0f < BVRenderer::OutlineWidth(scale) + 1.0f)
        return false;
    const float r = control.GetPropertyFloat("cornerRadius", 0.0f) * scale;
    if (!(r > 0.0f))
        return true;
    const glm::vec2 cell = BVRenderer::RadioCellSize(frame.w, frame.h, control.GetPropertyInt("steps", 0),
                                                     control.GetPropertyInt("orientation", 0), scale);
    return 2 * r <= std::min(cell.x, cell.y);
}

// Grid marks lie from two and four pixels inside the frame, whatever the scale: corners of a
// larger radius would pass their ends.
constexpr float kMarks = 10.0f;

// What each part of a control may shade, own the bounds of its own drawing: its box (background
// and outline), the background alone, what its value moves over the box, and all of it.
struct Parts
{
    BVShadedArea box;
    BVShadedArea background;
    BVShadedArea value;
    BVShadedArea all;
};

Parts PartsOf(const BVControl& control, const z::Rectangle<float>& frame, const z::Rectangle<float>& own, float scale)
{
    const BVControlType::Type type = control.GetType();
    const float reach = OutlineReach(control, frame, scale);
    const float radius =
        DrawsRectangles(type) ? CornerRadius(control, frame, scale) : ShapeRadius(control, frame, scale);
    Parts parts{BVShadedArea{own, radius}.Grown(reach), BVShadedArea{own, radius}.Grown(1.0f), {}, {}};
    switch (type)
    {
    case BVControlType::BUTTON:
    {
        const z::Rectangle<float> inner = BVRenderer::ButtonInner(frame, scale);
        parts.value = BVShadedArea{inner, ShapeRadius(control, inner, scale)}.Grown(1.0f);
        break;
    }
    case BVControlType::LABEL:
    case BVControlType::TEXT:
        // Text is clipped to the frame's square corners.
        parts.value = BVShadedArea{own, 0.0f}.Grown(1.0f);
        break;
    case BVControlType::XY:
        parts.box = BVShadedArea{own, std::min(radius, kMarks)}.Grown(reach);
        parts.value = CursorTravel(control, frame, scale);
        break;
    case BVControlType::RADAR:
        // Its lines and cursor reach a fringe past where the cursor may go.
        parts.value = Ring(own);
        break;
    case BVControlType::RADIO:
        parts.value = BVShadedArea{Grown(frame, -BVRenderer::Inset(scale)), 0.0f}.Grown(1.0f);
        [[fallthrough]];
    case BVControlType::FADER:
        // Bars and cells inset, a fader's marks from two pixels in, its cursor as wide as the
        // frame.
        parts.all = BVShadedArea{own, std::min(HoldingInset(radius, BVRenderer::Inset(scale)), kMarks)}.Grown(reach);
        return parts;
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
        // Rings about the centre: own is their square, or the frame around it.
        parts.background = Ring(own);
        parts.box = parts.background;
        parts.all = parts.background;
        return parts;
    case BVControlType::GROUP:
    case BVControlType::PAGER:
    case BVControlType::GRID:
        // Children and tabs fill their square corners.
        parts.all = BVShadedArea{own, 0.0f}.Grown(reach);
        return parts;
    default:
        // A box alone.
        parts.all = parts.box;
        return parts;
    }
    parts.all = BVShadedArea::Union(parts.box, parts.value);
    return parts;
}

}

bool BVControlReach::IsDrawn(const BVControl& control, float scale)
{
    return control.GetPropertyBool("visible", false) && IsDrawable(Scaled(control.GetFrame(), scale));
}

BVShadedArea BVControlReach::All(const BVControl& control, const glm::vec2& origin, float scale, bool& bounded)
{
    bool own = true;
    const z::Rectangle<float> size = Scaled(control.GetFrame(), scale);
    const z::Rectangle<float> bounds = BVDamageTracker::ReachBounds(control, origin, scale, own);
    BVShadedArea area = PartsOf(control, {origin.x, origin.y, size.w, size.h}, bounds, scale).all;
    bounded = bounded && own;
    const BVControlType::Type type = control.GetType();
    if (type != BVControlType::GRID && type != BVControlType::PAGER)
        return area;
    area.radius = 0.0f;
    for (const Poco::AutoPtr<BVControl>& child : control.GetChildren())
    {
        if (!child || !IsDrawn(*child, scale))
            continue;
        const z::Rectangle<float> frame = child->GetFrame();
        area = BVShadedArea::Union(area, All(*child, origin + glm::vec2(frame.x, frame.y) * scale, scale, bounded));
    }
    return area;
}

int BVControlReach::SplitOptions(const BVControl& control, const glm::vec2& origin, float scale,
                                 std::array<Option, 2>& options)
{
    using Split = BVRenderer::Split;
    bool bounded = true;
    const z::Rectangle<float> own = BVDamageTracker::ReachBounds(control, origin, scale, bounded);
    const z::Rectangle<float> size = Scaled(control.GetFrame(), scale);
    const z::Rectangle<float> frame{origin.x, origin.y, size.w, size.h};
    const Parts parts = PartsOf(control, frame, own, scale);
    switch (control.GetType())
    {
    // A box, then the value over it: a button's shape is inset, text is clipped to the frame,
    // an XY's cursor may pass it by its rounding. Without its outline the box's still part
    // reaches less far, and the outline moves.
    case BVControlType::BUTTON:
    case BVControlType::LABEL:
    case BVControlType::TEXT:
    case BVControlType::XY:
        options = {Option{Split::WITH_OUTLINE, parts.box, parts.value},
                   Option{Split::WITHOUT_OUTLINE, parts.background, BVShadedArea::Union(parts.box, parts.value)}};
        return 2;
    // A radar's outline meets its circles: both are still, inside its ring (round, the frame's
    // ellipse lies inside the ring's square, or the frame, rounded whole).
    case BVControlType::RADAR:
    {
        const z::Rectangle<float> shape = BVDamageTracker::ShapeBounds(control, origin, scale);
        const bool round = control.GetPropertyInt("shape", 0) == BVControlShape::CIRCLE;
        options[0] = {Split::WITH_OUTLINE,
                      round ? Ring(shape) : BVShadedArea{shape, 0.0f}.Grown(OutlineReach(control, frame, scale)),
                      parts.value};
        return 1;
    }
    case BVControlType::BOX:
        options[0] = {Split::WITH_OUTLINE, parts.box, {}};
        return 1;
    // Cells, then the outline: the outline is still where the cells keep clear of it.
    case BVControlType::RADIO:
        if (!RadioOutlineClear(control, frame, scale))
            return 0;
        options[0] = {Split::WITH_OUTLINE, parts.box, parts.value};
        return 1;
    // A background, then everything else, the outline last.
    case BVControlType::FADER:
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
        options[0] = {Split::WITHOUT_OUTLINE, parts.background, parts.all};
        return 1;
    default:
        return 0;
    }
}
