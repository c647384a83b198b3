/*
 * Implements the layout classes and registers a factory for each under its short name. Each
 * Arrange reads the owning view's frame, size mode and visible children, then writes child frames
 * through the views' setters. Apply runs Arrange, marks the layout valid and then lets the view
 * react in OnLayout. Rows and columns share ArrangeLine, which takes a pair of Axis values, so one
 * code path serves both directions; the stack and the grid reuse the Axis helpers and PlaceAcross.
 */
#include "z_GUILayout.h"

#include "z_Factory.h"
#include "z_GUIView.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

// Every arrangement here skips children without the VISIBLE flag: they are neither measured nor
// moved.
bool IsVisible(const GUIView* view)
{
    return view->flags.test(GUIViewFlag::VISIBLE);
}

// A zero own value falls back to the layout's default; any other value wins. Example: a child mode
// of 0 with a default of FILL resolves to FILL.
std::int32_t Resolve(std::int32_t own, std::int32_t fallback)
{
    return own != 0 ? own : fallback;
}

// Halfway cases away from zero.
float RoundUnits(float value)
{
    return std::round(value);
}

// One axis of a view's geometry, so that the row and the column share one arrangement.
struct Axis
{
    // True makes every accessor read x, width, left and right; false reads y, height, top and
    // bottom.
    bool horizontal;

    float Position(const GUIView* v) const { return horizontal ? v->frame.x : v->frame.y; }
    float Size(const GUIView* v) const { return horizontal ? v->frame.w : v->frame.h; }
    float MarginStart(const GUIView* v) const { return horizontal ? v->margins.left : v->margins.top; }
    float MarginEnd(const GUIView* v) const { return horizontal ? v->margins.right : v->margins.bottom; }
    std::int32_t OwnMode(const GUIView* v) const { return horizontal ? v->sizeMode.widthMode : v->sizeMode.heightMode; }
    float Weight(const GUIView* v) const { return horizontal ? v->sizeMode.widthWeight : v->sizeMode.heightWeight; }
    std::int32_t OwnAlignment(const GUIView* v) const { return horizontal ? v->alignment.h : v->alignment.v; }
    float PaddingStart(const GUILayout& l) const { return horizontal ? l.padding.left : l.padding.top; }
    float PaddingEnd(const GUILayout& l) const { return horizontal ? l.padding.right : l.padding.bottom; }
    float Spacing(const GUILayout& l) const { return horizontal ? l.spacing.x : l.spacing.y; }
    std::int32_t DefaultMode(const GUILayout& l) const
    {
        return horizontal ? l.defaultSizeMode.widthMode : l.defaultSizeMode.heightMode;
    }
    std::int32_t DefaultAlignment(const GUILayout& l) const
    {
        return horizontal ? l.defaultAlignment.h : l.defaultAlignment.v;
    }
    std::int32_t Mode(const GUILayout& l, const GUIView* v) const { return Resolve(OwnMode(v), DefaultMode(l)); }
    std::int32_t Align(const GUILayout& l, const GUIView* v) const
    {
        return Resolve(OwnAlignment(v), DefaultAlignment(l));
    }
    // The space inside the padding on this axis, taken from the view's current size.
    float Inner(const GUILayout& l, const GUIView* v) const { return Size(v) - PaddingStart(l) - PaddingEnd(l); }
    void SetPosition(GUIView* v, float value) const { horizontal ? v->SetX(value) : v->SetY(value); }
    void SetSize(GUIView* v, float value) const { horizontal ? v->SetWidth(value) : v->SetHeight(value); }
    // A child's footprint including both margins, used when fitting and wrapping.
    float Outer(const GUIView* v) const { return MarginStart(v) + Size(v) + MarginEnd(v); }
};

