/*
 * Builds the OSC, MIDI and local message descriptions of converted legacy controls. Addresses are
 * lists of partials made of constants and property references such as the parent's name. MIDI
 * mappings are read into a map keyed by variable and checked against FitsMIDIMessage.
 * AddLegacyMIDIMessage then turns each mapped variable into one message, with the control's value
 * placed on the data byte that the status carries. AddTypeOSCMessage and AddTypeMIDIMessages
 * decide, per legacy type, which values are sent or received and which changes trigger sending.
 * AddImportMessages appends the option-driven messages on the same address.
 */
#include "BVLegacyMessages.h"

#include "BVControl.h"
#include "BVLegacyImportOptions.h"
#include "BVLegacyScripts.h"
#include "BVLegacyTables.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_Log.h"
#include "z_MIDIMessage.h"
#include "z_XML.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/Element.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <algorithm>

namespace
{

using Partials = BVLegacyMessages::Partials;

// Builds one partial. Callers that pass no scale get 0 to 1, which is what every constant and
// property reference here uses.
BVMessagePartial Part(BVMessagePartial::Type type, const std::string& value, BVProperty::Type conversion,
                      float scaleMin = 0.0f, float scaleMax = 1.0f)
{
    BVMessagePartial part;
    part.type = type;
    part.value = value;
    part.conversion = conversion;
    part.scaleMin = scaleMin;
    part.scaleMax = scaleMax;
    return part;
}

// Takes the first list by value, so the caller's list stays as it was and the result is built in
// the copy.
Partials Join(Partials first, const Partials& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Appends the message to the control's OSC list and hands it back, so callers can still set its
// triggers afterwards.
Poco::AutoPtr<BVOSCMessageDesc> AddOSC(BVControl& control, const Partials& path, const Partials& arguments,
                                       bool send, bool receive)
{
    Poco::AutoPtr<BVOSCMessageDesc> message = new BVOSCMessageDesc();
    message->path = path;
    message->arguments = arguments;
    message->send = send;
    message->receive = receive;
    control.GetOSCMessages().push_back(message);
    return message;
}

// The address of a grid cell or multi-XY child: the custom address or the cell default,
// followed by its own suffix.
Partials CellAddress(const std::string& customAddress, const BVMessagePartial& suffix)
{
    // An empty custom address falls back to the cell default, which names grandparent and parent.
    // The cell's own name or index then follows after a slash.
    Partials path = customAddress.empty() ? BVLegacyMessages::CellDefaultAddress()
                                          : BVLegacyMessages::AddressList(customAddress);
    path.push_back(BVLegacyMessages::Constant("/"));
    path.push_back(suffix);
    return path;
}

// The message a mapping makes holds its data2f, kept to a data byte, as data2.
bool FitsMessage(const BVLegacyMIDIMapping& mapping, std::uint32_t status)
{
    // data2f is clamped to 127 before the check, so only the channel or data1 can make a mapping
    // fail here. For example, data2f 200 on a control change becomes 127 and still fits.
    if (BVLegacyMessages::FitsMIDIMessage(status, mapping.channel, mapping.data1,
                                          std::min<std::uint32_t>(mapping.data2f, 127)))
        return true;
    // The helper takes no logger parameter, so it fetches the legacy loader's logger by name.
    Poco::Logger& logger = z::GetLogger("bv.DocumentLoaderLegacy");
    // The channel is printed plus one, back in the legacy counting that starts at 1.
    z::LogWarning(logger, "Skipping MIDI mapping '%s': channel %u or data1 %u out of range", mapping.var,
                  static_cast<unsigned>(mapping.channel + 1), static_cast<unsigned>(mapping.data1));
    return false;
}

bool IsPushOrToggle(BVLegacyType::Type type)
{
    return type == BVLegacyType::PUSH || type == BVLegacyType::TOGGLE;
}

bool IsMultiGrid(BVLegacyType::Type type)
{
    return type == BVLegacyType::MULTIFADERH || type == BVLegacyType::MULTIFADERV ||
           type == BVLegacyType::MULTITOGGLE || type == BVLegacyType::MULTIPUSH;
}

}

// --- MIDI ranges

bool BVLegacyMessages::FitsMIDIMessage(std::uint32_t status, std::uint32_t channel, std::uint32_t data1,
                                       std::uint32_t data2)
{
    // Pitch bend is treated on its own: its 14-bit value sits whole in data1, so it has no
    // separate data2 to test.
    const bool pitchBend = status == z::MIDIMessageType::PITCHBEND;
    // Any other status carries data2 only when a message built with it is three bytes long. A
    // control change is, so its data2 is tested; a program change is two bytes, so its data2 is
    // skipped.
    const bool carriesData2 = !pitchBend && z::MIDIMessage(0, static_cast<int>(status), 0, 0).GetLength() == 3;
    // Example: a control change on channel 3 with data1 7 and data2 200 fails on data2. A pitch
    // bend with data1 16383 fits, but 16384 does not.
    return channel <= 15 && data1 <= (pitchBend ? 16383u : 127u) && (!carriesData2 || data2 <= 127);
}

// --- addresses

BVMessagePartial BVLegacyMessages::Constant(const std::string& text)
{
    // A constant is typed FLOAT with the default scale, and its text is used as it stands.
    return Part(BVMessagePartial::CONSTANT, text, BVProperty::FLOAT);
}

Partials BVLegacyMessages::DefaultAddress()
{
    // For page "main" holding control "fader1", the parts read /main/fader1.
    return {Constant("/"), Part(BVMessagePartial::PROPERTY, "parent.name", BVProperty::STRING), Constant("/"),
            Part(BVMessagePartial::PROPERTY, "name", BVProperty::STRING)};
}

Partials BVLegacyMessages::CellDefaultAddress()
{
    // Everything sits one level up. For a cell of grid "keys" on page "main", this gives
    // /main/keys, and CellAddress then appends the cell's own part.
    return {Constant("/"), Part(BVMessagePartial::PROPERTY, "parent.parent.name", BVProperty::STRING), Constant("/"),
            Part(BVMessagePartial::PROPERTY, "parent.name", BVProperty::STRING)};
}

Partials BVLegacyMessages::AddressList(const std::string& customAddress)
{
    // Callers holding an address that may be empty get the default without testing it themselves.
    if (customAddress.empty())
        return DefaultAddress();
    // A custom address becomes one whole constant; its slashes are not split into separate parts.
    return {Constant(customAddress)};
}

// --- MIDI mappings

BVLegacyMIDIMap BVLegacyMessages::ReadMIDIMap(const Poco::XML::Element* control, Poco::Logger& logger)
{
    // Keys are ordered by length and then by byte, so iteration visits x1 to x9 before x10, which
    // IsIrregularLegacyMIDIMap relies on.
    BVLegacyMIDIMap map;
    for (const Poco::XML::Element* element : z::XMLGetChildElements(control, "midi"))
    {
        BVLegacyMIDIMapping mapping;
        // A mapping without a var could never be looked up, so it is dropped before its other
        // attributes are read.
        z::XMLGetAttribute(element, "var", mapping.var);
        if (mapping.var.empty())
        {
            z::LogDebug(logger, "Skipping a MIDI mapping without variable");
            continue;
        }
        z::XMLGetAttribute(element, "sysex", mapping.sysex);
        // Absent attributes keep the mapping's zero defaults.
        z::XMLGetAttributeUInt(element, "type", mapping.type);
        z::XMLGetAttributeUInt(element, "channel", mapping.channel);
        z::XMLGetAttributeUInt(element, "data1", mapping.data1);
        z::XMLGetAttributeUInt(element, "data2f", mapping.data2f);
        z::XMLGetAttributeUInt(element, "data2t", mapping.data2t);
        // Legacy channels count from 1.
        if (mapping.channel > 0)
            --mapping.channel;
        // A repeated var replaces the earlier mapping, so the last element with that name wins.
        map.insert_or_assign(mapping.var, mapping);
    }
    return map;
}

bool BVLegacyMessages::AddLegacyMIDIMessage(BVControl& control, const BVLegacyMIDIMap& map,
                                            const std::string& valueKey, const std::string& var, bool send,
                                            bool receive, const BVLegacyTables& tables)
{
    // When the variable has no mapping, the control is left untouched and the result is false.
    const auto it = map.find(var);
    if (it == map.end())
        return false;
    const BVLegacyMIDIMapping& mapping = it->second;
    // A status of 0 from the tables means the legacy type has no message; nothing is added.
    const std::uint32_t status = tables.GetMIDIStatus(mapping.type);
    if (status == 0 || !FitsMessage(mapping, status))
        return false;

    Poco::AutoPtr<BVMIDIMessageDesc> message = new BVMIDIMessageDesc(static_cast<int>(status));
    message->send = send;
    message->receive = receive;
    message->message.channel = static_cast<int>(mapping.channel);
    message->message.data1 = static_cast<int>(mapping.data1);
    // The fixed data2 is the lower end of the range, clamped to a byte.
    message->message.data2 = static_cast<int>(std::min<std::uint32_t>(mapping.data2f, 127));
    // The control's value under valueKey is tied to the range data2f to data2t.
    const BVMIDIValue scaled{BVMessagePartial::VALUE, valueKey, mapping.data2f, mapping.data2t};
    // The value goes into data2 for three-byte messages with a note or controller number. For
    // program change, channel pressure and pitch bend, whose value is their first data byte, it
    // goes into data1.
    switch (status)
    {
    case z::MIDIMessageType::NOTE_OFF:
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
    case z::MIDIMessageType::CONTROLCHANGE:
        message->values[2] = scaled;
        break;
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
    case z::MIDIMessageType::PITCHBEND:
        message->values[1] = scaled;
        break;
    case z::MIDIMessageType::SYSTEMEXCLUSIVE:
        // A system-exclusive mapping replaces the whole message with the bytes of its hex text and
        // carries no linked value.
        message->message = z::MIDIMessage::FromHexString(mapping.sysex);
        break;
    // Other statuses keep only the fixed bytes set above.
    default:
        break;
    }
    // Any change of the value key triggers the message. Callers may overwrite or erase this
    // trigger after a true result.
    message->triggers[valueKey] = BVTriggerCondition::ANY;
    control.GetMIDIMessages().push_back(message);
    return true;
}

void BVLegacyMessages::AddLegacyMIDIColor(BVControl& control, const BVLegacyMIDIMap& map, const std::string& var,
                                          const BVLegacyTables& tables)
{
    const auto it = map.find(var);
    if (it == map.end())
        return;
    const BVLegacyMIDIMapping& mapping = it->second;
    const std::uint32_t status = tables.GetMIDIStatus(mapping.type);
    // A message of no type could never match anything received.
    if (status == 0 || !FitsMessage(mapping, status))
        return;

    Poco::AutoPtr<BVMIDIMessageDesc> message = new BVMIDIMessageDesc(static_cast<int>(status));
    // Colour mappings only listen: the control never sends this message.
    message->send = false;
    message->message.channel = static_cast<int>(mapping.channel);
    // The expected status byte is the status plus the 0-based channel. For example, a status of
    // 176 on channel 2, legacy channel 3, gives 178.
    const int statusByte = static_cast<int>(status + mapping.channel);
    // The received value byte is tied to "touch" over 0 to 1.
    const BVMIDIValue touch{BVMessagePartial::VALUE, "touch", 0, 1};
    switch (status)
    {
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
    case z::MIDIMessageType::CONTROLCHANGE:
    case z::MIDIMessageType::PITCHBEND:
    {
        const int data1 = static_cast<int>(mapping.data1);
        // The script compares bytes 1 and 2 of the received message, the status and data1.
        // ColorMIDIScript gets 3 for these three-byte kinds and 2 below for the two-byte ones.
        std::string condition = Poco::format("(msg[1] == %?d and msg[2] == %?d)", statusByte, data1);
        // A note-off of the same note matches as well.
        if (status == z::MIDIMessageType::NOTE_ON)
            condition += Poco::format(" or (msg[1] == %?d and msg[2] == %?d)",
                                      static_cast<int>(z::MIDIMessageType::NOTE_OFF + mapping.channel), data1);
        BVLegacyScripts::AppendScript(control, BVLegacyScripts::ColorMIDIScript(condition, 3));
        message->message.data1 = data1;
        message->values[2] = touch;
        break;
    }
    // Two-byte kinds are matched on the status byte alone.
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
        BVLegacyScripts::AppendScript(control,
                                      BVLegacyScripts::ColorMIDIScript(Poco::format("msg[1] == %?d", statusByte), 2));
        message->values[1] = touch;
        break;
    // Any other status still gets the bare receive-only message, but no script.
    default:
        break;
    }
    control.GetMIDIMessages().push_back(message);
}

bool BVLegacyMessages::IsIrregularLegacyMIDIMap(const BVLegacyMIDIMap& map)
{
    // Points into the map, whose elements stay in place while it is only read.
    const BVLegacyMIDIMapping* previous = nullptr;
    for (const auto& [key, mapping] : map)
    {
        // Single-character keys belong to the whole control rather than a cell, so they take no
        // part in the test.
        if (key.size() == 1)
            continue;
        // A colour mapping on any cell (c1, c2 and so on) cannot share one message, so on its own
        // it makes the map irregular.
        if (key[0] == 'c')
            return true;
        // Neighbours in key order must agree on type, channel and range, and their data1 must rise
        // by exactly one. For example, x1 at data1 60 with x2 at 61 passes, but x2 at 62 fails.
        if (previous &&
            (mapping.type != previous->type || mapping.channel != previous->channel ||
             mapping.data2f != previous->data2f || mapping.data2t != previous->data2t ||
             mapping.data1 != previous->data1 + 1))
            return true;
        previous = &mapping;
    }
    return false;
}

// --- messages of a control type

void BVLegacyMessages::AddTypeOSCMessage(BVControl& control, const TypeParameters& p)
{
    // Built once and shared by the single-control cases below.
    const Partials address = AddressList(p.customAddress);
    // Every value argument is scaled from scaleFrom to scaleTo, as the layout gives them.
    auto value = [&p](const char* key) { return Part(BVMessagePartial::VALUE, key, BVProperty::FLOAT, p.scaleFrom, p.scaleTo); };
    // reverseXY only swaps the order of the arguments; both triggers stay the same.
    auto xyArguments = [&]() -> Partials
    {
        if (p.reverseXY)
            return {value("y"), value("x")};
        return {value("x"), value("y")};
    };

    Poco::AutoPtr<BVOSCMessageDesc> message;
    switch (p.type)
    {
    case BVLegacyType::PUSH:
        // A push button sends and receives x. Its trigger is set only when pushTrigger holds a
        // condition.
        message = AddOSC(control, address, {value("x")}, true, true);
        if (p.pushTrigger)
            message->triggers["x"] = *p.pushTrigger;
        break;
    case BVLegacyType::TOGGLE:
    case BVLegacyType::ROTARYH:
    case BVLegacyType::ROTARYV:
    case BVLegacyType::FADERH:
    case BVLegacyType::FADERV:
        message = AddOSC(control, address, {value("x")}, true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::LED:
        message = AddOSC(control, address, {value("x")}, false, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::ENCODER:
        // The encoder's argument is y but it is triggered by x, so each change of x sends the
        // current y.
        message = AddOSC(control, address, {value("y")}, true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::XY:
        // An XY pad sends both axes in one message whenever either of them changes.
        message = AddOSC(control, address, xyArguments(), true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        message->triggers["y"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::MULTIXY:
        // Multi-XY children append their own name to the cell address.
        message = AddOSC(control, CellAddress(p.customAddress, Part(BVMessagePartial::PROPERTY, "name", BVProperty::STRING)),
                         xyArguments(), true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        message->triggers["y"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::MULTIFADERH:
    case BVLegacyType::MULTIFADERV:
        // The index scaled 1 to 2 numbers the cells from 1.
        message = AddOSC(control,
                         CellAddress(p.customAddress, Part(BVMessagePartial::INDEX, "", BVProperty::INTEGER, 1.0f, 2.0f)),
                         {value("x")}, true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::MULTITOGGLE:
    case BVLegacyType::MULTIPUSH:
        // Toggle and push cells use the cell's name, not its index, as the last part of the
        // address.
        message = AddOSC(control, CellAddress(p.customAddress, Part(BVMessagePartial::PROPERTY, "name", BVProperty::STRING)),
                         {value("x")}, true, true);
        message->triggers["x"] = BVTriggerCondition::ANY;
        break;
    case BVLegacyType::LABELH:
    case BVLegacyType::LABELV:
        // Labels only receive, and take the text as an unscaled string.
        AddOSC(control, address, {Part(BVMessagePartial::VALUE, "text", BVProperty::STRING)}, false, true);
        break;
    default:
        // Clocks and battery displays only show what their scripts compute.
        break;
    }
}

void BVLegacyMessages::AddTypeMIDIMessages(BVControl& control, const TypeParameters& p, const BVLegacyMIDIMap& map,
                                           const BVLegacyTables& tables)
{
    // Only called right after an add returned true, so the MIDI list is never empty at that point.
    auto lastMIDI = [&control]() -> BVMIDIMessageDesc& { return *control.GetMIDIMessages().back(); };
    // On a vertical control, the value x reads the legacy variable y, and the other way round.
    const std::string x = p.vertical ? "y" : "x";
    const std::string y = p.vertical ? "x" : "y";

    if (IsPushOrToggle(p.type))
    {
        // Push and toggle map x both ways. The ANY trigger that AddLegacyMIDIMessage set is then
        // replaced by pushTrigger, or removed when pushTrigger is empty, so x sends no MIDI
        // without a condition.
        if (AddLegacyMIDIMessage(control, map, "x", "x", true, true, tables))
        {
            if (p.pushTrigger)
                lastMIDI().triggers["x"] = *p.pushTrigger;
            else
                lastMIDI().triggers.erase("x");
        }
        // Touch comes from the legacy variable z and is send-only for every type here.
        AddLegacyMIDIMessage(control, map, "touch", "z", true, false, tables);
        return;
    }
    switch (p.type)
    {
    case BVLegacyType::LED:
        AddLegacyMIDIMessage(control, map, "x", "x", false, true, tables);
        break;
    case BVLegacyType::ENCODER:
        // The encoder sends its y value from the mapping of x, fired whenever x changes.
        if (AddLegacyMIDIMessage(control, map, "y", "x", true, false, tables))
            lastMIDI().triggers["x"] = BVTriggerCondition::ANY;
        AddLegacyMIDIMessage(control, map, "touch", "z", true, false, tables);
        break;
    case BVLegacyType::ROTARYH:
    case BVLegacyType::ROTARYV:
    case BVLegacyType::FADERH:
    case BVLegacyType::FADERV:
        AddLegacyMIDIMessage(control, map, "x", "x", true, true, tables);
        AddLegacyMIDIMessage(control, map, "touch", "z", true, false, tables);
        break;
    case BVLegacyType::XY:
        // Each axis message also fires on the other axis, so moving either one sends both
        // messages.
        if (AddLegacyMIDIMessage(control, map, "x", x, true, true, tables))
            lastMIDI().triggers["y"] = BVTriggerCondition::ANY;
        if (AddLegacyMIDIMessage(control, map, "y", y, true, true, tables))
            lastMIDI().triggers["x"] = BVTriggerCondition::ANY;
        AddLegacyMIDIMessage(control, map, "touch", "z", true, false, tables);
        break;
    case BVLegacyType::MULTIXY:
    {
        // Child 2 reads mappings x2, y2 and z2, with x and y swapped when vertical. Unlike a plain
        // XY pad, these messages are send-only.
        const std::string k = std::to_string(p.childNumber);
        if (AddLegacyMIDIMessage(control, map, "x", x + k, true, false, tables))
            lastMIDI().triggers["y"] = BVTriggerCondition::ANY;
        if (AddLegacyMIDIMessage(control, map, "y", y + k, true, false, tables))
            lastMIDI().triggers["x"] = BVTriggerCondition::ANY;
        AddLegacyMIDIMessage(control, map, "touch", "z" + k, true, false, tables);
        break;
    }
    case BVLegacyType::LABELH:
    case BVLegacyType::LABELV:
    {
        // A copy, so setting data2t to 1 for the label leaves the caller's map exactly as it was
        // read.
        BVLegacyMIDIMap labelMap = map;
        const auto it = labelMap.find("x");
        if (it != labelMap.end())
            it->second.data2t = 1;
        AddLegacyMIDIMessage(control, labelMap, "text", "x", false, true, tables);
        break;
    }
    default:
        if (IsMultiGrid(p.type))
        {
            // One message for every cell: the cell's index moves data1 on by one per cell.
            if (AddLegacyMIDIMessage(control, map, "x", "x1", true, true, tables))
            {
                // at() cannot throw here, because the add above succeeded only since x1 is mapped.
                const std::uint32_t data1 = map.at("x1").data1;
                // data1 follows the cell index starting from x1's data1: with x1 at 36, the cell
                // at index 2 gets data1 38. This matches the cells' own mappings only when
                // IsIrregularLegacyMIDIMap finds the map regular.
                lastMIDI().values[1] = BVMIDIValue{BVMessagePartial::INDEX, "", data1, data1 + 1};
            }
            // Grid touch uses the whole control's z, not a per-cell variable.
            AddLegacyMIDIMessage(control, map, "touch", "z", true, false, tables);
        }
        break;
    }
}

void BVLegacyMessages::AddMultiXYLocalMessage(BVControl& child)
{
    // Touch 0 maps to 1 and touch 1 to -1; only a positive integer is true, so a touched child
    // lets the next touch through to the child below.
    Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc();
    message->enabled = true;
    message->triggers["touch"] = BVTriggerCondition::ANY;
    message->source = Part(BVMessagePartial::VALUE, "touch", BVProperty::INTEGER, 1.0f, -1.0f);
    message->dstType = BVMessagePartial::PROPERTY;
    message->dstVar = "interactive";
    // The destination is the child itself, so each child switches off only its own interactivity.
    message->dstID = child.GetID();
    child.GetLocalMessages().push_back(message);
}

void BVLegacyMessages::AddImportMessages(BVControl& control, const Partials& address,
                                         const BVLegacyImportOptions& options)
{
    // Each option message is receive-only, on the control's address plus a fixed suffix.
    auto receiveOnly = [&](const char* suffix, const BVMessagePartial& argument)
    { AddOSC(control, Join(address, {Constant(suffix)}), {argument}, false, true); };

    // Touch is sent, not received, and only for interactive controls; a control without the
    // property counts as not interactive.
    if (options.touch && control.GetPropertyBool("interactive", false))
    {
        Poco::AutoPtr<BVOSCMessageDesc> message =
            AddOSC(control, Join(address, {Constant("/z")}),
                   {Part(BVMessagePartial::VALUE, "touch", BVProperty::FLOAT)}, true, false);
        message->triggers["touch"] = BVTriggerCondition::ANY;
    }
    if (options.visibility)
        receiveOnly("/visible", Part(BVMessagePartial::PROPERTY, "visible", BVProperty::BOOLEAN));
    if (options.position)
    {
        // Position and size are received as integer frame properties, one message per coordinate.
        receiveOnly("/position/x", Part(BVMessagePartial::PROPERTY, "frame.x", BVProperty::INTEGER));
        receiveOnly("/position/y", Part(BVMessagePartial::PROPERTY, "frame.y", BVProperty::INTEGER));
    }
    if (options.size)
    {
        receiveOnly("/size/w", Part(BVMessagePartial::PROPERTY, "frame.w", BVProperty::INTEGER));
        receiveOnly("/size/h", Part(BVMessagePartial::PROPERTY, "frame.h", BVProperty::INTEGER));
    }
    if (options.color)
    {
        // The argument is the constant "color", and the appended script handles the received
        // colour.
        receiveOnly("/color", Part(BVMessagePartial::CONSTANT, "color", BVProperty::STRING));
        BVLegacyScripts::AppendScript(control, BVLegacyScripts::ColorOSCScript());
    }
}
