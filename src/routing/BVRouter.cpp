#include "BVRouter.h"

#include "BVControl.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVLogDebug.h"
#include "BVLuaRef.h"
#include "BVScript.h"
#include "BVConnections.h"
#include "Brev.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_Log.h"
#include "z_MIDIMessage.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCReceivedMessage.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace
{

constexpr int kOnReceiveMIDI = BVScriptCallback::ON_RECEIVE_MIDI;
constexpr int kOnReceiveOSC = BVScriptCallback::ON_RECEIVE_OSC;
constexpr int kOnReceiveGamepad = BVScriptCallback::ON_RECEIVE_GAMEPAD;

// Largest magnitude a Lua number holds exactly.
constexpr long long kLuaExactInteger = 9007199254740992LL;

const BVOSCMessageDesc* receivingOSC = nullptr;
const BVMIDIMessageDesc* receivingMIDI = nullptr;
int localDepth = 0;
BVRouter::LocalLog localLog;

using ValueHandler = z::EventHandler<BVRouter, BVValueEventData>;
using ConfigHandler = z::NotificationHandler<BVRouter, z::ConfigNotification>;

// Marks one description as being received while it is applied; the previous mark comes back.
template <class D>
class ReceivingMark
{
public:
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

class DepthScope
{
public:
    DepthScope()
    {
        ++localDepth;
    }

    ~DepthScope()
    {
        --localDepth;
    }

    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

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
    if (argument.TypeTag() == osc::FLOAT_TYPE_TAG)
        LogDebug(logger, "OnReceiveOSC: Ignored infinite or NaN number");
    else
        LogDebug(logger, std::string("OnReceiveOSC: Ignored type tag: ") + argument.TypeTag());
}

// A shared handle held as const still grants a changeable control.
BVControl* Raw(const Poco::AutoPtr<BVControl>& control)
{
    return const_cast<BVControl*>(control.get());
}

template <class D>
D* Raw(const Poco::AutoPtr<D>& description)
{
    return const_cast<D*>(description.get());
}

std::string NameOf(const BVControl& control)
{
    std::string name;
    control.GetProperty("name").GetString(name);
    return name;
}

bool ReadLogControlPath()
{
    z::App* app = z::App::GetInstance();
    return app != nullptr && app->GetConfig().Get<bool>("log.control.path", false);
}

// The arguments are built only when the control's script has the callback.
bool CallScript(BVControl& control, int callback, const BVScript::ArgumentPusher& pushArguments)
{
    BVScript& script = control.GetScriptObject();
    if (!script.HasCallback(callback))
        return false;
    return script.CallWithArguments(callback, pushArguments);
}

// The two references only carry the tables onto the stack; the call holds them from there.
int PushTables(lua_State* state, const BVLuaRef& first, const BVLuaRef& second)
{
    first.Push(state);
    second.Push(state);
    return 2;
}

}

// ---- construction and registration

BVRouter::BVRouter() : packet(std::make_unique<z::OSCOutboundPacket>(51200)), logger(z::GetLogger("bv.Router"))
{
    logControlPath = ReadLogControlPath();
    z::App* app = z::App::GetInstance();
    if (app && app->GetQueue())
        app->GetQueue()->AddHandler(ConfigHandler(this, &BVRouter::OnConfigNotification));
}

BVRouter::~BVRouter()
{
    z::App* app = z::App::GetInstance();
    if (app && app->GetQueue())
        app->GetQueue()->RemoveHandler(ConfigHandler(this, &BVRouter::OnConfigNotification));
    for (const z::Link<BVControl>& link : subscribed)
    {
        if (BVControl* control = link.Get())
            control->valueEvent.RemoveHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    }
}

void BVRouter::AddControl(const Poco::AutoPtr<BVControl>& handle)
{
    BVControl* control = Raw(handle);
    if (!control)
        throw Poco::NullPointerException("BVRouter::AddControl");
    if (control->GetType() == BVControlType::GRID)
        return;
    control->valueEvent.AddHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    if (std::none_of(subscribed.begin(), subscribed.end(),
                     [control](const z::Link<BVControl>& link) { return link.Get() == control; }))
        subscribed.emplace_back(control);
    if (!control->GetParent())
        root.Set(control);
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: OSC message");
        oscTree.Insert(description, control);
    }
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: MIDI message");
        midiTree.Insert(description, control);
    }
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: gamepad message");
        std::vector<GamePadEntry>& entries = gamepadIndex[static_cast<int>(description->input)];
        // A control added again keeps one entry per description.
        const bool present = std::any_of(entries.begin(), entries.end(), [&](const GamePadEntry& entry) {
            return entry.first.get() == control && entry.second.get() == description.get();
        });
        if (!present)
            entries.emplace_back(handle, description);
    }
}

