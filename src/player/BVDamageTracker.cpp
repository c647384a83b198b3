#include "BVDamageTracker.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVRendererGeometry.h"

#include <algorithm>
#include <cmath>

using namespace BVRendererGeometry;

namespace
{

using PixelRect = z::Rectangle<std::int32_t>;

// More separate rectangles than this cost more passes than one full redraw.
constexpr std::size_t kMaxRectangles = 32;
// Antialiasing fringes reach one pixel past a shape; text glyphs may overhang their advance.
constexpr float kMargin = 2.0f;

bool IsEmpty(const PixelRect& r)
{
    return r.w <= 0 || r.h <= 0;
}

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    const std::int32_t x0 = std::min(a.x, b.x);
    const std::int32_t y0 = std::min(a.y, b.y);
    const std::int32_t x1 = std::max(a.x + a.w, b.x + b.w);
    const std::int32_t y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersects(const PixelRect& a, const PixelRect& b)
{
    return !IsEmpty(a) && !IsEmpty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whole pixels covering r, within the texture.
PixelRect ToPixels(const z::Rectangle<float>& r, int size)
{
    const float limit = static_cast<float>(size);
    const float x0 = std::clamp(std::floor(r.x), 0.0f, limit);
    const float y0 = std::clamp(std::floor(r.y), 0.0f, limit);
    const float x1 = std::clamp(std::ceil(r.x + r.w), 0.0f, limit);
    const float y1 = std::clamp(std::ceil(r.y + r.h), 0.0f, limit);
    if (!(x1 > x0) || !(y1 > y0))
        return {};
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0)};
}

// What a control's own drawing stays inside, in pixels and without margin, with a RADAR's
// cursor at distance (of the radius) from the centre; text drawn without a clip sets bounded
// false.
z::Rectangle<float> OwnBounds(const BVControl& control, const glm::vec2& origin, float scale, float distance,
                              bool& bounded)
{
    bounded = true;
    const z::Rectangle<float> frame = control.GetFrame();
    z::Rectangle<float> r{origin.x, origin.y, frame.w * scale, frame.h * scale};
    switch (control.GetType())
    {
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
    case BVControlType::RADAR:
    {
        // Rings of radius W/2 around the centre, whatever the height; a radar's cursor
        // follows a distance that may lie past the rim.
        const float radius = r.w / 2;
        float extent = radius;
        // A radar's centre is a dot of 2 pixels, whatever its size.
        if (control.GetType() == BVControlType::RADAR)
            extent = std::max({extent, distance * radius + 0.025f * r.w, 2.0f});
        const float cx = r.x + r.w / 2;
        const float cy = r.y + r.h / 2;
        const float x0 = std::min(r.x, cx - extent);
        const float y0 = std::min(r.y, cy - extent);
        const float x1 = std::max(r.x + r.w, cx + extent);
        const float y1 = std::max(r.y + r.h, cy + extent);
        r = {x0, y0, x1 - x0, y1 - y0};
        break;
    }
    case BVControlType::LABEL:
    case BVControlType::TEXT:
        bounded = control.GetPropertyBool("textClip", false);
        break;
    default:
        break;
    }
    return r;
}

// Whether the float value key, where the control has it, can only hold 0 to 1.
bool WithinUnit(const BVControl& control, const std::string& key)
{
    const BVValueMap& values = control.GetOwnValueMap();
    const auto it = values.find(key);
    if (it == values.end())
        return true;
    float min = 0.0f;
    float max = 0.0f;
    it->second.GetFloatRange(min, max);
    return min >= 0.0f && max <= 1.0f;
}

}

z::Rectangle<float> BVDamageTracker::DrawnBounds(const BVControl& control, const glm::vec2& origin, float scale,
                                                 bool& bounded)
{
    const float distance =
        control.GetType() == BVControlType::RADAR ? std::fabs(Finite(control.GetValueFloat("x"))) : 0.0f;
    return Grown(OwnBounds(control, origin, scale, distance, bounded), kMargin);
}

z::Rectangle<float> BVDamageTracker::ReachBounds(const BVControl& control, const glm::vec2& origin, float scale,
                                                 bool& bounded)
{
    const z::Rectangle<float> r = OwnBounds(control, origin, scale, 1.0f, bounded);
    // A cursor drawn from values past 0 to 1 may go anywhere.
    const BVControlType::Type type = control.GetType();
    if ((type == BVControlType::XY || type == BVControlType::RADAR) &&
        !(WithinUnit(control, "x") && WithinUnit(control, "y")))
        bounded = false;
    return r;
}

z::Rectangle<float> BVDamageTracker::ShapeBounds(const BVControl& control, const glm::vec2& origin, float scale)
{
    bool bounded = true;
    return OwnBounds(control, origin, scale, 0.0f, bounded);
}

