/*
 * Implements a collapsible tree list. The tree view holds a scroll panel whose document view
 * stacks the root nodes. Each node holds a row (an expand button and a label) above a view of
 * child nodes, and that view's visibility is the node's expanded state. Pointer releases reach the
 * content view, which has the tree hit-test the nodes and notify its event; the tree only paints
 * the selection and scrolls to it. The selection is kept as links that read null once their node
 * is destroyed, so UpdateSelection prunes them before painting.
 */
#include "BVTreeView.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIStandardIcon.h"
#include "z_Graphics2D.h"

#include <algorithm>

const z::ColorRGBA BVTreeView::kSelectedColor(0.4f, 0.4f, 0.0f, 0.85f);
const z::ColorRGBA BVTreeView::kStripeColor(0.25f, 0.25f, 0.25f, 1.0f);

namespace
{

const z::ColorRGBA kTransparentRow(0.0f, 0.0f, 0.0f, 0.0f);
// The height of one row in unscaled units; striping and scrolling multiply it by scale.
constexpr float kRowHeight = 20.0f;

// Both ends are inclusive, so a y on the boundary between two rows hits the row that is tested
// first.
bool InRange(float value, float length)
{
    return value >= 0.0f && value <= length;
}

} // namespace

// ---- Content view ----

BVTreeViewContentView::BVTreeViewContentView(BVTreeView* tree) : tree(tree)
{
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetPadding(z::GUIMargins{0.0f, 0.0f, 2.0f, 2.0f});
    SetLayout(vertical);
    SetFlag(z::GUIViewFlag::POINTER, true);
    SetFlag(z::GUIViewFlag::FOCUSABLE, false);
}

void BVTreeViewContentView::OnPointers(const std::vector<z::Pointer>& pointers)
{
    // Only the first pointer counts, and only when it is released; tree is null once the tree view
    // is destroyed.
    if (pointers.empty() || pointers.front().state != z::PointerState::UP || tree == nullptr)
        return;
    tree->OnPointerRelease(pointers.front());
}

// ---- Node ----

BVTreeViewNode::BVTreeViewNode(const std::string& text)
{
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetPadding(z::GUIMargins{0.0f, 0.0f, 3.0f, 0.0f});
    SetLayout(vertical);
    SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    backgroundColor = kTransparentRow;

    row = new z::GUIView();
    row->SetHeight(kRowHeight);
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    // Reaches under the tree's right padding so selected rows span the width.
    row->SetMargins(z::GUIMargins{0.0f, 0.0f, 0.0f, -5.0f});
    row->SetFlag(z::GUIViewFlag::ROUNDED, true);
    row->SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    row->backgroundColor = kTransparentRow;
    auto* horizontal = new z::GUILayoutHorizontal();
    horizontal->SetDefaultAlignment(z::GUIAlignment{1, 2});
    horizontal->SetSpacing(1.0f, 0.0f);
    horizontal->SetPadding(z::GUIMargins{0.0f, 0.0f, 0.0f, 5.0f});
    horizontal->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetLayout(horizontal);
    AddView(row);
    row->release();

    expandButton = new z::GUIButton();
    expandButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    expandButton->SetSize(15.0f, 15.0f);
    expandButton->layout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    expandButton->SetFlag(z::GUIViewFlag::GLOSS, false);
    expandButton->SetFlag(z::GUIViewFlag::HOVER, false);
    // With transparent on and off backgrounds, only the triangle icon shows on the button.
    expandButton->backgroundOff = kTransparentRow;
    expandButton->backgroundOn = kTransparentRow;
    expandButton->UpdateColors();
    expandButton->label->SetText("");
    // The destructor removes an equal handler object.
    expandButton->pressedEvent.AddHandler(z::EventHandler<BVTreeViewNode, bool>(this, &BVTreeViewNode::OnExpandButton));
    row->AddView(expandButton);
    expandButton->release();

    iconClosed = new z::GUIStandardIcon(z::GUIStandardIcon::TRIANGLE_RIGHT);
    iconClosed->name = "iconClosed";
    iconClosed->SetSize(4.0f, 5.0f);
    // Both icons start hidden; OnLayout shows the one that matches the expanded state.
    iconClosed->SetVisible(false);
    expandButton->AddView(iconClosed);
    iconClosed->release();
    iconOpen = new z::GUIStandardIcon(z::GUIStandardIcon::TRIANGLE_DOWN);
    iconOpen->name = "iconOpen";
    iconOpen->SetSize(5.0f, 4.0f);
    iconOpen->SetVisible(false);
    expandButton->AddView(iconOpen);
    iconOpen->release();

    label = new z::GUILabel(text);
    label->fitWidth = true;
    label->backgroundColor = kTransparentRow;
    row->AddView(label);
    label->release();

    children = new z::GUIView();
    children->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    // The left margin is the expand button's width: each level is indented by 18 with the padding.
    children->SetMargins(z::GUIMargins{0.0f, 0.0f, 15.0f, 0.0f});
    children->SetLayout(new z::GUILayoutVertical());
    children->SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    children->backgroundColor = kTransparentRow;
    AddView(children);
    children->release();
}

