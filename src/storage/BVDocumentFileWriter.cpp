// The node writer of the document file: one "node" element per control, depth first.
#include "BVDocumentLoader.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVDocumentFileElements.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_Text.h"
#include "z_XML.h"

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace
{

using TriggerMap = BVOSCMessageDesc::TriggerMap;

// The letters of BVProperty::Type 0 to 5.
constexpr char kPropertyLetters[] = {'b', 'i', 'f', 's', 'c', 'r'};
// Ties the letter table's length to the last type, RECTANGLE, so each type value up to it has a
// letter.
static_assert(sizeof(kPropertyLetters) == BVProperty::RECTANGLE + 1);

// Writes node elements to a stream. It holds references to the stream and to the newline text, so
// both must outlive the writer. Tree is the entry point; the other members write the parts of one
// node in a fixed order: properties, values, messages, then the opening of children.
class NodeWriter
{
public:
    NodeWriter(std::ostream& stream, const std::string& newline) : out(stream), nl(newline) {}

    // The control and its subtree, depth first without recursion: nesting has no bound in the
    // format, and the path from the control down is kept here instead of on the stack.
    void Tree(const BVControl& top)
    {
        // A control whose children element is still open, with the index of the next child to
        // write.
        struct Pending
        {
            const BVControl* control;
            std::size_t next;
        };
        std::vector<Pending> path;
        // Writes a control's start. A leaf is closed at once; a control with children stays on the
        // path until every child has been written.
        const auto begin = [this, &path](const BVControl& control) {
            Start(control);
            if (control.GetChildren().empty())
                Close("node");
            else
                path.push_back({&control, 0});
        };

        begin(top);
        while (!path.empty())
        {
            // The deepest open control: write its next child or, once all are written, close it.
            Pending& parent = path.back();
            const std::vector<Poco::AutoPtr<BVControl>>& children = parent.control->GetChildren();
            if (parent.next < children.size())
            {
                // The increment happens while the argument is evaluated, before begin can
                // push_back and invalidate the reference held in parent.
                begin(*children[parent.next++]);
                continue;
            }
            // Closing mirrors Start: children first, then node. For a control with two leaf
            // children, the output is node, children, node, /node, node, /node, /children, /node.
            Close("children");
            Close("node");
            path.pop_back();
        }
    }

private:
    // The start tag and everything of the control before its children.
    void Start(const BVControl& control)
    {
        // The ID and type are escaped for use inside single-quoted attributes, so a quote in an ID
        // cannot end the attribute early.
        out << "<node ID='" << z::XMLEscapeAttribute(control.GetID()) << "' type='"
            << z::XMLEscapeAttribute(ControlTypeToString(control.GetType())) << "'>" << nl;
        Properties(control);
        Values(control);
        Messages(control);
        // The children element opened here is closed by Tree after the last child.
        if (!control.GetChildren().empty())
            Open("children");
    }

    void Open(const char* name)
    {
        out << '<' << name << '>' << nl;
    }

    void Close(const char* name)
    {
        out << "</" << name << '>' << nl;
    }

    void Properties(const BVControl& control)
    {
        // The properties live in a std::map, so they are written in key order and equal maps give
        // equal output.
        const std::map<std::string, BVProperty>& properties = control.GetProperties();
        if (properties.empty())
            return;
        Open("properties");
        for (const auto& entry : properties)
        {
            // Named, not bound: lambdas below capture the key.
            const auto& key = entry.first;
            const auto& property = entry.second;
            // The value is read before anything is written, so a property left out (an empty
            // text, a type without payload) leaves no trace.
            const BVProperty::Type type = property.GetComponentType(-1);
            BVVisitProperty(property, type, -1, [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // Each branch is picked at compile time from the visited value's type. A value
                // type with no branch writes nothing, so no property element appears for it.
                if constexpr (std::is_same_v<T, bool>)
                    Property(type, key, [&] { z::XMLWriteBool("value", value, out, nl); });
                else if constexpr (std::is_same_v<T, int>)
                    Property(type, key, [&] { z::XMLWriteInt("value", value, out, nl); });
                else if constexpr (std::is_same_v<T, float>)
                    Property(type, key, [&] { z::XMLWriteFloat("value", value, out, nl); });
                else if constexpr (std::is_same_v<T, std::string>)
                {
                    if (!value.empty())
                        Property(type, key, [&] { z::XMLWriteCDATAElement("value", value, out, nl); });
                }
                else if constexpr (std::is_same_v<T, z::ColorRGBA>)
                    Property(type, key, [&] { z::XMLWriteColor("value", value, out, nl); });
                else if constexpr (std::is_same_v<T, z::Rectangle<float>>)
                    Property(type, key, [&] { z::XMLWriteRectangle("value", value, out, nl); });
            });
        }
        Close("properties");
    }

    template <class WriteValue>
    void Property(BVProperty::Type type, const std::string& key, WriteValue writeValue)
    {
        // The letter is looked up with type as the index, so type must lie between 0 and
        // RECTANGLE.
        out << "<property type='" << kPropertyLetters[type] << "'>" << nl;
        z::XMLWriteCDATAElement("key", key, out, nl);
        // The value element comes after the key, inside the property element.
        writeValue();
        Close("property");
    }

    void Values(const BVControl& control)
    {
        // The control's own values: a grid's value map would answer for its first cell.
        const BVValueMap& values = control.GetOwnValueMap();
        // A control without own values gets no values element at all.
        if (values.empty())
            return;
        Open("values");
        for (const auto& [key, value] : values)
        {
            Open("value");
            z::XMLWriteCDATAElement("key", key, out, nl);
            // Each value stores its two lock flags, its default text and defaultPull. Of its
            // texts, only the default is written.
            z::XMLWriteBool("locked", value.locked, out, nl);
            z::XMLWriteBool("lockedDefaultCurrent", value.lockedDefaultCurrent, out, nl);
            z::XMLWriteCDATAElement("default", value.GetText(BVValue::DEFAULT), out, nl);
            z::XMLWriteInt("defaultPull", value.defaultPull, out, nl);
            Close("value");
        }
        Close("values");
    }

    void Messages(const BVControl& control)
    {
        // The messages element is left out only when all four message lists are empty.
        if (control.GetMIDIMessages().empty() && control.GetOSCMessages().empty() &&
            control.GetLocalMessages().empty() && control.GetGamePadMessages().empty())
            return;
        // Messages are grouped by kind: MIDI, then OSC, local and gamepad. Within a kind they keep
        // the control's list order.
        Open("messages");
        for (const Poco::AutoPtr<BVMIDIMessageDesc>& message : control.GetMIDIMessages())
            MIDI(*message);
        for (const Poco::AutoPtr<BVOSCMessageDesc>& message : control.GetOSCMessages())
            OSC(*message);
        for (const Poco::AutoPtr<BVLocalMessageDesc>& message : control.GetLocalMessages())
            Local(*message);
        for (const Poco::AutoPtr<BVGamePadMessageDesc>& message : control.GetGamePadMessages())
            GamePad(*message);
        Close("messages");
    }

    // Used only by MIDI and OSC messages; local and gamepad messages write just the enabled flag
    // themselves.
    void Flags(bool enabled, bool send, bool receive, bool feedback)
    {
        z::XMLWriteBool("enabled", enabled, out, nl);
        z::XMLWriteBool("send", send, out, nl);
        z::XMLWriteBool("receive", receive, out, nl);
        z::XMLWriteBool("feedback", feedback, out, nl);
    }

    void Triggers(const TriggerMap& triggers)
    {
        if (triggers.empty())
            return;
        // By key, so that equal documents give equal files.
        std::vector<std::pair<std::string, BVTriggerCondition::Type>> sorted(triggers.begin(), triggers.end());
        // Sorts a copy of the pairs, so the message's own map is left as it is.
        std::sort(sorted.begin(), sorted.end());
        Open("triggers");
        for (const auto& [key, condition] : sorted)
        {
            Open("trigger");
            z::XMLWriteCDATAElement("var", key, out, nl);
            z::XMLWriteElement("condition", TriggerConditionToString(condition), out, nl);
            Close("trigger");
        }
        Close("triggers");
    }

    void MIDI(const BVMIDIMessageDesc& message)
    {
        Open("midi");
        Flags(message.enabled, message.send, message.receive, message.feedback);
        z::XMLWriteElement("connections", message.connections.ToString(), out, nl);
        Triggers(message.triggers);
        Open("message");
        const z::MIDIMessage& midi = message.message;
        z::XMLWriteElement("type", MIDIMessageTypeToString(midi.type), out, nl);
        // A system exclusive message is stored as its hex-encoded bytes. Any other type is stored
        // as channel and the two data fields.
        if (midi.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        {
            z::XMLWriteElement("sysex", z::HexEncode(midi.sysex), out, nl);
        }
        else
        {
            z::XMLWriteUnsigned("channel", static_cast<std::uint32_t>(midi.channel), out, nl);
            z::XMLWriteUnsigned("data1", static_cast<std::uint32_t>(midi.data1), out, nl);
            z::XMLWriteUnsigned("data2", static_cast<std::uint32_t>(midi.data2), out, nl);
        }
        Close("message");
        // Unlike properties and triggers, the values element is written even when the list is
        // empty.
        Open("values");
        for (const BVMIDIValue& value : message.values)
        {
            Open("value");
            z::XMLWriteElement("type", PartialTypeToString(value.type), out, nl);
            z::XMLWriteCDATAElement("key", value.key, out, nl);
            // MIDI value scales are written as unsigned integers, while partial scales are floats.
            z::XMLWriteUnsigned("scaleMin", value.scaleMin, out, nl);
            z::XMLWriteUnsigned("scaleMax", value.scaleMax, out, nl);
            Close("value");
        }
        Close("values");
        Close("midi");
    }

    // One piece of an OSC path or argument list, with the same fields a local message's source
    // writes.
    void Partial(const BVMessagePartial& partial)
    {
        Open("partial");
        z::XMLWriteElement("type", PartialTypeToString(partial.type), out, nl);
        z::XMLWriteElement("conversion", PropertyTypeToString(partial.conversion), out, nl);
        z::XMLWriteCDATAElement("value", partial.value, out, nl);
        z::XMLWriteFloat("scaleMin", partial.scaleMin, out, nl);
        z::XMLWriteFloat("scaleMax", partial.scaleMax, out, nl);
        Close("partial");
    }

    void OSC(const BVOSCMessageDesc& message)
    {
        Open("osc");
        Flags(message.enabled, message.send, message.receive, message.feedback);
        z::XMLWriteElement("connections", message.connections.ToString(), out, nl);
        Triggers(message.triggers);
        // The path and the arguments are each written as an ordered list of partials, with their
        // tags present even when empty.
        Open("path");
        for (const BVMessagePartial& partial : message.path)
            Partial(partial);
        Close("path");
        Open("arguments");
        for (const BVMessagePartial& partial : message.arguments)
            Partial(partial);
        Close("arguments");
        Close("osc");
    }

    void Local(const BVLocalMessageDesc& message)
    {
        Open("local");
        // A local message has only the enabled flag, and no connections.
        z::XMLWriteBool("enabled", message.enabled, out, nl);
        Triggers(message.triggers);
        z::XMLWriteElement("type", PartialTypeToString(message.source.type), out, nl);
        z::XMLWriteElement("conversion", PropertyTypeToString(message.source.conversion), out, nl);
        z::XMLWriteCDATAElement("value", message.source.value, out, nl);
        z::XMLWriteFloat("scaleMin", message.source.scaleMin, out, nl);
        z::XMLWriteFloat("scaleMax", message.source.scaleMax, out, nl);
        z::XMLWriteElement("dstType", PartialTypeToString(message.dstType), out, nl);
        z::XMLWriteCDATAElement("dstVar", message.dstVar, out, nl);
        // The resolved target decides, not a pending dstID text.
        const Poco::AutoPtr<BVControl> target = message.GetTarget();
        // A message with no resolved target is written with an empty dstID.
        z::XMLWriteCDATAElement("dstID", target ? target->GetID() : std::string(), out, nl);
        Close("local");
    }

    // A gamepad message carries connections but writes no triggers and no send, receive or
    // feedback flags.
    void GamePad(const BVGamePadMessageDesc& message)
    {
        Open("gamepad");
        z::XMLWriteBool("enabled", message.enabled, out, nl);
        z::XMLWriteElement("connections", message.connections.ToString(), out, nl);
        z::XMLWriteElement("type", GamePadInputTypeToString(message.input), out, nl);
        z::XMLWriteElement("conversion", PropertyTypeToString(message.conversion), out, nl);
        z::XMLWriteFloat("scaleMin", message.scaleMin, out, nl);
        z::XMLWriteFloat("scaleMax", message.scaleMax, out, nl);
        z::XMLWriteElement("targetType", PartialTypeToString(message.targetType), out, nl);
        z::XMLWriteCDATAElement("targetVar", message.targetVar, out, nl);
        Close("gamepad");
    }

    // References, not copies; they are valid only while WriteNode runs.
    std::ostream& out;
    const std::string& nl;
};

}

// The writer is a temporary, so the references it holds end with this call.
void BVDocumentLoader::WriteNode(const BVControl& control, std::ostream& stream, const std::string& newline)
{
    NodeWriter(stream, newline).Tree(control);
}
