#pragma once
#include "BVEditorNetworkState.h"
#include "BVUndoManager.h"

#include "z_GUIView.h"
#include "z_Link.h"

class BVDocument;

namespace z
{
class ConfigNotification;
class GUIButton;
class GUIMenu;
class NotificationQueue;
template <typename T>
class GUIStepper;
}

// The row of buttons above the editor's tabs. Works on the application's current document:
// undo and redo, copy, paste and delete, the Create menu, entering and leaving containers, the
// zoom, the grid and ruler settings, and the requests for play mode and the two dialogs. Its
// buttons follow the current document's undo history, selection and zoom and the control
// clipboard. Built by the editor main view as its first child; main thread only.
class BVEditorToolbarView : public z::GUIView
{
public:
    BVEditorToolbarView();
    ~BVEditorToolbarView() override;

    void OnLayout() override;

    // ---- Handlers ----

    // Acts on the release inside a button.
    bool OnButton(const void* sender, const bool& pressed);
    // The Create menu while the toolbar shows it, the zoom stepper, the view menu.
    bool OnChange(const void* sender, const z::VoidEventArg& arg);
    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnClipboardChanged(const void* sender, const z::VoidEventArg& arg);
    // 2 (server) tints the editor network button.
    bool OnEditorNetworkState(const void* sender, const BVEditorNetworkState::Type& state);
    bool OnUndoEvent(const void* sender, const BVUndoAction::Type& action);
    bool OnSelectionChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnZoomChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfig(z::ConfigNotification* notification);

    // ---- Items ----

    z::GUIButton* GetButton(const std::string& itemName) const;
    z::GUIStepper<int>* GetZoomStepper() const { return zoomStepper; }
    z::GUIMenu* GetViewMenu() const { return viewMenu; }
    BVDocument* GetDocument() const { return document.Get(); }

private:
    z::GUIButton* AddButton(const std::string& itemName, float width, const std::string& text, int fontId,
                            int fontSize);
    void AddSpacer();
    void BindDocument(BVDocument* next);

    z::Link<BVDocument> document;
    // Owned by the view tree.
    z::GUIView* row = nullptr;
    z::GUIButton* undoButton = nullptr;
    z::GUIButton* redoButton = nullptr;
    z::GUIButton* copyButton = nullptr;
    z::GUIButton* pasteButton = nullptr;
    z::GUIButton* deleteButton = nullptr;
    z::GUIButton* createButton = nullptr;
    z::GUIButton* enterButton = nullptr;
    z::GUIButton* exitButton = nullptr;
    z::GUIStepper<int>* zoomStepper = nullptr;
    z::GUIButton* actualSizeButton = nullptr;
    z::GUIButton* fitButton = nullptr;
    z::GUIButton* viewButton = nullptr;
    z::GUIButton* playButton = nullptr;
    z::GUIButton* connectionsButton = nullptr;
    z::GUIButton* networkButton = nullptr;
    // Owned reference; shown as a popup.
    z::GUIMenu* viewMenu = nullptr;
    z::NotificationQueue* queue = nullptr;
};
