#pragma once
class BVEditorDocumentView;

namespace z
{
class GUIView;
}

// What the inspector's sections and message editors ask of the editor that shows them: the
// document view of its selected tab, which records their edits as undo steps, and a rebuild of
// the panel from the selection. The editor view is one. Main thread only.
class BVPanelHost
{
public:
    virtual ~BVPanelHost() = default;

    // The host holding the view: its nearest ancestor that is one, else the application's editor
    // (a view shown on its own).
    static BVPanelHost& Of(const z::GUIView& view);

    // Null while no document tab is selected.
    virtual BVEditorDocumentView* GetDocumentView() const = 0;
    // Makes the panel rebuild its sections from the current selection.
    virtual void UpdatePanel() = 0;
};
