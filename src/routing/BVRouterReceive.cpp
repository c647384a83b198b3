/*
 * Delivers received OSC, MIDI and gamepad input. Each public OnReceive method returns at once
 * while the editor is active or no document hooks exist. Otherwise it runs its private Receive
 * method inside a handler that logs and drops the message on any std::exception. A Receive method
 * builds the script arguments once and offers them to the root script. Unless that script handles
 * the input, it walks the matching descriptions: disabled or unconnected ones are skipped, a
 * control's script may take the input for that control, and otherwise the numbers are unscaled and
 * written into values or properties. receivingOSC and receivingMIDI are file-wide marks shared by
 * every router.
 */
#include "BVRouter.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVDocumentHooks.h"
#include "BVGamePadMessageDesc.h"
#include "BVScript.h"
#include "BVScriptReceiveArguments.h"
#include "z_ExceptionGuard.h"
#include "z_Log.h"

#include "z_MIDIMessage.h"
#include "z_OSCReceivedMessage.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>

// Receiving: OSC, MIDI and gamepad input to the root script first, then to the controls whose
// descriptions match.

namespace
{

constexpr int kOnReceiveMIDI = BVScriptCallback::ON_RECEIVE_MIDI;
constexpr int kOnReceiveOSC = BVScriptCallback::ON_RECEIVE_OSC;
constexpr int kOnReceiveGamepad = BVScriptCallback::ON_RECEIVE_GAMEPAD;

// Takes a list from the spares, or a new one, and gives it back emptied with its capacity, so a
// steady flow of messages reuses the same storage; nested deliveries each get their own.
class EntryLease
{
public:
    // Reuses the most recently returned spare list; when none is left, the list starts empty.
    explicit EntryLease(std::vector<std::vector<BVOSCTree::Entry>>& spares) : spares(spares)
    {
        if (!spares.empty())
        {
            list = std::move(spares.back());
            spares.pop_back();
        }
    }

    // clear keeps the capacity for the next lease. The catch exists because an exception leaving a
    // destructor would end the program.
    ~EntryLease()
    {
        list.clear();
        try
        {
            spares.push_back(std::move(list));
        }
        catch (const std::bad_alloc&)
        {
            // The list is simply not kept.
        }
    }

    EntryLease(const EntryLease&) = delete;
    EntryLease& operator=(const EntryLease&) = delete;

    std::vector<BVOSCTree::Entry> list;

private:
    std::vector<std::vector<BVOSCTree::Entry>>& spares;
};

// Null between messages. ReceivingMark sets them only while one description is applied, so the
// send side can tell a description being received.
const BVOSCMessageDesc* receivingOSC = nullptr;
const BVMIDIMessageDesc* receivingMIDI = nullptr;

// Marks one description as being received while it is applied; the previous mark comes back.
template <class D>
class ReceivingMark
{
public:
    // The previous mark is restored, so a delivery that causes another delivery inside it gets the
    // outer description back when the inner one ends.
    ReceivingMark(const D*& slot, const D* description) : slot(slot), previous(slot)
    {
        slot = description;
    }

    ~ReceivingMark()
    {
        slot = previous;
    }

