/*
 * Builds the shared frame of a one-line connection row and routes its two inputs to the subclass.
 * The checkbox and the field both feed OnValueChanged, which hands the new value to TakeSwitch or
 * TakeFieldText and then calls the subclass's Refresh.
 */
#include "BVOneLineConnectionView.h"

#include "BVDialogLook.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUISection.h"
#include "z_GUITextField.h"

BVOneLineConnectionView::BVOneLineConnectionView(unsigned long rowIndex, const std::string& caption) : index(rowIndex)
{
    section = BVDialogLook::BuildConnectionRow(this);
    const z::EventHandler<BVOneLineConnectionView, z::VoidEventArg> handler(this,
                                                                            &BVOneLineConnectionView::OnValueChanged);
    z::GUIView* header = BVDialogLook::AddLine(section->content, 23.0f, "");
    checkbox = BVDialogLook::AddConnectionCheckbox(header, index);
    checkbox->clicked.AddHandler(handler);

    // No Browse button is added here, so a subclass can put its own views on this line first and
    // then call AddBrowseButton to end it.
    hostLine = BVDialogLook::AddLine(section->content, 23.0f, "host");
    BVDialogLook::AddLineLabel(hostLine, caption);
    field = BVDialogLook::AddTextField(hostLine, 0.0f);
    field->changedEvent.AddHandler(handler);
}

BVOneLineConnectionView::~BVOneLineConnectionView() = default;

void BVOneLineConnectionView::AddBrowseButton()
{
    browseButton = BVDialogLook::AddBrowseButton(hostLine, "");
}

void BVOneLineConnectionView::ShowSwitchAndField(bool enabled, const std::string& text)
{
    checkbox->SetChecked(enabled);
    BVDialogLook::SetFieldText(field, text);
}

bool BVOneLineConnectionView::OnValueChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == checkbox)
        TakeSwitch(checkbox->checked);
    else if (sender == field)
        TakeFieldText(field->GetText());
    // Runs for any sender, after the subclass has written the new value into its record.
    Refresh();
    return true;
}
