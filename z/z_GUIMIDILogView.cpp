/*
 * Shows MIDI traffic as lines in a GUILogView that fills the view, with MIDI syntax highlighting.
 * When enabled with listening on, SetEnabled hooks the MIDI instance's endpoint added and removed
 * events and each endpoint's message and RPN events, and unhooks them on disable; the destructor
 * disables first. Incoming messages must pass the eventMask bit, the type set and the channel
 * mask, and FormatMessage then turns each one into a single appended line. Bits 0, 1 and 2 of
 * eventMask gate connect lines, disconnect lines and received traffic.
 */
#include "z_GUIMIDILogView.h"

#include "z_EventHandler.h"
#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_SyntaxHighlightingMIDILog.h"

#include <Poco/String.h>

#include <vector>

namespace z
{

namespace
{

using EndpointHandler = EventHandler<GUIMIDILogView, MIDIEndpoint*>;
using MIDIMessageHandler = EventHandler<GUIMIDILogView, Poco::SharedPtr<MIDIMessage>>;
using RPNHandler = EventHandler<GUIMIDILogView, MIDIRPNMessage>;

// All four prefixes pad to the same width before the bar, so the fields after it line up in the
// log.
const char* const kReceive = "RECEIVE    | ";
const char* const kSend = "SEND       | ";
const char* const kMIDIConnect = "CONNECT    | ENDPOINT(";
const char* const kMIDIDisconnect = "DISCONNECT | ENDPOINT(";

// Inputs come first, then outputs, so connect and disconnect lines list endpoints in that order.
std::vector<MIDIEndpoint*> AllEndpoints(const MIDI& midi)
{
    std::vector<MIDIEndpoint*> endpoints = midi.GetInputs();
    const std::vector<MIDIEndpoint*> outputs = midi.GetOutputs();
    endpoints.insert(endpoints.end(), outputs.begin(), outputs.end());
    return endpoints;
}

}

GUIMIDILogView::GUIMIDILogView(bool listenValue) : listen(listenValue)
{
    auto* vertical = new GUILayoutVertical();
    vertical->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    // Every message type starts shown.
    types.set();
    log = new GUILogView();
    // The view owns the highlighter and the log only gets its address, so it lives as long as this
    // view.
    highlighter = std::make_unique<SyntaxHighlightingMIDILog>();
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    // Drops the reference from new once AddView holds the log; log stays an alias into the view
    // tree.
    log->release();
}

GUIMIDILogView::~GUIMIDILogView()
{
    // When enabled, this removes the handlers the view registered before the object goes away.
    SetEnabled(false);
}

// ---- State ----

void GUIMIDILogView::SetEnabled(bool value)
{
    // The early return keeps handlers from being added twice to one endpoint or event.
    if (value == enabled)
        return;
    enabled = value;
    // Without listen only the flag and enabledEvent change; nothing is subscribed here.
    if (listen)
    {
        MIDI* midi = MIDI::GetInstance();
        if (enabled)
        {
            midi->endpointAddedEvent.AddHandler(EndpointHandler(this, &GUIMIDILogView::OnEndpointConnected));
            midi->endpointRemovedEvent.AddHandler(EndpointHandler(this, &GUIMIDILogView::OnEndpointDisconnected));
            // Endpoints present at enable time get a connect line (bit 0) and their handlers;
            // later ones arrive through OnEndpointConnected.
            for (MIDIEndpoint* endpoint : AllEndpoints(*midi))
            {
                if (eventMask & 1u)
                    AppendEndpointLine(kMIDIConnect, *endpoint);
                Subscribe(*endpoint);
            }
        }
        else
        {
            midi->endpointAddedEvent.RemoveHandler(EndpointHandler(this, &GUIMIDILogView::OnEndpointConnected));
            midi->endpointRemovedEvent.RemoveHandler(EndpointHandler(this, &GUIMIDILogView::OnEndpointDisconnected));
            for (MIDIEndpoint* endpoint : AllEndpoints(*midi))
            {
                if (eventMask & 2u)
                    AppendEndpointLine(kMIDIDisconnect, *endpoint);
                Unsubscribe(*endpoint);
            }
        }
    }
    // Fires on every real change, whether or not the view listens.
    enabledEvent.Notify(this, enabled);
}

void GUIMIDILogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}

void GUIMIDILogView::Subscribe(MIDIEndpoint& endpoint)
{
    endpoint.messageEvent.AddHandler(MIDIMessageHandler(this, &GUIMIDILogView::OnReceiveMessage));
    endpoint.rpnEvent.AddHandler(RPNHandler(this, &GUIMIDILogView::OnReceiveRPN));
    endpoint.EnableRPNDetection();
}