    ReceivingMark(const ReceivingMark&) = delete;
    ReceivingMark& operator=(const ReceivingMark&) = delete;

private:
    const D*& slot;
    const D* previous;
};

// Widens a property record's limits to the full float and int ranges; this is the BVProperty
// counterpart of BVValue::SetUnbounded.
void Unbound(BVProperty& property)
{
    property.floatMin = -FLT_MAX;
    property.floatMax = FLT_MAX;
    property.intMin = INT_MIN;
    property.intMax = INT_MAX;
}

// Writes a received record into a property; colours and rectangles always go in whole.
void SetReceivedProperty(BVControl& target, const std::string& key, int component, const BVProperty& received)
{
    // With -1, BVVisitProperty calls the lambda with the record's payload. Scalar payloads go to
    // the requested component; any other payload replaces the whole property; BVNoPayload writes
    // nothing.
    BVVisitProperty(received, received.GetType(), -1, [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (BVScalarPayload<T>)
            target.SetProperty(key, v, component);
        else if constexpr (!std::is_same_v<T, BVNoPayload>)
            target.SetProperty(key, v, -1);
    });
}

// The working type of a received number and whether it is scaled.
void ChooseType(BVProperty::Type conversion, BVProperty::Type fieldType, BVProperty::Type& type, bool& scale)
{
    // Examples: conversion FLOAT gives FLOAT, scaled. INTEGER on a FLOAT field stays FLOAT,
    // scaled, and on a BOOLEAN field gives INTEGER, scaled. With any other conversion the field's
    // own type is used and is scaled only when INTEGER or FLOAT, so a STRING field takes the text
    // unscaled.
    if (conversion == BVProperty::FLOAT)
    {
        type = BVProperty::FLOAT;
        scale = true;
    }
    else if (conversion == BVProperty::INTEGER)
    {
        type = fieldType == BVProperty::FLOAT ? BVProperty::FLOAT : BVProperty::INTEGER;
        scale = true;
    }
    else
    {
        type = fieldType;
        scale = fieldType == BVProperty::INTEGER || fieldType == BVProperty::FLOAT;
    }
}

// Writes a supported OSC argument into the record; false for any other type tag.
template <class Write>
bool WriteArgument(const osc::ReceivedMessageArgument& argument, Write write)
{
    // Only true, false, float32, int32 and string are accepted; other tags, such as double or
    // int64, return false and nothing is written.
    switch (argument.TypeTag())
    {
    case osc::TRUE_TYPE_TAG:
        write(true);
        return true;
    case osc::FALSE_TYPE_TAG:
        write(false);
        return true;
    case osc::FLOAT_TYPE_TAG:
        // An infinite or NaN number has no place in a control's range.
        if (!std::isfinite(argument.AsFloatUnchecked()))
            return false;
        write(argument.AsFloatUnchecked());
        return true;
    case osc::INT32_TYPE_TAG:
        write(static_cast<int>(argument.AsInt32Unchecked()));
        return true;
    case osc::STRING_TYPE_TAG:
        write(std::string(argument.AsStringUnchecked()));
        return true;
    default:
        return false;
    }
}

// The debug line of an argument that is not applied.
void LogIgnored(Poco::Logger& logger, const osc::ReceivedMessageArgument& argument)
{
    // A float reaches here only for being non-finite, because WriteArgument writes every finite
    // float.
    if (argument.TypeTag() == osc::FLOAT_TYPE_TAG)
        z::LogDebug(logger, "OnReceiveOSC: Ignored infinite or NaN number");
    else
        z::LogDebug(logger, "OnReceiveOSC: Ignored type tag: " + std::string(1, argument.TypeTag()));
}

// The arguments are built only when the control's script has the callback.
bool CallScript(BVControl& control, int callback, const BVScript::ArgumentPusher& pushArguments)
{
    // Checking HasCallback first means pushArguments never runs for a control whose script lacks
    // the callback.
    BVScript& script = control.GetScriptObject();
    if (!script.HasCallback(callback))
        return false;
    return script.CallWithArguments(callback, pushArguments);
}

}

const BVOSCMessageDesc* BVRouter::GetReceivingOSC()
{
    return receivingOSC;
}

const BVMIDIMessageDesc* BVRouter::GetReceivingMIDI()
{
    return receivingMIDI;
}

bool BVRouter::CallRootScript(int callback, const BVScript::ArgumentPusher& pushArguments)
{
    // The extra reference keeps the root alive while its own script runs. A dead root gives null
    // and false, so the input goes on to the descriptions.
    Poco::AutoPtr<BVControl> rootControl(root.Get(), true);
    return rootControl && CallScript(*rootControl, callback, pushArguments);
}