BVTreeViewNode::~BVTreeViewNode()
{
    // Removes the handler the constructor added, so the button no longer calls into this node.
    expandButton->pressedEvent.RemoveHandler(
        z::EventHandler<BVTreeViewNode, bool>(this, &BVTreeViewNode::OnExpandButton));
}

void BVTreeViewNode::OnLayout()
{
    // This runs on every layout pass, so added or removed children and expansion toggles reach the
    // icons at the next pass. A node without children gets a disabled button and no icon.
    const bool hasChildren = !children->children.empty();
    expandButton->SetEnabled(hasChildren);
    iconOpen->SetVisible(hasChildren && children->GetFlag(z::GUIViewFlag::VISIBLE));
    iconClosed->SetVisible(hasChildren && !children->GetFlag(z::GUIViewFlag::VISIBLE));
}

BVTreeViewNode* BVTreeViewNode::AddChild(const std::string& text)
{
    auto* node = new BVTreeViewNode(text);
    children->AddView(node);
    node->release();
    return node;
}

BVTreeViewNode* BVTreeViewNode::InsertChild(const std::string& text, std::size_t index)
{
    auto* node = new BVTreeViewNode(text);
    children->InsertView(index, node);
    node->release();
    return node;
}

void BVTreeViewNode::RemoveChildAt(std::size_t index)
{
    if (index >= children->children.size())
        return;
    children->RemoveViewAt(index);
    // Removing the child may destroy selected nodes, whose links then read null; UpdateSelection
    // prunes them.
    if (BVTreeView* tree = GetTreeView())
        tree->UpdateSelection();
}

void BVTreeViewNode::SetExpanded(bool value)
{
    // Only the children view's visibility changes; the icons follow at the next OnLayout.
    children->SetVisible(value);
}

BVTreeViewNode* BVTreeViewNode::FindNodeAt(float y)
{
    // d is y relative to this node's top, and the children are asked with d less the children
    // view's top. For example, a node at 40 whose children view sits at 23 turns a y of 70 into d
    // 30; that misses a row of height 20, so the children are asked with 7.
    const float d = y - frame.y;
    if (!InRange(d, frame.h))
        return nullptr;
    if (InRange(d - row->frame.y, row->frame.h))
        return this;
    for (z::GUIView* child : children->children)
        if (auto* node = dynamic_cast<BVTreeViewNode*>(child))
            if (BVTreeViewNode* hit = node->FindNodeAt(d - children->frame.y))
                return hit;
    return nullptr;
}

BVTreeView* BVTreeViewNode::GetTreeView() const
{
    for (z::GUIView* view = parent; view != nullptr; view = view->parent)
        if (auto* tree = dynamic_cast<BVTreeView*>(view))
            return tree;
    return nullptr;
}

bool BVTreeViewNode::OnExpandButton(const void*, const bool& pressed)
{
    // The toggle happens on release (pressed false) and only when there are children to show or
    // hide.
    if (!pressed && !children->children.empty())
        children->SetVisible(!children->GetFlag(z::GUIViewFlag::VISIBLE));
    return true;
}

// ---- Tree view ----

BVTreeView::BVTreeView()
{
    backgroundColor = kTransparentRow;
    SetFlag(z::GUIViewFlag::CLIP, true);
    SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    // The stack layout makes the scroll panel fill the tree view.
    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    stack->SetDefaultAlignment(z::GUIAlignment{0, 0});
    SetLayout(stack);

    scrollPanel = new z::GUIScrollPanel();
    scrollPanel->SetScrollbarPolicy(z::GUIScrollPanel::kPolicyAutomatic, z::GUIScrollPanel::kPolicyNever);
    AddView(scrollPanel);
    scrollPanel->release();

    contentView = new BVTreeViewContentView(this);
    scrollPanel->SetDocumentView(contentView);
    contentView->release();
}

BVTreeView::~BVTreeView()
{
    // OnPointers checks this back pointer, so a content view that is still alive after the tree no
    // longer calls into it.
    contentView->tree = nullptr;
}

void BVTreeView::OnLayout()
{
    // The flag is cleared before scrolling, so the deferred scroll runs once for each scrolling
    // Select.
    if (scrollPending)
    {
        scrollPending = false;
        ScrollToSelection();
    }
}