void BVRouter::RemoveControl(const Poco::AutoPtr<BVControl>& handle)
{
    BVControl* control = Raw(handle);
    if (!control)
        throw Poco::NullPointerException("BVRouter::RemoveControl");
    if (control->GetType() == BVControlType::GRID)
        return;
    control->valueEvent.RemoveHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    subscribed.erase(std::remove_if(subscribed.begin(), subscribed.end(),
                                    [control](const z::Link<BVControl>& link) {
                                        return !link.Get() || link.Get() == control;
                                    }),
                     subscribed.end());
    if (root.Get() == control)
        root.Set(nullptr);
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
        oscTree.Remove(description, control);
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
        midiTree.Remove(description, control);
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        auto it = gamepadIndex.find(static_cast<int>(description->input));
        if (it == gamepadIndex.end())
            continue;
        std::vector<GamePadEntry>& entries = it->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const GamePadEntry& entry) { return entry.first.get() == control; }),
                      entries.end());
    }
}

void BVRouter::Clear()
{
    midiTree.Clear();
    oscTree.Clear();
    gamepadIndex.clear();
}

const std::vector<BVRouter::GamePadEntry>* BVRouter::GetGamePadEntries(int input) const
{
    const auto it = gamepadIndex.find(input);
    return it == gamepadIndex.end() ? nullptr : &it->second;
}

void BVRouter::OnConfigNotification(z::ConfigNotification* notification)
{
    if (notification->GetKey() == "log.control.path")
        logControlPath = ReadLogControlPath();
}

void BVRouter::SetLocalLog(LocalLog log)
{
    localLog = std::move(log);
}

const BVOSCMessageDesc* BVRouter::GetReceivingOSC()
{
    return receivingOSC;
}

const BVMIDIMessageDesc* BVRouter::GetReceivingMIDI()
{
    return receivingMIDI;
}

// ---- sending

bool BVRouter::OnValueChanged(const void* sender, const BVValueEventData& data)
{
    if (Brev::IsEditorActive() || !sender)
        return true;
    BVControl& control = *const_cast<BVControl*>(static_cast<const BVControl*>(sender));
    if (data.source < 0)
    {
        SendMIDIMessages(control, data);
        SendOSCMessages(control, data);
        SendLocalMessages(control, data);
        return true;
    }
    if (data.source >= BVRoutingMatrix::kRows)
        return true;
    if (matrix.Sends(data.source, BVRoutingMatrix::kMIDI))
        SendMIDIMessages(control, data);
    if (matrix.Sends(data.source, BVRoutingMatrix::kOSC))
        SendOSCMessages(control, data);
    if (matrix.Sends(data.source, BVRoutingMatrix::kLocal))
        SendLocalMessages(control, data);
    return true;
}

bool BVRouter::IsTriggered(const BVControl& control, const std::string& key,
                           const BVOSCMessageDesc::TriggerMap& triggers)
{
    const auto it = triggers.find(key);
    if (it == triggers.end())
        return false;
    const BVValue& value = control.GetValueMap().at(key);
    return it->second == BVTriggerCondition::ANY || it->second == value.GetDirection();
}

void BVRouter::SendMIDIMessages(BVControl& control, const BVValueEventData& data)
{
    // A copy: sending may run scripts that change the list.
    const auto descriptions = control.GetMIDIMessages();
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : descriptions)
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendMIDIMessages");
        if (!description->enabled || !description->send || !IsTriggered(control, data.key, description->triggers))
            continue;
        if (description.get() == receivingMIDI && !description->feedback)
            continue;
        BVConnections::GetInstance().SendMIDI(control.BuildMIDIMessage(*description), description->connections);
    }
}

void BVRouter::SendOSCMessages(BVControl& control, const BVValueEventData& data)
{
    const auto descriptions = control.GetOSCMessages();
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : descriptions)
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendOSCMessages");
        if (!description->enabled || !description->send || !IsTriggered(control, data.key, description->triggers))
            continue;
        if (description.get() == receivingOSC && !description->feedback)
            continue;
        control.BuildOSCMessage(*description, *packet);
        BVConnections::GetInstance().SendOSC(*packet, description->connections);
    }
}

