#pragma once
#include "z_Event.h"
#include "z_GUIView.h"
#include "z_Link.h"

#include <string>
#include <vector>

namespace z
{
class GUIButton;
class GUILabel;
class GUIScrollPanel;
class GUIStandardIcon;
} // namespace z

class BVTreeView;
class BVTreeViewNode;

// The scrolled document of a tree view: its children are the root nodes. It takes the releases
// that no button in a row took and hands them to the tree view.
class BVTreeViewContentView : public z::GUIView
{
public:
    explicit BVTreeViewContentView(BVTreeView* tree);

    void OnPointers(const std::vector<z::Pointer>& pointers) override;

    // Non-owning back pointer.
    BVTreeView* tree;
};

// One row of a tree (an expand triangle and a label; owners append views to `row`) and a view of
// child nodes whose visibility is the expanded state. Owned by its parent view; owners keep their
// own data in `properties`. Main thread only.
class BVTreeViewNode : public z::GUIView, public z::LinkTarget<BVTreeViewNode>
{
public:
    explicit BVTreeViewNode(const std::string& text);
    ~BVTreeViewNode() override;

    void OnLayout() override;

    // ---- Children (the returned pointers do not own) ----

    BVTreeViewNode* AddChild(const std::string& text);
    // An index at or past the end appends.
    BVTreeViewNode* InsertChild(const std::string& text, std::size_t index);
    // Out of range: nothing. A selected node that goes leaves the tree's selection.
    void RemoveChildAt(std::size_t index);
    void SetExpanded(bool value);

    // ---- Lookup ----

    // The node whose row lies under y (in the coordinates of this node's parent), edges
    // inclusive; only frames are tested, not visibility.
    BVTreeViewNode* FindNodeAt(float y);
    BVTreeView* GetTreeView() const;

    // Ignored by the release handling and by Select when false.
    bool selectable = true;
    z::GUIView* row = nullptr;
    z::GUIView* children = nullptr;
    z::GUIButton* expandButton = nullptr;
    z::GUILabel* label = nullptr;

private:
    bool OnExpandButton(const void* sender, const bool& pressed);

    z::GUIStandardIcon* iconClosed = nullptr;
    z::GUIStandardIcon* iconOpen = nullptr;
};

// A scrolling list of collapsible nodes with an ordered selection that only its owner changes:
// a release over a row is reported through `event`, the owner then calls ClearSelection and
// Select. Main thread only; the event is bound to no queue, so handlers run inside the release.
class BVTreeView : public z::GUIView
{
public:
    struct EventData
    {
        // Shift or Control held at the release.
        bool extend = false;
        // Non-owning.
        BVTreeViewNode* node = nullptr;
    };

    BVTreeView();
    ~BVTreeView() override;

    void OnLayout() override;
    // Stripes behind every second row.
    void DrawContent(z::Graphics2D& graphics) override;

    // ---- Nodes ----

    // A new root node; the pointer does not own it.
    BVTreeViewNode* AddNode(const std::string& text);
    // Clears the selection and releases every node.
    void Clear();
    BVTreeViewContentView* GetContentView() const { return contentView; }
    z::GUIScrollPanel* GetScrollPanel() const { return scrollPanel; }

    // ---- Selection ----

    void ClearSelection();
    // Appends the node (even when already there); optionally shows its ancestors and scrolls to
    // it now and again after the next layout pass.
    void Select(BVTreeViewNode* node, bool scroll, bool expandAncestors);
    // Drops the links of destroyed nodes and paints the remaining rows.
    void UpdateSelection();
    void ScrollToSelection();
    // Links in Select order; a node may appear more than once.
    const std::vector<z::Link<BVTreeViewNode>>& GetSelection() const { return selection; }

    void OnPointerRelease(const z::Pointer& pointer);

    z::Event<EventData> event;

    static const z::ColorRGBA kSelectedColor;
    static const z::ColorRGBA kStripeColor;

private:
    std::vector<z::Link<BVTreeViewNode>> selection;
    z::GUIScrollPanel* scrollPanel = nullptr;
    BVTreeViewContentView* contentView = nullptr;
    bool scrollPending = false;
};