void BVRouter::OnReceiveOSC(const Poco::SharedPtr<z::OSCReceivedMessage>& message, const BVConnectionBits<5>& mask)
{
    // The editor check comes first, so a null message while the editor is active returns quietly
    // instead of throwing.
    if (BVAppServices::Get().IsEditorActive())
        return;
    if (!message)
        throw Poco::NullPointerException("BVRouter::OnReceiveOSC");
    // Without document hooks nothing is delivered at all.
    if (!BVAppServices::Get().GetDocumentHooks())
        return;
    try
    {
        ReceiveOSC(*message, mask);
    }
    catch (const std::exception&)
    {
        // Only this message is lost. The router stays usable, but entries after the failing one in
        // this message receive nothing.
        z::LogWarning(logger, "Dropped OSC message '%s': %s", std::string(message->message.AddressPattern()),
                      z::CurrentExceptionText());
    }
}

void BVRouter::ReceiveOSC(const z::OSCReceivedMessage& received, const BVConnectionBits<5>& mask)
{
    const osc::ReceivedMessage& message = received.message;
    // One argument pusher is shared by the root script and every control script for this message.
    const BVScript::ArgumentPusher arguments = OSCReceiveArguments(received, mask);
    // A root script returning true consumes the message, so no control sees it.
    if (CallRootScript(kOnReceiveOSC, arguments))
        return;
    // A copy of the matches: handlers may file descriptions again while the list is walked.
    EntryLease lease(spareEntryLists);
    std::vector<BVOSCTree::Entry>& entries = lease.list;
    // Match appends to the leased list, which starts empty; the list is reused by the next
    // message.
    oscTree.Match(std::string_view(message.AddressPattern()), entries);
    for (const BVOSCTree::Entry& entry : entries)
    {
        // Taking a reference keeps the control alive while its handlers run, even if one of them
        // removes it.
        Poco::AutoPtr<BVControl> control(entry.first, true);
        const BVOSCMessageDesc& description = *entry.second;
        // The mark spans the whole iteration, skipped descriptions included, and is undone at the
        // iteration's end.
        ReceivingMark<BVOSCMessageDesc> mark(receivingOSC, &description);
        if (!description.enabled || !description.receive || !description.connections.Overlaps(mask))
            continue;
        // A control script that handles the message stops it for this control only; later entries
        // still receive it.
        if (CallScript(*control, kOnReceiveOSC, arguments))
            continue;
        // Description arguments pair with OSC arguments by position. A part that is neither VALUE
        // nor PROPERTY still uses up its argument, and extra arguments on either side are ignored.
        osc::ReceivedMessageArgumentIterator argument = message.ArgumentsBegin();
        for (const BVMessagePartial& part : description.arguments)
        {
            if (argument == message.ArgumentsEnd())
                break;
            if (part.type == BVMessagePartial::VALUE)
                ApplyOSCValue(*control, part, *argument);
            else if (part.type == BVMessagePartial::PROPERTY)
                ApplyOSCProperty(*control, part, *argument);
            ++argument;
        }
    }
}

void BVRouter::ApplyOSCValue(BVControl& control, const BVMessagePartial& part,
                             const osc::ReceivedMessageArgument& argument)
{
    // While GetPointerCount is non-zero, received values are not applied to the control.
    if (control.GetPointerCount() != 0)
        return;
    const BVValueMap& values = control.GetValueMap();
    const auto it = values.find(part.value);
    // A value key the control does not have is silently ignored.
    if (it == values.end())
        return;
    BVProperty::Type type;
    bool scale;
    // The working type follows the value's current type unless the part's conversion overrides it.
    ChooseType(part.conversion, it->second.current.GetType(), type, scale);
    // The record is only read by the write below, before any handler runs, so the router's
    // fresh one per type serves every message.
    std::optional<BVValue> odd;
    BVValue& received = FreshReceivedValue(type, odd);
    if (!WriteArgument(argument, [&received](const auto& v) { received.Set(v); }))
    {
        LogIgnored(logger, argument);
        return;
    }
    // Scaling reads the record as a float and stores BVUnscale over the part's scaleMin and
    // scaleMax, so an INTEGER record ends up holding that float result.
    if (scale)
        received.Set(BVUnscale(received.GetFloat(), part.scaleMin, part.scaleMax));
    control.SetValue(part.value, received, BVValueSource::OSC);
}