void GUIMIDILogView::Unsubscribe(MIDIEndpoint& endpoint)
{
    endpoint.messageEvent.RemoveHandler(MIDIMessageHandler(this, &GUIMIDILogView::OnReceiveMessage));
    endpoint.rpnEvent.RemoveHandler(RPNHandler(this, &GUIMIDILogView::OnReceiveRPN));
}

void GUIMIDILogView::AppendEndpointLine(const char* prefix, const MIDIEndpoint& endpoint)
{
    // The prefix ends with "ENDPOINT(" and the closing bracket is added here; the name is bounded
    // by ShortenItem and the time is now.
    log->AppendLine(prefix + GUILogView::ShortenItem(endpoint.GetName()) + ")", Poco::Timestamp());
}

// ---- Lines ----

const char* GUIMIDILogView::GetTypeName(int type)
{
    switch (type)
    {
    case MIDIMessageType::NOTE_OFF:
        return "NOTE_OFF";
    case MIDIMessageType::NOTE_ON:
        return "NOTE_ON";
    case MIDIMessageType::POLYPRESSURE:
        return "POLYPRESSURE";
    case MIDIMessageType::CONTROLCHANGE:
        return "CONTROLCHANGE";
    case MIDIMessageType::PROGRAMCHANGE:
        return "PROGRAMCHANGE";
    case MIDIMessageType::CHANNELPRESSURE:
        return "CHANNELPRESSURE";
    case MIDIMessageType::PITCHBEND:
        return "PITCHBEND";
    case MIDIMessageType::SYSTEMEXCLUSIVE:
        return "SYSTEMEXCLUSIVE";
    case MIDIMessageType::QUARTERFRAME:
        return "QUARTERFRAME";
    case MIDIMessageType::SONGPOSITION:
        return "SONGPOSITION";
    case MIDIMessageType::SONGSELECT:
        return "SONGSELECT";
    case MIDIMessageType::TUNEREQUEST:
        return "TUNEREQUEST";
    case MIDIMessageType::CLOCK:
        return "CLOCK";
    case MIDIMessageType::START:
        return "START";
    case MIDIMessageType::CONTINUE:
        return "CONTINUE";
    case MIDIMessageType::STOP:
        return "STOP";
    case MIDIMessageType::ACTIVESENSING:
        return "ACTIVESENSING";
    case MIDIMessageType::SYSTEMRESET:
        return "SYSTEMRESET";
    // Any value outside the listed types, a negative one included, reads "UNKNOWN".
    default:
        return "UNKNOWN";
    }
}

std::string GUIMIDILogView::FormatMessage(const std::string& endpointName, const MIDIMessage& message, bool received)
{
    std::string line = received ? kReceive : kSend;
    line += "ENDPOINT(" + GUILogView::ShortenItem(endpointName) + ") ";
    line += std::string("TYPE(") + GetTypeName(message.type) + ") ";
    // Written as unsigned, as the wire carries them.
    const auto number = [](int value) { return std::to_string(static_cast<unsigned>(value)); };
    switch (message.type)
    {
    case MIDIMessageType::NOTE_OFF:
    case MIDIMessageType::NOTE_ON:
    case MIDIMessageType::POLYPRESSURE:
    case MIDIMessageType::CONTROLCHANGE:
        // Channels are stored from 0 and shown from 1: channel 0 prints as CHANNEL(1).
        line += "CHANNEL(" + number(message.channel + 1) + ") DATA1(" + number(message.data1) + ") DATA2(" +
                number(message.data2) + ") ";
        break;
    case MIDIMessageType::PROGRAMCHANGE:
    case MIDIMessageType::CHANNELPRESSURE:
    case MIDIMessageType::PITCHBEND:
        line += "CHANNEL(" + number(message.channel + 1) + ") DATA(" + number(message.data1) + ") ";
        break;
    case MIDIMessageType::SYSTEMEXCLUSIVE:
        line += "DATA(" + GUILogView::ShortenBytes(message.sysex) + ") ";
        break;
    case MIDIMessageType::QUARTERFRAME:
    case MIDIMessageType::SONGPOSITION:
    case MIDIMessageType::SONGSELECT:
        line += "DATA(" + number(message.data1) + ") ";
        break;
    // Other types, such as CLOCK, carry only the prefix, endpoint and type.
    default:
        break;
    }
    // Each field ends in a space, so trimming removes only the last one: a note on reads RECEIVE
    // | ENDPOINT(Keys) TYPE(NOTE_ON) CHANNEL(1) DATA1(60) DATA2(100).
    Poco::trimRightInPlace(line);
    return line;
}

