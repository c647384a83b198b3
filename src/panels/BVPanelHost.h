#pragma once
class BVEditorDocumentView;

// What the inspector's sections and message editors ask of the editor that builds them: the
// document view of its selected tab, which records their edits as undo steps, and a rebuild of
// the panel from the selection. The editor view is one and hands itself to the panel it builds,
// which hands it on to every section; it outlives them. Main thread only.
class BVPanelHost
{
public:
    virtual ~BVPanelHost() = default;

    // Null while no document tab is selected.
    virtual BVEditorDocumentView* GetDocumentView() const = 0;
    // Makes the panel rebuild its sections from the current selection.
    virtual void UpdatePanel() = 0;
};
