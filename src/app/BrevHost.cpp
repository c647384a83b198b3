/*
 * Answers the requests of the open documents and the modes with the application object's editor
 * view, main display, menu bar, network, alerts and notification queue. Most methods check the
 * view or window they need for null, so a request made while it doesn't exist does nothing or
 * returns a neutral value such as null, -1, an empty string or OFF. Document views are found by
 * tab index in the editor view's tab panel. The four alerts are built lazily by ShowKeptAlert and
 * kept in the application's fields, so repeated prompts reuse one dialog and one button handler.
 */
#include "BrevHost.h"

#include "BVCommentsDialogNotification.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDialogMappingOverview.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorNetwork.h"
#include "BVEditorView.h"
#include "BVFileMenuNotification.h"
#include "BVFileNotification.h"
#include "BVMenubar.h"
#include "Brev.h"
#include "BrevEditorShell.h"

#include "z_Config.h"
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

BrevHost::BrevHost(Brev& app) : app(app), documents(*this), modes(*this, app.App::GetConfig())
{
}

BrevHost::~BrevHost() = default;

BVEditorDocumentView* BrevHost::GetDocumentView(std::size_t index) const
{
    if (app.editorView == nullptr)
        return nullptr;
    // The dynamic_cast yields null if the page at this index is not an editor document view.
    return dynamic_cast<BVEditorDocumentView*>(app.editorView->GetTabPanel()->GetPage(index));
}

// --- views

void BrevHost::AddDocumentTab(const Poco::AutoPtr<BVDocument>& document)
{
    if (app.editorView != nullptr)
        app.editorView->AddDocumentView(document);
}

void BrevHost::RemoveDocumentTab(std::size_t index)
{
    if (app.editorView != nullptr)
        app.editorView->RemoveDocumentView(index);
}

void BrevHost::SelectDocumentTab(std::size_t index)
{
    if (app.editorView != nullptr)
        app.editorView->SelectDocumentView(index);
}

void BrevHost::SetCurrentTabDocument(const Poco::AutoPtr<BVDocument>& document)
{
    // The tab index is the documents' current index, so this relies on tabs and documents being
    // kept in the same order.
    const std::size_t index = documents.GetCurrentIndex();
    // The local AutoPtr holds its own reference to the document for the whole of the view's
    // SetDocument call.
    Poco::AutoPtr<BVDocument> replacement = document;
    // With no view at the current index, the document gets a new tab; either way the tab at that
    // index is then selected and every title refreshed.
    if (BVEditorDocumentView* view = GetDocumentView(index))
        view->SetDocument(replacement.get());
    else
        AddDocumentTab(document);
    SelectDocumentTab(index);
    UpdateTabTitles();
}

void BrevHost::UpdateTabTitles()
{
    if (app.editorView != nullptr)
        app.editorView->UpdateTabTitles();
}

void BrevHost::SetWindowTitle(const std::string& title)
{
    if (app.mainDisplay != nullptr)
        app.mainDisplay->SetTitle(title);
}

void BrevHost::AddRecentFile(const std::string& path)
{
    if (BVMenubar* menubar = app.GetMenubarView())
        menubar->AddRecentFile(path);
}

// The panel is refreshed before listeners of documentChangedEvent run; the event is sent with a
// null sender.
void BrevHost::DocumentChanged()
{
    if (app.editorView != nullptr)
        app.editorView->UpdatePanel();
    app.documentChangedEvent.Notify(nullptr, z::VoidEventArg());
}

void BrevHost::CommitTypedText()
{
    BrevEditorShell::Get().CommitTypedText();
}

// --- dialogs

void BrevHost::ShowErrorDialog(const std::string& text)
{
    app.ShowErrorDialog(text);
}

// alert is a reference to one of the application's alert fields, so the dialog made on the first
// call is stored there and found on later calls. Because prepare and the button handler run only
// on that first call, later calls change nothing but the text. The captureless lambdas passed by
// callers convert to the plain function pointer.
void BrevHost::ShowKeptAlert(z::GUIDialogAlert*& alert, AlertAnswer answer, void (*prepare)(z::GUIDialogAlert&),
                             const std::string& text)
{
    if (alert == nullptr)
    {
        alert = new z::GUIDialogAlert();
        prepare(*alert);
        alert->buttonEvent.AddHandler(z::EventHandler<Brev, z::GUIDialogButton::Type>(&app, answer));
    }
    alert->textArea->SetText(text);
    app.ShowModalView(alert);
}

void BrevHost::ShowSaveChangesPrompt(const std::string& text)
{
    // Three buttons: Cancel, Don't Save and Save. The middle button is widened to 80 so that its
    // longer label fits.
    ShowKeptAlert(
        app.saveChangesAlert, &Brev::OnSaveChangesButton,
        [](z::GUIDialogAlert& alert) {
            alert.SetTitle("Warning");
            alert.cancelButton->label->SetText("Cancel");
            alert.otherButton->label->SetText("Don't Save");
            alert.otherButton->SetWidth(80.0f);
            alert.okButton->label->SetText("Save");
        },
        text);
}

void BrevHost::ShowReplacePrompt(const std::string& text)
{
    ShowKeptAlert(
        app.replaceAlert, &Brev::OnReplaceButton,
        [](z::GUIDialogAlert& alert) {
            alert.SetTitle("Warning");
            alert.cancelButton->label->SetText("Cancel");
            alert.otherButton->SetVisible(false);
            alert.okButton->label->SetText("Replace");
        },
        text);
}