void BVRouter::SendLocalMessages(BVControl& control, const BVValueEventData& data)
{
    const auto descriptions = control.GetLocalMessages();
    for (const Poco::AutoPtr<BVLocalMessageDesc>& description : descriptions)
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendLocalMessages");
        if (!description->enabled || !IsTriggered(control, data.key, description->triggers))
            continue;
        if (localDepth >= kMaxLocalDepth)
        {
            poco_warning_f1(logger, "Local messages nested too deep at '%s'; message dropped",
                            control.GetPath("/"));
            continue;
        }
        DepthScope depth;
        SendLocalMessage(control, *description);
    }
}

std::string BVRouter::DescribeControl(const BVControl& control) const
{
    return logControlPath ? control.GetPath("/") : NameOf(control);
}

void BVRouter::SendLocalMessage(BVControl& control, const BVLocalMessageDesc& description)
{
    const Poco::AutoPtr<BVControl> targetHandle = description.GetTarget();
    BVControl* target = Raw(targetHandle);
    if (!target)
        return;
    const BVMessagePartial& source = description.source;
    const BVProperty v =
        control.EvaluatePartial(source.type, source.value, source.conversion, source.scaleMin, source.scaleMax);

    std::ostringstream line;
    if (localLog)
    {
        line << "CONTROL(" << DescribeControl(control) << ") " << PartialTypeToString(source.type);
        if (source.type != BVMessagePartial::INDEX)
            line << "(" << source.value << ")";
        line << " \xE2\x86\x92 CONTROL(" << DescribeControl(*target) << ") "
             << PartialTypeToString(description.dstType);
        if (description.dstType == BVMessagePartial::VALUE || description.dstType == BVMessagePartial::PROPERTY)
            line << "(" << description.dstVar << ") ";
        line << PropertyTypeToString(source.conversion) << "(";
    }
    // Appends the converted value and hands the line to the log just before the write.
    auto log = [&line](const auto& value) {
        if (!localLog)
            return;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
            line << (value ? "true" : "false");
        else
            line << value;
        line << ")";
        localLog(line.str());
    };

    BVControl* receiver = target;
    std::string key = description.dstVar;
    int component = -1;
    if (description.dstType == BVMessagePartial::PROPERTY)
    {
        if (!target->ResolvePropertyPath(description.dstVar, receiver, key, component))
            return;
    }
    else if (description.dstType != BVMessagePartial::VALUE)
        return;
    const bool toValue = description.dstType == BVMessagePartial::VALUE;

    BVVisitProperty(v, source.conversion, -1, [&](const auto& x) {
        if constexpr (BVScalarPayload<std::decay_t<decltype(x)>>)
        {
            log(x);
            toValue ? receiver->SetValue(key, x, BVValueSource::LOCAL) : receiver->SetProperty(key, x, component);
        }
    });
}

// ---- receiving

bool BVRouter::CallRootScript(int callback, const BVScript::ArgumentPusher& pushArguments)
{
    Poco::AutoPtr<BVControl> rootControl(root.Get(), true);
    return rootControl && CallScript(*rootControl, callback, pushArguments);
}

void BVRouter::OnReceiveOSC(const Poco::SharedPtr<z::OSCReceivedMessage>& message, const BVConnectionBits<5>& mask)
{
    if (Brev::IsEditorActive())
        return;
    if (!message)
        throw Poco::NullPointerException("BVRouter::OnReceiveOSC");
    if (!Brev::GetDocument())
        return;
    try
    {
        ReceiveOSC(*message, mask);
    }
    catch (const Poco::Exception& e)
    {
        poco_warning_f2(logger, "Dropped OSC message '%s': %s", std::string(message->message.AddressPattern()),
                        e.displayText());
    }
    catch (const std::exception& e)
    {
        poco_warning_f2(logger, "Dropped OSC message '%s': %s", std::string(message->message.AddressPattern()),
                        std::string(e.what()));
    }
}

