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
#include "z_XMLTree.h"

#include <Poco/DOM/Element.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>

#include <algorithm>
#include <vector>

namespace
{

using Element = z::XMLTree::Element;
constexpr Element kNone = z::XMLTree::kNone;

// The reading of one tree's nodes.
class NodeReading
{
public:
    // Holds only a reference: the tree must outlive the reading, which ReadNode ensures by keeping
    // both in one scope.
    explicit NodeReading(const z::XMLTree& tree) : tree(tree) {}

    Element Child(Element parent, std::string_view name) const { return tree.Child(parent, name); }

    // Calls read for each child element of parent named name, in document order.
    template <class F>
    void ForEach(Element parent, std::string_view name, F&& read) const
    {
        // Each step asks for the next sibling of the same name, so children with other names are
        // passed over.
        for (Element child = tree.Child(parent, name); child != kNone; child = tree.NextSibling(child, name))
            read(child);
    }

    // The inner text of the named child; a missing child reads as the empty text.
    std::string TextOf(Element parent, std::string_view name) const
    {
        const Element child = Child(parent, name);
        return child == kNone ? std::string() : std::string(tree.Text(child));
    }

    // Sets out only when the named child exists.
    void ReadText(Element parent, std::string_view name, std::string& out) const
    {
        tree.GetText(Child(parent, name), out);
    }

    void ReadBool(Element parent, std::string_view name, bool& out) const
    {
        tree.GetValueBool(Child(parent, name), out);
    }

    void ReadFloat(Element parent, std::string_view name, float& out) const
    {
        tree.GetValueFloat(Child(parent, name), out);
    }

    void ReadUnsigned(Element parent, std::string_view name, std::uint32_t& out) const
    {
        tree.GetValueUInt(Child(parent, name), out);
    }

    BVMessagePartial::Type PartialTypeOf(Element parent, std::string_view name) const
    {
        return static_cast<BVMessagePartial::Type>(PartialTypeFromString(TextOf(parent, name)));
    }

    BVProperty::Type PropertyTypeOf(Element parent, std::string_view name) const
    {
        return static_cast<BVProperty::Type>(PropertyTypeFromString(TextOf(parent, name)));
    }

    // The text puts connection 1 last; connections the text does not reach keep their state.
    template <std::size_t N>
    void ReadConnections(Element parent, BVConnectionBits<N>& bits) const
    {
        const Element element = Child(parent, "connections");
        if (element != kNone)
            bits.Overlay(std::string(tree.Text(element)));
    }

    void ReadTriggers(Element parent, BVOSCMessageDesc::TriggerMap& triggers) const
    {
        ForEach(Child(parent, "triggers"), "trigger", [&](Element trigger) {
            const std::string var = TextOf(trigger, "var");
            const std::string condition = TextOf(trigger, "condition");
            // Entries lacking either text are skipped; a repeated var overwrites the earlier
            // entry, so the last one in the file wins.
            if (!var.empty() && !condition.empty())
                triggers[var] = static_cast<BVTriggerCondition::Type>(TriggerConditionFromString(condition));
        });
    }

    void ReadProperty(BVControl& control, Element element) const
    {
        // The type attribute is a one-letter code, b, i, f, s, c or r; any other letter leaves the
        // property as the constructor set it.
        const std::string_view letter = tree.Attribute(element, "type");
        const Element keyElement = Child(element, "key");
        const Element valueElement = Child(element, "value");
        // A property lacking its type, key or value is skipped without an error.
        if (letter.empty() || keyElement == kNone || valueElement == kNone)
            return;
        const std::string key(tree.Text(keyElement));
        if (letter == "b")
        {
            bool value = false;
            // A value that does not parse is not applied, so the control keeps its own instead of
            // taking a default.
            if (tree.GetValueBool(valueElement, value))
                ApplyProperty(control, key, value);
        }
        else if (letter == "i")
        {
            std::int32_t value = 0;
            if (tree.GetValueInt(valueElement, value))
                ApplyProperty(control, key, static_cast<int>(value));
        }
        else if (letter == "f")
        {
            float value = 0.0f;
            if (tree.GetValueFloat(valueElement, value))
                ApplyProperty(control, key, value);
        }
        else if (letter == "s")
        {
            // Text takes any content, so a string property is applied even when its value is
            // empty.
            ApplyProperty(control, key, std::string(tree.Text(valueElement)));
        }
        else if (letter == "c")
        {
            z::ColorRGBA value(0.0f, 0.0f, 0.0f, 0.0f);
            if (tree.GetColor(valueElement, value))
                ApplyProperty(control, key, value);
        }
        else if (letter == "r")
        {
            z::Rectangle<float> value;
            // All four of x, y, w and h must parse; with h missing, the partly filled rectangle is
            // dropped and nothing is applied.
            if (tree.GetValueFloat(Child(valueElement, "x"), value.x) &&
                tree.GetValueFloat(Child(valueElement, "y"), value.y) &&
                tree.GetValueFloat(Child(valueElement, "w"), value.w) &&
                tree.GetValueFloat(Child(valueElement, "h"), value.h))
                ApplyProperty(control, key, value);
        }
    }

