/*
 * Implements a two-pane split view with a draggable splitter between the panes. HitTest makes the
 * split view itself take pointer hits on the splitter. OnPointers catches the double-click
 * collapse and hands other records to DispatchPointer, while the down, move and up handlers drag
 * the division. SetSplitPosition turns a ratio into pane size-mode weights, or hides one pane at
 * the ends. The orientation chooses a horizontal or vertical layout and the axis along which the
 * splitter's thickness is fixed. The splitter child pushes a cursor shape on the current display
 * while hovered and pops it on leave or destruction.
 */
#include "z_GUISplitView.h"

#include "z_Display.h"
#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

class splitviewViewFactory : public FactoryBase<GUIView>
{
public:
    splitviewViewFactory() : FactoryBase<GUIView>("splitview", typeid(GUISplitView)) {}

    GUIView* Create() override { return new GUISplitView(); }
};

// The splitter's thickness before scaling.
constexpr float kSplitterSize = 9.0f;

bool InsideRect(const Rectangle<float>& r, const glm::vec2& p)
{
    // Closed on all sides: a point exactly on an edge counts as inside.
    return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

// Each pane stacks its children filling it, so a view added to a pane covers the whole pane.
GUIView* MakePane(const GUISizeMode& sizing)
{
    auto* pane = new GUIView();
    auto* stack = new GUILayoutStack();
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    pane->SetLayout(stack);
    pane->SetSizeMode(sizing);
    return pane;
}

}

static splitviewViewFactory splitviewFactory;

// ---- Splitter ----

GUISplitViewSplitter::GUISplitViewSplitter()
{
    SetFlag(GUIViewFlag::HOVER, true);
    auto* stack = new GUILayoutStack();
    stack->SetDefaultAlignment(GUIAlignment{2, 2});
    SetLayout(stack);
    backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    SetWidth(kSplitterSize);
    SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
}

GUISplitViewSplitter::~GUISplitViewSplitter()
{
    // Pops only if a push is still outstanding and its display is still current, as OnPointerLeave
    // does.
    if (cursorDisplay != nullptr && cursorDisplay == Display::GetCurrent())
        cursorDisplay->PopCursor();
}

void GUISplitViewSplitter::OnPointerEnter()
{
    Display* display = Display::GetCurrent();
    // The cursorDisplay check keeps a second enter without a leave from pushing a second cursor.
    if (display == nullptr || cursorDisplay != nullptr)
        return;
    // One cursor code for a splitter wider than tall, another otherwise.
    display->PushCursor(frame.w > frame.h ? 8 : 7);
    cursorDisplay = display;
}

void GUISplitViewSplitter::OnPointerLeave()
{
    if (cursorDisplay == nullptr)
        return;
    // The display may have gone meanwhile; only the current one is known to be alive.
    if (cursorDisplay == Display::GetCurrent())
        cursorDisplay->PopCursor();
    cursorDisplay = nullptr;
}

void GUISplitViewSplitter::DrawContent(Graphics2D& graphics)
{
    const glm::vec2 centre(frame.x + frame.w / 2.0f, frame.y + frame.h / 2.0f);
    // The grip's radius is 0.3 of the shorter side; for example a 9-wide splitter gives 2.7.
    graphics.FillCircle(centre, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), 0, 0, 0.3f * std::min(frame.w, frame.h));
}

// ---- Split view ----

GUISplitView::GUISplitView()
{
    SetFlag(GUIViewFlag::POINTER, true);
    // Side by side, matching the default orientation of 0.
    SetLayout(new GUILayoutHorizontal());

    // Both panes start with weights of 50, matching the initial ratio of 0.5.
    firstPane = MakePane(firstPaneSizing);
    AddView(firstPane);
    firstPane->release();

    splitter = new GUISplitViewSplitter();
    AddView(splitter);
    splitter->release();

    secondPane = MakePane(secondPaneSizing);
    AddView(secondPane);
    secondPane->release();
}

GUISplitView::~GUISplitView() = default;

glm::vec2 GUISplitView::ToLocal(float x, float y) const
{
    // The result is in the space that OnSplitter compares against the splitter's frame.
    return ConvertFromRoot({x, y}) - glm::vec2(frame.x, frame.y);
}

bool GUISplitView::OnSplitter(const glm::vec2& local) const
{
    return InsideRect(splitter->frame, local);
}

