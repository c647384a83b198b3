/*
 * Converts controls to and from a MessagePack image: PackControl writes a control, optionally with
 * its subtree, as nested arrays, and UnpackControl rebuilds one under a given parent. Each control
 * is an array of six: ID, type, properties, values, message lists and children. The readers check
 * each array's shape and throw msgpack::type_error when it does not fit. Both directions walk
 * trees with an explicit stack; UnpackPackedObject bounds the parse, CheckPackedNesting bounds
 * control depth before UnpackTree builds anything, and the global UnpackCurrentValues decides
 * whether stored current values are restored.
 */
#include "BVPackControl.h"

#include "BVApplyProperty.h"
#include "BVControl.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_MIDIMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Read by UnpackControlValues for each entry; while false, stored current values are ignored and
// only defaults are restored.
bool UnpackCurrentValues = false;

BVPacker& BVPacker::PackFloat32(float value)
{
    std::uint32_t bits = 0;
    // The MessagePack float 32 form, always five bytes: the 0xCA marker, then the IEEE bits with
    // the most significant byte first, so 1.0f, whose bits are 0x3F800000, packs as CA 3F 80 00
    // 00.
    std::memcpy(&bits, &value, sizeof(bits));
    const char encoded[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                             static_cast<char>(bits >> 8), static_cast<char>(bits)};
    bytes.write(encoded, sizeof(encoded));
    return *this;
}

