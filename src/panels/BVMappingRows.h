#pragma once
#include "BVConnectionBits.h"
#include "BVOSCMessageDesc.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <Poco/AutoPtr.h>

class BVControl;
class BVGamePadMessageDesc;
class BVLocalMessageDesc;
class BVMIDIMessageDesc;
class BVPanelHost;

namespace z
{
template <class Arg>
class AbstractEventHandler;
class GUIButton;
class GUICheckbox;
class GUILayout;
class GUIPopup;
class GUIView;
template <typename T>
class GUIStepper;
} // namespace z

// The rows the OSC, MIDI, local and gamepad message editors share: the connection switches,
// the three trigger rows and the scale with its conversion, built into a property list, shown from a description and
// applied to a copy of one. The views belong to the list's tree; these records only point at them.

// An owner-managed toggle: presses never change its state; its on colour is the panel toggle grey.
z::GUIButton* BVMakeToggleButton(const std::string& text);
// A button that looks like a popup: owner-managed, never on, with a small down triangle.
z::GUIButton* BVMakePopupButton();
// Children side by side, 1 apart, filling the height and sharing the width equally.
z::GUILayout* BVMakeRowLayout();
// A transparent view with that layout.
z::GUIView* BVMakeRowView();

struct BVConnectionRow
{
    z::GUIButton* all = nullptr;
    std::vector<z::GUIButton*> numbers;
};

// "Connections": the all-connections glyph, then buttons "1" to count.
BVConnectionRow BVAddConnectionRow(z::GUIView& list, const std::string& label, std::size_t count);

// All on: only the all-connections button lit; otherwise button n shows switch n.
template <std::size_t N>
void BVShowConnections(const BVConnectionRow& row, const BVConnectionBits<N>& bits);

// Applies a release of one of the row's buttons to bits: all-connections sets every switch; a
// number first clears all of them when all were on, then toggles its own. False when the sender
// is not in the row.
template <std::size_t N>
bool BVApplyConnectionButton(const BVConnectionRow& row, const void* sender, BVConnectionBits<N>& bits);

struct BVTriggerRow
{
    // The row view in the list (hidden for a key the control lacks).
    z::GUIView* row = nullptr;
    z::GUIButton* key = nullptr;
    z::GUIPopup* condition = nullptr;
};
using BVTriggerRows = std::array<BVTriggerRow, 3>;

// "Trigger" and two rows without a caption.
BVTriggerRows BVAddTriggerRows(z::GUIView& list);
// Row i shows value key i of the control and whether the triggers hold it; keys after the
// third get no row.
void BVShowTriggers(const BVTriggerRows& rows, const BVControl& control,
                    const BVOSCMessageFields::TriggerMap& triggers);
// A released key button removes its key when lit, else adds it with the row's condition (ANY
// when none is picked). False when the sender is no key button of the rows.
bool BVApplyTriggerKey(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers);
// A picked condition counts only while the row's key is lit. False when the sender is no
// condition popup of the rows.
bool BVApplyTriggerCondition(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers);

// The rows the editors share: first TEST, "Enabled", "Send", "Receive", "Feedback",
// "Connections" and the trigger rows, at the end "Scale" and "Conversion". A kind lacks some:
// their widgets stay null (the trigger rows' too). The editors derive from it so that the rows are
// their own members.
struct BVMessageRows
{
    z::GUIButton* testButton = nullptr;
    z::GUICheckbox* enabledBox = nullptr;
    z::GUICheckbox* sendBox = nullptr;
    z::GUICheckbox* receiveBox = nullptr;
    z::GUICheckbox* feedbackBox = nullptr;
    BVConnectionRow connections;
    BVTriggerRows triggers{};
    z::GUIStepper<float>* minStepper = nullptr;
    z::GUIStepper<float>* maxStepper = nullptr;
    z::GUIPopup* conversionPopup = nullptr;
};

