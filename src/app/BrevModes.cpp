/*
 * Switches between editor and player mode, shows or hides the log view, and opens the modal
 * dialogs. The mode state lives in host->GetModes(). SwitchEditorMode and the connect and
 * disconnect button handlers copy IsEditorActive back into editorMode after each change, so the
 * cached flag follows the host. Each dialog view is created on its first request, kept in a Brev
 * field and reused later. ShowModalView is the one route to the main display's GUI. The log view
 * goes either into its own display, when the config key "log.window" is true, or into the split
 * view's second pane, and ToggleLogView builds or tears down whichever one was used.
 */
#include "BVAboutView.h"
#include "BVCommentsDialogNotification.h"
#include "BVConnectionsDialogNotification.h"
#include "BVConnectionsView.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDialogComments.h"
#include "BVDialogFontViewer.h"
#include "BVDialogMappingOverview.h"
#include "BVDialogNetworkInterfaces.h"
#include "BVDialogRouting.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorNetworkView.h"
#include "BVFontViewerDialogNotification.h"
#include "BVLogView.h"
#include "BVMappingOverviewDialogNotification.h"
#include "BVMenubar.h"
#include "BVOptionsView.h"
#include "BVRoutingDialogNotification.h"
#include "BVUpdater.h"
#include "Brev.h"
#include "BrevHost.h"

#include "z_Config.h"
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILayout.h"
#include "z_GUISplitView.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"
#include "z_GamePad_GLFW.h"
#include "z_Monitors.h"
#include "z_PdrDisplay.h"
#include "z_PdrMIDI.h"

#include <Poco/Logger.h>

void Brev::SwitchEditorMode()
{
    // editorMode takes the host's state after the toggle instead of flipping itself, so the two
    // flags cannot drift apart.
    host->GetModes().ToggleEditor();
    editorMode = host->GetModes().IsEditorActive();
}

void Brev::OnToggleEditorNotification(BVToggleEditorNotification*)
{
    ToggleEditor();
}

void Brev::ShowModalView(z::GUIView* view)
{
    // If there is no main display, the request is dropped without any message; the dialog fields
    // still keep their views for the next call.
    if (mainDisplay != nullptr && view != nullptr)
        mainDisplay->GetGUI()->ShowModal(view, false, true);
}

void Brev::ShowErrorDialog(const std::string& text)
{
    // The text is logged before anything is shown, so it is recorded even when no main display
    // exists to show the alert.
    logger->error("Error dialog: %s", text);
    // The alert is built once with its cancel and other buttons hidden; later calls only replace
    // its text.
    if (errorAlert == nullptr)
    {
        errorAlert = new z::GUIDialogAlert();
        errorAlert->SetTitle("Error");
        errorAlert->cancelButton->SetVisible(false);
        errorAlert->otherButton->SetVisible(false);
    }
    errorAlert->textArea->SetText(text);
    ShowModalView(errorAlert);
}

bool Brev::OnConnectingButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Only CANCEL aborts the connection attempt, but editorMode is re-read after any button
    // because the host's mode may have changed meanwhile.
    if (button == z::GUIDialogButton::CANCEL)
        host->GetModes().OnConnectingCancel();
    editorMode = host->GetModes().IsEditorActive();
    return true;
}

bool Brev::OnDisconnectButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Only OK confirms the disconnect; any other button leaves the connection as it is and still
    // re-syncs editorMode.
    if (button == z::GUIDialogButton::OK)
        host->GetModes().OnDisconnectConfirmed();
    editorMode = host->GetModes().IsEditorActive();
    return true;
}

bool Brev::OnEditorNetworkConnected(const void*, const bool& connected)
{
    // The connection result goes straight to the mode logic; editorMode is not re-read here.
    host->GetModes().OnNetworkConnection(connected);
    return false;
}

bool Brev::OnEditorNetworkError(const void*, const std::string& text)
{
    host->GetModes().OnNetworkError(text);
    return false;
}

// --- windows