BVDamageTracker::Damage BVDamageTracker::Compare(BVControl& newRoot, float newScale, int newTextureSize)
{
    rectangles.clear();
    topLevel.clear();
    full = false;
    propertiesChanged = false;
    const std::uint64_t revision = newRoot.GetRevision();
    const bool same =
        valid && root == &newRoot && rootRevision == revision && scale == newScale && textureSize == newTextureSize;
    reuse = valid && scale == newScale && textureSize == newTextureSize;
    root = &newRoot;
    rootRevision = revision;
    scale = newScale;
    textureSize = newTextureSize;
    std::size_t index = 0;
    Walk(newRoot, {0.0f, 0.0f}, true, index);
    if (index != records.size())
    {
        full = true;
        records.resize(index);
    }
    const bool wasValid = same;
    valid = true;
    if (!wasValid || full)
        propertiesChanged = true;
    if (!wasValid || full || rectangles.size() > kMaxRectangles)
        return Damage::FULL;
    return rectangles.empty() ? Damage::NONE : Damage::PARTIAL;
}

PixelRect BVDamageTracker::Walk(BVControl& parent, const glm::vec2& origin, bool drawn, std::size_t& index)
{
    PixelRect all;
    const bool pager = parent.GetType() == BVControlType::PAGER;
    const int page = pager ? parent.GetCurrentPage() : 0;
    const bool top = &parent == root;
    const std::vector<Poco::AutoPtr<BVControl>>& children = parent.GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        // The list holds the tree's own controls; a flagged GRID is rebuilt below.
        BVControl* child = const_cast<BVControl*>(children[i].get());
        if (!child)
        {
            full = true;
            continue;
        }
        const std::size_t slot = index++;
        if (slot >= records.size())
        {
            records.emplace_back();
            full = true;
        }
        Record& record = records[slot];
        const bool shown = drawn && (!pager || static_cast<int>(i) == page);
        // Reading the frame, visibility and bounds costs property lookups for every control of
        // every frame: a control whose properties, place and parent stay as they were keeps
        // them. A radar's bounds follow its value; a flagged GRID is rebuilt first.
        const BVControlType::Type type = child->GetType();
        const bool kept = reuse && record.control == child && record.propertyRevision == child->GetPropertyRevision() &&
                          record.shown == shown && record.origin == origin && type != BVControlType::RADAR &&
                          !(type == BVControlType::GRID && child->IsChanged());
        const z::Rectangle<float> frame = kept ? record.frame : child->GetFrame();
        const bool childDrawn =
            kept ? record.drawn : shown && child->GetPropertyBool("visible", false) && IsDrawable(Scaled(frame, scale));
        // Drawing a flagged GRID rebuilds its cells first; done here so that the walk sees them.
        if (childDrawn && type == BVControlType::GRID && child->IsChanged())
            child->UpdateGrid();
        const std::uint64_t revision = child->GetRevision();
        const std::uint64_t propertyRevision = child->GetPropertyRevision();
        const glm::vec2 at{origin.x + frame.x * scale, origin.y + frame.y * scale};
        bool bounded = kept ? record.bounded : true;
        PixelRect bounds = kept ? record.bounds : PixelRect();
        if (!kept && childDrawn)
            bounds = ToPixels(DrawnBounds(*child, at, scale, bounded), textureSize);
        if (propertyRevision != record.propertyRevision)
            propertiesChanged = true;
        if (record.control != child)
            full = true;
        else if (record.revision != revision || record.drawn != childDrawn || !(record.bounds == bounds))
        {
            if ((record.drawn && !record.bounded) || (childDrawn && !bounded))
                full = true;
            if (record.drawn)
                AddDamage(record.bounds);
            if (childDrawn)
                AddDamage(bounds);
        }
        record.control = child;
        record.revision = revision;
        record.propertyRevision = propertyRevision;
        record.origin = origin;
        record.shown = shown;
        record.frame = frame;
        record.drawn = childDrawn;
        record.bounded = bounded;
        record.bounds = bounds;
        const PixelRect below = Walk(*child, at, childDrawn, index);
        // The walk below may have grown the records.
        records[slot].subtree = Union(bounds, below);
        all = Union(all, records[slot].subtree);
        if (top)
            topLevel.push_back(slot);
    }
    return all;
}

double BVDamageTracker::GetArea() const
{
    double area = 0.0;
    for (const PixelRect& rect : rectangles)
        area += double(rect.w) * double(rect.h);
    return area;
}

void BVDamageTracker::AddDamage(const PixelRect& rect)
{
    if (IsEmpty(rect))
        return;
    for (PixelRect& known : rectangles)
        if (Intersects(known, rect))
        {
            known = Union(known, rect);
            return;
        }
    rectangles.push_back(rect);
}

const std::vector<Poco::AutoPtr<BVControl>>& BVDamageTracker::ControlsIn(const PixelRect& rect)
{
    selection.clear();
    if (!root)
        return selection;
    const std::vector<Poco::AutoPtr<BVControl>>& children = root->GetChildren();
    for (std::size_t k = 0; k < topLevel.size() && k < children.size(); ++k)
    {
        const Record& record = records[topLevel[k]];
        if (record.drawn && record.control == children[k].get() && Intersects(record.subtree, rect))
            selection.push_back(children[k]);
    }
    return selection;
}
