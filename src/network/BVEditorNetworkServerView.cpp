/*
 * Builds the Server page and keeps its one check box in step with the editor network's mode. A
 * click goes to OnEnabledChanged, which asks the network for the new mode and then reads the mode
 * back. A start that did not take shows the failure alert. A stop with clients connected shows the
 * confirm alert instead of stopping. Either alert takes the dialog's place on screen, and its
 * button handler queues a dialog notification so the dialog comes back. OnStateChanged, added in
 * the constructor and removed in the destructor, re-reads the mode after every change, whether it
 * came from this page or elsewhere.
 */
#include "BVEditorNetworkServerView.h"

#include "BVControl.h"
#include "BVDialogLook.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorShell.h"
#include "BVInfoTextView.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUITextArea.h"
#include "z_NotificationQueue.h"

namespace
{
using EditorNetworkServerViewStateHandler = z::EventHandler<BVEditorNetworkServerView, BVEditorNetworkState::Type>;
using AlertHandler = z::EventHandler<BVEditorNetworkServerView, z::GUIDialogButton::Type>;
} // namespace

BVEditorNetworkServerView::BVEditorNetworkServerView()
{
    BVDialogLook::BuildConnectionsPage(this);

    auto* note = new BVInfoTextView("help.editor.network.server.general",
                                    "The editor network feature allows to broadcast an editing session from one "
                                    "server to multiple clients.\nEnable the server below to start broadcasting "
                                    "and let clients connect.");
    AddView(note);
    note->release();

    auto* section = new z::GUISection();
    section->header->SetVisible(false);
    AddView(section);
    section->release();
    auto* row = new z::GUIView();
    row->backgroundColor = BVDialogLook::kTransparent;
    row->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    row->SetHeight(23.0f);
    auto* rowLayout = new z::GUILayoutHorizontal();
    rowLayout->SetDefaultAlignment({1, 2});
    rowLayout->SetSpacing(10.0f, 0.0f);
    row->SetLayout(rowLayout);
    section->content->AddView(row);
    row->release();

    auto* label = new z::GUILabel("Enabled:");
    label->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    label->SetWidth(120.0f);
    label->backgroundColor = BVDialogLook::kTransparent;
    label->textAlignment = {3, 2};
    row->AddView(label);
    label->release();

    BVEditorNetwork& network = BVEditorShell::Get().GetEditorNetwork();
    // The box starts from the network's current mode, so a page built while a server runs shows it
    // checked.
    enabledCheckbox = new z::GUICheckbox(network.GetMode() == BVEditorNetworkState::SERVER);
    enabledCheckbox->SetFlag(z::GUIViewFlag::ROUNDED, true);
    enabledCheckbox->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    enabledCheckbox->SetHeight(18.0f);
    enabledCheckbox->clicked.AddHandler(z::EventHandler<BVEditorNetworkServerView, z::VoidEventArg>(
        this, &BVEditorNetworkServerView::OnEnabledChanged));
    row->AddView(enabledCheckbox);
    enabledCheckbox->release();

    // Every mode change resets the box through OnStateChanged; the destructor removes an equal
    // handler, so the network never calls back into a destroyed page.
    network.stateEvent.AddHandler(
        EditorNetworkServerViewStateHandler(this, &BVEditorNetworkServerView::OnStateChanged));
}

BVEditorNetworkServerView::~BVEditorNetworkServerView()
{
    BVEditorShell::Get().GetEditorNetwork().stateEvent.RemoveHandler(
        EditorNetworkServerViewStateHandler(this, &BVEditorNetworkServerView::OnStateChanged));
    // Both alerts are made only on first use, so either may still be null here.
    if (confirmDialog)
        confirmDialog->buttonEvent.RemoveHandler(AlertHandler(this, &BVEditorNetworkServerView::OnConfirmDialogButton));
    if (failureDialog)
        failureDialog->buttonEvent.RemoveHandler(AlertHandler(this, &BVEditorNetworkServerView::OnFailureDialogButton));
}

bool BVEditorNetworkServerView::OnEnabledChanged(const void* sender, const z::VoidEventArg&)
{
    // Only this page's own check box is acted on; any other sender is ignored but still reported
    // as handled.
    if (sender != enabledCheckbox)
        return true;
    BVEditorNetwork& network = BVEditorShell::Get().GetEditorNetwork();
    if (enabledCheckbox->checked)
    {
        network.SetMode(BVEditorNetworkState::SERVER);
        // The mode is read back after SetMode; a start that failed leaves it unchanged, and
        // GetStartError then supplies the reason shown in the alert.
        if (network.GetMode() != BVEditorNetworkState::SERVER)
        {
            // Built once and kept; only the text changes from one failure to the next, and the
            // only button left is OK.
            if (!failureDialog)
            {
                failureDialog = new z::GUIDialogAlert();
                failureDialog->cancelButton->SetVisible(false);
                failureDialog->otherButton->SetVisible(false);
                failureDialog->buttonEvent.AddHandler(
                    AlertHandler(this, &BVEditorNetworkServerView::OnFailureDialogButton));
            }
            failureDialog->textArea->SetText("The editor network server could not be started.\n" +
                                             network.GetStartError());
            ShowInsteadOfDialog(failureDialog.get());
        }
        return true;
    }
    // When no server runs, or nobody is connected, stopping loses nothing, so the mode goes to OFF
    // without asking.
    if (network.GetMode() != BVEditorNetworkState::SERVER || !network.HasClients())
    {
        network.SetMode(BVEditorNetworkState::OFF);
        return true;
    }
    // The click has already cleared the box; it is checked again while the question is open, and
    // OnStateChanged clears it once the mode actually becomes OFF.
    enabledCheckbox->SetChecked(true);
    if (!confirmDialog)
    {
        confirmDialog = new z::GUIDialogAlert();
        confirmDialog->otherButton->SetVisible(false);
        confirmDialog->textArea->SetText("This action will stop the editor network server.\nDo you want to continue "
                                         "and disconnect all connected clients?");
        confirmDialog->buttonEvent.AddHandler(AlertHandler(this, &BVEditorNetworkServerView::OnConfirmDialogButton));
    }
    ShowInsteadOfDialog(confirmDialog.get());
    return true;
}

void BVEditorNetworkServerView::ShowInsteadOfDialog(z::GUIDialogAlert* alert)
{
    // With no root GUI nothing is shown, and the mode stays as the click left it.
    if (z::GUI* gui = BVDialogLook::GetRootGUI(this))
    {
        gui->ShowModal(alert, false, true);
        gui->CloseModal();
    }
}

bool BVEditorNetworkServerView::OnStateChanged(const void*, const BVEditorNetworkState::Type&)
{
    // Reads the network's stored mode rather than the event argument, so the box matches whatever
    // the network ended up in.
    enabledCheckbox->SetChecked(BVEditorShell::Get().GetEditorNetwork().GetMode() == BVEditorNetworkState::SERVER);
    return false;
}

bool BVEditorNetworkServerView::OnConfirmDialogButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Any other answer leaves the server running, and the box, set back to checked before the
    // alert, stays correct.
    if (button == z::GUIDialogButton::OK)
        BVEditorShell::Get().GetEditorNetwork().SetMode(BVEditorNetworkState::OFF);
    // Queued whatever the answer, so the Editor Network dialog returns after the alert closes.
    BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
    return true;
}

bool BVEditorNetworkServerView::OnFailureDialogButton(const void*, const z::GUIDialogButton::Type&)
{
    BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
    return true;
}