// Places a child across the axis inside the inner extent: fill, or by its alignment.
void PlaceAcross(const Axis& axis, const GUILayout& layout, GUIView* child, float inner)
{
    // Positions are relative to the owning view: they start at its padding, not at its frame
    // origin.
    const float padding = axis.PaddingStart(layout);
    const float start = axis.MarginStart(child);
    const float end = axis.MarginEnd(child);
    // FILL ignores alignment and stretches the child to the inner extent less its margins.
    // Example: inner 100 with margins 5 and 5 gives size 90 at padding + 5.
    if (axis.Mode(layout, child) == GUISizeMode::FILL)
    {
        axis.SetPosition(child, padding + start);
        axis.SetSize(child, inner - start - end);
        return;
    }
    switch (axis.Align(layout, child))
    {
    // Centre: inner 100, padding 10, size 40 and margins 5 and 5 put the child at 10 + 5 + 0.5 *
    // 50 = 40.
    case 2:
        axis.SetPosition(child, padding + start + 0.5f * (inner - (axis.Size(child) + start + end)));
        break;
    case 3:
        // End: the same numbers give 100 + 10 - 40 - 5 = 65, so the end margin meets the inner
        // edge.
        axis.SetPosition(child, inner + padding - axis.Size(child) - end);
        break;
    case 1:
        axis.SetPosition(child, padding + start);
        break;
    // An alignment outside 1 to 3 leaves the child's position on this axis untouched.
    default:
        break;
    }
}

// A row (main axis horizontal) or a column (main axis vertical).
void ArrangeLine(const GUILayout& layout, GUIView* view, const Axis& main, const Axis& cross)
{
    // FIT is read from the view's own mode only, never from the layout's default.
    const bool fitMain = main.OwnMode(view) == GUISizeMode::FIT;
    const bool fitCross = cross.OwnMode(view) == GUISizeMode::FIT;
    float position = main.PaddingStart(layout);
    float remaining = main.Inner(layout, view);
    float weights = 0.0f;
    int fills = 0;
    int count = 0;
    float used = 0.0f;
    float largest = 0.0f;

    // First pass: count the visible children. In fit mode it sums their outer sizes; otherwise it
    // subtracts fixed children whole and only the margins of FILL children from the free space,
    // and collects the FILL weights.
    for (GUIView* child : view->children)
    {
        if (!IsVisible(child))
            continue;
        ++count;
        if (fitMain)
        {
            used += main.Outer(child);
        }
        else if (main.Mode(layout, child) == GUISizeMode::FILL)
        {
            weights += main.Weight(child);
            ++fills;
            remaining -= main.MarginStart(child) + main.MarginEnd(child);
        }
        else
        {
            remaining -= main.Outer(child);
        }
        if (fitCross)
            largest = std::max(largest, cross.Outer(child));
    }
    // Spacing falls only between children: three visible children get two gaps, and none gets
    // zero.
    const float gaps = count > 0 ? static_cast<float>(count - 1) : 0.0f;
    remaining -= gaps * main.Spacing(layout);

    // The cross size is set before any child is placed, so crossInner reflects the fitted size.
    if (fitCross)
        cross.SetSize(view, cross.PaddingStart(layout) + largest + cross.PaddingEnd(layout));
    const float crossInner = cross.Inner(layout, view);

    if (fitMain)
    {
        // In fit mode the view grows to hold every child and gap, so there is no free space left
        // to share or align.
        main.SetSize(view, main.PaddingStart(layout) + used + main.PaddingEnd(layout) + gaps * main.Spacing(layout));
    }
    else if (fills == 0)
    {
        // With no FILL children the free space is left over, and the layout's default alignment
        // shifts the whole run: by half for centre, by all of it for end. Example: 60 free units
        // give a start offset of 30 for centre.
        const std::int32_t align = main.DefaultAlignment(layout);
        if (align == 2)
            position += remaining * 0.5f;
        else if (align == 3)
            position += remaining;
    }

    // Without a positive weight sum, or in a view that fits itself to its children, fill
    // children keep their size rather than take a share that is not a number.
    const bool share = !fitMain && main.DefaultMode(layout) != GUISizeMode::FIT && weights > 0.0f;
    for (GUIView* child : view->children)
    {
        if (!IsVisible(child))
            continue;
        PlaceAcross(cross, layout, child, crossInner);
        if (share && main.Mode(layout, child) == GUISizeMode::FILL)
            main.SetSize(child, RoundUnits(main.Weight(child) / weights * remaining));
        position += main.MarginStart(child);
        main.SetPosition(child, position);
        // The next child starts after this child's end margin, its current size and one spacing.
        position += main.MarginEnd(child) + main.Size(child) + main.Spacing(layout);
    }
}

