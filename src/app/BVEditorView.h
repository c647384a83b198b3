#pragma once

class BVEditorDocumentView;

// The application's editor: its panel and the document view of the selected tab. One per
// application; main thread only.
// So far it only counts panel refreshes and holds the selected tab's document view.
class BVEditorView
{
public:
    // Rebuilds the panel's sections from the current selection.
    void UpdatePanel() { ++panelUpdates; }

    int GetPanelUpdateCount() const { return panelUpdates; }

    // Null when no document tab is selected.
    BVEditorDocumentView* GetDocumentView() const { return documentView; }

    void SetDocumentView(BVEditorDocumentView* view) { documentView = view; }

private:
    int panelUpdates = 0;
    BVEditorDocumentView* documentView = nullptr;
};
