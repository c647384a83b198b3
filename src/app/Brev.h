#pragma once
#include "z_App.h"
#include "z_Display.h"
#include "z_Event.h"
#include "z_GUIDialog.h"

#include <Poco/AutoPtr.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BVAppServices;
class BVControlSurfaceView;
class BVDocument;
class BVEditorNetwork;
class BVEditorView;
class BVExportNotification;
class BVFileMenuNotification;
class BVGroupNotification;
class BVHandOffRefusedNotification;
class BVMessageClipboardNotification;
class BVSelectNoneNotification;
class BVToggleEditorNotification;
class BVUngroupNotification;
class BVMappingOverviewDialogNotification;
class BVFontViewerDialogNotification;
class BVRoutingDialogNotification;
class BVCommentsDialogNotification;
class BVEditorNetworkDialogNotification;
class BVConnectionsDialogNotification;
class BVConnections;
class BVUpdater;
class BVOpenDocuments;
class BVApplicationModes;
class BVMenubar;
class BVMessageClipboard;
class BVSelection;
class BrevHost;

namespace Poco
{
class Logger;
}

namespace z
{
class Config;
class NotificationQueue;
class PdrDisplay;
class PdrMIDI;
class PdrGamePads;
class GUIMenu;
class GUIView;
class GUISplitView;
class GUIDialogAlert;
class Display;
}

// The application object: one per process, built by the program's entry and reached through
// Brev::Get(). Owns the main window's views, the open documents, the editor's clipboards, the
// lazily made dialogs, the editor network and the updater. Main thread only.
// The static operations are the access path of code that also runs without an application
// object (tests, tools): they use the object when one exists and a standalone state otherwise.
class Brev : public z::App
{
public:
    // ---- Identity ----

    static constexpr const char* AppName = "Quorbel";
    static constexpr const char* AppID = "app.quorbel.quorbel";
    static constexpr const char* AppVersion = "1.2.8.194";
    static z::AppIdentity GetIdentity();

    // ---- The process-wide object ----

    // Registers itself as the process-wide application object; only one may exist.
    Brev();
    ~Brev() override;
    Brev(const Brev&) = delete;
    Brev& operator=(const Brev&) = delete;

    // Null while no application object exists.
    static Brev* Get() { return instance; }

    // ---- Static access path ----

    // The current document; an empty pointer when none is open.
    static Poco::AutoPtr<BVDocument>& GetDocument();

    // Without an application object: makes the document current. With one: replaces the
    // current document (or adds it when none is open). Fires the document-changed event.
    static void SetDocument(const Poco::AutoPtr<BVDocument>& value);

    // Fired after the current document changed and after returning from play mode.
    static z::Event<z::VoidEventArg>& GetDocumentChangedEvent();

    // True while the editor is shown, false in play mode.
    static bool IsEditorActive();
    static void SetEditorActive(bool active);

    // Switches between editor and play mode: with an application object its full switch,
    // otherwise the flag and the player view only.
    static void ToggleEditor();

    static BVEditorNetwork& GetEditorNetwork();
    static BVEditorView& GetEditorView();

    // The player view of the main window; null while there is none. Not owned here.
    static BVControlSurfaceView* GetPlayerView();
    static void SetPlayerView(BVControlSurfaceView* view);

    // The application's settings; a store of its own while no application object exists.
    static z::Config& GetConfig();

    // The application's own notification queue, or a standalone one that whoever drives the
    // frames dispatches.
    static z::NotificationQueue& GetNotificationQueue();

    // Adds the application's handler of BVToggleEditorNotification to the queue (standalone use).
    static void AddNotificationHandlers(z::NotificationQueue& queue);
    static void RemoveNotificationHandlers(z::NotificationQueue& queue);

    // The display of the main window; null while there is none.
    static z::PdrDisplay* GetMainDisplay();
    static void SetMainDisplay(z::PdrDisplay* display);

    // "GL2", "GL3", "ES2" or "ES3": the render back end chosen at start-up; by default the
    // name of the render device in use, empty before there is one.
    static std::string GetRendererName();
    static void SetRendererName(const std::string& name);

    // Ids of the fonts registered at start-up; -1 before registration.
    static int GetDefaultFontId();
    static int GetMonospacedFontId();
    static int GetCJKFontId();
    static int GetEmojiFontId();
    static int GetIconFontId();
    static void SetFontIds(int defaultFont, int monospacedFont);

    // Enters the defaults of the player's settings for every key the store lacks.
    static void EnterPlayerDefaults(z::Config& config);

    // The copied controls and the copied messages of the editor.
    static BVSelection& GetControlClipboard();
    static BVMessageClipboard& GetMessageClipboard();
    static z::Event<z::VoidEventArg>& GetClipboardChangedEvent();