namespace
{

// The letters of BVProperty::Type 0 to 5, shared with the document file.
constexpr char kPackPropertyLetters[] = {'b', 'i', 'f', 's', 'c', 'r'};
// Keeps the letter table in step with the enumeration: a type added after RECTANGLE breaks the
// build instead of indexing past the table.
static_assert(sizeof(kPackPropertyLetters) == BVProperty::RECTANGLE + 1);

// Array headers: two for each control level, and the sections below the deepest control.
constexpr std::size_t kMaxObjectDepth = 2 * kMaxControlDepth + 16;

// ---- writing

void PackText(BVPacker& pk, const std::string& text)
{
    // The length first, then the raw bytes with no terminator, so text holding zero bytes survives
    // the round trip.
    pk.pack_str(static_cast<std::uint32_t>(text.size()));
    pk.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
}

void PackFourFloats(BVPacker& pk, float a, float b, float c, float d)
{
    pk.pack_array(4);
    pk.PackFloat32(a);
    pk.PackFloat32(b);
    pk.PackFloat32(c);
    pk.PackFloat32(d);
}

// By key, so that equal documents give equal images (the maps are unordered).
void PackTriggers(BVPacker& pk, const BVOSCMessageDesc::TriggerMap& triggers)
{
    // Copied and sorted because the map is unordered; each entry then packs as a pair of key and
    // condition number.
    std::vector<std::pair<std::string, BVTriggerCondition::Type>> sorted(triggers.begin(), triggers.end());
    std::sort(sorted.begin(), sorted.end());
    pk.pack_array(static_cast<std::uint32_t>(sorted.size()));
    for (const auto& [key, condition] : sorted)
    {
        pk.pack_array(2);
        PackText(pk, key);
        pk.pack_int16(static_cast<std::int16_t>(condition));
    }
}

void PackProperty(BVPacker& pk, const std::string& key, const BVProperty& property)
{
    // -1 asks for the property as a whole; its type indexes the letter table, so type 2 gives 'f'.
    const BVProperty::Type type = property.GetComponentType(-1);
    // A type outside the table would index past it, so packing stops with a type error.
    if (type < BVProperty::BOOLEAN || type > BVProperty::RECTANGLE)
        throw msgpack::type_error();
    pk.pack_array(3);
    const char letter = kPackPropertyLetters[type];
    pk.pack_str(1);
    pk.pack_str_body(&letter, 1);
    PackText(pk, key);
    // Packs each value in the form UnpackControlProperties expects for its letter, with colors and
    // rectangles as arrays of four floats.
    BVVisitProperty(property, type, -1, [&pk](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
            pk.pack(value);
        else if constexpr (std::is_same_v<T, int>)
            pk.pack_int32(value);
        else if constexpr (std::is_same_v<T, float>)
            pk.PackFloat32(value);
        else if constexpr (std::is_same_v<T, std::string>)
            PackText(pk, value);
        else if constexpr (std::is_same_v<T, z::ColorRGBA>)
            PackFourFloats(pk, value.r, value.g, value.b, value.a);
        else if constexpr (std::is_same_v<T, z::Rectangle<float>>)
            PackFourFloats(pk, value.x, value.y, value.w, value.h);
    });
}

void PackPartial(BVPacker& pk, const BVMessagePartial& partial)
{
    // Five items in the order Partial reads them back.
    pk.pack_array(5);
    pk.pack_int16(static_cast<std::int16_t>(partial.type));
    pk.pack_int16(static_cast<std::int16_t>(partial.conversion));
    PackText(pk, partial.value);
    pk.PackFloat32(partial.scaleMin);
    pk.PackFloat32(partial.scaleMax);
}

// The switches, connections and triggers that MIDI and OSC descriptions share, in stored order.
template <class D>
void PackRouting(BVPacker& pk, const D& d)
{
    pk.pack(d.enabled);
    pk.pack(d.send);
    pk.pack(d.receive);
    pk.pack(d.feedback);
    // Connections travel as their text form and are overlaid on the defaults when read back.
    PackText(pk, d.connections.ToString());
    PackTriggers(pk, d.triggers);
}

void PackMIDI(BVPacker& pk, const BVMIDIMessageDesc& d)
{
    // Nine items: six of routing, the message type, the message body and the three values.
    pk.pack_array(9);
    PackRouting(pk, d);
    pk.pack_int16(static_cast<std::int16_t>(d.message.type));
    // A sysex message stores its bytes as one bin inside a one-item array; any other message
    // stores channel, data1 and data2 as a three-item array.
    if (d.message.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        pk.pack_array(1);
        pk.pack_bin(static_cast<std::uint32_t>(d.message.sysex.size()));
        pk.pack_bin_body(d.message.sysex.data(), static_cast<std::uint32_t>(d.message.sysex.size()));
    }
    else
    {
        pk.pack_array(3);
        pk.pack_uint32(static_cast<std::uint32_t>(d.message.channel));
        pk.pack_uint32(static_cast<std::uint32_t>(d.message.data1));
        pk.pack_uint32(static_cast<std::uint32_t>(d.message.data2));
    }
    pk.pack_array(3);
    for (const BVMIDIValue& value : d.values)
    {
        pk.pack_array(4);
        pk.pack_int16(static_cast<std::int16_t>(value.type));
        PackText(pk, value.key);
        pk.pack_uint32(value.scaleMin);
        pk.pack_uint32(value.scaleMax);
    }
}

void PackOSC(BVPacker& pk, const BVOSCMessageDesc& d)
{
    pk.pack_array(8);
    PackRouting(pk, d);
    pk.pack_array(static_cast<std::uint32_t>(d.path.size()));
    for (const BVMessagePartial& partial : d.path)
        PackPartial(pk, partial);
    pk.pack_array(static_cast<std::uint32_t>(d.arguments.size()));
    for (const BVMessagePartial& partial : d.arguments)
        PackPartial(pk, partial);
}

void PackLocal(BVPacker& pk, const BVLocalMessageDesc& d)
{
    // Ten items; the destination is the ID of the set target, so a message with no target packs an
    // empty ID, whatever its dstID holds.
    pk.pack_array(10);
    pk.pack(d.enabled);
    pk.pack_int16(static_cast<std::int16_t>(d.source.type));
    PackText(pk, d.source.value);
    pk.pack_int16(static_cast<std::int16_t>(d.source.conversion));
    pk.PackFloat32(d.source.scaleMin);
    pk.PackFloat32(d.source.scaleMax);
    pk.pack_int16(static_cast<std::int16_t>(d.dstType));
    PackText(pk, d.dstVar);
    const Poco::AutoPtr<BVControl> target = d.GetTarget();
    PackText(pk, target ? target->GetID() : std::string());
    PackTriggers(pk, d.triggers);
}

void PackGamePad(BVPacker& pk, const BVGamePadMessageDesc& d)
{
    // Eight items in the order UnpackGamePad reads them.
    pk.pack_array(8);
    pk.pack(d.enabled);
    PackText(pk, d.connections.ToString());
    pk.pack_int16(static_cast<std::int16_t>(d.input));
    pk.pack_int16(static_cast<std::int16_t>(d.conversion));
    pk.PackFloat32(d.scaleMin);
    pk.PackFloat32(d.scaleMax);
    pk.pack_int16(static_cast<std::int16_t>(d.targetType));
    PackText(pk, d.targetVar);
}

template <class D, class Pack>
void PackList(BVPacker& pk, const BVControl::MessageList<D>& list, Pack pack)
{
    pk.pack_array(static_cast<std::uint32_t>(list.size()));
    for (const Poco::AutoPtr<D>& description : list)
        pack(pk, *description);
}

// ---- reading

// The elements of an array of at least count elements; any other shape is a type error.
const msgpack::object* Items(const msgpack::object& object, std::uint32_t count)
{
    // At least, not exactly: extra trailing items are ignored, while a shorter array or a
    // non-array throws.
    if (object.type != msgpack::type::ARRAY || object.via.array.size < count)
        throw msgpack::type_error();
    return object.via.array.ptr;
}

std::uint32_t SizeOf(const msgpack::object& object)
{
    if (object.type != msgpack::type::ARRAY)
        throw msgpack::type_error();
    return object.via.array.size;
}

// A str or a bin.
std::string Text(const msgpack::object& object)
{
    // msgpack-c converts a str or a bin to std::string; any other type throws msgpack::type_error.
    return object.as<std::string>();
}

template <std::size_t N>
BVConnectionBits<N> Connections(const msgpack::object& object)
{
    // Connections the text does not reach stay on.
    BVConnectionBits<N> bits = BVConnectionBits<N>::GetDefault();
    bits.Overlay(Text(object));
    return bits;
}

void Triggers(const msgpack::object& object, BVOSCMessageDesc::TriggerMap& triggers)
{
    const std::uint32_t count = SizeOf(object);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const msgpack::object* entry = Items(object.via.array.ptr[i], 2);
        // Each entry needs at least two items; a repeated key keeps the last condition read.
        triggers[Text(entry[0])] = static_cast<BVTriggerCondition::Type>(entry[1].as<std::int16_t>());
    }
}