// Which of those rows a kind has.
struct BVMessageRowKinds
{
    bool test = false;
    // "Send", "Receive" and "Feedback".
    bool directions = false;
    // 0: no "Connections" row.
    std::size_t connections = 0;
    bool triggers = false;
};

// The first rows.
void BVAddMessageRows(z::GUIView& list, BVMessageRows& rows, const BVMessageRowKinds& kinds);
// "Scale", two steppers over every float, then "Conversion" with the four conversions offered.
void BVAddScaleRows(z::GUIView& list, BVMessageRows& rows);
// Buttons report to the editor's OnButton, boxes, popups and steppers to its OnChange.
template <class Editor>
void BVListenToMessageRows(const BVMessageRows& rows, Editor* editor);
// Boxes, connections and triggers from the description; fires no widget events.
template <class Desc>
void BVShowMessageRows(const BVMessageRows& rows, const BVControl& control, const Desc& message);
// A released connection or trigger key button applied to the copy; false for other senders.
template <class Desc>
bool BVApplyMessageButton(const BVMessageRows& rows, const void* sender, Desc& copy);
// A toggled box or a picked trigger condition applied to the copy; false for other senders.
template <class Desc>
bool BVApplyMessageChange(const BVMessageRows& rows, const void* sender, Desc& copy);
// The scale and conversion of a record that has them (a description or one of its parts); a
// conversion without an item leaves the popup as it was.
template <class Scaled>
void BVShowScale(const BVMessageRows& rows, const Scaled& record);
// A changed stepper or a picked conversion applied to the record; false for other senders.
template <class Scaled>
bool BVApplyScale(const BVMessageRows& rows, const void* sender, Scaled& record);

// The kinds' names from the shared table as the popup's items, in the order given.
void BVAddKindItems(z::GUIPopup& popup, std::initializer_list<BVMessagePartial::Type> kinds);

// Records the edited copy as one undo step through the host's current document view; nothing
// without one, or when the copy equals the live description.
void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVMIDIMessageDesc>& message, const BVMIDIMessageDesc& copy);
void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVOSCMessageDesc>& message, const BVOSCMessageDesc& copy);
void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                     const BVLocalMessageDesc& copy);
void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVGamePadMessageDesc>& message,
                     const BVGamePadMessageDesc& copy);

// The key menus' opening protocol: the value menu when values, else the property menu (filled
// for propertySource), filled for the control, handler as its only listener, shown below the
// button. A role is kept as the menu's property "local".
void BVOpenKeyMenu(bool values, BVControl* control, BVControl* propertySource, z::GUIButton* button,
                   const z::AbstractEventHandler<std::string>& handler, const char* role = nullptr);
// An editor that goes leaves neither key menu calling it.
void BVForgetKeyMenus(const z::AbstractEventHandler<std::string>& handler);

// ---- Template definitions ----

#include "BVEnumTexts.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

template <std::size_t N>
void BVShowConnections(const BVConnectionRow& row, const BVConnectionBits<N>& bits)
{
    bool all = true;
    for (std::size_t i = 0; i < N; ++i)
        all = all && bits.Get(i);
    row.all->SetOn(all);
    for (std::size_t i = 0; i < row.numbers.size(); ++i)
        row.numbers[i]->SetOn(!all && bits.Get(i));
}

template <std::size_t N>
bool BVApplyConnectionButton(const BVConnectionRow& row, const void* sender, BVConnectionBits<N>& bits)
{
    if (sender == row.all)
    {
        for (std::size_t i = 0; i < N; ++i)
            bits.Set(i, true);
        return true;
    }
    for (std::size_t n = 0; n < row.numbers.size(); ++n)
    {
        if (sender != row.numbers[n])
            continue;
        bool all = true;
        for (std::size_t i = 0; i < N; ++i)
            all = all && bits.Get(i);
        if (all)
            for (std::size_t i = 0; i < N; ++i)
                bits.Set(i, false);
        bits.Set(n, !bits.Get(n));
        return true;
    }
    return false;
}

