/*
 * Maintains the view tree and its geometry through reference counting and layout invalidation.
 * Attach takes one reference per child and sets its scale and parent, while the removal paths
 * clear the parent, call OnRemoved and drop that reference. Each geometry setter compares the new
 * value first and then invalidates the parent's layout, its own, or both; UpdateLayout later
 * applies every invalid layout bottom-up. The virtual handlers here do nothing, so subclasses
 * override only the ones they need.
 */
#include "z_GUIView.h"

#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_GUITheme.h"
#include "z_Log.h"

#include <algorithm>
#include <stdexcept>

namespace z
{

// Cleared by the destructor of the view it points at, so it never outlives that view.
GUIView* GUIView::hoveredView = nullptr;
GUIView::DisplayServices GUIView::displayServices;

// Creates plain views under the short name "view".
class viewViewFactory : public FactoryBase<GUIView>
{
public:
    viewViewFactory() : FactoryBase<GUIView>("view", typeid(GUIView)) {}

    GUIView* Create() override { return new GUIView(); }
};

// Registered before the gloss colours are set, as every other view file registers its own.
static viewViewFactory viewFactory;
const ColorRGBA GUIView::glossColor(1.0f, 1.0f, 1.0f, 0.05f);
const ColorRGBA GUIView::clearColor(0.0f, 0.0f, 0.0f, 0.0f);

// Only the background comes from the argument. The other five colours are copied from the theme
// now, so later theme changes do not reach this view. The layout created here is owned and
// released in the destructor.
GUIView::GUIView(const Rectangle<float>& frameValue, const ColorRGBA& background)
    : frame(frameValue), backgroundColor(background), layout(new GUILayout())
{
    GUITheme* theme = GUITheme::GetInstance();
    foregroundColor = theme->GetColor("default.foreground");
    hoverColor = theme->GetColor("default.hover");
    outlineColor = theme->GetColor("default.outline");
    highlightColor = theme->GetColor("default.highlight");
    highlightOutlineColor = theme->GetColor("default.highlight.outline");
}

GUIView::GUIView()
    : GUIView(Rectangle<float>(0.0f, 0.0f, 100.0f, 10.0f), GUITheme::GetInstance()->GetColor("default.background"))
{
}

GUIView::~GUIView()
{
    // Dropping the pointer and resetting the cursor keeps the root from dispatching to a destroyed
    // view and leaves no hover cursor pushed.
    if (hoveredView == this)
    {
        hoveredView = nullptr;
        if (displayServices.resetCursor != nullptr)
            displayServices.resetCursor();
    }
    // The parent link is cleared before the release, so a child that other references keep alive
    // does not point back at this destroyed view. OnRemoved is not called on this path.
    for (GUIView* child : children)
    {
        child->parent = nullptr;
        child->release();
    }
    children.clear();
    layout->release();
}

// ---- Virtual operations ----

void GUIView::SetFlag(unsigned bit, bool value)
{
    // kFlagCount is 18, so bits 0 to 17 are accepted.
    if (bit >= kFlagCount)
        throw std::out_of_range("z::GUIView::SetFlag: bit " + std::to_string(bit) + " is above 17");
    flags.set(bit, value);
}

bool GUIView::IsPopupRoot()
{
    return false;
}

void GUIView::OnPointerDown(int, float, float, int)
{
}

void GUIView::OnPointerHover(int, float, float, int)
{
}

void GUIView::OnPointerMove(int, float, float, int)
{
}

void GUIView::OnPointerUp(int, float, float, int)
{
}

void GUIView::OnPointerCancel(int, float, float, int)
{
}

void GUIView::OnScroll(float, float, float, float)
{
}

void GUIView::OnPointerEnter()
{
}

void GUIView::OnPointerLeave()
{
}

void GUIView::OnRemoved()
{
}

void GUIView::OnAdded()
{
}

void GUIView::OnLayout()
{
}

bool GUIView::OnKey(const Display::KeyEventData&)
{
    return false;
}

void GUIView::OnTextInput(const std::string&)
{
}

void GUIView::OnTextEdit(const std::string&, int, int)
{
}

void GUIView::OnFocusGained()
{
}

void GUIView::OnFocusLost()
{
}

void GUIView::DrawContent(Graphics2D&)
{
}

// ---- Tree ----

void GUIView::Attach(std::size_t index, GUIView* child)
{
    // A refused child keeps its current parent, and the caller's reference is left as it was.
    if (child->parent != nullptr)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogDebug(logger, "z::GUIView::AddView: Adding view that already has parent!", "z_GUIView", __LINE__);
        return;
    }
    // The child adopts this view's scale before it joins the tree.
    child->SetScale(scale);
    // The index is clamped to the end. For example, with 3 children, index 10 inserts at 3, which
    // appends.
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(index, children.size())), child);
    // This is the parent's own reference; the caller keeps its reference. The parent link is set
    // before OnAdded so that the hook can see it.
    child->duplicate();
    child->parent = this;
    child->OnAdded();
    InvalidateLayouts();
}

