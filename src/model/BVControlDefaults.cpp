/*
 * Fills in what the editor adds to a new or pasted control: a name from the current document, and
 * default MIDI and OSC message descriptions chosen by control type. It also holds helpers that
 * work on lists of controls. Each function taking an AutoPtr control passes it through
 * CheckControl first, which throws Poco::NullPointerException on null. The MIDI and OSC
 * descriptions fire on the control's first value key. A grid's descriptions are later copied onto
 * each of its cells by the grid layout, so they are written in terms of a cell's index and its
 * parent's name.
 */
#include "BVControlDefaults.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVDocumentHooks.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_MIDIMessage.h"

#include <Poco/Exception.h>

namespace
{

void CheckControl(const Poco::AutoPtr<BVControl>& control)
{
    if (!control)
        throw Poco::NullPointerException("null control");
}

// The description fires on any change of the value named key. data1 comes from the control's index
// with scale range 0 to 1, and data2 from that value with range 0 to 127, on the given channel.
Poco::AutoPtr<BVMIDIMessageDesc> ControlChange(const std::string& key, int channel)
{
    Poco::AutoPtr<BVMIDIMessageDesc> description(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
    description->triggers[key] = BVTriggerCondition::ANY;
    description->message = z::MIDIMessage(channel, z::MIDIMessageType::CONTROLCHANGE, 0, 0);
    description->values[1] = BVMIDIValue(BVMessagePartial::INDEX, std::string(), 0, 1);
    description->values[2] = BVMIDIValue(BVMessagePartial::VALUE, key, 0, 127);
    return description;
}

}

void AssignNewControlName(BVDocumentHooks* document, BVControl* control)
{
    if (document && control)
        control->SetName(document->NextControlName(control->GetType()));
}

Poco::AutoPtr<BVMIDIMessageDesc> NewControlMIDIMessage(const Poco::AutoPtr<BVControl>& control)
{
    CheckControl(control);
    const std::string key = control->GetFirstValueKey();
    Poco::AutoPtr<BVMIDIMessageDesc> description = ControlChange(key, 0);
    // at() throws std::out_of_range if the first value key names no entry in the value map.
    const BVValue& first = control->GetValueMap().at(key);
    // An integer value (a radio's step) is sent as its own number.
    if (control->GetType() != BVControlType::GRID &&
        first.GetField(BVValue::CURRENT).GetComponentType(-1) == BVProperty::INTEGER)
        description->values[2].scaleMax = 1;
    return description;
}

void AddNewControlMIDIMessages(const Poco::AutoPtr<BVControl>& target)
{
    CheckControl(target);
    Poco::AutoPtr<BVControl> control = target;
    // Only the listed types get a message; boxes, labels, texts, groups and other types get none.
    // XY and radar pads send x on channel 0 and y on channel 1 instead of the index message.
    switch (control->GetType())
    {
    case BVControlType::BUTTON:
    case BVControlType::FADER:
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
    case BVControlType::RADIO:
    case BVControlType::PAGER:
    case BVControlType::GRID:
        control->GetMIDIMessages().push_back(NewControlMIDIMessage(control));
        break;
    case BVControlType::XY:
    case BVControlType::RADAR:
        control->GetMIDIMessages().push_back(ControlChange("x", 0));
        control->GetMIDIMessages().push_back(ControlChange("y", 1));
        break;
    default:
        break;
    }
}

Poco::AutoPtr<BVOSCMessageDesc> NewControlOSCMessage(const Poco::AutoPtr<BVControl>& control)
{
    CheckControl(control);
    const std::string key = control->GetFirstValueKey();
    Poco::AutoPtr<BVOSCMessageDesc> description(new BVOSCMessageDesc());
    description->triggers[key] = BVTriggerCondition::ANY;

    auto constant = [](const char* text) {
        return BVMessagePartial(BVMessagePartial::CONSTANT, text, BVProperty::STRING);
    };
    auto property = [](const char* key) {
        return BVMessagePartial(BVMessagePartial::PROPERTY, key, BVProperty::STRING);
    };
    const BVControl* parent = control->GetParent();
    // A grid's description is a template that its layout copies onto every cell. Evaluated on a
    // cell, parent.name is the grid's name and the index, scaled with range 1 to 2, is the cell's
    // position.
    if (control->GetType() == BVControlType::GRID)
    {
        description->path = {constant("/"), property("parent.name"), constant("/"),
                             BVMessagePartial(BVMessagePartial::INDEX, std::string(), BVProperty::INTEGER, 1.0f, 2.0f)};
    }
    else if (parent && parent->GetParent())
    {
        // A control with a grandparent is addressed under its parent's name; one directly under
        // the root, or without a parent, uses its name alone.
        description->path = {constant("/"), property("parent.name"), constant("/"), property("name")};
    }
    else
    {
        description->path = {constant("/"), property("name")};
    }

    const BVValue& first = control->GetValueMap().at(key);
    // The argument takes its conversion from the first value's current field.
    description->arguments.emplace_back(BVMessagePartial::VALUE, key,
                                        first.GetField(BVValue::CURRENT).GetConversionType(-1));
    const BVControlType::Type type = control->GetType();
    // XY and radar pads also fire on y and send it as a second, float argument.
    if (type == BVControlType::XY || type == BVControlType::RADAR)
    {
        description->triggers["y"] = BVTriggerCondition::ANY;
        description->arguments.emplace_back(BVMessagePartial::VALUE, "y", BVProperty::FLOAT);
    }
    return description;
}

void AddNewControlOSCMessages(const Poco::AutoPtr<BVControl>& target)
{
    CheckControl(target);
    Poco::AutoPtr<BVControl> control = target;
    switch (control->GetType())
    {
    case BVControlType::BUTTON:
    case BVControlType::FADER:
    case BVControlType::XY:
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
    case BVControlType::RADAR:
    case BVControlType::RADIO:
    case BVControlType::PAGER:
    case BVControlType::GRID:
        control->GetOSCMessages().push_back(NewControlOSCMessage(control));
        break;
    default:
        break;
    }
}

std::vector<Poco::AutoPtr<BVControl>> CloneControls(const std::vector<Poco::AutoPtr<BVControl>>& controls)
{
    std::vector<Poco::AutoPtr<BVControl>> copies;
    copies.reserve(controls.size());
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        CheckControl(control);
        // Each copy comes from BVControl's copy constructor; a null entry throws midway, and the
        // copies made so far are released with the vector.
        copies.emplace_back(new BVControl(*control));
    }
    return copies;
}