void Brev::ToggleLogView()
{
    z::Config& config = App::GetConfig();
    // Read on every call, so changing the setting takes effect at the next open; the close path
    // does not depend on it.
    const bool separate = config.Get<bool>("log.window", false);
    // The open path runs only when no log view and no log display exist; otherwise the call falls
    // through to the close path below.
    if (logView == nullptr && logDisplay == nullptr)
    {
        if (separate)
        {
            std::vector<z::Rectangle<int>> monitors;
            // The monitor rectangles are gathered only when a monitor list is available; otherwise
            // ChooseLogWindowRect receives an empty vector.
            if (z::Monitors* list = z::Monitors::GetInstance(false))
                for (z::Monitor* monitor : list->GetMonitorList())
                    monitors.emplace_back(monitor->GetX(), monitor->GetY(), monitor->GetWidth(), monitor->GetHeight());
            const z::Rectangle<int> rect = BVApplicationModes::ChooseLogWindowRect(config, monitors);
            logDisplay = CreateDisplay(rect.w, rect.h);
            // If CreateDisplay fails, logDisplay stays null and the view below goes into the split
            // view instead.
            if (logDisplay != nullptr)
            {
                logDisplay->SetMinimumSize(600, 300);
                logDisplay->SetTitle("Log");
                logDisplay->SetPosition(rect.x, rect.y);
                logDisplay->SetSize(rect.w, rect.h);
                logDisplay->resizeEvent.AddHandler(
                    z::EventHandler<Brev, z::Display::ResizeEventData>(this, &Brev::OnDisplayResize));
                logDisplay->closeEvent.AddHandler(z::EventHandler<Brev, z::VoidEventArg>(this, &Brev::OnLogClose));
                if (BVMenubar* bar = GetMenubarView())
                    bar->AddLogShortcuts(*logDisplay);
                z::GUI* gui = logDisplay->GetGUI();
                auto* stack = new z::GUILayoutStack();
                // A stack whose default mode is FILL on both axes with weight 1, so the single log
                // view fills the whole window.
                stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
                gui->SetLayout(stack);
                if (mainDisplay != nullptr)
                    gui->SetScale(mainDisplay->GetGUI()->scale);
                logDisplay->Show();
            }
        }
        logView = new BVLogView();
        if (logDisplay != nullptr)
            logDisplay->GetGUI()->AddView(logView);
        else if (splitView != nullptr)
        {
            splitView->secondPane->RemoveAllViews();
            splitView->secondPane->AddView(logView);
            splitView->secondPane->SetVisible(true);
            splitView->splitter->SetVisible(true);
        }
        // Drops the creator's reference once a container holds the view; logView then serves only
        // as the marker the next toggle tests.
        logView->release();
        return;
    }
    if (logDisplay != nullptr)
    {
        // The window's position and size are stored before it closes, so the next separate log
        // window reopens where this one was.
        BVApplicationModes::StoreLogWindowRect(
            config, z::Rectangle<int>(logDisplay->position.x, logDisplay->position.y, logDisplay->size.width,
                                      logDisplay->size.height));
        // Shortcuts and event handlers are detached while logDisplay is still valid, before
        // CloseDisplay.
        if (BVMenubar* bar = GetMenubarView())
            bar->RemoveLogShortcuts(*logDisplay);
        logDisplay->closeEvent.RemoveHandler(z::EventHandler<Brev, z::VoidEventArg>(this, &Brev::OnLogClose));
        logDisplay->resizeEvent.RemoveHandler(
            z::EventHandler<Brev, z::Display::ResizeEventData>(this, &Brev::OnDisplayResize));
        CloseDisplay(logDisplay);
        logDisplay = nullptr;
    }
    // Covers the split-pane case and also clears the pane after a separate window was closed, when
    // a split view exists.
    if (logView != nullptr && splitView != nullptr)
    {
        splitView->secondPane->SetVisible(false);
        splitView->splitter->SetVisible(false);
        splitView->secondPane->RemoveAllViews();
    }
    logView = nullptr;
}

bool Brev::OnLogClose(const void*, const z::VoidEventArg&)
{
    // Closing the log window through its own close event takes the same close path, so its
    // rectangle is saved as well.
    ToggleLogView();
    return false;
}

void Brev::ToggleFullscreen()
{
    if (mainDisplay != nullptr)
        mainDisplay->SetFullscreen(!mainDisplay->fullscreen);
}