// Shared, stateless axis descriptions used by every arrangement below.
const Axis kHorizontal{true};
const Axis kVertical{false};

}

// One factory per layout class, registered under its short name at start-up.
class GUILayoutLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutLayoutFactory() : FactoryBase<GUILayout>("layout", typeid(GUILayout)) {}

    GUILayout* Create() override { return new GUILayout(); }
};
static GUILayoutLayoutFactory thePlainLayoutFactory;

class GUILayoutGridLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutGridLayoutFactory() : FactoryBase<GUILayout>("grid", typeid(GUILayoutGrid)) {}

    GUILayout* Create() override { return new GUILayoutGrid(); }
};
static GUILayoutGridLayoutFactory theGridLayoutFactory;

class GUILayoutHorizontalLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutHorizontalLayoutFactory() : FactoryBase<GUILayout>("horizontal", typeid(GUILayoutHorizontal)) {}

    GUILayout* Create() override { return new GUILayoutHorizontal(); }
};
static GUILayoutHorizontalLayoutFactory theHorizontalLayoutFactory;

class GUILayoutRowsLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutRowsLayoutFactory() : FactoryBase<GUILayout>("rows", typeid(GUILayoutRows)) {}

    GUILayout* Create() override { return new GUILayoutRows(); }
};
static GUILayoutRowsLayoutFactory theRowsLayoutFactory;

class GUILayoutStackLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutStackLayoutFactory() : FactoryBase<GUILayout>("stack", typeid(GUILayoutStack)) {}

    GUILayout* Create() override { return new GUILayoutStack(); }
};
static GUILayoutStackLayoutFactory theStackLayoutFactory;

class GUILayoutVerticalLayoutFactory : public FactoryBase<GUILayout>
{
public:
    GUILayoutVerticalLayoutFactory() : FactoryBase<GUILayout>("vertical", typeid(GUILayoutVertical)) {}

    GUILayout* Create() override { return new GUILayoutVertical(); }
};
static GUILayoutVerticalLayoutFactory theVerticalLayoutFactory;

// ---- Base ----

GUILayout::GUILayout() = default;
GUILayout::~GUILayout() = default;

void GUILayout::Arrange(GUIView*)
{
}

void GUILayout::Apply(GUIView* view)
{
    // OnLayout runs last, so the view sees its children already placed and the layout already
    // valid.
    Arrange(view);
    valid = true;
    view->OnLayout();
}

void GUILayout::SetScale(float newScale)
{
    if (newScale == scale)
        return;
    const float ratio = newScale / scale;
    // Example: a padding of 3 going from scale 1 to 1.5 becomes round(4.5) = 5.
    padding = {RoundUnits(padding.top * ratio), RoundUnits(padding.bottom * ratio), RoundUnits(padding.left * ratio),
               RoundUnits(padding.right * ratio)};
    spacing = {RoundUnits(spacing.x * ratio), RoundUnits(spacing.y * ratio)};
    valid = false;
    scale = newScale;
}

void GUILayout::SetPadding(const GUIMargins& value)
{
    if (value == padding)
        return;
    padding = value;
    valid = false;
}

void GUILayout::SetSpacing(float x, float y)
{
    if (x == spacing.x && y == spacing.y)
        return;
    spacing = {x, y};
    valid = false;
}

