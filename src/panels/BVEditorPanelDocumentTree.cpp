/*
 * Shows the current document's controls as a tree and keeps it in step with the editor in both
 * directions. The constructor builds the tree view and a resize strip, attaches to the open
 * document and subscribes to document changes. Attach and Detach wire the document's change, undo
 * and selection events, and a document change rebuilds the whole tree. Tree clicks and toggle
 * releases go into the document's selection or the host's document view. Undo events come back
 * through OnUndoAction into ApplyStep, which patches only the named nodes before SyncSelection
 * mirrors the selection. Every node keeps its control's ID in its "control" property, and every
 * lookup goes by that ID.
 */
#include "BVEditorPanelDocumentTree.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelMenus.h"
#include "BVResizeView.h"
#include "BVSelection.h"
#include "BVUAControlDelete.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlPageAdd.h"
#include "BVUAControlPageDelete.h"
#include "BVUAControlPageSwap.h"
#include "BVUAControlProperty.h"

#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITheme.h"
#include "z_PdrDisplay.h"
#include "z_UndoableActionGroup.h"

#include <Poco/String.h>

#include <algorithm>

namespace
{

using Self = BVEditorPanelDocumentTree;

// Label texts for the eye and lock toggles, drawn in the shell's icon font when one is loaded.
const char* const kEyeGlyph = "\xEE\xA7\x8E";
const char* const kLockGlyph = "\xEE\xA6\x8F";

// Reads the ID a node carries under "control"; returns an empty string when the node has no such
// property.
std::string ControlOf(const z::GUIView& node)
{
    const auto it = node.properties.find("control");
    if (it == node.properties.end())
        return {};
    return it->second.convert<std::string>();
}

// The name becomes the property key ("visible" or "locked") that OnToggle and ApplyStep read back
// from the button. Both backgrounds are transparent, so only the glyph colour tells the states
// apart: the theme's on-foreground when off, white when on.
z::GUIButton* MakeToggle(const std::string& name, const char* glyph)
{
    auto* toggle = new z::GUIButton();
    toggle->name = name;
    // Makes the button keep an on or off state, which OnToggle reads through IsOn and ApplyStep
    // sets through SetOn.
    toggle->holdState = true;
    toggle->SetWidth(20.0f);
    toggle->SetFlag(z::GUIViewFlag::GLOSS, false);
    toggle->SetFlag(z::GUIViewFlag::HOVER, false);
    toggle->backgroundOff = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    toggle->backgroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    toggle->foregroundColor = z::GUITheme::GetInstance()->GetColor("button.foreground.on");
    toggle->foregroundOn = z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    toggle->label->SetText(glyph);
    toggle->label->SetFontSize(10);
    // A negative font ID means no icon font, and the label then keeps its default font.
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        toggle->label->SetFontId(BVEditorShell::Get().GetIconFontId());
    toggle->UpdateColors();
    return toggle;
}

// Tree nodes sit inside intermediate views (the parent node's child list), so this climbs past any
// non-node views to the nearest enclosing BVTreeViewNode. It returns null for a null node or a
// top-level node.
BVTreeViewNode* ParentNode(BVTreeViewNode* node)
{
    for (z::GUIView* view = node != nullptr ? node->parent : nullptr; view != nullptr; view = view->parent)
        if (auto* parent = dynamic_cast<BVTreeViewNode*>(view))
            return parent;
    return nullptr;
}

} // namespace

// ---- Accessory view ----

BVDocumentTreeAccessoryView::BVDocumentTreeAccessoryView()
{
    // ApplyStep looks this view up by this name inside a row to reach its toggles.
    name = "accessoryView";
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    auto* line = new z::GUILayoutHorizontal();
    line->SetDefaultAlignment(z::GUIAlignment{3, 2});
    line->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    line->SetSpacing(1.0f, 0.0f);
    SetLayout(line);
}

void BVDocumentTreeAccessoryView::OnLayout()
{
    // The limit is multiplied by the display scale, so it stays the same in unscaled units. Below
    // it, every toggle hides together instead of being clipped one by one.
    const bool room = frame.w >= 33.0f * scale;
    for (z::GUIView* child : children)
        child->SetVisible(room);
}

// ---- Section ----