z::ColorRGBA Color(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 4);
    return z::ColorRGBA(items[0].as<float>(), items[1].as<float>(), items[2].as<float>(), items[3].as<float>());
}

z::Rectangle<float> Rect(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 4);
    return z::Rectangle<float>(items[0].as<float>(), items[1].as<float>(), items[2].as<float>(),
                               items[3].as<float>());
}

BVMessagePartial Partial(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 5);
    BVMessagePartial partial;
    partial.type = static_cast<BVMessagePartial::Type>(items[0].as<std::int16_t>());
    partial.conversion = static_cast<BVProperty::Type>(items[1].as<std::int16_t>());
    partial.value = Text(items[2]);
    partial.scaleMin = items[3].as<float>();
    partial.scaleMax = items[4].as<float>();
    return partial;
}

// Appends to whatever partials already holds.
void ReadPartials(const msgpack::object& object, std::vector<BVMessagePartial>& partials)
{
    const std::uint32_t count = SizeOf(object);
    for (std::uint32_t i = 0; i < count; ++i)
        partials.push_back(Partial(object.via.array.ptr[i]));
}

// The counterpart of PackRouting: items 0 to 5.
template <class D>
void UnpackRouting(const msgpack::object* items, D& d)
{
    d.enabled = items[0].as<bool>();
    d.send = items[1].as<bool>();
    d.receive = items[2].as<bool>();
    d.feedback = items[3].as<bool>();
    // Five connection bits for MIDI and OSC descriptions; gamepads use four.
    d.connections = Connections<5>(items[4]);
    Triggers(items[5], d.triggers);
}