void GUIView::AddView(GUIView* child)
{
    Attach(children.size(), child);
}

void GUIView::InsertView(std::size_t index, GUIView* child)
{
    Attach(index, child);
}

void GUIView::InsertViewAtFront(GUIView* child)
{
    Attach(0, child);
}

void GUIView::RemoveView(GUIView* child)
{
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    RemoveViewAt(static_cast<std::size_t>(it - children.begin()));
}

void GUIView::RemoveViewAt(std::size_t index)
{
    if (index >= children.size())
        return;
    GUIView* child = children[index];
    // release may destroy the child. After that call the pointer is only compared, never
    // dereferenced.
    child->parent = nullptr;
    child->OnRemoved();
    // OnRemoved may have changed the list; erase the child wherever it now is.
    child->release();
    const auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end())
        children.erase(it);
    InvalidateLayouts();
}

void GUIView::RemoveAllViews()
{
    // A copy: OnRemoved and the releases may run code that looks at this list.
    const std::vector<GUIView*> removed = children;
    // Every child is detached and released; the list is emptied only after all the hooks have run.
    for (GUIView* child : removed)
    {
        child->parent = nullptr;
        child->OnRemoved();
        child->release();
    }
    children.clear();
    InvalidateLayouts();
}

// Searches direct children only, not deeper descendants.
GUIView* GUIView::FindView(const std::string& childName) const
{
    for (GUIView* child : children)
    {
        if (child->name == childName)
            return child;
    }
    return nullptr;
}

// Appends to whatever result already holds and never clears it.
void GUIView::FindViewsWithProperty(std::vector<GUIView*>& result, const std::string& key) const
{
    for (GUIView* child : children)
    {
        if (child->properties.count(key) != 0)
            result.push_back(child);
        child->FindViewsWithProperty(result, key);
    }
}

GUIView* GUIView::GetRoot() const
{
    const GUIView* view = this;
    while (view->parent != nullptr)
        view = view->parent;
    // The root is reached through const pointers, so the const is cast away to return a mutable
    // root.
    return const_cast<GUIView*>(view);
}

// ---- Geometry ----

void GUIView::InvalidateParentLayout()
{
    if (parent != nullptr)
        parent->layout->Invalidate();
}

void GUIView::InvalidateLayouts()
{
    InvalidateParentLayout();
    layout->Invalidate();
}

void GUIView::NotifyFrameChanged()
{
    frameChangedEvent.Notify(this, VoidEventArg());
}

void GUIView::SetFrame(const Rectangle<float>& value)
{
    // An equal frame returns early and fires neither the event nor the invalidation.
    if (value == frame)
        return;
    frame = value;
    NotifyFrameChanged();
    InvalidateLayouts();
}

void GUIView::SetSize(float width, float height)
{
    // The origin is kept, so only the size changes.
    SetFrame(Rectangle<float>(frame.x, frame.y, width, height));
}

void GUIView::SetWidth(float width)
{
    SetFrame(Rectangle<float>(frame.x, frame.y, width, frame.h));
}