BVValue& BVRouter::FreshReceivedValue(BVProperty::Type type, std::optional<BVValue>& odd)
{
    // A type code with no prepared record gets one in the caller's odd; odd lives in the caller's
    // frame, so the returned reference outlives this call.
    if (type < 0 || static_cast<std::size_t>(type) >= receivedValues.size())
    {
        odd.emplace(type);
        odd->SetUnbounded();
        return *odd;
    }
    const std::size_t index = static_cast<std::size_t>(type);
    // Same type on both sides: the assignment writes in place.
    receivedValues[index] = blankReceivedValues[index];
    return receivedValues[index];
}

void BVRouter::ApplyOSCProperty(BVControl& control, const BVMessagePartial& part,
                                const osc::ReceivedMessageArgument& argument)
{
    BVControl* target = nullptr;
    std::string key;
    int component = -1;
    // The path may lead to another control's property. A path that does not resolve is dropped
    // without a log line.
    if (!control.ResolvePropertyPath(part.value, target, key, component) || !target)
        return;
    const auto it = target->GetProperties().find(key);
    // This exception reaches OnReceiveOSC, which drops the rest of the message, later entries
    // included.
    if (it == target->GetProperties().end())
        throw Poco::NotFoundException("property " + key);
    BVProperty::Type type;
    bool scale;
    ChooseType(part.conversion, it->second.GetComponentType(component), type, scale);
    // Without an explicit conversion, scaling depends on whether the addressed component is
    // numeric, not on the type choice.
    if (part.conversion != BVProperty::FLOAT && part.conversion != BVProperty::INTEGER)
        scale = it->second.IsNumeric(component);
    // A new record for each argument, unlike the reused value records in ApplyOSCValue.
    BVProperty received(type);
    Unbound(received);
    if (!WriteArgument(argument, [&received](const auto& v) { received.Set(v); }))
    {
        LogIgnored(logger, argument);
        return;
    }
    if (scale)
    {
        float v = 0.0f;
        received.GetFloat(v);
        received.Set(BVUnscale(v, part.scaleMin, part.scaleMax));
    }
    SetReceivedProperty(*target, key, component, received);
}

void BVRouter::OnReceiveMIDI(const Poco::SharedPtr<z::MIDIMessage>& message, const BVConnectionBits<5>& mask)
{
    if (BVAppServices::Get().IsEditorActive())
        return;
    // As with OSC, the editor check comes before the null check.
    if (!message)
        throw Poco::NullPointerException("BVRouter::OnReceiveMIDI");
    if (!BVAppServices::Get().GetDocumentHooks())
        return;
    try
    {
        ReceiveMIDI(*message, mask);
    }
    catch (const std::exception&)
    {
        z::LogWarning(logger, "Dropped MIDI message: %s", z::CurrentExceptionText());
    }
}