Poco::AutoPtr<BVMIDIMessageDesc> UnpackMIDI(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 9);
    Poco::AutoPtr<BVMIDIMessageDesc> d(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
    UnpackRouting(items, *d);
    // The type is read before the body because it decides the body's shape.
    const int type = items[6].as<std::int16_t>();
    if (type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
    {
        // Only the first item of the body array is used, and either a str or a bin gives the
        // bytes.
        const std::string bytes = Text(Items(items[7], 1)[0]);
        d->message = z::MIDIMessage::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    else
    {
        const msgpack::object* numbers = Items(items[7], 3);
        d->message = z::MIDIMessage(static_cast<int>(numbers[0].as<std::uint32_t>()), type,
                                    static_cast<int>(numbers[1].as<std::uint32_t>()),
                                    static_cast<int>(numbers[2].as<std::uint32_t>()));
    }
    // Exactly three values are read: any further items are left unread, and an array with fewer
    // than three throws.
    const msgpack::object* values = Items(items[8], 3);
    for (int i = 0; i < 3; ++i)
    {
        const msgpack::object* value = Items(values[i], 4);
        d->values[i].type = static_cast<BVMessagePartial::Type>(value[0].as<std::int16_t>());
        d->values[i].key = Text(value[1]);
        d->values[i].scaleMin = value[2].as<std::uint32_t>();
        d->values[i].scaleMax = value[3].as<std::uint32_t>();
    }
    return d;
}

Poco::AutoPtr<BVOSCMessageDesc> UnpackOSC(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 8);
    Poco::AutoPtr<BVOSCMessageDesc> d(new BVOSCMessageDesc);
    UnpackRouting(items, *d);
    ReadPartials(items[6], d->path);
    ReadPartials(items[7], d->arguments);
    return d;
}

Poco::AutoPtr<BVLocalMessageDesc> UnpackLocal(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 10);
    Poco::AutoPtr<BVLocalMessageDesc> d(new BVLocalMessageDesc);
    d->enabled = items[0].as<bool>();
    d->source.type = static_cast<BVMessagePartial::Type>(items[1].as<std::int16_t>());
    d->source.value = Text(items[2]);
    d->source.conversion = static_cast<BVProperty::Type>(items[3].as<std::int16_t>());
    d->source.scaleMin = items[4].as<float>();
    d->source.scaleMax = items[5].as<float>();
    d->dstType = static_cast<BVMessagePartial::Type>(items[6].as<std::int16_t>());
    d->dstVar = Text(items[7]);
    // Only the pending ID: the target is resolved by whoever owns the whole tree.
    d->dstID = Text(items[8]);
    Triggers(items[9], d->triggers);
    return d;
}

Poco::AutoPtr<BVGamePadMessageDesc> UnpackGamePad(const msgpack::object& object)
{
    const msgpack::object* items = Items(object, 8);
    Poco::AutoPtr<BVGamePadMessageDesc> d(new BVGamePadMessageDesc);
    d->enabled = items[0].as<bool>();
    d->connections = Connections<4>(items[1]);
    d->input = static_cast<z::GamePadInput::Type>(items[2].as<std::int16_t>());
    d->conversion = static_cast<BVProperty::Type>(items[3].as<std::int16_t>());
    d->scaleMin = items[4].as<float>();
    d->scaleMax = items[5].as<float>();
    d->targetType = static_cast<BVMessagePartial::Type>(items[6].as<std::int16_t>());
    d->targetVar = Text(items[7]);
    return d;
}