void GUIView::SetHeight(float height)
{
    SetFrame(Rectangle<float>(frame.x, frame.y, frame.w, height));
}

void GUIView::SetPosition(float x, float y)
{
    // This path does not fire frameChangedEvent; only the four size-changing setters do.
    if (x == frame.x && y == frame.y)
        return;
    frame.x = x;
    frame.y = y;
    InvalidateLayouts();
}

void GUIView::SetX(float x)
{
    SetPosition(x, frame.y);
}

void GUIView::SetY(float y)
{
    SetPosition(frame.x, y);
}

void GUIView::SetMargins(const GUIMargins& value)
{
    if (value == margins)
        return;
    margins = value;
    InvalidateLayouts();
}

void GUIView::SetSizeMode(const GUISizeMode& value)
{
    if (value == sizeMode)
        return;
    sizeMode = value;
    InvalidateLayouts();
}

void GUIView::SetAlignment(const GUIAlignment& value)
{
    if (value == alignment)
        return;
    alignment = value;
    // Alignment is read only by the parent's layout, so this view's own layout stays valid.
    InvalidateParentLayout();
}

void GUIView::SetLayout(GUILayout* value)
{
    // Comparing with the current layout first keeps the adopted layout from being released. The
    // parent's layout is not invalidated here.
    if (value == layout || value == nullptr)
        return;
    layout->release();
    layout = value;
    layout->SetScale(scale);
    layout->Invalidate();
}

// ---- Flags ----

void GUIView::SetVisible(bool value)
{
    // Visibility changes how the parent places its children, so only the parent's layout is
    // invalidated.
    if (flags.test(GUIViewFlag::VISIBLE) == value)
        return;
    SetFlag(GUIViewFlag::VISIBLE, value);
    InvalidateParentLayout();
}

void GUIView::SetEnabled(bool value)
{
    // There is no early return, so the value is pushed down the whole subtree even when this view
    // already has it.
    SetFlag(GUIViewFlag::ENABLED, value);
    for (GUIView* child : children)
        child->SetEnabled(value);
}

bool GUIView::IsShown() const
{
    for (const GUIView* view = this; view != nullptr; view = view->parent)
    {
        if (!view->flags.test(GUIViewFlag::VISIBLE))
            return false;
    }
    return true;
}

void GUIView::ResetFlags()
{
    // The bits in the mask are cleared and then set again only where kDefaultFlags has them. Bits
    // outside the mask can only be turned on by the OR.
    flags &= ~std::bitset<kFlagCount>(0x1b73c);
    flags |= std::bitset<kFlagCount>(kDefaultFlags);
}

// ---- Coordinates ----

glm::vec2 GUIView::ConvertFromParent(const glm::vec2& point) const
{
    // For example, a frame at (10, 20) maps the parent point (15, 25) to (5, 5).
    return {point.x - frame.x, point.y - frame.y};
}

glm::vec2 GUIView::ConvertToParent(const glm::vec2& point) const
{
    return {point.x + frame.x, point.y + frame.y};
}

glm::vec2 GUIView::ConvertFromRoot(const glm::vec2& point) const
{
    glm::vec2 result = point;
    // The loop starts at the parent and runs through the root, so the root's own frame origin is
    // subtracted too. For example, with a parent at (10, 5) under a root at (0, 0), the root point
    // (30, 30) becomes (20, 25).
    for (const GUIView* view = parent; view != nullptr; view = view->parent)
        result = view->ConvertFromParent(result);
    return result;
}

glm::vec2 GUIView::ConvertToRoot(const glm::vec2& point) const
{
    glm::vec2 result = point;
    for (const GUIView* view = parent; view != nullptr; view = view->parent)
        result = view->ConvertToParent(result);
    return result;
}

// ---- Layout ----

void GUIView::UpdateLayout()
{
    // A hidden view skips its whole subtree. Children are laid out before this view's layout runs,
    // so it arranges them with their updated layouts.
    if (!flags.test(GUIViewFlag::VISIBLE))
        return;
    for (GUIView* child : children)
        child->UpdateLayout();
    if (!layout->valid)
        layout->Apply(this);
}

}
