#include "BVGamePadConnectionView.h"

#include "BVDialogLook.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"

BVGamePadConnectionView::BVGamePadConnectionView(unsigned long rowIndex) : index(rowIndex)
{
    section = BVDialogLook::BuildConnectionRow(this);
    const z::EventHandler<BVGamePadConnectionView, z::VoidEventArg> changed(this, &BVGamePadConnectionView::OnChanged);

    z::GUIView* header = BVDialogLook::AddLine(section->content, 23.0f, "");
    enabledCheckbox = BVDialogLook::AddConnectionCheckbox(header, index);
    enabledCheckbox->clicked.AddHandler(changed);

    hostLine = BVDialogLook::AddLine(section->content, 23.0f, "host");
    hostLine->layout->SetDefaultSizeMode({});
    BVDialogLook::AddLineLabel(hostLine, "Controller:");
    nameField = BVDialogLook::AddTextField(hostLine, 0.0f);
    nameField->changedEvent.AddHandler(changed);
    nameField->SetEnabled(false);

    clearButton = new z::GUIButton();
    clearButton->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    clearButton->SetSize(23.0f, 23.0f);
    clearButton->SetFlag(z::GUIViewFlag::ROUNDED, true);
    clearButton->SetFlag(z::GUIViewFlag::GLOSS, false);
    clearButton->backgroundOff = z::ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f);
    clearButton->UpdateColors();
    clearButton->label->SetText("");
    // Over the right end of the name field: its own width plus the line's spacing.
    clearButton->SetMargins({0.0f, 0.0f, -33.0f, 0.0f});
    clearButton->SetLayout(new z::GUILayoutStack());
    auto* cross = new z::GUIStandardIcon(z::GUIStandardIcon::CROSS);
    cross->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    cross->SetSize(5.0f, 5.0f);
    cross->SetMargins({3.0f, 3.0f, 3.0f, 3.0f});
    clearButton->layout->SetDefaultAlignment({2, 2});
    clearButton->AddView(cross);
    cross->release();
    clearButton->pressedEvent.AddHandler(
        z::EventHandler<BVGamePadConnectionView, bool>(this, &BVGamePadConnectionView::OnClear));
    hostLine->AddView(clearButton);
    clearButton->release();

    browseButton = BVDialogLook::AddBrowseButton(hostLine, "");
    Refresh();
}

BVGamePadConnectionView::~BVGamePadConnectionView() = default;

void BVGamePadConnectionView::Refresh()
{
    enabledCheckbox->SetChecked(connection.enabled);
    BVDialogLook::SetFieldText(nameField, connection.name);
    clearButton->SetVisible(!connection.name.empty() && !connection.ID.empty());
}

bool BVGamePadConnectionView::OnChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == enabledCheckbox)
        connection.enabled = enabledCheckbox->checked;
    Refresh();
    return true;
}

bool BVGamePadConnectionView::OnClear(const void* sender, const bool&)
{
    if (sender == clearButton)
    {
        connection.name.clear();
        connection.ID.clear();
    }
    Refresh();
    return true;
}