void GUILayout::SetDefaultSizeMode(const GUISizeMode& value)
{
    if (value == defaultSizeMode)
        return;
    defaultSizeMode = value;
    valid = false;
}

void GUILayout::SetDefaultAlignment(const GUIAlignment& value)
{
    if (value == defaultAlignment)
        return;
    defaultAlignment = value;
    valid = false;
}

// ---- Row, column, stack ----

void GUILayoutHorizontal::Arrange(GUIView* view)
{
    ArrangeLine(*this, view, kHorizontal, kVertical);
}

void GUILayoutVertical::Arrange(GUIView* view)
{
    ArrangeLine(*this, view, kVertical, kHorizontal);
}

void GUILayoutStack::Arrange(GUIView* view)
{
    // A FIT axis first grows the view to its widest or tallest visible child plus padding. Then
    // each child is placed on both axes independently, so children overlap in one box.
    const bool fitWidth = view->sizeMode.widthMode == GUISizeMode::FIT;
    const bool fitHeight = view->sizeMode.heightMode == GUISizeMode::FIT;
    if (fitWidth || fitHeight)
    {
        float widest = 0.0f;
        float tallest = 0.0f;
        for (const GUIView* child : view->children)
        {
            if (!IsVisible(child))
                continue;
            widest = std::max(widest, kHorizontal.Outer(child));
            tallest = std::max(tallest, kVertical.Outer(child));
        }
        if (fitWidth)
            view->SetWidth(padding.left + widest + padding.right);
        if (fitHeight)
            view->SetHeight(padding.top + tallest + padding.bottom);
    }
    const float innerWidth = kHorizontal.Inner(*this, view);
    const float innerHeight = kVertical.Inner(*this, view);
    for (GUIView* child : view->children)
    {
        if (!IsVisible(child))
            continue;
        PlaceAcross(kHorizontal, *this, child, innerWidth);
        PlaceAcross(kVertical, *this, child, innerHeight);
    }
}

// ---- Flow rows ----

void GUILayoutRows::Arrange(GUIView* view)
{
    // The available width comes from the current frame; this layout never changes the view's
    // width.
    const float available = view->frame.w - padding.left - padding.right;
    std::vector<std::vector<GUIView*>> rows;
    float remaining = available;
    for (GUIView* child : view->children)
    {
        if (!IsVisible(child))
            continue;
        const float outer = kHorizontal.Outer(child);
        // A new row starts for the first child, or when a child does not fit what is left and the
        // current row already holds one. A child wider than the whole width therefore sits in a
        // row of its own. Example: 200 available, outer sizes of 80 and spacing 10 leave 200 - 90
        // - 90 = 20, so the third child wraps.
        if (rows.empty() || (outer > remaining && !rows.back().empty()))
        {
            rows.emplace_back();
            remaining = available;
        }
        rows.back().push_back(child);
        remaining -= outer + spacing.x;
    }

    float y = padding.top;
    for (const std::vector<GUIView*>& row : rows)
    {
        float x = padding.left;
        float rowHeight = 0.0f;
        for (GUIView* child : row)
        {
            // Each child is top-aligned in its row by its top margin; the row is as tall as its
            // tallest outer child.
            child->SetY(y + child->margins.top);
            x += child->margins.left;
            rowHeight = std::max(rowHeight, kVertical.Outer(child));
            child->SetX(x);
            x += child->margins.right + child->frame.w + spacing.x;
        }
        y += rowHeight + spacing.y;
    }
    // y holds one spacing too many after the last row, so it is taken back before the bottom
    // padding.
    if (view->sizeMode.heightMode == GUISizeMode::FIT)
        view->SetHeight(y - spacing.y + padding.bottom);
}

// ---- Grid ----