    void ReadValue(BVControl& control, Element element) const
    {
        const Element keyElement = Child(element, "key");
        // An empty or missing key is ignored, as is a key the control has no value for: values are
        // never created from the file.
        if (keyElement == kNone || tree.Text(keyElement).empty())
            return;
        // The control's own values (a grid's value map would answer for its first cell); the
        // control is not const, only the accessor is.
        BVValueMap& values = const_cast<BVValueMap&>(control.GetOwnValueMap());
        auto found = values.find(std::string(tree.Text(keyElement)));
        if (found == values.end())
            return;
        BVValue& value = found->second;
        // Missing lock elements keep the flags as constructed, and the flags are read before the
        // default so its temporary unlock can restore them.
        ReadBool(element, "locked", value.locked);
        ReadBool(element, "lockedDefaultCurrent", value.lockedDefaultCurrent);
        const Element defaultElement = Child(element, "default");
        if (defaultElement != kNone)
        {
            // A locked value still takes its stored default.
            const bool locked = value.locked;
            value.locked = false;
            value.Set(std::string(tree.Text(defaultElement)), BVValue::DEFAULT);
            value.locked = locked;
        }
        // Clamped to 0 to 100: a stored 150 reads as 100 and -5 as 0; a missing or unreadable
        // element keeps the current pull.
        std::int32_t pull = 0;
        if (tree.GetValueInt(Child(element, "defaultPull"), pull))
            value.defaultPull = std::clamp(pull, 0, 100);
    }

    // The switches, connections and triggers that MIDI and OSC descriptions share.
    template <class D>
    void ReadRouting(Element element, D& message) const
    {
        ReadBool(element, "enabled", message.enabled);
        ReadBool(element, "send", message.send);
        ReadBool(element, "receive", message.receive);
        ReadBool(element, "feedback", message.feedback);
        ReadConnections(element, message.connections);
        ReadTriggers(element, message.triggers);
    }

