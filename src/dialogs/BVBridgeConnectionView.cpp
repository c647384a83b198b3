#include "BVBridgeConnectionView.h"

#include "BVDialogLook.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUITextField.h"

BVBridgeConnectionView::BVBridgeConnectionView(unsigned long rowIndex) : index(rowIndex)
{
    section = BVDialogLook::BuildConnectionRow(this);
    const z::EventHandler<BVBridgeConnectionView, z::VoidEventArg> handler(this,
                                                                           &BVBridgeConnectionView::OnValueChanged);
    z::GUIView* header = BVDialogLook::AddLine(section->content, 23.0f, "");
    checkbox = BVDialogLook::AddConnectionCheckbox(header, index);
    checkbox->clicked.AddHandler(handler);

    hostLine = BVDialogLook::AddLine(section->content, 23.0f, "host");
    BVDialogLook::AddLineLabel(hostLine, "Host:");
    hostField = BVDialogLook::AddTextField(hostLine, 0.0f);
    hostField->changedEvent.AddHandler(handler);
    browseButton = BVDialogLook::AddBrowseButton(hostLine, "");
    Refresh();
}

BVBridgeConnectionView::~BVBridgeConnectionView() = default;

void BVBridgeConnectionView::Refresh()
{
    BVDialogLook::SetConnectionTint(section, connection.enabled && !connection.host.empty());
    checkbox->SetChecked(connection.enabled);
    BVDialogLook::SetFieldText(hostField, connection.host);
}

bool BVBridgeConnectionView::OnValueChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == checkbox)
        connection.enabled = checkbox->checked;
    else if (sender == hostField)
        connection.host = hostField->GetText();
    Refresh();
    return true;
}