GUILayoutGrid::GUILayoutGrid()
{
    // Grids default to FILL on both axes with weights of 1 and one unit of spacing.
    spacing = {1.0f, 1.0f};
    defaultSizeMode = GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f};
}

void GUILayoutGrid::SetScale(float newScale)
{
    if (newScale == scale)
        return;
    // Scaled before the base updates scale, because the ratio must use the old value.
    rowHeight *= newScale / scale;
    GUILayout::SetScale(newScale);
}

void GUILayoutGrid::SetColumns(unsigned value)
{
    if (value == columns)
        return;
    columns = value;
    valid = false;
}

void GUILayoutGrid::SetRowHeight(float value)
{
    if (value == rowHeight)
        return;
    rowHeight = value;
    valid = false;
}

void GUILayoutGrid::Arrange(GUIView* view)
{
    // A grid without columns would divide by zero.
    const std::uint64_t cols = std::max<std::uint64_t>(columns, 1);
    std::size_t visible = 0;
    for (const GUIView* child : view->children)
        visible += IsVisible(child) ? 1 : 0;
    // Example: 7 visible children in 3 columns need ceil(7 / 3) = 3 rows.
    const std::size_t rows =
        static_cast<std::size_t>(std::ceil(static_cast<float>(visible) / static_cast<float>(cols)));

    // Example: 3 rows of 44 with spacing 1 and no padding give 3 * 44 + 2 * 1 = 134. With zero
    // rows the height is left alone.
    if (view->sizeMode.heightMode == GUISizeMode::FIT && rows >= 1)
    {
        const float n = static_cast<float>(rows);
        view->SetHeight(n * rowHeight + (n - 1.0f) * spacing.y + padding.top + padding.bottom);
    }
    const float colsF = static_cast<float>(cols);
    // Example: width 320, no padding, 3 columns and spacing 1 give (320 - 2) / 3 = 106 per cell.
    const float cellWidth = (view->frame.w - padding.left - padding.right - (colsF - 1.0f) * spacing.x) / colsF;

    for (std::size_t i = 0; i < rows; ++i)
    {
        for (std::uint64_t j = 0; j < cols; ++j)
        {
            // Cells are indexed over all children, hidden ones included, and the walk stops at the
            // end of the child list.
            const std::size_t index = i * cols + j;
            if (index >= view->children.size())
                return;
            GUIView* child = view->children[index];
            if (!IsVisible(child))
                continue;
            const GUIMargins& m = child->margins;
            float dx = 0.0f;
            if (kHorizontal.Mode(*this, child) == GUISizeMode::FILL)
            {
                child->SetWidth(cellWidth - m.left - m.right);
            }
            else
            {
                const std::int32_t align = kHorizontal.Align(*this, child);
                // Centre splits the slack in the cell and end takes all of it; start or any other
                // value keeps dx at 0.
                if (align == 2)
                    dx = 0.5f * (cellWidth - child->frame.w - m.left - m.right);
                else if (align == 3)
                    dx = cellWidth - child->frame.w - m.left - m.right;
            }
            float dy = 0.0f;
            if (kVertical.Mode(*this, child) == GUISizeMode::FILL)
            {
                child->SetHeight(rowHeight - m.top - m.bottom);
            }
            else
            {
                const std::int32_t align = kVertical.Align(*this, child);
                if (align == 2)
                    dy = 0.5f * (rowHeight - child->frame.h - m.top - m.bottom);
                else if (align == 3)
                    dy = rowHeight - child->frame.h - m.top - m.bottom;
            }
            // The cell origin is the column or row index times the cell pitch, plus padding, the
            // child's leading margin and the alignment offset. Example: column 2 of 106-wide cells
            // with spacing 1 starts 214 past the padding.
            child->SetPosition((cellWidth + spacing.x) * static_cast<float>(j) + padding.left + m.left + dx,
                               (rowHeight + spacing.y) * static_cast<float>(i) + padding.top + m.top + dy);
        }
    }
}

}