template <class D, class Unpack>
void UnpackList(const msgpack::object& object, BVControl::MessageList<D>& list, Unpack unpack)
{
    const std::uint32_t count = SizeOf(object);
    for (std::uint32_t i = 0; i < count; ++i)
        list.push_back(unpack(object.via.array.ptr[i]));
}

// Types in the two ranges pass; UnpackTree turns any other number into BOX.
bool IsControlType(int type)
{
    return (type >= BVControlType::BOX && type <= BVControlType::RADIO) ||
           (type >= BVControlType::GROUP && type <= BVControlType::GRID);
}

bool IsPackedControl(const msgpack::object& object)
{
    // Exactly six items, unlike the at-least rule of Items: anything else in a children array is
    // not treated as a control.
    return object.type == msgpack::type::ARRAY && object.via.array.size == 6;
}

}

// Walks only the arrays that look like controls, as UnpackTree does, and throws
// depth_size_overflow when one would lie deeper than kMaxControlDepth counting levelsAbove.
void CheckPackedNesting(const msgpack::object& object, int levelsAbove)
{
    if (!IsPackedControl(object))
        return;
    // Each entry pairs a control array with its level; the visiting order does not matter, only
    // the deepest level reached.
    std::vector<std::pair<const msgpack::object*, int>> pending{{&object, levelsAbove + 1}};
    while (!pending.empty())
    {
        const auto [control, level] = pending.back();
        pending.pop_back();
        if (level > kMaxControlDepth)
            throw msgpack::depth_size_overflow("controls nested deeper than " + std::to_string(kMaxControlDepth));
        const msgpack::object& children = control->via.array.ptr[5];
        // A children item that is not an array is passed over here and left for UnpackTree, whose
        // SizeOf throws on it.
        if (children.type != msgpack::type::ARRAY)
            continue;
        for (std::uint32_t i = 0; i < children.via.array.size; ++i)
        {
            if (IsPackedControl(children.via.array.ptr[i]))
                pending.emplace_back(&children.via.array.ptr[i], level + 1);
        }
    }
}

namespace
{

// The packed control and its subtree, appended to the parent, depth first without recursion:
// nesting has no bound in the format, and the path down is kept here instead of on the stack.
void UnpackTree(const msgpack::object& object, BVControl& parent)
{
    // One entry per control on the path from the unpacked top down: its six items, the control
    // built for it, its child count and the next child to start.
    struct Pending
    {
        const msgpack::object* items;
        Poco::AutoPtr<BVControl> control;
        std::uint32_t children;
        std::uint32_t next;
    };
    std::vector<Pending> path;
    const auto begin = [&path](const msgpack::object& packed, BVControl& into) {
        // A child entry that is not a six-item array is skipped, though its slot still counts in
        // the parent's child total.
        if (!IsPackedControl(packed))
            return;
        const msgpack::object* items = packed.via.array.ptr;
        const std::string ID = Text(items[0]);
        const int type = items[1].as<std::int32_t>();
        // A number outside the enumeration would reach every switch over control types.
        Poco::AutoPtr<BVControl> control(
            new BVControl(IsControlType(type) ? static_cast<BVControlType::Type>(type) : BVControlType::BOX,
                          z::Rectangle<float>(), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), ID));
        // Attached to its parent at once, before its own sections are unpacked, unlike the XML
        // reader, which attaches a control when it is finished.
        into.AddChild(control);
        // SizeOf throws here when the children item is not an array, after the control has already
        // been attached to its parent.
        path.push_back({items, control, SizeOf(items[5]), 0});
    };