    // ---- Documents (defined with the document operations) ----

    const std::vector<Poco::AutoPtr<BVDocument>>& GetDocuments() const;
    unsigned GetCurrentIndex() const;
    void SelectDocument(unsigned index);
    void NewDocument();
    void ReplaceCurrentDocument(const Poco::AutoPtr<BVDocument>& document);
    void CloseDocument(unsigned index);
    void UpdateTitle();
    void LoadDocument(const std::string& path);
    void SaveDocument(const std::string& path);
    void LoadStock(const std::string& name);
    // mode 1 quit, 2 close the document at index.
    void ConfirmSaveChanges(int mode, unsigned index);
    void ExportImage();

    // ---- Modes, windows and dialogs (defined with the mode operations) ----

    void ToggleLogView();
    void ToggleFullscreen();
    // Null when the back end cannot exist or is turned off and create is false.
    z::PdrMIDI* GetMIDI(bool create);
    z::PdrGamePads* GetGamePads(bool create);
    void ShowErrorDialog(const std::string& text);
    void ShowPrivacyPolicy();
    void ShowNetworkInterfacesDialog();
    // false: the user asked, the dialog opens at once; true: the automatic check.
    void CheckForUpdates(bool automatic);

    // ---- Configuration ----

    // Stores the state that lives only in objects into keys and writes "app.cfg".
    void SaveConfig();

    // Sets the keys that "--key=value" arguments name, each through its type's setter under the
    // key's full name, and returns the other arguments as absolute paths. An option that names
    // no key or lacks its value is logged; the arguments after it are dropped.
    static std::vector<std::string> ApplyCommandLine(z::Config& config, const std::vector<std::string>& arguments,
                                                     Poco::Logger& logger);
    // The first argument that the command line reads as a document, as given: what a second start
    // hands over. None when there is none before the end or before an option that names no key.
    static std::optional<std::string> FirstDocumentArgument(const std::vector<std::string>& arguments);

    // ---- Views ----

    z::GUIMenu* GetConfirmationMenu() const { return confirmationMenu; }
    z::GUIView* GetPropertyMenu() const { return propertyMenu; }
    z::GUIView* GetValueMenu() const { return valueMenu; }
    z::PdrDisplay* GetLogDisplay() const { return logDisplay; }
    z::GUIView* GetRootView() const { return rootView; }
    z::GUIView* GetMenubar() const { return menubar; }
    z::GUISplitView* GetSplitView() const { return splitView; }
    BVUpdater* GetUpdater() const { return updater; }
    BVMenubar* GetMenubarView() const;
    z::GUIView* GetEditorNetworkView() const { return editorNetworkView; }
    z::GUIView* GetOptionsView() const { return optionsView; }
    z::GUIView* GetAboutView() const { return aboutView; }
    z::GUIDialogAlert* GetErrorAlert() const { return errorAlert; }
    z::GUIDialogAlert* GetSaveChangesAlert() const { return saveChangesAlert; }
    z::GUIDialogAlert* GetReplaceAlert() const { return replaceAlert; }
    z::GUIView* GetLogView() const { return logView; }
    // The document list, the save-changes walk and the mode switch behind the operations above.
    BVOpenDocuments& GetOpenDocuments();
    BVApplicationModes& GetModes();
    Poco::Logger& GetLogger() const { return *logger; }

    // ---- Standard notifications ----

    void OnAbout(z::AboutNotification* notification) override;
    void OnPreferences(z::PreferencesNotification* notification) override;
    void OnNew(z::NewNotification* notification) override;
    void OnUndo(z::UndoNotification* notification) override;
    void OnRedo(z::RedoNotification* notification) override;
    void OnSelectAll(z::SelectAllNotification* notification) override;
    void OnDelete(z::DeleteNotification* notification) override;
    void OnHelp(z::HelpNotification* notification) override;
    void OnFileNotification(z::FileNotification* notification) override;
    void OnClipboard(z::ClipboardNotification* notification) override;
    void OnConfig(z::ConfigNotification* notification) override;
    void OnQuit(z::QuitNotification* notification) override;
    void OnContact(z::ContactNotification* notification) override;

    // ---- Application notifications ----