BVEditorPanelDocumentTree::BVEditorPanelDocumentTree(BVPanelHost& host) : host(host)
{
    backgroundColor = z::ColorRGBA(0.33f, 0.33f, 0.33f, 0.85f);
    SetHeight(155.0f);
    SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);

    treeView = new BVTreeView();
    AddView(treeView);
    // Drops the creation reference, leaving this view's child list to keep the tree view alive;
    // the treeView pointer stays valid while it remains a child.
    treeView->release();
    treeView->event.AddHandler(z::EventHandler<Self, BVTreeView::EventData>(this, &Self::OnTreeEvent));

    // A full-width strip 10 units high, added after the tree so it sits below it in the vertical
    // layout.
    auto* strip = new BVResizeView(this);
    strip->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    strip->SetHeight(10.0f);
    strip->backgroundColor = BVPanelColors::Background;
    AddView(strip);
    strip->release();

    // Calling the handler directly attaches to any document already open and builds the first tree
    // before later changes are subscribed to.
    OnDocumentChanged(nullptr, z::VoidEventArg());
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(
        z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnDocumentChanged));
}

BVEditorPanelDocumentTree::~BVEditorPanelDocumentTree()
{
    // Every subscription is undone here: the shell's event, then the document's three handlers
    // through Detach, then the tree's own event. This keeps any of them from reaching a destroyed
    // section.
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnDocumentChanged));
    Detach();
    treeView->event.RemoveHandler(z::EventHandler<Self, BVTreeView::EventData>(this, &Self::OnTreeEvent));
}

void BVEditorPanelDocumentTree::Detach()
{
    // When the link yields no document, only the link itself is cleared.
    if (BVDocument* linked = document.Get())
    {
        linked->changeEvent.RemoveHandler(z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnDocumentInfoChanged));
        linked->undoManager.RemoveHandler(z::EventHandler<Self, BVUndoAction::Type>(this, &Self::OnUndoAction));
        linked->selection.RemoveHandler(z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnSelectionChanged));
    }
    document.Set(nullptr);
}

void BVEditorPanelDocumentTree::Attach(BVDocument* next)
{
    // The link is set even for null, so Detach and every handler see "no document" through
    // document.Get(). Callers detach first, as OnDocumentChanged does, so that the handlers are
    // never added twice.
    document.Set(next);
    if (next == nullptr)
        return;
    next->changeEvent.AddHandler(z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnDocumentInfoChanged));
    next->undoManager.AddHandler(z::EventHandler<Self, BVUndoAction::Type>(this, &Self::OnUndoAction));
    next->selection.AddHandler(z::EventHandler<Self, z::VoidEventArg>(this, &Self::OnSelectionChanged));
}

// Always does a full rebuild, so the expanded state of branches is lost on a document change.
// Returning false leaves the event to other handlers.
bool BVEditorPanelDocumentTree::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    Detach();
    Attach(BVEditorShell::Get().GetDocument().get());
    Rebuild();
    return false;
}

BVTreeViewNode* BVEditorPanelDocumentTree::GetDocumentNode() const
{
    const auto& roots = treeView->GetContentView()->children;
    // Rebuild adds the document node as the only root, so the first root is that node; it is null
    // after Clear without a document.
    return roots.empty() ? nullptr : dynamic_cast<BVTreeViewNode*>(roots.front());
}

std::string BVEditorPanelDocumentTree::LabelOf(const BVControl& control)
{
    std::string name;
    control.GetProperty("name").GetString(name);
    if (!name.empty())
        return name;
    // For example, an unnamed control whose type text is "ABC" is labelled "(abc)".
    return "(" + Poco::toLower(ControlTypeToString(control.GetType())) + ")";
}

void BVEditorPanelDocumentTree::Rebuild()
{
    // Without a document the tree stays empty, and SyncSelection then only resets the scroll flag.
    treeView->Clear();
    if (BVDocument* linked = document.Get())
    {
        BVTreeViewNode* documentNode = treeView->AddNode(linked->GetTitle());
        if (linked->root)
        {
            // The document node carries the root's ID, so nodeOf(root) in ApplyStep finds it, and
            // inserts into top-level positions land under it.
            documentNode->properties["control"] = linked->root->GetID();
            for (const Poco::AutoPtr<BVControl>& child : linked->root->GetChildren())
                AddControlNode(documentNode, *child, -1);
        }
    }
    SyncSelection();
}