GUIView* GUISplitView::HitTest(const glm::vec2& point, unsigned bit)
{
    if (!flags.test(GUIViewFlag::VISIBLE) || !flags.test(GUIViewFlag::ENABLED))
        return nullptr;
    // The point arrives in the parent's space and is converted before the splitter test.
    if (splitter->GetFlag(GUIViewFlag::VISIBLE) && OnSplitter(ConvertFromParent(point)))
    {
        // ANY matches without a flag test; for any other bit the split view answers only if it has
        // that flag itself.
        if (bit == GUIViewFlag::ANY)
            return this;
        // Throws std::out_of_range for a bit past the flags, as the base does.
        if (flags.test(bit))
            return this;
    }
    // Away from the splitter, the normal hit test runs.
    return GUIView::HitTest(point, bit);
}

void GUISplitView::OnPointers(const std::vector<Pointer>& pointers)
{
    if (pointers.empty() || !splitter->GetFlag(GUIViewFlag::VISIBLE))
        return;
    const Pointer& p = pointers.front();
    if (p.state == PointerState::UP && p.clickCount == 2 && OnSplitter(ToLocal(p.x, p.y)))
    {
        // Collapses toward the nearer end: a ratio of 0.3 goes to 0 and hides the first pane,
        // while 0.7 goes to 1 and hides the second.
        if (ratio > 0.0f && ratio < 1.0f)
        {
            rememberedRatio = ratio;
            SetSplitPosition(ratio < 0.5f ? 0.0f : 1.0f);
        }
        else
            SetSplitPosition(rememberedRatio);
        // Ends any drag that the double click's press may have started.
        dragging = false;
        return;
    }
    DispatchPointer(p.state, p.id, p.x, p.y, p.button);
}

void GUISplitView::OnPointerDown(int, float x, float y, int)
{
    if (OnSplitter(ToLocal(x, y)))
        dragging = true;
}

void GUISplitView::OnPointerMove(int, float x, float y, int)
{
    if (!dragging)
        return;
    const glm::vec2 p = ToLocal(x, y);
    const float half = kSplitterSize / 2.0f * scale;
    const float position = orientation == 0 ? p.x : p.y;
    // The space the panes share beside the splitter, in scaled units.
    const float extent = (orientation == 0 ? frame.w : frame.h) - kSplitterSize * scale;
    // No room beside the splitter: there is no division to map the pointer to.
    if (!(extent > 0.0f))
        return;
    // Centres the splitter on the pointer. For example, a width of 209 at scale 1 gives an extent
    // of 200, and a pointer at 104.5 gives (104.5 - 4.5) / 200 = 0.5.
    SetSplitPosition(std::clamp((position - half) / extent, 0.0f, 1.0f));
}

void GUISplitView::OnPointerUp(int, float, float, int)
{
    dragging = false;
}

void GUISplitView::OnPointerCancel(int, float, float, int)
{
    dragging = false;
}

void GUISplitView::SetSplitPosition(float value)
{
    // NaN would fail every comparison below, so it is dropped here.
    if (std::isnan(value))
        return;
    if (value < 0.0f || value > 1.0f)
        value = value < 0.0f ? 0.0f : 1.0f;
    // An equal value changes nothing, so weights and visibility stay untouched.
    if (value == ratio)
        return;
    ratio = value;
    if (value == 0.0f)
    {
        firstPane->SetVisible(false);
        secondPane->SetVisible(true);
    }
    else if (value == 1.0f)
    {
        firstPane->SetVisible(true);
        secondPane->SetVisible(false);
    }
    else
    {
        // Weights are percentages set on both axes, so they work in either orientation; for
        // example 0.3 gives 30 and 70.
        firstPaneSizing.widthWeight = firstPaneSizing.heightWeight = value * 100.0f;
        secondPaneSizing.widthWeight = secondPaneSizing.heightWeight = 100.0f - value * 100.0f;
        firstPane->SetSizeMode(firstPaneSizing);
        secondPane->SetSizeMode(secondPaneSizing);
        firstPane->SetVisible(true);
        secondPane->SetVisible(true);
    }
}

void GUISplitView::SetOrientation(std::int32_t value)
{
    if (value == orientation)
        return;
    orientation = value;
    if (value == 0)
    {
        SetLayout(new GUILayoutHorizontal());
        // Thickness in scaled units, fixed along the layout axis and filling across it.
        splitter->SetWidth(kSplitterSize * scale);
        splitter->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    }
    else
    {
        SetLayout(new GUILayoutVertical());
        splitter->SetHeight(kSplitterSize * scale);
        splitter->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    }
}

}