void BVTreeView::DrawContent(z::Graphics2D& graphics)
{
    const float s = scale;
    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});
    // The first stripe starts one row below the content's top, so the first, third and later odd
    // rows stay plain. For example, with scale 2, top padding 0 and content at 0, stripes 40 high
    // start at 40, 120 and 200.
    float y = kRowHeight * s + layout->padding.top + contentView->frame.y;
    // Stripes go on past the content to fill the tree's own height when the content is shorter.
    const float end = std::max(frame.h, contentView->frame.h);
    while (y < end)
    {
        graphics.FillRect(z::Rectangle<float>(0.0f, y, frame.w, kRowHeight * s), kStripeColor);
        y += 2.0f * kRowHeight * s;
    }
    graphics.PopTranslation();
}

BVTreeViewNode* BVTreeView::AddNode(const std::string& text)
{
    auto* node = new BVTreeViewNode(text);
    contentView->AddView(node);
    node->release();
    return node;
}

void BVTreeView::Clear()
{
    // The selection is cleared first so that row colours are reset while the nodes still exist.
    ClearSelection();
    contentView->RemoveAllViews();
}

void BVTreeView::ClearSelection()
{
    for (const auto& link : selection)
        if (BVTreeViewNode* node = link.Get())
            node->row->backgroundColor = kTransparentRow;
    selection.clear();
}

void BVTreeView::Select(BVTreeViewNode* node, bool scroll, bool expandAncestors)
{
    // A null or unselectable node leaves the selection unchanged.
    if (node == nullptr || !node->selectable)
        return;
    if (expandAncestors)
        for (z::GUIView* view = node->parent; view != nullptr; view = view->parent)
            if (auto* ancestor = dynamic_cast<BVTreeViewNode*>(view))
                ancestor->children->SetVisible(true);
    selection.emplace_back(node);
    UpdateSelection();
    if (scroll)
    {
        ScrollToSelection();
        // This scrolls now and flags a second scroll for OnLayout, since the expansions above may
        // move the node once they are laid out.
        scrollPending = true;
    }
}

void BVTreeView::UpdateSelection()
{
    // Links whose nodes are gone are erased before the loop dereferences them.
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [](const z::Link<BVTreeViewNode>& link) { return link.Get() == nullptr; }),
                    selection.end());
    for (const auto& link : selection)
        link.Get()->row->backgroundColor = kSelectedColor;
}

void BVTreeView::ScrollToSelection()
{
    if (selection.empty())
        return;
    // Only the most recently selected node is scrolled to, and nothing happens when it is not
    // shown.
    BVTreeViewNode* node = selection.back().Get();
    if (node == nullptr || !node->IsShown())
        return;
    // The node's origin goes through root coordinates into the content view's space, and the
    // content view's top is subtracted to give the offset inside the document.
    const glm::vec2 root = node->ConvertToRoot({node->frame.x, node->frame.y});
    const glm::vec2 local = contentView->ConvertFromRoot(root);
    const float y = local.y - contentView->frame.y;
    scrollPanel->ScrollToVisible({0.0f, y});
    // Two calls bring both the top and the bottom edge of the row into view.
    scrollPanel->ScrollToVisible({0.0f, y + kRowHeight * scale});
}

void BVTreeView::OnPointerRelease(const z::Pointer& pointer)
{
    // The pointer is in root coordinates and is converted the same way ScrollToSelection converts
    // node positions, giving the y that the root nodes' FindNodeAt expects.
    const glm::vec2 local = contentView->ConvertFromRoot({pointer.x, pointer.y});
    const float y = local.y - contentView->frame.y;
    BVTreeViewNode* hit = nullptr;
    for (z::GUIView* child : contentView->children)
    {
        auto* node = dynamic_cast<BVTreeViewNode*>(child);
        if (node == nullptr)
            continue;
        BVTreeViewNode* found = node->FindNodeAt(y);
        // When the hit is unselectable, the search moves on to later root nodes; within one root,
        // FindNodeAt returns only the first row under y.
        if (found != nullptr && found->selectable)
        {
            hit = found;
            break;
        }
    }
    if (hit == nullptr)
        return;

    EventData data;
    data.node = hit;
    // Shift or Control marks the release as an extend and skips the double-click toggle; a plain
    // double click toggles the node's expansion before the event is sent.
    if ((pointer.modifiers & (z::Modifier::SHIFT | z::Modifier::CONTROL)) != 0)
        data.extend = true;
    else if (pointer.clickCount == 2)
        hit->children->SetVisible(!hit->children->GetFlag(z::GUIViewFlag::VISIBLE));
    event.Notify(this, data);
}