std::pair<int, std::vector<size_t>> FindControlPath(const std::vector<Poco::AutoPtr<BVControl>>& controls,
                                                    const Poco::AutoPtr<BVControl>& control)
{
    CheckControl(control);
    const std::string& ID = control->GetID();
    int position = 0;
    for (const Poco::AutoPtr<BVControl>& element : controls)
    {
        CheckControl(element);
        // Identity is checked before the ID search, so an element that is the control yields an
        // empty path; otherwise the path runs from that element down, through GetIndexPath.
        if (element == control)
            return {position, {}};
        if (const Poco::AutoPtr<BVControl> found = element->FindByID(ID, true))
            return {position, found->GetIndexPath(element)};
        ++position;
    }
    return {-1, {}};
}

BVSelection GetPanelSelection()
{
    // Without a document the result is an empty selection.
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    if (!document)
        return BVSelection();
    const BVSelection& selection = document->GetSelection();
    const std::vector<Poco::AutoPtr<BVControl>>& selected = selection.GetControls();
    // An empty selection, a mix of types, or a selection of a single non-grid type comes back as
    // an unchanged copy.
    if (selected.empty())
        return BVSelection(selection);
    for (const Poco::AutoPtr<BVControl>& control : selected)
    {
        CheckControl(control);
        if (control->GetType() != selected.front()->GetType())
            return BVSelection(selection);
    }
    if (selected.front()->GetType() != BVControlType::GRID)
        return BVSelection(selection);
    BVSelection cells;
    for (Poco::AutoPtr<BVControl> grid : selected)
    {
        // A grid marked changed is laid out again first, so the cells added are its current ones.
        if (grid->IsChanged())
            grid->UpdateGrid();
        cells.AddAll(grid->GetChildren());
    }
    return BVSelection(cells);
}
