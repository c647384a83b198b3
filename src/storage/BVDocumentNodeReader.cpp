// The node reader of the document file. It never rejects a node: whatever is missing or does
// not parse keeps the state that the constructors give.
#include "BVDocumentLoader.h"

#include "BVApplyProperty.h"
#include "BVControl.h"
#include "BVDocumentLimits.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVStorageLimits.h"

#include "z_MIDIMessage.h"
#include "z_XML.h"

#include <Poco/DOM/Element.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>

#include <algorithm>
#include <vector>

namespace
{

using Element = Poco::XML::Element;

const Element* Child(const Element* parent, const std::string& name)
{
    return parent == nullptr ? nullptr : parent->getChildElement(name);
}

// The inner text of the named child; a missing child reads as the empty text.
std::string TextOf(const Element* parent, const std::string& name)
{
    std::string text;
    z::XMLGetText(Child(parent, name), text);
    return text;
}

// Sets out only when the named child exists.
void ReadText(const Element* parent, const std::string& name, std::string& out)
{
    z::XMLGetText(Child(parent, name), out);
}

void ReadBool(const Element* parent, const std::string& name, bool& out)
{
    z::XMLGetValueBool(Child(parent, name), out);
}

void ReadFloat(const Element* parent, const std::string& name, float& out)
{
    z::XMLGetValueFloat(Child(parent, name), out);
}

void ReadUnsigned(const Element* parent, const std::string& name, std::uint32_t& out)
{
    z::XMLGetValueUInt(Child(parent, name), out);
}

BVMessagePartial::Type PartialTypeOf(const Element* parent, const std::string& name)
{
    return static_cast<BVMessagePartial::Type>(PartialTypeFromString(TextOf(parent, name)));
}

BVProperty::Type PropertyTypeOf(const Element* parent, const std::string& name)
{
    return static_cast<BVProperty::Type>(PropertyTypeFromString(TextOf(parent, name)));
}

// The text puts connection 1 last; connections the text does not reach keep their state.
template <std::size_t N>
void ReadConnections(const Element* parent, BVConnectionBits<N>& bits)
{
    const Element* element = Child(parent, "connections");
    if (element == nullptr)
        return;
    std::string text;
    z::XMLGetText(element, text);
    bits.Overlay(text);
}

void ReadTriggers(const Element* parent, BVOSCMessageDesc::TriggerMap& triggers)
{
    for (const Element* trigger : z::XMLGetChildElements(Child(parent, "triggers"), "trigger"))
    {
        const std::string var = TextOf(trigger, "var");
        const std::string condition = TextOf(trigger, "condition");
        if (!var.empty() && !condition.empty())
            triggers[var] = static_cast<BVTriggerCondition::Type>(TriggerConditionFromString(condition));
    }
}

void ReadProperty(BVControl& control, const Element* element)
{
    std::string letter;
    const Element* keyElement = Child(element, "key");
    const Element* valueElement = Child(element, "value");
    if (!z::XMLGetAttribute(element, "type", letter) || keyElement == nullptr || valueElement == nullptr)
        return;
    std::string key;
    z::XMLGetText(keyElement, key);
    if (letter == "b")
    {
        bool value = false;
        if (z::XMLGetValueBool(valueElement, value))
            ApplyProperty(control, key, value);
    }
    else if (letter == "i")
    {
        std::int32_t value = 0;
        if (z::XMLGetValueInt(valueElement, value))
            ApplyProperty(control, key, static_cast<int>(value));
    }
    else if (letter == "f")
    {
        float value = 0.0f;
        if (z::XMLGetValueFloat(valueElement, value))
            ApplyProperty(control, key, value);
    }
    else if (letter == "s")
    {
        std::string text;
        z::XMLGetText(valueElement, text);
        ApplyProperty(control, key, text);
    }
    else if (letter == "c")
    {
        z::ColorRGBA value(0.0f, 0.0f, 0.0f, 0.0f);
        if (z::XMLGetColor(valueElement, value))
            ApplyProperty(control, key, value);
    }
    else if (letter == "r")
    {
        z::Rectangle<float> value;
        if (z::XMLGetValueFloat(Child(valueElement, "x"), value.x) &&
            z::XMLGetValueFloat(Child(valueElement, "y"), value.y) &&
            z::XMLGetValueFloat(Child(valueElement, "w"), value.w) &&
            z::XMLGetValueFloat(Child(valueElement, "h"), value.h))
            ApplyProperty(control, key, value);
    }
}

void ReadValue(BVControl& control, const Element* element)
{
    const std::string key = TextOf(element, "key");
    if (key.empty())
        return;
    // The control's own values (a grid's value map would answer for its first cell); the
    // control is not const, only the accessor is.
    BVValueMap& values = const_cast<BVValueMap&>(control.GetOwnValueMap());
    auto found = values.find(key);
    if (found == values.end())
        return;
    BVValue& value = found->second;
    ReadBool(element, "locked", value.locked);
    ReadBool(element, "lockedDefaultCurrent", value.lockedDefaultCurrent);
    if (const Element* defaultElement = Child(element, "default"))
    {
        // A locked value still takes its stored default.
        std::string text;
        z::XMLGetText(defaultElement, text);
        const bool locked = value.locked;
        value.locked = false;
        value.Set(text, BVValue::DEFAULT);
        value.locked = locked;
    }
    std::int32_t pull = 0;
    if (z::XMLGetValueInt(Child(element, "defaultPull"), pull))
        value.defaultPull = std::clamp(pull, 0, 100);
}

// The switches, connections and triggers that MIDI and OSC descriptions share.
template <class D>
void ReadRouting(const Element* element, D& message)
{
    ReadBool(element, "enabled", message.enabled);
    ReadBool(element, "send", message.send);
    ReadBool(element, "receive", message.receive);
    ReadBool(element, "feedback", message.feedback);
    ReadConnections(element, message.connections);
    ReadTriggers(element, message.triggers);
}

Poco::AutoPtr<BVMIDIMessageDesc> ReadMIDI(const Element* element)
{
    Poco::AutoPtr<BVMIDIMessageDesc> message(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
    ReadRouting(element, *message);

    const Element* midi = Child(element, "message");
    const int type = MIDIMessageTypeFromString(TextOf(midi, "type"));
    if (type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        const std::string hex = TextOf(midi, "sysex");
        message->message = hex.empty() ? z::MIDIMessage(0, type, 0, 0) : z::MIDIMessage::FromHexString(hex);
    }
    else
    {
        std::uint32_t channel = 0;
        std::uint32_t data1 = 0;
        std::uint32_t data2 = 0;
        ReadUnsigned(midi, "channel", channel);
        ReadUnsigned(midi, "data1", data1);
        ReadUnsigned(midi, "data2", data2);
        message->message = z::MIDIMessage(static_cast<int>(channel), type, static_cast<int>(data1),
                                          static_cast<int>(data2));
    }

    // A description has exactly three fields; further elements are ignored.
    const std::vector<Element*> values = z::XMLGetChildElements(Child(element, "values"), "value");
    for (std::size_t i = 0; i < values.size() && i < 3; ++i)
    {
        BVMIDIValue& value = message->values[i];
        value.type = PartialTypeOf(values[i], "type");
        ReadText(values[i], "key", value.key);
        ReadUnsigned(values[i], "scaleMin", value.scaleMin);
        ReadUnsigned(values[i], "scaleMax", value.scaleMax);
    }
    return message;
}

void ReadPartials(const Element* list, std::vector<BVMessagePartial>& partials)
{
    for (const Element* element : z::XMLGetChildElements(list, "partial"))
    {
        BVMessagePartial partial;
        partial.type = PartialTypeOf(element, "type");
        partial.conversion = PropertyTypeOf(element, "conversion");
        ReadText(element, "value", partial.value);
        ReadFloat(element, "scaleMin", partial.scaleMin);
        ReadFloat(element, "scaleMax", partial.scaleMax);
        partials.push_back(partial);
    }
}

Poco::AutoPtr<BVOSCMessageDesc> ReadOSC(const Element* element)
{
    Poco::AutoPtr<BVOSCMessageDesc> message(new BVOSCMessageDesc);
    ReadRouting(element, *message);
    ReadPartials(Child(element, "path"), message->path);
    ReadPartials(Child(element, "arguments"), message->arguments);
    return message;
}

Poco::AutoPtr<BVLocalMessageDesc> ReadLocal(const Element* element, int version)
{
    Poco::AutoPtr<BVLocalMessageDesc> message(new BVLocalMessageDesc);
    if (version >= 2)
    {
        ReadTriggers(element, message->triggers);
        ReadText(element, "value", message->source.value);
        message->source.type = PartialTypeOf(element, "type");
    }
    else
    {
        // Early documents name the one value that triggers the message and is its source.
        const std::string var = TextOf(element, "var");
        const std::string condition = TextOf(element, "condition");
        if (!var.empty() && !condition.empty())
        {
            message->triggers[var] = static_cast<BVTriggerCondition::Type>(TriggerConditionFromString(condition));
            message->source.value = var;
            message->source.type = BVMessagePartial::VALUE;
        }
    }
    ReadBool(element, "enabled", message->enabled);
    ReadFloat(element, "scaleMin", message->source.scaleMin);
    ReadFloat(element, "scaleMax", message->source.scaleMax);
    message->source.conversion = PropertyTypeOf(element, "conversion");
    message->dstType = PartialTypeOf(element, "dstType");
    ReadText(element, "dstVar", message->dstVar);
    ReadText(element, "dstID", message->dstID);
    return message;
}

Poco::AutoPtr<BVGamePadMessageDesc> ReadGamePad(const Element* element)
{
    Poco::AutoPtr<BVGamePadMessageDesc> message(new BVGamePadMessageDesc);
    ReadBool(element, "enabled", message->enabled);
    ReadConnections(element, message->connections);
    message->input = static_cast<z::GamePadInput::Type>(GamePadInputTypeFromString(TextOf(element, "type")));
    message->conversion = PropertyTypeOf(element, "conversion");
    ReadFloat(element, "scaleMin", message->scaleMin);
    ReadFloat(element, "scaleMax", message->scaleMax);
    message->targetType = PartialTypeOf(element, "targetType");
    ReadText(element, "targetVar", message->targetVar);
    return message;
}

void ReadMessages(BVControl& control, const Element* messages, int version)
{
    if (messages == nullptr)
        return;
    for (const Element* element : z::XMLGetChildElements(messages, "midi"))
        control.GetMIDIMessages().push_back(ReadMIDI(element));
    for (const Element* element : z::XMLGetChildElements(messages, "osc"))
        control.GetOSCMessages().push_back(ReadOSC(element));
    for (const Element* element : z::XMLGetChildElements(messages, "local"))
        control.GetLocalMessages().push_back(ReadLocal(element, version));
    for (const Element* element : z::XMLGetChildElements(messages, "gamepad"))
        control.GetGamePadMessages().push_back(ReadGamePad(element));
}

}

Poco::AutoPtr<BVControl> BVDocumentLoader::ReadNode(const Poco::XML::Element* element)
{
    // Depth first without recursion, as nesting has no bound in the format: one entry per
    // control on the path from the top node down to the one being read.
    struct Pending
    {
        const Element* element;
        Poco::AutoPtr<BVControl> control;
        std::vector<Element*> children;
        std::size_t next = 0;
    };
    std::vector<Pending> path;
    const auto begin = [this, &path](const Element* node) {
        if (path.size() >= static_cast<std::size_t>(kMaxControlDepth))
            throw Poco::DataFormatException(Poco::format("controls nested deeper than %d", kMaxControlDepth));
        if (++controlsRead > kMaxDocumentControls)
            throw Poco::DataFormatException(
                Poco::format("the document holds more than %z controls", kMaxDocumentControls));
        std::string ID;
        std::string typeText;
        z::XMLGetAttribute(node, "ID", ID);
        z::XMLGetAttribute(node, "type", typeText);
        const auto type = static_cast<BVControlType::Type>(ControlTypeFromString(typeText));
        Poco::AutoPtr<BVControl> control(new BVControl(type, z::Rectangle<float>{0.0f, 0.0f, 10.0f, 10.0f},
                                                       z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), ID));
        idTable[ID] = control;
        path.push_back({node, control, z::XMLGetChildElements(Child(node, "children"), "node")});
    };

    begin(element);
    while (true)
    {
        Pending& top = path.back();
        if (top.next < top.children.size())
        {
            begin(top.children[top.next++]);
            continue;
        }
        // Children first, so that containers have them before their own properties arrive.
        BVControl& control = *top.control;
        for (const Element* property : z::XMLGetChildElements(Child(top.element, "properties"), "property"))
            ReadProperty(control, property);
        for (const Element* value : z::XMLGetChildElements(Child(top.element, "values"), "value"))
            ReadValue(control, value);
        ReadMessages(control, Child(top.element, "messages"), readingVersion);

        Poco::AutoPtr<BVControl> done = top.control;
        path.pop_back();
        if (path.empty())
            return done;
        path.back().control->AddChild(done);
    }
}