void BVRouter::ReceiveOSC(const z::OSCReceivedMessage& received, const BVConnectionBits<5>& mask)
{
    const osc::ReceivedMessage& message = received.message;
    const std::string address = message.AddressPattern();
    const BVScript::ArgumentPusher arguments = [&received, &mask](lua_State* state) {
        BVLuaRef table;
        BVLuaRef connections;
        BuildOSCArguments(state, received, mask, table, connections);
        return PushTables(state, table, connections);
    };
    if (CallRootScript(kOnReceiveOSC, arguments))
        return;
    const std::vector<BVOSCTree::Entry> entries = oscTree.Match(address);
    for (const BVOSCTree::Entry& entry : entries)
    {
        Poco::AutoPtr<BVControl> control(entry.first, true);
        const BVOSCMessageDesc& description = *entry.second;
        ReceivingMark<BVOSCMessageDesc> mark(receivingOSC, &description);
        if (!description.enabled || !description.receive || !description.connections.Overlaps(mask))
            continue;
        if (CallScript(*control, kOnReceiveOSC, arguments))
            continue;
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
    if (control.GetPointerCount() != 0)
        return;
    const BVValueMap& values = control.GetValueMap();
    const auto it = values.find(part.value);
    if (it == values.end())
        return;
    BVProperty::Type type;
    bool scale;
    ChooseType(part.conversion, it->second.current.GetType(), type, scale);
    BVValue received(type);
    received.SetUnbounded();
    if (!WriteArgument(argument, [&received](const auto& v) { received.Set(v); }))
    {
        LogIgnored(logger, argument);
        return;
    }
    if (scale)
        received.Set(BVUnscale(received.GetFloat(), part.scaleMin, part.scaleMax));
    control.SetValue(part.value, received, BVValueSource::OSC);
}

void BVRouter::ApplyOSCProperty(BVControl& control, const BVMessagePartial& part,
                                const osc::ReceivedMessageArgument& argument)
{
    BVControl* target = nullptr;
    std::string key;
    int component = -1;
    if (!control.ResolvePropertyPath(part.value, target, key, component) || !target)
        return;
    const auto it = target->GetProperties().find(key);
    if (it == target->GetProperties().end())
        throw Poco::NotFoundException("property " + key);
    BVProperty::Type type;
    bool scale;
    ChooseType(part.conversion, it->second.GetComponentType(component), type, scale);
    if (part.conversion != BVProperty::FLOAT && part.conversion != BVProperty::INTEGER)
        scale = it->second.IsNumeric(component);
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
    if (Brev::IsEditorActive())
        return;
    if (!message)
        throw Poco::NullPointerException("BVRouter::OnReceiveMIDI");
    if (!Brev::GetDocument())
        return;
    try
    {
        ReceiveMIDI(*message, mask);
    }
    catch (const Poco::Exception& e)
    {
        poco_warning_f1(logger, "Dropped MIDI message: %s", e.displayText());
    }
    catch (const std::exception& e)
    {
        poco_warning_f1(logger, "Dropped MIDI message: %s", std::string(e.what()));
    }
}

void BVRouter::ReceiveMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask)
{
    const BVScript::ArgumentPusher arguments = [&message, &mask](lua_State* state) {
        BVLuaRef table;
        BVLuaRef connections;
        BuildMIDIArguments(state, message, mask, table, connections);
        return PushTables(state, table, connections);
    };
    if (CallRootScript(kOnReceiveMIDI, arguments))
        return;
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
        if (field < 0 || field > 2)
            continue;
        const BVMIDIValue& value = description.values[field];
        if (value.type != BVMessagePartial::VALUE && value.type != BVMessagePartial::PROPERTY)
            continue;
        const int number = field == 2 ? message.data2 : field == 1 ? message.data1 : message.channel;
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
        if (control->ResolvePropertyPath(value.key, target, key, component) && target)
            target->SetProperty(key, x, component);
    }
}

void BVRouter::OnReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask)
{
    if (Brev::IsEditorActive() || !Brev::GetDocument())
        return;
    try
    {
        ReceiveGamepad(input, mask);
    }
    catch (const Poco::Exception& e)
    {
        poco_warning_f1(logger, "Dropped gamepad input: %s", e.displayText());
    }
    catch (const std::exception& e)
    {
        poco_warning_f1(logger, "Dropped gamepad input: %s", std::string(e.what()));
    }
}

void BVRouter::ReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask)
{
    const BVScript::ArgumentPusher arguments = [&input, &mask](lua_State* state) {
        lua_pushnumber(state, static_cast<lua_Number>(input.input));
        lua_pushnumber(state, static_cast<lua_Number>(input.value));
        BVLuaRef connections;
        BuildConnectionsTable(state, mask, connections);
        connections.Push(state);
        return 3;
    };
    if (CallRootScript(kOnReceiveGamepad, arguments))
        return;
    const auto it = gamepadIndex.find(static_cast<int>(input.input));
    if (it == gamepadIndex.end())
        return;
    const std::vector<GamePadEntry> entries = it->second;
    for (const GamePadEntry& entry : entries)
    {
        const BVGamePadMessageDesc& description = *entry.second;
        if (!description.enabled || !description.connections.Overlaps(mask))
            continue;
        BVControl& control = *Raw(entry.first);
        if (CallScript(control, kOnReceiveGamepad, arguments))
            return;
        ApplyGamepad(control, description, input.value);
    }
}

