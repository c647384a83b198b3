#pragma once
#include "BVAppServices.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVCanvasHost;
class BVEditorDocumentView;
class BVDocument;
class BVEditorNetwork;
class BVEditorView;
class BVMessageClipboard;
class BVSelection;

namespace z
{
class Config;
class GUIMenu;
class GUIView;
class NotificationQueue;
class PdrDisplay;
}

// What the editor, its panels, the menus, the dialogs and the editor network need of the
// application around them: its documents, its editor view and network, the clipboards, and the
// windows and checks only the application has. Implemented above them by the application; their
// tests may install their own. Main thread only.
class BVEditorShell
{
public:
    virtual ~BVEditorShell() = default;

    // The installed shell, else the application's (set when the program's application code is
    // linked in). Throws Poco::IllegalStateException when there is neither.
    static BVEditorShell& Get();
    // Makes a shell current until another call; null returns to the application's. Returns the
    // shell that was installed before.
    static BVEditorShell* Install(BVEditorShell* shell);
    // The shell that answers while none is installed.
    static void SetDefault(BVEditorShell* shell);

    // ---- What the layers below see as well ----

    // The services of the layers below, the shell's own installed first when none are.
    virtual BVAppServices& GetServices() = 0;
    // The current document; an empty pointer when none is open.
    Poco::AutoPtr<BVDocument>& GetDocument() { return GetServices().GetDocument(); }
    // Fired after the current document changed and after returning from play mode.
    z::Event<z::VoidEventArg>& GetDocumentChangedEvent() { return GetServices().GetDocumentChangedEvent(); }
    z::Config& GetConfig() { return GetServices().GetConfig(); }
    z::NotificationQueue& GetNotificationQueue() { return GetServices().GetNotificationQueue(); }
    // Null while there is no main window.
    z::PdrDisplay* GetMainDisplay() { return GetServices().GetMainDisplay(); }
    // Ids of the fonts registered at start-up; -1 before registration.
    int GetDefaultFontId() { return GetServices().GetDefaultFontId(); }
    int GetMonospacedFontId() { return GetServices().GetMonospacedFontId(); }
    // What is still being typed into the main window's focused text view reaches its owner, as
    // if the view lost the focus, which it keeps: for every command that reads the document or
    // ends it. Nothing without a main window.
    void CommitTypedText();

    // ---- Documents and modes ----

    // Makes the document current, replacing the current one; fires the document-changed event.
    virtual void SetDocument(const Poco::AutoPtr<BVDocument>& document) = 0;
    // A new empty document, current from then on.
    virtual void NewDocument() = 0;
    // The open document at index becomes current; nothing without an application.
    virtual void SelectDocument(unsigned index) = 0;
    // Closes the open document at index, asking first when it has unsaved changes.
    virtual void CloseDocument(unsigned index) = 0;
    // Opens the stock layout of that file name.
    virtual void LoadStock(const std::string& name) = 0;
    // Switches between editor and play mode.
    virtual void ToggleEditor() = 0;

    // ---- The editor ----

    virtual BVEditorView& GetEditorView() = 0;
    // The editor view as the editing canvas sees it.
    virtual BVCanvasHost& GetCanvasHost() = 0;
    // The selected tab's document view, null without one: for dialogs, which sit below the
    // editor view.
    virtual BVEditorDocumentView* GetDocumentView() = 0;
    virtual BVEditorNetwork& GetEditorNetwork() = 0;
    virtual int GetIconFontId() = 0;
    // The application's file and stock-layout browsers for the editor's side pane; owned by the
    // caller, null where the application has none.
    virtual z::GUIView* CreateFileBrowser() = 0;
    virtual z::GUIView* CreateStockBrowser() = 0;

    // ---- Clipboards ----

    // The copied controls and the copied messages.
    virtual BVSelection& GetControlClipboard() = 0;
    virtual BVMessageClipboard& GetMessageClipboard() = 0;
    virtual z::Event<z::VoidEventArg>& GetClipboardChangedEvent() = 0;

    // ---- The application's menus, windows and checks ----

    // The application's shared menus; null where it has none, so the caller makes its own.
    virtual z::GUIMenu* GetConfirmationMenu() = 0;
    virtual z::GUIView* GetValueMenu() = 0;
    virtual z::GUIView* GetPropertyMenu() = 0;
    virtual void ToggleLogView() = 0;
    // Shows the log window, when hidden, at its script tab.
    virtual void ShowScriptLog() = 0;
    virtual void ToggleFullscreen() = 0;
    // false: the user asked; true: the automatic check.
    virtual void CheckForUpdates(bool automatic) = 0;
    virtual void ShowPrivacyPolicy() = 0;
    // false when there is no application window to show it in.
    virtual bool ShowNetworkInterfacesDialog() = 0;
};