void BrevHost::RequestCommentsDialog()
{
    app.GetQueue()->Enqueue(new BVCommentsDialogNotification());
}

// --- requests

void BrevHost::RequestSaveDialog(const std::string& suggestedName, int fileType, const std::string& flag)
{
    // When flag is not empty it is set to true among the request's properties, so one request can
    // carry a single named option.
    auto* request = new BVFileNotification(2, suggestedName, fileType);
    if (!flag.empty())
        request->GetProperties()[flag] = true;
    app.PostNotification(request);
}

void BrevHost::RequestSave()
{
    app.GetQueue()->Enqueue(new BVFileMenuNotification(2));
}

void BrevHost::RequestQuit(int code)
{
    app.PostNotification(new z::QuitNotification(code));
}

// --- state

bool BrevHost::IsEditorActive() const
{
    return modes.IsEditorActive();
}

bool BrevHost::ShowsComments() const
{
    // Comments are shown unless the configuration turns them off; the default is true.
    return app.App::GetConfig().Get<bool>("general.comments.show", true);
}

std::string BrevHost::GetConfPath() const
{
    return app.App::GetConfPath();
}

std::string BrevHost::GetDocPath() const
{
    return app.App::GetDocPath();
}

int BrevHost::GetMappingOverviewTab() const
{
    // -1 means the mapping overview dialog has never been created.
    if (app.dialogMappingOverview == nullptr)
        return -1;
    return static_cast<BVDialogMappingOverview*>(app.dialogMappingOverview)->GetTabIndex();
}

std::string BrevHost::GetMappingOverviewCSV() const
{
    if (app.dialogMappingOverview == nullptr)
        return {};
    return static_cast<BVDialogMappingOverview*>(app.dialogMappingOverview)->GetCSV();
}

std::unique_ptr<Poco::Buffer<unsigned char>> BrevHost::CaptureImage()
{
    // Null when there is no player view to capture from.
    if (app.playerView == nullptr)
        return nullptr;
    return app.playerView->CaptureImage(1);
}

// --- modes

void BrevHost::CloseModalAndPopups()
{
    // Without a main display there is no GUI, so there are no modals or popups to close.
    if (app.mainDisplay == nullptr)
        return;
    z::GUI* gui = app.mainDisplay->GetGUI();
    gui->CloseModal();
    gui->CloseAllPopups();
}

// Leaving the editor resets the cursor and clears keyboard focus before the views switch. The menu
// bar and editor are visible only in editor mode and the player only outside it. Entering the
// editor resets the player's pointers. editorMode is recorded even when some of the views are
// missing.
void BrevHost::ShowMode(bool editor)
{
    if (!editor && app.mainDisplay != nullptr)
    {
        app.mainDisplay->ResetCursor();
        app.mainDisplay->GetGUI()->ClearFocus();
    }
    if (app.menubar != nullptr)
        app.menubar->SetVisible(editor);
    if (app.editorView != nullptr)
        app.editorView->SetVisible(editor);
    if (app.playerView != nullptr)
    {
        app.playerView->SetVisible(!editor);
        if (editor)
            app.playerView->ResetPointers();
    }
    app.editorMode = editor;
}

BVDocument* BrevHost::GetDocument()
{
    return documents.GetDocument().get();
}

BVEditorNetworkState::Type BrevHost::GetNetworkMode() const
{
    // Reports OFF when no editor network exists.
    return app.editorNetwork != nullptr ? app.editorNetwork->GetMode() : BVEditorNetworkState::OFF;
}

bool BrevHost::IsNetworkConnected() const
{
    return app.editorNetwork != nullptr && app.editorNetwork->IsConnected();
}

void BrevHost::SetNetworkMode(BVEditorNetworkState::Type mode)
{
    if (app.editorNetwork != nullptr)
        app.editorNetwork->SetMode(mode);
}

void BrevHost::ShowConnectingAlert(const std::string& text)
{
    ShowKeptAlert(
        app.connectingAlert, &Brev::OnConnectingButton,
        [](z::GUIDialogAlert& alert) {
            // The OK and other buttons are hidden, so cancel is the only way to answer while
            // connecting; icon type 23 is set as given.
            alert.SetTitle("Connecting...");
            alert.okButton->SetVisible(false);
            alert.otherButton->SetVisible(false);
            alert.warningIcon->type = 23;
        },
        text);
}

bool BrevHost::SetConnectingAlertText(const std::string& text)
{
    // False means the connecting alert has never been shown, so there was no text to update.
    if (app.connectingAlert == nullptr)
        return false;
    app.connectingAlert->textArea->SetText(text);
    return true;
}

void BrevHost::CloseConnectingAlert()
{
    // The alert is only closed, not destroyed, so the next ShowConnectingAlert reuses it.
    if (app.connectingAlert != nullptr)
        app.connectingAlert->Close();
}

void BrevHost::ShowDisconnectQuestion(const std::string& text)
{
    ShowKeptAlert(
        app.disconnectAlert, &Brev::OnDisconnectButton,
        [](z::GUIDialogAlert& alert) {
            alert.SetTitle("Warning");
            // Only the other button is hidden; the labels keep the dialog's defaults.
            alert.otherButton->SetVisible(false);
        },
        text);
}
