/*
 * One connection row for a gamepad controller. A disabled field shows connection.name, and a small
 * cross button is laid over the field's right end to clear the stored name and ID. TakeSwitch
 * copies the switch state into connection.enabled. Refresh redraws the switch and field from
 * connection and shows the clear button only while both name and ID are set.
 */
#include "BVGamePadConnectionView.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"

BVGamePadConnectionView::BVGamePadConnectionView(unsigned long rowIndex)
    : BVOneLineConnectionView(rowIndex, "Controller:")
{
    hostLine->layout->SetDefaultSizeMode({});
    // The field is display only, so the name cannot be typed in.
    field->SetEnabled(false);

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

    AddBrowseButton();
    Refresh();
}

BVGamePadConnectionView::~BVGamePadConnectionView() = default;

void BVGamePadConnectionView::Refresh()
{
    ShowSwitchAndField(connection.enabled, connection.name);
    clearButton->SetVisible(!connection.name.empty() && !connection.ID.empty());
}

void BVGamePadConnectionView::TakeSwitch(bool enabled)
{
    connection.enabled = enabled;
}

bool BVGamePadConnectionView::OnClear(const void* sender, const bool&)
{
    if (sender == clearButton)
    {
        connection.name.clear();
        connection.ID.clear();
    }
    // Runs for every sender and for both press and release; only the clear button empties the
    // fields.
    Refresh();
    return true;
}