BVTreeViewNode* BVEditorPanelDocumentTree::AddControlNode(BVTreeViewNode* parent, const BVControl& control, int index)
{
    const std::string label = LabelOf(control);
    // A negative index appends. Undo replay passes a step's own index so the node returns to the
    // control's original position among its siblings.
    BVTreeViewNode* node = index < 0 ? parent->AddChild(label) : parent->InsertChild(label, std::size_t(index));
    node->properties["control"] = control.GetID();
    // Pages get no eye or lock toggles; every other control's row ends with the accessory view.
    if (!control.IsPage())
    {
        auto* accessory = new BVDocumentTreeAccessoryView();
        for (const auto& [key, glyph] :
             {std::pair<const char*, const char*>{"visible", kEyeGlyph}, {"locked", kLockGlyph}})
        {
            z::GUIButton* toggle = MakeToggle(key, glyph);
            // The initial state is the control's property, which counts as false when unset.
            toggle->SetOn(control.GetPropertyBool(key, false));
            toggle->pressedEvent.AddHandler(z::EventHandler<Self, bool>(this, &Self::OnToggle));
            accessory->AddView(toggle);
            toggle->release();
        }
        node->row->AddView(accessory);
        accessory->release();
    }
    // Only groups and pagers have their children listed, and they start collapsed. Children of any
    // other control type never get nodes, so insert in ApplyStep also ignores other parents.
    if (control.IsGroupOrPager())
    {
        node->SetExpanded(false);
        for (const Poco::AutoPtr<BVControl>& child : control.GetChildren())
            AddControlNode(node, *child, -1);
    }
    return node;
}

BVTreeViewNode* BVEditorPanelDocumentTree::FindNodeByControlID(BVTreeViewNode* start, const std::string& id) const
{
    // Checks the start node, then all of its direct children, and only then recurses depth-first.
    // A match one level down therefore wins over a deeper match in an earlier branch.
    if (start == nullptr)
        return nullptr;
    if (ControlOf(*start) == id)
        return start;
    for (z::GUIView* child : start->children->children)
        if (auto* node = dynamic_cast<BVTreeViewNode*>(child); node != nullptr && ControlOf(*node) == id)
            return node;
    for (z::GUIView* child : start->children->children)
        if (auto* node = dynamic_cast<BVTreeViewNode*>(child))
            if (BVTreeViewNode* found = FindNodeByControlID(node, id))
                return found;
    return nullptr;
}

void BVEditorPanelDocumentTree::SyncSelection()
{
    BVDocument* linked = document.Get();
    if (linked == nullptr)
    {
        // Without a document there is nothing to select; the flag is reset so the next
        // canvas-driven sync scrolls again.
        scrollToSelection = true;
        return;
    }
    // The tree selection is cleared before the document's selection is re-applied, so controls
    // dropped from the selection lose their highlight.
    treeView->ClearSelection();
    const auto& selected = linked->selection.GetControls();
    if (selected.empty())
    {
        scrollToSelection = true;
        return;
    }
    BVTreeViewNode* first = FindNodeByControlID(GetDocumentNode(), selected.front()->GetID());
    // If the first control has no node, nothing is selected and scrollToSelection keeps its
    // current value.
    if (first == nullptr)
        return;
    treeView->Select(first, scrollToSelection, true);
    // The editor keeps all selected controls in one container: search only below its node.
    BVTreeViewNode* start = ParentNode(first);
    // The loop ends early when the first node has no parent node, and controls whose IDs are not
    // found below that parent are skipped.
    for (std::size_t i = 1; i < selected.size() && start != nullptr; ++i)
        if (BVTreeViewNode* node = FindNodeByControlID(start, selected[i]->GetID()))
            treeView->Select(node, scrollToSelection, true);
    // After a sync driven by a tree click or toggle (flag false), this restores scrolling for
    // later selection changes that come from the canvas.
    scrollToSelection = true;
}

