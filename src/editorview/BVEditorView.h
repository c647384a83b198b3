#pragma once
#include "BVCanvasHost.h"
#include "BVPanelHost.h"

#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <cstddef>

class BVAlignNotification;
class BVArrangeNotification;
class BVDistributeNotification;
class BVDocument;
class BVEditorDocumentView;
class BVEditorPanel;
class BVEditorToolbarView;

namespace z
{
class GUIMenu;
class GUISplitView;
class GUITabPanel;
class NotificationQueue;
}

// The editor's main view: the toolbar above a split of the document tabs (one
// BVEditorDocumentView per open document, in the application's order) and the editor panel, and
// the "Create..." menu the canvas and the toolbar share. Built once by the application, which
// adds, removes and selects the tabs; the route by which the application, the menu bar and the
// toolbar reach the current tab's document view. Main thread only.
class BVEditorView : public z::GUIView, public BVPanelHost, public BVCanvasHost
{
public:
    BVEditorView();
    ~BVEditorView() override;

    // ---- Tabs ----

    void AddDocumentView(const Poco::AutoPtr<BVDocument>& document);
    // An index at or past the tab count does nothing.
    void RemoveDocumentView(std::size_t index);
    // Selects without firing the tab event and gives the canvas the focus; an index at or past
    // the tab count does nothing.
    void SelectDocumentView(std::size_t index);
    // The selected tab's page; null when no tab is selected.
    BVEditorDocumentView* GetDocumentView() const override;
    void UpdateTabTitles();
    // Only the selected tab shows its close button.
    void UpdateCloseButtons();

    // ---- Panel and browsers ----

    // Rebuilds the editor panel from the current selection.
    void UpdatePanel() override;
    // Shows the browser in place of the panel, or the panel again.
    void ShowFileBrowser(bool show);
    void ShowStockBrowser(bool show);
    // Writes the split position under "general.ui.window.split.1" when it changed.
    void SaveSplitPosition();
    // Stores the editor's layout at exit (the split position and the panel's state).
    void SaveLayout();

    // ---- Forwarding to the current document view (nothing without one) ----

    void Undo();
    void Redo();
    void SelectAll();
    void DeleteSelection();
    // These three fire the application's clipboard-changed event afterwards, changed or not.
    void CutControls();
    void CopyControls();
    void PasteControls();
    // Kind: 0 all, 1 MIDI, 2 OSC, 3 local, 4 gamepad.
    void CutMessages(int kind);
    void CopyMessages(int kind);
    void PasteMessages(int kind);
    void DeleteMessages(int kind);

    // ---- Notifications of the application queue ----

    // 0 bring to front, 1 move forward, 2 move backward, 3 send to back.
    void OnArrange(BVArrangeNotification* notification);
    // 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom.
    void OnAlign(BVAlignNotification* notification);
    // 0 horizontal, 1 vertical.
    void OnDistribute(BVDistributeNotification* notification);

    // ---- Parts ----

    z::GUIMenu* GetCreateMenu() const override { return createMenu; }
    // Makes the handler the Create menu's only one (whoever shows the menu last owns it).
    void TakeCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler) override;
    // Removes the handler when it still owns the menu (its owner is going away).
    void ReleaseCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler) override;
    BVEditorToolbarView* GetToolbar() const { return toolbar; }
    z::GUITabPanel* GetTabPanel() const { return tabPanel; }
    z::GUISplitView* GetSplitView() const { return splitView; }
    BVEditorPanel* GetEditorPanel() const { return editorPanel; }

private:
    bool OnTabSelected(const void* sender, const z::VoidEventArg& arg);
    bool OnCloseButton(const void* sender, const bool& pressed);
    bool OnDocumentChange(const void* sender, const z::VoidEventArg& arg);
    void AddCloseButton(std::size_t index);
    BVDocument* DocumentAt(std::size_t index) const;

    // Owned references.
    z::GUIMenu* createMenu = nullptr;
    // A clone of the Create menu's current handler; owned.
    z::AbstractEventHandler<z::VoidEventArg>* createMenuHandler = nullptr;
    // Owned by the view tree.
    BVEditorToolbarView* toolbar = nullptr;
    z::GUITabPanel* tabPanel = nullptr;
    BVEditorPanel* editorPanel = nullptr;
    // Held hidden outside the view tree; null until the browser views exist.
    z::GUIView* fileBrowser = nullptr;
    z::GUIView* stockBrowser = nullptr;
    z::GUIView* contentView = nullptr;
    z::GUISplitView* splitView = nullptr;
    z::NotificationQueue* queue = nullptr;
};