bool GUIMIDILogView::ChannelShown(int channel) const
{
    // Channels outside 0 to 15 are never filtered out, so such a message always shows.
    if (channel < 0 || channel > 15)
        return true;
    return (channelMask >> channel) & 1u;
}

void GUIMIDILogView::LogMessage(const std::string& endpointName, const MIDIMessage& message, bool received)
{
    if (!enabled)
        return;
    // Types outside 0 to 255 are dropped before the type set is read.
    if (message.type < 0 || message.type > 255 || !types.test(static_cast<std::size_t>(message.type)))
        return;
    // These types carry no channel, so the channel mask never hides them.
    const bool channelless =
        message.type == MIDIMessageType::SYSTEMEXCLUSIVE || message.type == MIDIMessageType::QUARTERFRAME ||
        message.type == MIDIMessageType::SONGPOSITION || message.type == MIDIMessageType::SONGSELECT;
    if (!channelless && !ChannelShown(message.channel))
        return;
    // The line carries the message's own timestamp, unlike endpoint and RPN lines.
    log->AppendLine(FormatMessage(endpointName, message, received), message.timestamp);
}

// ---- Filters ----

void GUIMIDILogView::SetEventFilter(unsigned bit, bool shown)
{
    // The bit index wraps at 64: bit 65 sets the same flag as bit 1, the one for disconnect lines.
    const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
    eventMask = shown ? (eventMask | mask) : (eventMask & ~mask);
}

void GUIMIDILogView::SetTypeFilter(unsigned type, bool shown)
{
    // Types past the set's size are ignored.
    if (type < types.size())
        types.set(type, shown);
}

void GUIMIDILogView::SetChannelFilter(unsigned channel, bool shown)
{
    // Channels above 15 are ignored, so this never sets a bit above 15.
    if (channel > 15)
        return;
    const std::uint64_t mask = std::uint64_t(1) << channel;
    channelMask = shown ? (channelMask | mask) : (channelMask & ~mask);
}

// ---- Handlers ----

bool GUIMIDILogView::OnEndpointConnected(const void*, MIDIEndpoint* const& endpoint)
{
    // Only inputs are handled; an input gets its handlers only with listen on, while its connect
    // line depends on bit 0 alone.
    if (endpoint == nullptr || endpoint->GetDirection() != MIDIEndpoint::Direction::INPUT)
        return false;
    if (listen)
        Subscribe(*endpoint);
    if (eventMask & 1u)
        AppendEndpointLine(kMIDIConnect, *endpoint);
    return false;
}

bool GUIMIDILogView::OnEndpointDisconnected(const void*, MIDIEndpoint* const& endpoint)
{
    // Writes a disconnect line for an input when bit 1 is set.
    if (endpoint != nullptr && (eventMask & 2u) && endpoint->GetDirection() == MIDIEndpoint::Direction::INPUT)
        AppendEndpointLine(kMIDIDisconnect, *endpoint);
    return false;
}

bool GUIMIDILogView::OnReceiveMessage(const void* sender, const Poco::SharedPtr<MIDIMessage>& message)
{
    // Bit 2 gates all received traffic and is checked before any filtering or formatting.
    if (!(eventMask & 4u))
        return false;
    // The sender is taken to be the endpoint; a null sender logs with an empty name.
    const auto* endpoint = static_cast<const MIDIEndpoint*>(sender);
    LogMessage(endpoint != nullptr ? endpoint->GetName() : std::string(), *message, true);
    return false;
}

bool GUIMIDILogView::OnReceiveRPN(const void* sender, const MIDIRPNMessage& change)
{
    if (!(eventMask & 4u))
        return false;
    if (!ChannelShown(change.channel))
        return false;
    // RPN and NRPN changes have their own switches, showRPN and showNRPN; the type set does not
    // apply to them.
    if (change.isNRPN ? !showNRPN : !showRPN)
        return false;
    const auto* endpoint = static_cast<const MIDIEndpoint*>(sender);
    const std::string name = endpoint != nullptr ? endpoint->GetName() : std::string();
    // The change is logged at the current time, with channel 0 printed as CHANNEL(1).
    log->AppendLine(std::string(kReceive) + "ENDPOINT(" + GUILogView::ShortenItem(name) + ") TYPE(" +
                        (change.isNRPN ? "NRPN" : "RPN") + ") CHANNEL(" + std::to_string(change.channel + 1) +
                        ") PARAMETER(" + std::to_string(change.parameterNumber) + ") VALUE(" +
                        std::to_string(change.value) + ")",
                    Poco::Timestamp());
    return false;
}

}
