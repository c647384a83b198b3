#pragma once
#include "z_Event.h"
#include "z_GUIView.h"
#include "z_MIDIMessage.h"
#include "z_MIDIRPNMessage.h"

#include <Poco/SharedPtr.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace z
{

class GUILogView;
class MIDIEndpoint;
class SyntaxHighlighting;

// The MIDI traffic monitor: one coloured line per message in its only child, a read-only log.
// The owner hands it messages (LogMessage); built to listen, it also follows the MIDI layer's
// endpoints while enabled and logs what they receive and the parameter changes they decode.
// Owns its log and highlighter; main thread only (the MIDI events it handles are queued there).
class GUIMIDILogView : public GUIView
{
public:
    explicit GUIMIDILogView(bool listen);
    ~GUIMIDILogView() override;

    // ---- State ----

    // Enabling a listening monitor subscribes it to the MIDI layer and writes a CONNECT line per
    // endpoint; disabling unsubscribes with DISCONNECT lines. A real change raises enabledEvent.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }
    bool IsListening() const { return listen; }
    void SetShowTimestamps(bool show);
    // The inner log: its font, size and line limit are the owner's to set; the owner may append.
    GUILogView* GetLogView() const { return log; }
    SyntaxHighlighting* GetHighlighter() const { return highlighter.get(); }

    // ---- Lines ----

    // One RECEIVE or SEND line, with the message's own time, unless disabled or filtered out.
    void LogMessage(const std::string& endpointName, const MIDIMessage& message, bool received);
    // The line LogMessage writes, without the filters.
    static std::string FormatMessage(const std::string& endpointName, const MIDIMessage& message, bool received);
    // "NOTE_ON" ... "SYSTEMRESET", "UNKNOWN" for any other type.
    static const char* GetTypeName(int type);

    // ---- Filters ----

    // Bit 0 CONNECT, 1 DISCONNECT, 2 what arrives through the own subscriptions (bit mod 64).
    void SetEventFilter(unsigned bit, bool shown);
    // Types 0 to 255; a larger type is ignored here and never logged.
    void SetTypeFilter(unsigned type, bool shown);
    // Channels 0 to 15; a larger number is ignored.
    void SetChannelFilter(unsigned channel, bool shown);
    void SetShowRPN(bool show) { showRPN = show; }
    void SetShowNRPN(bool show) { showNRPN = show; }

    // ---- Handlers (none consumes its event) ----

    bool OnEndpointConnected(const void* sender, MIDIEndpoint* const& endpoint);
    bool OnEndpointDisconnected(const void* sender, MIDIEndpoint* const& endpoint);
    // An empty message throws Poco::NullPointerException.
    bool OnReceiveMessage(const void* sender, const Poco::SharedPtr<MIDIMessage>& message);
    bool OnReceiveRPN(const void* sender, const MIDIRPNMessage& change);

    Event<bool> enabledEvent;

private:
    void Subscribe(MIDIEndpoint& endpoint);
    void Unsubscribe(MIDIEndpoint& endpoint);
    void AppendEndpointLine(const char* prefix, const MIDIEndpoint& endpoint);
    bool ChannelShown(int channel) const;

    bool enabled = false;
    const bool listen;
    GUILogView* log = nullptr;
    std::unique_ptr<SyntaxHighlighting> highlighter;
    std::bitset<256> types;
    std::uint64_t eventMask = 15;
    std::uint64_t channelMask = 0xFFFF;
    bool showRPN = true;
    bool showNRPN = true;
};

}