bool BVEditorPanelDocumentTree::OnDocumentInfoChanged(const void*, const z::VoidEventArg&)
{
    // A title or info change only relabels the document node and does not rebuild the tree.
    if (BVDocument* linked = document.Get())
        if (BVTreeViewNode* node = GetDocumentNode())
            node->label->SetText(linked->GetTitle());
    return false;
}

bool BVEditorPanelDocumentTree::OnSelectionChanged(const void*, const z::VoidEventArg&)
{
    SyncSelection();
    return false;
}

// Moves GUI focus from the tree to the canvas, which is taken to be the document view's first
// child. It does nothing if the view, the display or its GUI is missing.
void BVEditorPanelDocumentTree::FocusCanvas()
{
    BVEditorDocumentView* view = host.GetDocumentView();
    z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay();
    if (view == nullptr || display == nullptr || display->GetGUI() == nullptr)
        return;
    // The canvas is the document view's only child.
    if (!view->children.empty())
        display->GetGUI()->SetFocus(view->children.front());
}

// Handles a click on a tree node. It needs a document, a node and a root control; otherwise the
// click is ignored.
bool BVEditorPanelDocumentTree::OnTreeEvent(const void*, const BVTreeView::EventData& data)
{
    BVDocument* linked = document.Get();
    if (linked == nullptr || data.node == nullptr || !linked->root)
        return false;
    FocusCanvas();
    const std::string id = ControlOf(*data.node);
    const Poco::AutoPtr<BVControl> control = linked->root->FindByID(id, true);
    // A node whose ID resolves to no control: a plain click clears the edit container, while an
    // extending click is ignored.
    if (!control)
    {
        if (!data.extend)
            linked->SetEditContainer(nullptr);
        return false;
    }
    // While the document waits for a target pick, a click on any non-page control completes the
    // pick instead of changing the selection. A click on a page falls through to normal selection.
    if (linked->pickPending && !control->IsPage())
    {
        linked->CompleteTargetPick(control);
        return false;
    }
    // Set before the selection changes, so the SyncSelection that follows highlights the clicked
    // row without scrolling the tree.
    scrollToSelection = false;
    BVSelection& selection = linked->selection;
    const auto& selected = selection.GetControls();
    // An extending click with a selection already present toggles membership. It adds only
    // unlocked non-page controls that share the first selected control's parent, keeping the
    // selection inside one container. An extending click with an empty selection falls through to
    // a plain select.
    if (!selected.empty() && data.extend)
    {
        if (selection.Contains(control.get()))
            selection.Remove(control);
        else if (!control->IsPage() && !control->GetPropertyBool("locked", false) &&
                 control->GetParent() == selected.front()->GetParent())
            selection.Add(control);
        return false;
    }
    // A plain click selects through the document view, not the selection directly.
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SelectControlByID(id);
    return false;
}

bool BVEditorPanelDocumentTree::OnToggle(const void* sender, const bool& pressed)
{
    BVDocument* linked = document.Get();
    // Acts only on release (pressed false). It returns true in every case, so no other handler
    // sees the button's event.
    if (linked == nullptr || pressed || !linked->root)
        return true;
    FocusCanvas();
    // The toggle sits in the accessory view, which sits in the node's row, which sits in the node;
    // three parent steps reach the node that carries the control ID.
    const auto* toggle = static_cast<const z::GUIButton*>(sender);
    z::GUIView* accessory = toggle->parent;
    z::GUIView* row = accessory != nullptr ? accessory->parent : nullptr;
    z::GUIView* node = row != nullptr ? row->parent : nullptr;
    if (node == nullptr)
        return true;
    const Poco::AutoPtr<BVControl> control = linked->root->FindByID(ControlOf(*node), true);
    if (!control)
        return true;
    scrollToSelection = false;
    const std::string key = toggle->name;
    // The new value is the inverse of the toggle's state as read here. The toggle's shown state is
    // set again by ApplyStep when the undo event for this edit arrives.
    const bool value = !toggle->IsOn();
    BVSelection& selection = linked->selection;
    // When the toggled control is one of two or more selected controls, the flag is set on all of
    // them as one undo group.
    if (selection.Contains(control.get()) && selection.GetControls().size() >= 2)
    {
        // Copied first, because locking clears the selection just below while every control still
        // needs its step.
        const std::vector<Poco::AutoPtr<BVControl>> controls = selection.GetControls();
        // Locked controls are not kept selected.
        if (key == "locked")
            selection.Clear();
        const Poco::AutoPtr<BVControl>& container = linked->editContainer;
        // The group records the edit container and its current page (0 without a container) and
        // the selection as it now is, which is empty after a lock.
        Poco::AutoPtr<BVUAControlGroup> group = new BVUAControlGroup(
            container, container ? container->GetCurrentPage() : 0, selection.GetControls(), false);
        // Every copied control gets its step, also one that already holds the value.
        for (const Poco::AutoPtr<BVControl>& each : controls)
            group->Add(new BVUAControlProperty<bool>(each, key, each->GetPropertyBool(key, false), value));
        // Redo applies every member step before the group enters the undo history.
        group->Redo();
        linked->undoManager.Add(group);
        return true;
    }
    // A single locked control leaves the selection before the document view sets and records the
    // property.
    if (key == "locked" && selection.Contains(control.get()))
        selection.Remove(control);
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SetControlPropertyBool(control, key, value);
    return true;
}

