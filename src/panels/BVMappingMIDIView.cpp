/*
 * Builds and keeps in sync the panel for one MIDI message description of one control. The
 * constructor adds the shared message rows, a kind popup, a value row and a scale row for each of
 * channel, data 1 and data 2, and a hex text area for system-exclusive bytes, then wires their
 * events. Refresh copies the description into the widgets and hides the rows the current kind does
 * not use. Each edit handler copies the description, changes the copy, and passes it to
 * BVCommitMessage with the host. The test button instead sends the live description through the
 * open document's router.
 */
#include "BVMappingMIDIView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVMIDIMessageDesc.h"
#include "BVMIDIValueRangeView.h"
#include "BVMIDIValueView.h"
#include "BVPanelColors.h"
#include "BVPanelMenus.h"
#include "BVTranslationTable.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUITextArea.h"
#include "z_MIDIMessage.h"
#include "z_Text.h"

#include <algorithm>

namespace
{

using MappingMIDIViewSelf = BVMappingMIDIView;

// The channel messages and system exclusive; the other system messages have no item.
std::vector<std::string> TypeItems()
{
    // Keeps the order of MIDIMessageTypeTexts. Because kinds above SYSTEMEXCLUSIVE get no item,
    // the popup can lack the description's kind, so Refresh checks for the text before selecting
    // it.
    std::vector<std::string> items;
    for (const BVEnumText& type : MIDIMessageTypeTexts())
        if (type.value <= z::MIDIMessageType::SYSTEMEXCLUSIVE)
            items.push_back(type.text);
    return items;
}

} // namespace

BVMappingMIDIView::BVMappingMIDIView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                                     const Poco::AutoPtr<BVMIDIMessageDesc>& message)
    : control(control), message(message), host(host)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    // Adds the rows every message editor shares, here with the test button, directions, five
    // connections and triggers. The later rows follow them.
    BVAddMessageRows(*this, *this, {.test = true, .directions = true, .connections = 5, .triggers = true});
    typePopup = AddPopupRow("Type", TypeItems());
    const char* const captions[] = {"Channel", "Data1", "Data2"};
    for (std::uint16_t i = 0; i < 3; ++i)
    {
        // The new views take the control, the description and their part index. AddPropertyRow's
        // row keeps its own reference, and release then drops the creating one, so the raw
        // pointers stay valid while the rows hold the views.
        fields[i] = new BVMIDIValueView(host, control, message, i);
        AddPropertyRow(captions[i], fields[i]);
        fields[i]->release();
        ranges[i] = new BVMIDIValueRangeView(host, message, i);
        AddPropertyRow("Scale", ranges[i]);
        ranges[i]->release();
    }
    messageArea = AddTextAreaRow("Message");
    messageArea->parent->SetHeight(50.0f);
    messageArea->placeholder = "F0F7";

    const z::EventHandler<MappingMIDIViewSelf, bool> onButton(this, &MappingMIDIViewSelf::OnButton);
    const z::EventHandler<MappingMIDIViewSelf, z::VoidEventArg> onChange(this, &MappingMIDIViewSelf::OnChange);
    testButton->pressedEvent.AddHandler(onButton);
    BVListenToMessageRows(*this, this);
    typePopup->selectionChangedEvent.AddHandler(onChange);
    messageArea->changedEvent.AddHandler(onChange);
    // Fills every row from the starting description. It does nothing if either pointer is empty.
    Refresh();
}

BVMappingMIDIView::~BVMappingMIDIView() = default;

void BVMappingMIDIView::SetMessage(const Poco::AutoPtr<BVControl>& newControl,
                                   const Poco::AutoPtr<BVMIDIMessageDesc>& newMessage)
{
    control = newControl;
    message = newMessage;
    // The child views get the new pointers before Refresh, because Refresh calls their own
    // Refresh.
    for (std::size_t i = 0; i < 3; ++i)
    {
        fields[i]->SetMessage(control, message);
        ranges[i]->SetMessage(message);
    }
    Refresh();
}