void BVRouter::ApplyGamepad(BVControl& control, const BVGamePadMessageDesc& description, float value)
{
    if (!std::isfinite(value))
        return;
    const float x = BVUnscale(value, description.scaleMin, description.scaleMax);
    if (description.targetType == BVMessagePartial::VALUE)
    {
        const BVValueMap& values = control.GetValueMap();
        if (control.GetPointerCount() != 0 || values.find(description.targetVar) == values.end())
            return;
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

// ---- script arguments

template <std::size_t N>
void BVRouter::BuildConnectionsTable(lua_State* state, const BVConnectionBits<N>& mask, BVLuaRef& connections)
{
    lua_createtable(state, static_cast<int>(N), 0);
    for (std::size_t i = 0; i < N; ++i)
    {
        lua_pushboolean(state, mask.Get(i) ? 1 : 0);
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    connections = BVLuaRef(state);
}

template void BVRouter::BuildConnectionsTable<4>(lua_State*, const BVConnectionBits<4>&, BVLuaRef&);
template void BVRouter::BuildConnectionsTable<5>(lua_State*, const BVConnectionBits<5>&, BVLuaRef&);

void BVRouter::BuildOSCArguments(lua_State* state, const z::OSCReceivedMessage& received,
                                 const BVConnectionBits<5>& mask, BVLuaRef& messageTable, BVLuaRef& connections)
{
    const osc::ReceivedMessage& message = received.message;
    lua_createtable(state, 2, 0);
    lua_pushstring(state, message.AddressPattern());
    lua_rawseti(state, -2, 1);
    lua_createtable(state, static_cast<int>(message.ArgumentCount()), 0);
    int index = 1;
    for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it, ++index)
    {
        const char tag = it->TypeTag();
        lua_createtable(state, 0, 2);
        lua_pushlstring(state, &tag, 1);
        lua_setfield(state, -2, "tag");
        switch (tag)
        {
        case osc::TRUE_TYPE_TAG:
        case osc::FALSE_TYPE_TAG:
            lua_pushboolean(state, tag == osc::TRUE_TYPE_TAG ? 1 : 0);
            lua_setfield(state, -2, "value");
            break;
        case osc::INT32_TYPE_TAG:
            lua_pushnumber(state, it->AsInt32Unchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::INT64_TYPE_TAG:
        {
            // A Lua number holds 53 bits exactly; a larger one goes without value.
            const long long v = it->AsInt64Unchecked();
            if (v >= -kLuaExactInteger && v <= kLuaExactInteger)
            {
                lua_pushnumber(state, static_cast<lua_Number>(v));
                lua_setfield(state, -2, "value");
            }
            break;
        }
        case osc::FLOAT_TYPE_TAG:
            lua_pushnumber(state, it->AsFloatUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::DOUBLE_TYPE_TAG:
            lua_pushnumber(state, it->AsDoubleUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::STRING_TYPE_TAG:
            lua_pushstring(state, it->AsStringUnchecked());
            lua_setfield(state, -2, "value");
            break;
        case osc::BLOB_TYPE_TAG:
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            it->AsBlobUnchecked(data, size);
            const auto* bytes = static_cast<const unsigned char*>(data);
            lua_createtable(state, static_cast<int>(size), 0);
            for (osc::osc_bundle_element_size_t i = 0; i < size; ++i)
            {
                lua_pushnumber(state, bytes[i]);
                lua_rawseti(state, -2, static_cast<int>(i) + 1);
            }
            lua_setfield(state, -2, "value");
            break;
        }
        default:
            break;
        }
        lua_rawseti(state, -2, index);
    }
    lua_rawseti(state, -2, 2);
    messageTable = BVLuaRef(state);
    BuildConnectionsTable(state, mask, connections);
}

void BVRouter::BuildMIDIArguments(lua_State* state, const z::MIDIMessage& message, const BVConnectionBits<5>& mask,
                                  BVLuaRef& messageTable, BVLuaRef& connections)
{
    std::string bytes;
    if (message.type == z::MIDIMessageType::SYSTEMEXCLUSIVE)
        bytes = message.sysex;
    else
    {
        const auto packed = static_cast<std::uint32_t>(message.GetPacked());
        const std::size_t length = std::min<std::size_t>(message.GetLength(), 3);
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>((packed >> (8 * i)) & 0xFF);
    }
    lua_createtable(state, static_cast<int>(bytes.size()), 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        lua_pushnumber(state, static_cast<unsigned char>(bytes[i]));
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    messageTable = BVLuaRef(state);
    BuildConnectionsTable(state, mask, connections);
}