bool BVEditorPanelDocumentTree::OnUndoAction(const void*, const BVUndoAction::Type& type)
{
    BVDocument* linked = document.Get();
    if (linked == nullptr)
        return false;
    Poco::AutoPtr<z::UndoableAction> step;
    bool done = true;
    // After ADD or REDO, the step just performed is on top of the undo stack. After UNDO, it is on
    // top of the redo stack and is replayed with done false. Any other event type leaves the tree
    // as it is.
    if (type == BVUndoAction::ADD || type == BVUndoAction::REDO)
        step = linked->undoManager.GetStack().GetUndoAction();
    else if (type == BVUndoAction::UNDO)
    {
        step = linked->undoManager.GetStack().GetRedoAction();
        done = false;
    }
    else
        return false;
    if (!step)
        return false;
    ApplyStep(step.get(), done);
    // Runs after every patch because an undone or redone step can add or remove selected controls.
    SyncSelection();
    return false;
}

namespace
{

// Looks only at immediate children; insert uses this so that replaying a step whose node already
// exists adds no duplicate.
BVTreeViewNode* DirectChild(BVTreeViewNode& parent, const std::string& id)
{
    for (z::GUIView* child : parent.children->children)
        if (auto* node = dynamic_cast<BVTreeViewNode*>(child); node != nullptr && ControlOf(*node) == id)
            return node;
    return nullptr;
}

// Out-of-range indices or from == to do nothing.
void MoveChild(BVTreeViewNode& parent, std::size_t from, std::size_t to)
{
    z::GUIView& list = *parent.children;
    if (from >= list.children.size() || to >= list.children.size() || from == to)
        return;
    // The extra reference keeps the view alive between its removal and its reinsertion.
    Poco::AutoPtr<z::GUIView> moved(list.children[from], true);
    list.RemoveViewAt(from);
    list.InsertView(to, moved.get());
    // Invalidating the layout makes the child list reposition its rows in the new order.
    if (list.layout != nullptr)
        list.layout->Invalidate();
}

} // namespace

