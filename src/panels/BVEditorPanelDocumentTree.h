#pragma once
#include "BVTreeView.h"
#include "BVUndoManager.h"

#include "z_Event.h"
#include "z_GUIView.h"
#include "z_Link.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVDocument;
class BVPanelHost;

namespace z
{
class UndoableAction;
}

// The last view of a control's row in the document tree: the eye and lock toggles, hidden
// together when the row leaves them less than 33 units.
class BVDocumentTreeAccessoryView : public z::GUIView
{
public:
    BVDocumentTreeAccessoryView();
    void OnLayout() override;
};

// The editor panel's "Document Tree": the current document's controls as a tree (grid cells
// excepted), each row with an eye ("visible") and a lock ("locked") toggle. Clicks select on the
// canvas, canvas selections show in the tree; toggles are undo steps. Follows the application's
// document and the document's selection and undo history itself: a document change rebuilds,
// an undo event patches only the nodes it names so expanded branches stay. Main thread only.
class BVEditorPanelDocumentTree : public z::GUIView
{
public:
    explicit BVEditorPanelDocumentTree(BVPanelHost& host);
    ~BVEditorPanelDocumentTree() override;

    void Rebuild();
    // index < 0 appends.
    BVTreeViewNode* AddControlNode(BVTreeViewNode* parent, const BVControl& control, int index);
    // The start node or the first node below it that carries the ID (direct children first).
    BVTreeViewNode* FindNodeByControlID(BVTreeViewNode* start, const std::string& id) const;
    // Canvas to tree.
    void SyncSelection();

    // ---- Handlers (main thread; all but OnToggle leave the event to others) ----

    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnDocumentInfoChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnUndoAction(const void* sender, const BVUndoAction::Type& type);
    bool OnSelectionChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnTreeEvent(const void* sender, const BVTreeView::EventData& data);
    bool OnToggle(const void* sender, const bool& pressed);

    BVTreeView* GetTreeView() const { return treeView; }
    // The root node, labelled with the document's title; null without a document.
    BVTreeViewNode* GetDocumentNode() const;

    // The label of a control's row: its name, or its type in lower case in parentheses.
    static std::string LabelOf(const BVControl& control);

private:
    void Attach(BVDocument* next);
    void Detach();
    void FocusCanvas();
    // One member of an undo step applied to the nodes; done false when it was undone.
    void ApplyStep(z::UndoableAction* step, bool done);

    z::Link<BVDocument> document;
    BVTreeView* treeView = nullptr;
    bool scrollToSelection = true;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