template <class Editor>
void BVListenToMessageRows(const BVMessageRows& rows, Editor* editor)
{
    const z::EventHandler<Editor, bool> onButton(editor, &Editor::OnButton);
    const z::EventHandler<Editor, z::VoidEventArg> onChange(editor, &Editor::OnChange);
    if (rows.connections.all != nullptr)
        rows.connections.all->pressedEvent.AddHandler(onButton);
    for (z::GUIButton* button : rows.connections.numbers)
        button->pressedEvent.AddHandler(onButton);
    for (const BVTriggerRow& row : rows.triggers)
    {
        if (row.key == nullptr)
            continue;
        row.key->pressedEvent.AddHandler(onButton);
        row.condition->selectionChangedEvent.AddHandler(onChange);
    }
    for (z::GUICheckbox* box : {rows.enabledBox, rows.sendBox, rows.receiveBox, rows.feedbackBox})
        if (box != nullptr)
            box->clicked.AddHandler(onChange);
    if (rows.conversionPopup != nullptr)
    {
        rows.minStepper->valueChangedEvent.AddHandler(onChange);
        rows.maxStepper->valueChangedEvent.AddHandler(onChange);
        rows.conversionPopup->selectionChangedEvent.AddHandler(onChange);
    }
}

template <class Desc>
void BVShowMessageRows(const BVMessageRows& rows, const BVControl& control, const Desc& message)
{
    rows.enabledBox->SetChecked(message.enabled);
    if constexpr (requires { message.send; })
    {
        rows.sendBox->SetChecked(message.send);
        rows.receiveBox->SetChecked(message.receive);
        rows.feedbackBox->SetChecked(message.feedback);
    }
    if constexpr (requires { message.connections; })
        BVShowConnections(rows.connections, message.connections);
    if constexpr (requires { message.triggers; })
        BVShowTriggers(rows.triggers, control, message.triggers);
}

template <class Desc>
bool BVApplyMessageButton(const BVMessageRows& rows, const void* sender, Desc& copy)
{
    if constexpr (requires { copy.connections; })
        if (BVApplyConnectionButton(rows.connections, sender, copy.connections))
            return true;
    if constexpr (requires { copy.triggers; })
        return BVApplyTriggerKey(rows.triggers, sender, copy.triggers);
    return false;
}

template <class Desc>
bool BVApplyMessageChange(const BVMessageRows& rows, const void* sender, Desc& copy)
{
    if (sender == rows.enabledBox)
    {
        copy.enabled = rows.enabledBox->checked;
        return true;
    }
    if constexpr (requires { copy.send; })
    {
        const std::pair<z::GUICheckbox*, bool*> boxes[] = {
            {rows.sendBox, &copy.send}, {rows.receiveBox, &copy.receive}, {rows.feedbackBox, &copy.feedback}};
        for (const auto& [box, flag] : boxes)
        {
            if (sender == box)
            {
                *flag = box->checked;
                return true;
            }
        }
    }
    if constexpr (requires { copy.triggers; })
        return BVApplyTriggerCondition(rows.triggers, sender, copy.triggers);
    return false;
}

template <class Scaled>
void BVShowScale(const BVMessageRows& rows, const Scaled& record)
{
    rows.minStepper->SetValue(record.scaleMin);
    rows.maxStepper->SetValue(record.scaleMax);
    const std::string conversion = PropertyTypeToString(record.conversion);
    if (rows.conversionPopup->GetMenu()->HasItemText(conversion))
        rows.conversionPopup->SetSelectedText(conversion);
}

template <class Scaled>
bool BVApplyScale(const BVMessageRows& rows, const void* sender, Scaled& record)
{
    if (sender == rows.conversionPopup)
        record.conversion =
            static_cast<BVProperty::Type>(PropertyTypeFromString(rows.conversionPopup->GetSelectedText()));
    else if (sender == rows.minStepper)
        record.scaleMin = rows.minStepper->value;
    else if (sender == rows.maxStepper)
        record.scaleMax = rows.maxStepper->value;
    else
        return false;
    return true;
}