// Members are replayed in their stored order when done and in reverse when undone. For example,
// undoing a group [insert A at 2, insert B at 3] removes index 3 before index 2, so each index
// still names the right node.
void BVEditorPanelDocumentTree::ApplyStep(z::UndoableAction* step, bool done)
{
    // Plain groups (several controls deleted at once) hold members of their own.
    if (auto* group = dynamic_cast<z::UndoableActionGroup*>(step))
    {
        std::vector<Poco::AutoPtr<z::UndoableAction>> members = group->GetActions();
        if (!done)
            std::reverse(members.begin(), members.end());
        for (Poco::AutoPtr<z::UndoableAction>& member : members)
            if (member)
                ApplyStep(member.get(), done);
        return;
    }
    BVTreeViewNode* documentNode = GetDocumentNode();
    if (documentNode == nullptr)
        return;
    // Looks the control up from the document node, so it finds controls at any depth; a null
    // control gives null.
    auto nodeOf = [&](const Poco::AutoPtr<BVControl>& control) -> BVTreeViewNode* {
        return control ? FindNodeByControlID(documentNode, control->GetID()) : nullptr;
    };
    auto insert = [&](const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVControl>& parent, int index) {
        BVTreeViewNode* parentNode = nodeOf(parent);
        // Only group and pager parents get nodes for their children, matching AddControlNode, and
        // an existing node with the same ID is kept.
        if (parentNode != nullptr && control && parent->IsGroupOrPager() &&
            DirectChild(*parentNode, control->GetID()) == nullptr)
            AddControlNode(parentNode, *control, index);
    };
    // Removes by position, which relies on the node order under the parent matching the control's
    // child order. A negative index removes nothing.
    auto remove = [&](const Poco::AutoPtr<BVControl>& parent, int index) {
        if (BVTreeViewNode* parentNode = nodeOf(parent); parentNode != nullptr && index >= 0)
            parentNode->RemoveChildAt(std::size_t(index));
    };

    if (auto* flag = dynamic_cast<BVUAControlProperty<bool>*>(step))
    {
        // Only "visible" and "locked" have toggles; other boolean properties leave the tree
        // unchanged.
        if (flag->name != "visible" && flag->name != "locked")
            return;
        BVTreeViewNode* node = nodeOf(flag->control);
        z::GUIView* accessory = node != nullptr ? node->row->FindView("accessoryView") : nullptr;
        if (auto* toggle =
                accessory != nullptr ? dynamic_cast<z::GUIButton*>(accessory->FindView(flag->name)) : nullptr)
            toggle->SetOn(done ? flag->newValue : flag->oldValue);
    }
    else if (auto* text = dynamic_cast<BVUAControlProperty<std::string>*>(step))
    {
        BVTreeViewNode* node = nodeOf(text->control);
        if (text->name != "name" || node == nullptr)
            return;
        // The label is rebuilt in the same form as LabelOf, with the type in parentheses when the
        // name is empty.
        const std::string& name = done ? text->newValue : text->oldValue;
        node->label->SetText(name.empty() ? "(" + Poco::toLower(ControlTypeToString(text->control->GetType())) + ")"
                                          : name);
    }
    else if (auto* inserted = dynamic_cast<BVUAControlInsert*>(step))
    {
        // An insert that is done adds the node at the recorded index; an insert that is undone
        // removes the node at that index.
        if (done)
            insert(inserted->control, inserted->parent, int(inserted->index));
        else
            remove(inserted->parent, int(inserted->index));
    }
    else if (auto* deleted = dynamic_cast<BVUAControlDelete*>(step))
    {
        // A delete is the mirror of an insert: removed when done, reinserted at its index when
        // undone.
        if (done)
            remove(deleted->parent, deleted->index);
        else
            insert(deleted->control, deleted->parent, deleted->index);
    }
    else if (auto* pageAdd = dynamic_cast<BVUAControlPageAdd*>(step))
    {
        BVTreeViewNode* pagerNode = nodeOf(pageAdd->control);
        if (pagerNode == nullptr || !pageAdd->page)
            return;
        // An added page is appended, so undoing it removes the pager node's last child.
        if (done)
            AddControlNode(pagerNode, *pageAdd->page, -1);
        else if (!pagerNode->children->children.empty())
            pagerNode->RemoveChildAt(pagerNode->children->children.size() - 1);
    }
    else if (auto* pageDelete = dynamic_cast<BVUAControlPageDelete*>(step))
    {
        BVTreeViewNode* pagerNode = nodeOf(pageDelete->control);
        if (pagerNode == nullptr)
            return;
        // Undoing a page delete reinserts the page's node at its old index, together with its own
        // children.
        if (done)
            pagerNode->RemoveChildAt(pageDelete->index);
        else if (pageDelete->page)
            AddControlNode(pagerNode, *pageDelete->page, int(pageDelete->index));
    }
    else if (auto* pageSwap = dynamic_cast<BVUAControlPageSwap*>(step))
    {
        if (BVTreeViewNode* pagerNode = nodeOf(pageSwap->control))
        {
            // Moves the page node from its old position to the new one; undoing moves it back.
            if (done)
                MoveChild(*pagerNode, pageSwap->from, pageSwap->to);
            else
                MoveChild(*pagerNode, pageSwap->to, pageSwap->from);
        }
    }
}
