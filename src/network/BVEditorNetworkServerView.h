#pragma once
#include "BVEditorNetworkState.h"

#include "z_Event.h"
#include "z_GUIDialog.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

namespace z
{
class GUICheckbox;
class GUIDialogAlert;
}

// The "Server" page of the editor network dialog: one "Enabled:" check box that starts and stops
// this program's editor server and always shows the network's mode. Stopping with clients
// connected asks first. Owned by the dialog's tab panel; main thread only.
class BVEditorNetworkServerView : public z::GUIView
{
public:
    BVEditorNetworkServerView();
    ~BVEditorNetworkServerView() override;

    bool OnEnabledChanged(const void* sender, const z::VoidEventArg& arg);
    // Follows the stored mode; false so that the other handlers see the event too.
    bool OnStateChanged(const void* sender, const BVEditorNetworkState::Type& state);
    bool OnConfirmDialogButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnFailureDialogButton(const void* sender, const z::GUIDialogButton::Type& button);

    z::GUICheckbox* GetEnabledCheckbox() const { return enabledCheckbox; }
    z::GUIDialogAlert* GetConfirmDialog() { return confirmDialog.get(); }
    z::GUIDialogAlert* GetFailureDialog() { return failureDialog.get(); }

private:
    // Replaces the dialog on screen by the alert; the alert's answer reopens the dialog.
    void ShowInsteadOfDialog(z::GUIDialogAlert* alert);

    z::GUICheckbox* enabledCheckbox = nullptr;
    Poco::AutoPtr<z::GUIDialogAlert> confirmDialog;
    // Tells why the server did not start.
    Poco::AutoPtr<z::GUIDialogAlert> failureDialog;
};