    Poco::AutoPtr<BVMIDIMessageDesc> ReadMIDI(Element element) const
    {
        Poco::AutoPtr<BVMIDIMessageDesc> message(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
        ReadRouting(element, *message);

        const Element midi = Child(element, "message");
        // Both branches below replace the whole message, so the NOTE_ON given to the constructor
        // does not survive; the type comes only from this text.
        const int type = MIDIMessageTypeFromString(TextOf(midi, "type"));
        if (type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        {
            const std::string hex = TextOf(midi, "sysex");
            // Empty sysex text gives a message of the sysex type with channel and data 0 instead
            // of parsing an empty string.
            message->message = hex.empty() ? z::MIDIMessage(0, type, 0, 0) : z::MIDIMessage::FromHexString(hex);
        }
        else
        {
            // A missing channel or data element reads as 0.
            std::uint32_t channel = 0;
            std::uint32_t data1 = 0;
            std::uint32_t data2 = 0;
            ReadUnsigned(midi, "channel", channel);
            ReadUnsigned(midi, "data1", data1);
            ReadUnsigned(midi, "data2", data2);
            message->message =
                z::MIDIMessage(static_cast<int>(channel), type, static_cast<int>(data1), static_cast<int>(data2));
        }

        // A description has exactly three fields; further elements are ignored.
        std::size_t i = 0;
        ForEach(Child(element, "values"), "value", [&](Element valueElement) {
            // values holds three, so a fourth and later value element is skipped, while fewer
            // leave the remaining values as constructed.
            if (i >= 3)
                return;
            BVMIDIValue& value = message->values[i++];
            value.type = PartialTypeOf(valueElement, "type");
            ReadText(valueElement, "key", value.key);
            ReadUnsigned(valueElement, "scaleMin", value.scaleMin);
            ReadUnsigned(valueElement, "scaleMax", value.scaleMax);
        });
        return message;
    }

    void ReadPartials(Element list, std::vector<BVMessagePartial>& partials) const
    {
        // Appends to what the list already holds; each partial starts from BVMessagePartial's
        // defaults, and missing fields keep them.
        ForEach(list, "partial", [&](Element element) {
            BVMessagePartial partial;
            partial.type = PartialTypeOf(element, "type");
            partial.conversion = PropertyTypeOf(element, "conversion");
            ReadText(element, "value", partial.value);
            ReadFloat(element, "scaleMin", partial.scaleMin);
            ReadFloat(element, "scaleMax", partial.scaleMax);
            partials.push_back(std::move(partial));
        });
    }

    Poco::AutoPtr<BVOSCMessageDesc> ReadOSC(Element element) const
    {
        Poco::AutoPtr<BVOSCMessageDesc> message(new BVOSCMessageDesc);
        ReadRouting(element, *message);
        ReadPartials(Child(element, "path"), message->path);
        ReadPartials(Child(element, "arguments"), message->arguments);
        return message;
    }

    Poco::AutoPtr<BVLocalMessageDesc> ReadLocal(Element element, int version) const
    {
        Poco::AutoPtr<BVLocalMessageDesc> message(new BVLocalMessageDesc);
        // readingVersion 2 and later store triggers and source separately; anything below 2 takes
        // the early branch.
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
                // The one var text both triggers the message and is read as its source value;
                // without a condition, neither is set.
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
        // Only the ID is read; ResolveLocalTargets sets the target once every control of the
        // document exists.
        ReadText(element, "dstID", message->dstID);
        return message;
    }

    Poco::AutoPtr<BVGamePadMessageDesc> ReadGamePad(Element element) const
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

    void ReadMessages(BVControl& control, Element messages, int version) const
    {
        if (messages == kNone)
            return;
        // The four kinds are read one kind at a time, so only the order within each kind is kept,
        // not how midi, osc, local and gamepad elements were interleaved.
        ForEach(messages, "midi", [&](Element e) { control.GetMIDIMessages().push_back(ReadMIDI(e)); });
        ForEach(messages, "osc", [&](Element e) { control.GetOSCMessages().push_back(ReadOSC(e)); });
        ForEach(messages, "local", [&](Element e) { control.GetLocalMessages().push_back(ReadLocal(e, version)); });
        ForEach(messages, "gamepad", [&](Element e) { control.GetGamePadMessages().push_back(ReadGamePad(e)); });
    }

    // Properties, values and messages; children are read before.
    void ReadContent(BVControl& control, Element node, int version) const
    {
        ForEach(Child(node, "properties"), "property", [&](Element e) { ReadProperty(control, e); });
        // ReadValue runs after every property has been applied, and touches only keys the value
        // map holds by then.
        ForEach(Child(node, "values"), "value", [&](Element e) { ReadValue(control, e); });
        ReadMessages(control, Child(node, "messages"), version);
    }

    const z::XMLTree& tree;
};

}

Poco::AutoPtr<BVControl> BVDocumentLoader::ReadNode(const Poco::XML::Element* element)
{
    // A temporary tree over the DOM element; the returned control and its ID table entries outlive
    // it through their counted pointers.
    const z::XMLTree tree(*element);
    return ReadNode(tree, tree.Root());
}

Poco::AutoPtr<BVControl> BVDocumentLoader::ReadNode(const z::XMLTree& tree, z::XMLTree::Element element)
{
    const NodeReading reading(tree);
    // Depth first without recursion, as nesting has no bound in the format: one entry per
    // control on the path from the top node down to the one being read.
    struct Pending
    {
        Element element;
        Poco::AutoPtr<BVControl> control;
        // The next child node still to start; kNone once every child has been begun.
        Element nextChild;
    };
    std::vector<Pending> path;
    const auto begin = [this, &path, &tree, &reading](Element node) {
        // path holds only the ancestors of the node being begun, so the top node is checked at
        // size 0; were the limit 3, the fourth nested node would throw.
        if (path.size() >= static_cast<std::size_t>(kMaxControlDepth))
            throw Poco::DataFormatException(Poco::format("controls nested deeper than %d", kMaxControlDepth));
        // The count rises before the check and is not reset per document, so a file's documents
        // share kMaxDocumentControls, and the refused control counts too.
        if (++controlsRead > kMaxDocumentControls)
            throw Poco::DataFormatException(
                Poco::format("the document holds more than %z controls", kMaxDocumentControls));
        // A missing ID gives the empty ID, and a missing type gives whatever ControlTypeFromString
        // returns for empty text.
        std::string ID(tree.Attribute(node, "ID"));
        const auto type =
            static_cast<BVControlType::Type>(ControlTypeFromString(std::string(tree.Attribute(node, "type"))));
        // Every control starts 10 by 10 at the origin in opaque black, unless properties read
        // later set other values.
        Poco::AutoPtr<BVControl> control(new BVControl(type, z::Rectangle<float>{0.0f, 0.0f, 10.0f, 10.0f},
                                                       z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), ID));
        // With duplicate IDs, only the last control read stays in the table, so local messages
        // naming that ID resolve to it; an empty ID is registered too.
        idTable[ID] = control;
        // The first child node is found now, so the loop can step through its siblings one at a
        // time.
        path.push_back({node, control, reading.Child(reading.Child(node, "children"), "node")});
    };

    begin(element);
    while (true)
    {
        Pending& top = path.back();
        // Each pass either starts one more child or finishes the top control, so every control is
        // begun once and finished once.
        if (top.nextChild != kNone)
        {
            const Element child = top.nextChild;
            // Advanced before begin, because begin pushes onto path and may move the vector,
            // leaving top dangling.
            top.nextChild = tree.NextSibling(child, "node");
            begin(child);
            continue;
        }
        // Children first, so that containers have them before their own properties arrive.
        reading.ReadContent(*top.control, top.element, readingVersion);

        // Copied before pop_back, which destroys the entry and the reference it holds.
        Poco::AutoPtr<BVControl> done = top.control;
        path.pop_back();
        if (path.empty())
            return done;
        // Each child is attached in document order once its own content is complete; the top node
        // is returned without a parent.
        path.back().control->AddChild(done);
    }
}