void BVRouter::ReceiveMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask)
{
    const BVScript::ArgumentPusher arguments = MIDIReceiveArguments(message, mask);
    if (CallRootScript(kOnReceiveMIDI, arguments))
        return;
    // Match returns its own vector, so handlers that change the MIDI tree do not disturb this
    // walk.
    const std::vector<BVMIDITree::Entry> entries = midiTree.Match(message);
    for (const BVMIDITree::Entry& entry : entries)
    {
        Poco::AutoPtr<BVControl> control(entry.first, true);
        const BVMIDIMessageDesc& description = *entry.second;
        ReceivingMark<BVMIDIMessageDesc> mark(receivingMIDI, &description);
        if (!description.enabled || !description.receive || !description.connections.Overlaps(mask))
            continue;
        if (CallScript(*control, kOnReceiveMIDI, arguments))
            continue;
        const int field = MIDIValueFieldIndex(description.message.type);
        // Field 0 is the channel, 1 data1 and 2 data2; an index outside that range, or a
        // description without one, receives nothing.
        if (field < 0 || field > 2)
            continue;
        const BVMIDIValue& value = description.values[field];
        if (value.type != BVMessagePartial::VALUE && value.type != BVMessagePartial::PROPERTY)
            continue;
        const int number = field == 2 ? message.data2 : field == 1 ? message.data1 : message.channel;
        // value.Unscale turns the raw field number into the float that is written; the same x
        // serves a value and a property.
        const float x = value.Unscale(number);
        if (value.type == BVMessagePartial::VALUE)
        {
            if (control->GetPointerCount() == 0)
                control->SetValue(value.key, x, BVValueSource::MIDI);
            continue;
        }
        BVControl* target = nullptr;
        std::string key;
        int component = -1;
        // A property receives x unchanged, with no type choice or record, unlike the OSC property
        // path.
        if (control->ResolvePropertyPath(value.key, target, key, component) && target)
            target->SetProperty(key, x, component);
    }
}

void BVRouter::OnReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask)
{
    // No null check is needed here, because the input comes by reference.
    if (BVAppServices::Get().IsEditorActive() || !BVAppServices::Get().GetDocumentHooks())
        return;
    try
    {
        ReceiveGamepad(input, mask);
    }
    catch (const std::exception&)
    {
        z::LogWarning(logger, "Dropped gamepad input: %s", z::CurrentExceptionText());
    }
}

void BVRouter::ReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask)
{
    const BVScript::ArgumentPusher arguments = GamepadReceiveArguments(input, mask);
    if (CallRootScript(kOnReceiveGamepad, arguments))
        return;
    const auto it = gamepadIndex.find(static_cast<int>(input.input));
    if (it == gamepadIndex.end())
        return;
    // A copy, because handlers may add or remove controls and so change this input's list while it
    // is walked.
    const std::vector<GamePadEntry> entries = it->second;
    for (const GamePadEntry& entry : entries)
    {
        const BVGamePadMessageDesc& description = *entry.second;
        // Only enabled and the connections are checked; gamepad descriptions are not asked about
        // receive.
        if (!description.enabled || !description.connections.Overlaps(mask))
            continue;
        BVControl& control = *Raw(entry.first);
        // A control script that handles the input ends the whole delivery, so later entries do not
        // receive it.
        if (CallScript(control, kOnReceiveGamepad, arguments))
            return;
        ApplyGamepad(control, description, input.value);
    }
}

void BVRouter::ApplyGamepad(BVControl& control, const BVGamePadMessageDesc& description, float value)
{
    // NaN or infinity is dropped before unscaling.
    if (!std::isfinite(value))
        return;
    const float x = BVUnscale(value, description.scaleMin, description.scaleMax);
    if (description.targetType == BVMessagePartial::VALUE)
    {
        const BVValueMap& values = control.GetValueMap();
        if (control.GetPointerCount() != 0 || values.find(description.targetVar) == values.end())
            return;
        // A new record of the description's conversion type for each input, unbounded so the
        // unscaled number goes in whole.
        BVValue received(description.conversion);
        received.SetUnbounded();
        received.Set(x);
        control.SetValue(description.targetVar, received, BVValueSource::GAMEPAD);
        return;
    }
    if (description.targetType != BVMessagePartial::PROPERTY)
        return;
    BVControl* target = nullptr;
    std::string key;
    int component = -1;
    if (!control.ResolvePropertyPath(description.targetVar, target, key, component) || !target)
        return;
    BVProperty received(description.conversion);
    Unbound(received);
    received.Set(x);
    // A number never lands in a colour or a rectangle.
    if (received.GetType() == BVProperty::COLOR || received.GetType() == BVProperty::RECTANGLE)
        return;
    SetReceivedProperty(*target, key, component, received);
}