void BVMappingMIDIView::Refresh()
{
    if (!control || !message)
        return;
    const BVMIDIMessageDesc& m = *message;
    BVShowMessageRows(*this, *control, m);

    const int type = m.message.type;
    const std::string typeText = MIDIMessageTypeToString(type);
    // A kind with no popup item leaves the previous selection showing.
    if (typePopup->GetMenu()->HasItemText(typeText))
        typePopup->SetSelectedText(typeText);
    // The hex text is filled even while the area is hidden, so switching to system exclusive shows
    // current bytes.
    messageArea->SetText(z::HexEncode(m.message.sysex));

    for (std::size_t i = 0; i < 3; ++i)
    {
        fields[i]->Refresh();
        ranges[i]->Refresh();
    }
    const bool sysex = type == z::MIDIMessageType::SYSTEMEXCLUSIVE;
    const bool pitchbend = type == z::MIDIMessageType::PITCHBEND;
    // For example, a control change of length 3 shows all three rows, and pitch bend hides data 2
    // even at length 3. A message whose GetLength is 2 or less hides data 2, and system exclusive
    // hides all three.
    const std::array<bool, 3> shown{!sysex, !sysex, !sysex && !pitchbend && m.message.GetLength() > 2};
    for (std::size_t i = 0; i < 3; ++i)
    {
        fields[i]->parent->SetVisible(shown[i]);
        // A constant part has no scale to edit, so its range row stays hidden.
        ranges[i]->parent->SetVisible(shown[i] && m.values[i].type != BVMessagePartial::CONSTANT);
    }
    messageArea->parent->SetVisible(sysex);

    // The captions of the data rows are renamed by kind. Kinds with only one data byte set data 1
    // alone, leaving data 2's caption as it was, since that row is hidden for them.
    z::GUILabel* data1 = dynamic_cast<z::GUILabel*>(fields[1]->parent->FindView("label"));
    z::GUILabel* data2 = dynamic_cast<z::GUILabel*>(fields[2]->parent->FindView("label"));
    switch (type)
    {
    case z::MIDIMessageType::NOTE_OFF:
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
        data1->SetText("Note");
        data2->SetText("Velocity");
        break;
    case z::MIDIMessageType::CONTROLCHANGE:
        data1->SetText("Controller");
        data2->SetText("Value");
        break;
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
    case z::MIDIMessageType::PITCHBEND:
        data1->SetText("Value");
        break;
    case z::MIDIMessageType::SYSTEMEXCLUSIVE:
        break;
    default:
        data1->SetText("Data1");
        data2->SetText("Data2");
        break;
    }
}

bool BVMappingMIDIView::OnButton(const void* sender, const bool& pressed)
{
    // Acts on the release and ignores the press. It returns true in every case.
    if (pressed || !control || !message)
        return true;
    if (sender == testButton)
    {
        // Sends the live description, not a copy, and records no undo step. Without an open
        // document nothing is sent.
        if (Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument())
            document->GetRouter().SendMIDIMessage(*control, *message);
        return true;
    }
    BVMIDIMessageDesc copy(*message);
    // The copy is committed only when the shared rows report that they changed it.
    if (BVApplyMessageButton(*this, sender, copy))
        BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingMIDIView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    BVMIDIMessageDesc copy(*message);
    // The empty branch means a shared row took the change, and control falls through to the
    // commit.
    if (BVApplyMessageChange(*this, sender, copy))
    {
    }
    else if (sender == typePopup)
    {
        const int type = MIDIMessageTypeFromString(typePopup->GetSelectedText());
        const bool wasPitchbend = copy.message.type == z::MIDIMessageType::PITCHBEND;
        // The message is rebuilt on the new kind: the channel is kept and both data bytes start at
        // 0.
        copy.message = z::MIDIMessage(copy.message.channel, type, 0, 0);
        // The 14-bit range does not fit the 7-bit fields of the other kinds.
        if (wasPitchbend)
            for (BVMIDIValue& field : copy.values)
            {
                // For example, a pitch-bend scale of 0 to 16383 becomes 0 to 127. A field already
                // within 127 is unchanged.
                field.scaleMin = std::min<std::uint32_t>(field.scaleMin, 127);
                field.scaleMax = std::min<std::uint32_t>(field.scaleMax, 127);
            }
    }
    else if (sender == messageArea)
    {
        const z::MIDIMessage parsed = z::MIDIMessage::FromHexString(messageArea->GetText());
        // Text that does not parse to a known kind leaves the description untouched and records
        // nothing, so a half-typed string is ignored.
        if (parsed.type == z::MIDIMessageType::UNKNOWN)
            return true;
        // Only these five members are copied, so the rest of copy.message keeps its old values.
        copy.message.type = parsed.type;
        copy.message.channel = parsed.channel;
        copy.message.data1 = parsed.data1;
        copy.message.data2 = parsed.data2;
        copy.message.sysex = parsed.sysex;
    }
    else
        return true;
    // Reached only after a shared-row change, a kind change or a parsed hex message.
    BVCommitMessage(host, message, copy);
    return true;
}
