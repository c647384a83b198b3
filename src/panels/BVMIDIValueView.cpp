/*
 * Edits where one field of a MIDI message description takes its value from: a constant, the
 * control's position, a value key or a property key. The constructor builds a stepper, a key
 * button and a kind popup. It sends popup and stepper changes to OnChange and key-button presses
 * to OnKeyButton, then loads the widgets with Refresh. Edits are made on a copy of the description
 * and passed to BVCommitMessage. A key picked from the menu that OnKeyButton opens comes back
 * through OnKeyChosen, and the destructor unhooks that handler from the key menus.
 */
#include "BVMIDIValueView.h"

#include "BVControl.h"
#include "BVEditorDocumentView.h"
#include "BVEnumTexts.h"
#include "BVMIDIMessageDesc.h"
#include "BVMIDIValueRangeView.h"
#include "BVMappingRows.h"
#include "BVPanelMenus.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

namespace
{

using MIDIValueViewSelf = BVMIDIValueView;

} // namespace

BVMIDIValueView::BVMIDIValueView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                                 const Poco::AutoPtr<BVMIDIMessageDesc>& message, std::uint16_t index)
    : control(control), message(message), index(index), host(host)
{
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    SetLayout(BVMakeRowLayout());
    stepper = new z::GUIStepper<int>();
    stepper->step = 1;
    AddView(stepper);
    stepper->release();
    keyButton = BVMakePopupButton();
    AddView(keyButton);
    keyButton->release();
    kindPopup = new z::GUIPopup();
    BVAddKindItems(*kindPopup, {BVMessagePartial::CONSTANT, BVMessagePartial::INDEX, BVMessagePartial::VALUE,
                                BVMessagePartial::PROPERTY});
    AddView(kindPopup);
    kindPopup->release();

    // One handler object serves both events; OnChange tells the popup from the stepper by sender.
    const z::EventHandler<MIDIValueViewSelf, z::VoidEventArg> onChange(this, &MIDIValueViewSelf::OnChange);
    kindPopup->selectionChangedEvent.AddHandler(onChange);
    stepper->valueChangedEvent.AddHandler(onChange);
    keyButton->pressedEvent.AddHandler(z::EventHandler<MIDIValueViewSelf, bool>(this, &MIDIValueViewSelf::OnKeyButton));
    Refresh();
}

BVMIDIValueView::~BVMIDIValueView()
{
    // Removes OnKeyChosen from the key menus, so they no longer call into this view once it is
    // gone.
    BVForgetKeyMenus(z::EventHandler<MIDIValueViewSelf, std::string>(this, &MIDIValueViewSelf::OnKeyChosen));
}

void BVMIDIValueView::SetMessage(const Poco::AutoPtr<BVControl>& newControl,
                                 const Poco::AutoPtr<BVMIDIMessageDesc>& newMessage)
{
    control = newControl;
    message = newMessage;
    Refresh();
}

void BVMIDIValueView::Refresh()
{
    if (!control || !message || index > 2)
        return;
    const BVMIDIValue& field = message->values[index];
    kindPopup->SetSelectedText(PartialTypeToString(field.type));
    // Constant and index fields show the stepper; value and property fields show the key button
    // instead. Only a constant can be edited, because an index is derived from the control's
    // position.
    const bool number = field.type == BVMessagePartial::CONSTANT || field.type == BVMessagePartial::INDEX;
    stepper->SetVisible(number);
    stepper->SetEnabled(field.type == BVMessagePartial::CONSTANT);
    keyButton->SetVisible(!number);
    int min = 0;
    int max = 127;
    BVMIDIFieldLimits(*message, index, min, max);
    stepper->min = min;
    stepper->max = max;
    if (field.type == BVMessagePartial::CONSTANT)
    {
        const z::MIDIMessage& m = message->message;
        // A constant field reads from the message bytes, not from the field entry. The channel is
        // shown 1-based, so a stored 0 appears as 1.
        stepper->SetValue(index == 0 ? m.channel + 1 : index == 1 ? m.data1 : m.data2);
    }
    else if (field.type == BVMessagePartial::INDEX)
    {
        // Grid controls always show position 0, while other controls show their index in the
        // parent. On the channel one is added, so a third child (index 2) shows 3.
        const int position = control->GetType() == BVControlType::GRID ? 0 : control->GetIndexInParent();
        stepper->SetValue(position + (index == 0 ? 1 : 0));
    }
    else
        keyButton->label->SetText(field.key);
}

bool BVMIDIValueView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message || index > 2)
        return true;
    BVMIDIMessageDesc copy(*message);
    BVMIDIValue& field = copy.values[index];
    if (sender == kindPopup)
    {
        // Changing the kind also resets the key: VALUE takes the control's first value key,
        // PROPERTY takes "name", and the numeric kinds clear it.
        field.type = static_cast<BVMessagePartial::Type>(PartialTypeFromString(kindPopup->GetSelectedText()));
        if (field.type == BVMessagePartial::VALUE)
            field.key = control->GetFirstValueKey();
        else if (field.type == BVMessagePartial::PROPERTY)
            field.key = "name";
        else
            field.key.clear();
    }
    else if (sender == stepper)
    {
        // The stepper writes straight into the message bytes, and the channel undoes the display's
        // +1.
        if (index == 0)
            copy.message.channel = stepper->value - 1;
        else if (index == 1)
            copy.message.data1 = stepper->value;
        else
            copy.message.data2 = stepper->value;
    }
    else
        return true;
    BVCommitMessage(host, message, copy);
    return true;
}

bool BVMIDIValueView::OnKeyButton(const void*, const bool& pressed)
{
    // Acts only on release, once pressed is false.
    if (pressed || !control || !message || index > 2)
        return true;
    // The first argument chooses between the value menu and the property menu, based on the
    // field's current kind.
    BVOpenKeyMenu(message->values[index].type == BVMessagePartial::VALUE, control.get(), BVPropertyMenuSource(*control),
                  keyButton, z::EventHandler<MIDIValueViewSelf, std::string>(this, &MIDIValueViewSelf::OnKeyChosen));
    return true;
}

bool BVMIDIValueView::OnKeyChosen(const void*, const std::string& key)
{
    if (!control || !message || index > 2)
        return false;
    BVMIDIMessageDesc copy(*message);
    copy.values[index].key = key;
    BVCommitMessage(host, message, copy);
    return false;
}
