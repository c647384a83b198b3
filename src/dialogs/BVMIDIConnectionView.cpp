/*
 * Builds one MIDI connection row from shared dialog pieces and keeps its widgets in step with the
 * row's record. The checkbox and both port fields feed OnValueChanged, which writes the record and
 * calls Refresh. The expand button feeds OnButton, which toggles expanded and calls Refresh.
 * Refresh alone decides what shows: the header, a collapsed summary of the port names, or the two
 * editable port lines.
 */
#include "BVMIDIConnectionView.h"

#include "BVDialogLook.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"

namespace
{
using ValueHandler = z::EventHandler<BVMIDIConnectionView, z::VoidEventArg>;

// After release the line keeps the label alive, so the returned pointer is non-owning.
z::GUILabel* AddNameLabel(z::GUIView* line, int alignment)
{
    auto* label = new z::GUILabel();
    label->backgroundColor = BVDialogLook::kTransparent;
    label->foregroundColor = BVDialogLook::kSecondaryText;
    label->textAlignment = {alignment, 2};
    line->AddView(label);
    label->release();
    return label;
}

// One expanded-view line of caption, text field and Browse button, handed back through the three
// out parameters.
void AddPortLine(z::GUIView* box, const std::string& name, const char* caption, const std::string& buttonName,
                 z::GUIView*& line, z::GUITextField*& field, z::GUIButton*& browse)
{
    line = BVDialogLook::AddLine(box, 23.0f, name);
    line->layout->SetDefaultSizeMode({});
    BVDialogLook::AddLineLabel(line, caption);
    field = BVDialogLook::AddTextField(line, 0.0f);
    browse = BVDialogLook::AddBrowseButton(line, buttonName);
}
} // namespace

BVMIDIConnectionView::BVMIDIConnectionView(unsigned long rowIndex) : index(rowIndex)
{
    section = BVDialogLook::BuildConnectionRow(this);
    z::GUIView* box = section->content;
    // One handler serves the checkbox and both fields; OnValueChanged tells them apart by sender.
    const ValueHandler valueHandler(this, &BVMIDIConnectionView::OnValueChanged);

    z::GUIView* header = BVDialogLook::AddLine(box, 23.0f, "");
    checkbox = BVDialogLook::AddConnectionCheckbox(header, index);
    checkbox->clicked.AddHandler(valueHandler);
    BVDialogLook::AddSpacer(header);
    expandButton = BVDialogLook::AddExpandButton(header);
    expandButton->pressedEvent.AddHandler(
        z::EventHandler<BVMIDIConnectionView, bool>(this, &BVMIDIConnectionView::OnButton));

    summaryLine = BVDialogLook::AddLine(box, 23.0f, "");
    // Summary children default to filling the line; the receive label below switches to a fixed
    // width fitted to its text, so the send label takes the rest.
    summaryLine->layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    receiveGlyph = BVDialogLook::AddGlyph(summaryLine, BVDialogLook::kPortGlyph);
    receiveLabel = AddNameLabel(summaryLine, 1);
    receiveLabel->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    receiveLabel->fitWidth = true;
    sendLabel = AddNameLabel(summaryLine, 3);
    sendGlyph = BVDialogLook::AddGlyph(summaryLine, BVDialogLook::kPortGlyph);

    AddPortLine(box, "send", "Send Port:", "send", sendLine, sendField, sendBrowse);
    AddPortLine(box, "", "Receive Port:", "receive", receiveLine, receiveField, receiveBrowse);
    sendField->changedEvent.AddHandler(valueHandler);
    // No Refresh runs here, so the widgets show the record only once Refresh is first called.
    receiveField->changedEvent.AddHandler(valueHandler);
}

BVMIDIConnectionView::~BVMIDIConnectionView() = default;

void BVMIDIConnectionView::Refresh()
{
    // A port counts as set when its name is non-empty; e.g. a row switched on with both names
    // empty stays untinted.
    const bool anyPort = !connection.sendInterface.empty() || !connection.receiveInterface.empty();
    BVDialogLook::SetConnectionTint(section, connection.enabled && anyPort);
    checkbox->SetChecked(connection.enabled);
    if (auto* icon = dynamic_cast<z::GUIStandardIcon*>(expandButton->FindView("icon")))
        icon->type = expanded ? z::GUIStandardIcon::CHEVRON_UP : z::GUIStandardIcon::CHEVRON_DOWN;
    // Collapsed rows show the summary only if a port is named, and each glyph and label pair hides
    // when its own name is empty.
    summaryLine->SetVisible(!expanded && anyPort);
    receiveLabel->SetText(connection.receiveInterface);
    receiveGlyph->SetVisible(!connection.receiveInterface.empty());
    receiveLabel->SetVisible(!connection.receiveInterface.empty());
    sendLabel->SetText(connection.sendInterface);
    sendLabel->SetVisible(!connection.sendInterface.empty());
    sendGlyph->SetVisible(!connection.sendInterface.empty());
    sendLine->SetVisible(expanded);
    receiveLine->SetVisible(expanded);
    BVDialogLook::SetFieldText(sendField, connection.sendInterface);
    BVDialogLook::SetFieldText(receiveField, connection.receiveInterface);
}

bool BVMIDIConnectionView::OnValueChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == checkbox)
        connection.enabled = checkbox->checked;
    else if (sender == sendField)
        connection.sendInterface = sendField->GetText();
    else if (sender == receiveField)
        connection.receiveInterface = receiveField->GetText();
    Refresh();
    return true;
}

bool BVMIDIConnectionView::OnButton(const void* sender, const bool& pressed)
{
    // Acts on the release, not the press, and only for the view named "expand".
    if (!pressed && static_cast<const z::GUIView*>(sender)->name == "expand")
    {
        expanded = !expanded;
        Refresh();
    }
    return true;
}