z::PdrMIDI* Brev::GetMIDI(bool create)
{
    // Both getters refresh the cached field from the host on every call; the cast yields null when
    // the host returns nothing or an object of another type.
    midi = dynamic_cast<z::PdrMIDI*>(host->GetModes().GetMIDI(create));
    return midi;
}

z::PdrGamePads* Brev::GetGamePads(bool create)
{
    gamePads = dynamic_cast<z::PdrGamePads*>(host->GetModes().GetGamePads(create));
    return gamePads;
}

// --- dialogs

void Brev::OnAbout(z::AboutNotification*)
{
    if (aboutView == nullptr)
        aboutView = new BVAboutView();
    auto* about = static_cast<BVAboutView*>(aboutView);
    // The first tab is selected on every opening, so the About view always starts there.
    about->GetTabPanel()->SelectTab(0);
    ShowModalView(about);
}

void Brev::OnPreferences(z::PreferencesNotification*)
{
    if (optionsView == nullptr)
        optionsView = new BVOptionsView();
    ShowModalView(optionsView);
}

void Brev::ShowPrivacyPolicy()
{
    // Any open modal is closed first; OnAbout resets the view to tab 0, so tab 2 has to be
    // selected after it.
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->CloseModal();
    OnAbout(nullptr);
    static_cast<BVAboutView*>(aboutView)->GetTabPanel()->SelectTab(2);
}

void Brev::ShowNetworkInterfacesDialog()
{
    if (dialogNetworkInterfaces == nullptr)
        dialogNetworkInterfaces = new BVDialogNetworkInterfaces();
    // The connections view's settings are applied before CloseModal removes it, so the edits in it
    // are kept.
    if (connectionsView != nullptr)
        static_cast<BVConnectionsView*>(connectionsView)->ApplySettings();
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->CloseModal();
    ShowModalView(dialogNetworkInterfaces);
    // Queued by the GUI behind the interfaces dialog.
    OnConnectionsDialogNotification(nullptr);
}

void Brev::CheckForUpdates(bool automatic)
{
    // Without an updater, manual and automatic checks both do nothing.
    if (updater == nullptr)
        return;
    // A user who asked gets an answer; the automatic check stays silent without a server.
    if (!automatic && !BVUpdater::HasServer())
    {
        ShowErrorDialog(BVUpdater::kNoServerText);
        return;
    }
    // 1 marks an automatic check and 0 a user request.
    updater->Check(automatic ? 1 : 0);
}

bool Brev::OnUpdaterChecked(const void*, const z::VoidEventArg&)
{
    if (BVMenubar* bar = GetMenubarView())
        bar->GetUpdateButton()->SetVisible(updater->IsUpdateAvailable());
    return false;
}

void Brev::OnMappingOverviewDialogNotification(BVMappingOverviewDialogNotification*)
{
    // Like the other dialog handlers below, this one builds its view once and shows the same
    // instance each time.
    if (dialogMappingOverview == nullptr)
        dialogMappingOverview = new BVDialogMappingOverview();
    ShowModalView(dialogMappingOverview);
}

void Brev::OnFontViewerDialogNotification(BVFontViewerDialogNotification*)
{
    if (dialogFontViewer == nullptr)
        dialogFontViewer = new BVDialogFontViewer();
    ShowModalView(dialogFontViewer);
}

void Brev::OnRoutingDialogNotification(BVRoutingDialogNotification*)
{
    if (dialogRouting == nullptr)
        dialogRouting = new BVDialogRouting();
    ShowModalView(dialogRouting);
}

void Brev::OnCommentsDialogNotification(BVCommentsDialogNotification*)
{
    if (dialogComments == nullptr)
        dialogComments = new BVDialogComments();
    ShowModalView(dialogComments);
}

void Brev::OnEditorNetworkDialogNotification(BVEditorNetworkDialogNotification*)
{
    if (editorNetworkView == nullptr)
        editorNetworkView = new BVEditorNetworkView();
    ShowModalView(editorNetworkView);
}

void Brev::OnConnectionsDialogNotification(BVConnectionsDialogNotification*)
{
    // Also called with nullptr from ShowNetworkInterfacesDialog; the argument is not used.
    if (connectionsView == nullptr)
        connectionsView = new BVConnectionsView();
    ShowModalView(connectionsView);
}