    begin(object, parent);
    while (!path.empty())
    {
        // A reference into path; top.next is advanced as the argument is built, before begin can
        // grow the vector, and top is not used after that call.
        Pending& top = path.back();
        // Children before the control's own sections, so that containers see them first.
        if (top.next < top.children)
        {
            BVControl& control = *top.control;
            begin(top.items[5].via.array.ptr[top.next++], control);
            continue;
        }
        // Reached once every child is done; properties and values pass over a non-array quietly,
        // but the messages item must be an array of at least four lists.
        UnpackControlProperties(top.items[2], *top.control);
        UnpackControlValues(top.items[3], *top.control);
        UnpackControlMessages(top.items[4], *top.control);
        path.pop_back();
    }
}

// Everything of a packed control before its children.
void PackControlHead(BVPacker& pk, const BVControl& control, bool includeCurrent)
{
    // Six items, the last being the children array that PackControl writes after this head.
    pk.pack_array(6);
    PackText(pk, control.GetID());
    // An int32, matching the as<std::int32_t> that UnpackTree reads it with.
    pk.pack_int32(control.GetType());

    // std::map iterates by key, so properties are packed in key order.
    const std::map<std::string, BVProperty>& properties = control.GetProperties();
    pk.pack_array(static_cast<std::uint32_t>(properties.size()));
    for (const auto& [key, property] : properties)
        PackProperty(pk, key, property);

    // The control's own values: a grid's value map would answer for its first cell.
    const BVValueMap& values = control.GetOwnValueMap();
    pk.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        // Six items: key, both lock flags, default text, current text and pull.
        pk.pack_array(6);
        PackText(pk, key);
        pk.pack(value.locked);
        pk.pack(value.lockedDefaultCurrent);
        PackText(pk, value.GetText(BVValue::DEFAULT));
        // Without includeCurrent, every current value is stored as the text 0, which
        // UnpackControlValues applies only when UnpackCurrentValues is set.
        PackText(pk, includeCurrent ? value.GetText(BVValue::CURRENT) : std::string("0"));
        pk.pack_int32(value.defaultPull);
    }

    // The four lists in the fixed order MIDI, OSC, local, gamepad that UnpackControlMessages
    // reads.
    pk.pack_array(4);
    PackList(pk, control.GetMIDIMessages(), PackMIDI);
    PackList(pk, control.GetOSCMessages(), PackOSC);
    PackList(pk, control.GetLocalMessages(), PackLocal);
    PackList(pk, control.GetGamePadMessages(), PackGamePad);
}

}

void PackControl(BVPacker& pk, const BVControl& control, bool recurse, bool includeCurrent)
{
    // Depth first without recursion, like the readers.
    std::vector<std::pair<const BVControl*, std::size_t>> path;
    // Writes a control's head and its children array header; only a control whose children are to
    // be packed goes on path, and the loop then writes those children in order.
    const auto begin = [&](const BVControl& packed) {
        PackControlHead(pk, packed, includeCurrent);
        const std::vector<Poco::AutoPtr<BVControl>>& children = packed.GetChildren();
        // Without recurse, the control gets an empty children array, so the image is still a
        // complete six-item control.
        if (!recurse || children.empty())
        {
            pk.pack_array(0);
            return;
        }
        pk.pack_array(static_cast<std::uint32_t>(children.size()));
        path.emplace_back(&packed, 0);
    };

    begin(control);
    while (!path.empty())
    {
        // The children are looked up again each pass rather than held, since begin may grow path
        // and move its entries.
        const std::vector<Poco::AutoPtr<BVControl>>& children = path.back().first->GetChildren();
        std::size_t& next = path.back().second;
        if (next < children.size())
        {
            begin(*children[next++]);
            continue;
        }
        path.pop_back();
    }
}

void UnpackControl(const msgpack::object& object, BVControl& parent)
{
    int levelsAbove = 0;
    // Counts the parent and each of its ancestors: a parent with no ancestors gives 1, so the
    // packed control sits at level 2.
    for (const BVControl* ancestor = &parent; ancestor != nullptr; ancestor = ancestor->GetParent())
        ++levelsAbove;
    // The depth check covers the whole image first, so an image nested too deep throws before
    // UnpackTree adds anything to parent.
    CheckPackedNesting(object, levelsAbove);
    UnpackTree(object, parent);
}