    void OnFileMenuNotification(BVFileMenuNotification* notification);
    void OnExportNotification(BVExportNotification* notification);
    void OnToggleEditorNotification(BVToggleEditorNotification* notification);
    void OnSelectNoneNotification(BVSelectNoneNotification* notification);
    void OnGroupNotification(BVGroupNotification* notification);
    void OnUngroupNotification(BVUngroupNotification* notification);
    void OnMessageClipboardNotification(BVMessageClipboardNotification* notification);
    void OnHandOffRefusedNotification(BVHandOffRefusedNotification* notification);
    void OnMappingOverviewDialogNotification(BVMappingOverviewDialogNotification* notification);
    void OnFontViewerDialogNotification(BVFontViewerDialogNotification* notification);
    void OnRoutingDialogNotification(BVRoutingDialogNotification* notification);
    void OnCommentsDialogNotification(BVCommentsDialogNotification* notification);
    void OnEditorNetworkDialogNotification(BVEditorNetworkDialogNotification* notification);
    void OnConnectionsDialogNotification(BVConnectionsDialogNotification* notification);

protected:
    void OnInit() override;
    void OnUpdate() override;
    void OnRender(z::PdrDisplay* display) override;
    void OnExit() override;

    // The mode switch of an application object (ToggleEditor forwards here).
    virtual void SwitchEditorMode();

private:
    friend class BrevHost;
    friend class BrevEditorShell;
    friend class BrevServices;
    struct Handlers;
    struct Standalone;
    static Standalone& GetStandalone();
    // The installed services, after installing the application's own on first use.
    static BVAppServices& Services();

    void ProcessCommandLine();
    void ChooseRenderer();
    void CreateMainWindow();
    void AttachDisplayHandlers(z::PdrDisplay* display);
    void RegisterFonts();
    void BuildMainContent();
    void AddApplicationHandlers();
    void ApplyUIScale();
    void WarnSoftwareRenderer();
    void ShowModalView(z::GUIView* view);
    bool OnMainClose(const void* sender, const z::VoidEventArg& arg);
    bool OnLogClose(const void* sender, const z::VoidEventArg& arg);
    bool OnDisplayResize(const void* sender, const z::Display::ResizeEventData& size);
    bool OnDisplayDrop(const void* sender, const std::vector<std::string>& paths);
    bool OnDisplayKey(const void* sender, const z::Display::KeyEventData& key);
    // True when the edit command ends in the display's GUI: its focused text view took it, or
    // the main display shows a modal view or open popups, which nothing behind them may change.
    bool EditCommandEndsInGUI(z::Display* display, z::Notification* notification) const;
    bool OnSaveChangesButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnReplaceButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnConnectingButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnDisconnectButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnEditorNetworkConnected(const void* sender, const bool& connected);
    bool OnEditorNetworkError(const void* sender, const std::string& text);
    bool OnUpdaterChecked(const void* sender, const z::VoidEventArg& arg);

    inline static Brev* instance = nullptr;

    z::Event<z::VoidEventArg> documentChangedEvent;
    z::Event<z::VoidEventArg> clipboardChangedEvent;
    z::GUIMenu* confirmationMenu = nullptr;
    z::GUIView* propertyMenu = nullptr;
    z::GUIView* valueMenu = nullptr;
    z::PdrDisplay* mainDisplay = nullptr;
    z::PdrDisplay* logDisplay = nullptr;
    std::string rendererName;
    z::PdrMIDI* midi = nullptr;
    z::PdrGamePads* gamePads = nullptr;
    // Made in the constructor, so that this header needs neither class.
    std::unique_ptr<BVSelection> controlClipboard;
    std::unique_ptr<BVMessageClipboard> messageClipboard;
    BVConnections* connections = nullptr;
    BVEditorNetwork* editorNetwork = nullptr;
    z::GUIView* rootView = nullptr;
    z::GUIView* menubar = nullptr;
    z::GUISplitView* splitView = nullptr;
    BVControlSurfaceView* playerView = nullptr;
    BVEditorView* editorView = nullptr;
    // Dialogs: null until first use, kept afterwards (the log view is released when hidden).
    z::GUIView* optionsView = nullptr;
    z::GUIView* editorNetworkView = nullptr;
    z::GUIView* connectionsView = nullptr;
    z::GUIView* logView = nullptr;
    z::GUIView* aboutView = nullptr;
    z::GUIDialogAlert* errorAlert = nullptr;
    z::GUIDialogAlert* saveChangesAlert = nullptr;
    z::GUIDialogAlert* replaceAlert = nullptr;
    z::GUIDialogAlert* disconnectAlert = nullptr;
    z::GUIDialogAlert* connectingAlert = nullptr;
    z::GUIView* dialogRouting = nullptr;
    z::GUIView* dialogComments = nullptr;
    z::GUIView* dialogNetworkInterfaces = nullptr;
    z::GUIView* dialogMappingOverview = nullptr;
    z::GUIView* dialogFontViewer = nullptr;
    bool editorMode = true;
    int uiFontId = -1;
    int cjkFontId = -1;
    int emojiFontId = -1;
    int monospacedFontId = -1;
    int iconFontId = -1;
    BVUpdater* updater = nullptr;
    // The open documents and the modes with what they ask of the application.
    std::unique_ptr<BrevHost> host;
    Poco::Logger* logger = nullptr;
};