void UnpackControlProperties(const msgpack::object& object, BVControl& control)
{
    // A non-array is ignored; an entry with fewer than three items, or a value of the wrong type
    // for its letter, throws.
    if (object.type != msgpack::type::ARRAY)
        return;
    for (std::uint32_t i = 0; i < object.via.array.size; ++i)
    {
        const msgpack::object* entry = Items(object.via.array.ptr[i], 3);
        const std::string letter = Text(entry[0]);
        const std::string key = Text(entry[1]);
        // An unknown letter is skipped, so the entry is read but applies nothing.
        if (letter == "b")
            ApplyProperty(control, key, entry[2].as<bool>());
        else if (letter == "i")
            ApplyProperty(control, key, static_cast<int>(entry[2].as<std::int32_t>()));
        else if (letter == "f")
            ApplyProperty(control, key, entry[2].as<float>());
        else if (letter == "s")
            ApplyProperty(control, key, Text(entry[2]));
        else if (letter == "c")
            ApplyProperty(control, key, Color(entry[2]));
        else if (letter == "r")
            ApplyProperty(control, key, Rect(entry[2]));
    }
}

void UnpackControlValues(const msgpack::object& object, BVControl& control)
{
    if (object.type != msgpack::type::ARRAY)
        return;
    // The control's own values; the control is not const, only the accessor is.
    BVValueMap& values = const_cast<BVValueMap&>(control.GetOwnValueMap());
    for (std::uint32_t i = 0; i < object.via.array.size; ++i)
    {
        // Every field is converted before the key is looked up, so a malformed entry throws even
        // when its key is empty or unknown.
        const msgpack::object* entry = Items(object.via.array.ptr[i], 6);
        const std::string key = Text(entry[0]);
        const bool locked = entry[1].as<bool>();
        const bool lockedDefaultCurrent = entry[2].as<bool>();
        const std::string defaultText = Text(entry[3]);
        const std::string currentText = Text(entry[4]);
        const std::int32_t pull = entry[5].as<std::int32_t>();
        if (key.empty())
            continue;
        auto found = values.find(key);
        if (found == values.end())
            continue;
        BVValue& value = found->second;
        // Both locks are lifted so that Set takes the stored texts, then the stored lock flags
        // replace whatever the control had.
        value.locked = false;
        value.lockedDefaultCurrent = false;
        value.Set(defaultText, BVValue::DEFAULT);
        if (UnpackCurrentValues)
            value.Set(currentText, BVValue::CURRENT);
        // Clamped to 0 to 100: a stored 250 becomes 100.
        value.defaultPull = std::clamp(pull, 0, 100);
        value.locked = locked;
        value.lockedDefaultCurrent = lockedDefaultCurrent;
    }
}

void UnpackControlMessages(const msgpack::object& object, BVControl& control)
{
    // Unlike properties and values, a messages section that is not an array of at least four lists
    // throws.
    const msgpack::object* lists = Items(object, 4);
    UnpackList(lists[0], control.GetMIDIMessages(), UnpackMIDI);
    UnpackList(lists[1], control.GetOSCMessages(), UnpackOSC);
    UnpackList(lists[2], control.GetLocalMessages(), UnpackLocal);
    UnpackList(lists[3], control.GetGamePadMessages(), UnpackGamePad);
}

msgpack::object_handle UnpackPackedObject(const char* bytes, std::size_t length)
{
    // Every count limit is the input length, which no well-formed image can exceed since each
    // element takes at least one byte; nesting is bounded by kMaxObjectDepth.
    const msgpack::unpack_limit limit(length, length, length, length, length, kMaxObjectDepth);
    return msgpack::unpack(bytes, length, nullptr, nullptr, limit);
}
