/*
 * Writes OSC traffic into a read-only log view, one line per event. Lines come from messages
 * handed in through LogMessage or LogPacket, from the receive events of watched sockets, and from
 * a socket the view opens itself when built to listen. SetEnabled is the hub: it joins or leaves
 * every watched socket, rebuilds the own socket through RestartListener and raises enabledEvent,
 * and the socket-list methods go through it so joining and leaving stay paired. eventMask filters
 * the four line kinds; FormatMessage builds the text without that filter.
 */
#include "z_GUIOSCLogView.h"

#include "z_EventHandler.h"
#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_Log.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCReceivedMessage.h"
#include "z_OSCUDPSocket.h"
#include "z_SyntaxHighlightingOSCLog.h"
#include "z_ZeroConf.h"

#include <Poco/Format.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/NumberFormatter.h>
#include <Poco/String.h>

#include <algorithm>

namespace z
{

namespace
{

using MessageHandler = EventHandler<GUIOSCLogView, Poco::SharedPtr<OSCReceivedMessage>>;

// Prefixes are padded so the pipe sits at the same column as in the RECEIVE and SEND prefixes;
// AppendSocketLine adds the socket's local address and the closing bracket.
const char* const kConnect = "CONNECT    | ENDPOINT(";
const char* const kDisconnect = "DISCONNECT | ENDPOINT(";

// Bits of eventMask; SetEventFilter takes the bit position, so position 2 means kReceiveBit, value
// 4.
enum : unsigned
{
    kConnectBit = 1,
    kDisconnectBit = 2,
    kReceiveBit = 4,
    kSendBit = 8
};

// A dual-stack socket reports IPv4 peers as ::ffff:a.b.c.d; they are shown as the IPv4 peers
// they are.
std::string AddressText(const Poco::Net::SocketAddress& address)
{
    const Poco::Net::IPAddress host = address.host();
    if (host.family() == Poco::Net::IPAddress::IPv6 && host.isIPv4Mapped())
    {
        const auto* bytes = static_cast<const unsigned char*>(host.addr());
        const Poco::Net::IPAddress v4(bytes + 12, 4);
        return Poco::Net::SocketAddress(v4, address.port()).toString();
    }
    return address.toString();
}

std::string Hex2(unsigned value)
{
    // Only the low byte is formatted, as two hex digits, so callers may pass shifted values
    // unmasked: 0x90403001 >> 16 gives 40.
    return Poco::NumberFormatter::formatHex(value & 0xFFu, 2);
}

}

GUIOSCLogView::GUIOSCLogView(bool listenValue) : listen(listenValue)
{
    auto* vertical = new GUILayoutVertical();
    vertical->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    log = new GUILogView();
    highlighter = std::make_unique<SyntaxHighlightingOSCLog>();
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    // AddView takes its own reference, so after this release the view tree owns the log and the
    // log member is a plain pointer valid while the child is.
    log->release();
}

GUIOSCLogView::~GUIOSCLogView()
{
    // Leaves every watched socket's receive event and closes the own socket, so unowned sockets
    // that outlive this view stop calling it.
    SetEnabled(false);
}

// ---- State ----

void GUIOSCLogView::SetEnabled(bool value)
{
    // Returning early on an unchanged value means enabledEvent and the socket lines come only from
    // a real change.
    if (value == enabled)
        return;
    enabled = value;
    // Runs before the loop, so the own socket's line comes before those of the watched sockets.
    if (listen)
        RestartListener();
    for (OSCUDPSocket* socket : sockets)
    {
        if (enabled)
        {
            socket->receiveEvent.AddHandler(MessageHandler(this, &GUIOSCLogView::OnReceiveMessage));
            // Lines for watched sockets are written whatever eventMask holds; only the own
            // socket's lines check it.
            AppendSocketLine(kConnect, *socket);
        }
        else
        {
            socket->receiveEvent.RemoveHandler(MessageHandler(this, &GUIOSCLogView::OnReceiveMessage));
            AppendSocketLine(kDisconnect, *socket);
        }
    }
    enabledEvent.Notify(this, enabled);
}

void GUIOSCLogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}

void GUIOSCLogView::SetEventFilter(unsigned bit, bool shown)
{
    // Positions past 3 are ignored; with the default mask 15, hiding position 2 leaves 11 and
    // RECEIVE lines stop.
    if (bit > 3)
        return;
    const unsigned mask = 1u << bit;
    eventMask = shown ? (eventMask | mask) : (eventMask & ~mask);
}

void GUIOSCLogView::AppendSocketLine(const char* prefix, OSCUDPSocket& socket)
{
    // Stamped with the current time, as there is no message to take one from.
    log->AppendLine(prefix + socket.GetLocalAddress().toString() + ")", Poco::Timestamp());
}

// ---- Own socket ----

void GUIOSCLogView::SetPort(int value)
{
    if (value == port)
        return;
    port = value;
    // The socket is rebuilt rather than changed, so the new port applies at once when listening
    // and enabled.
    RestartListener();
}

void GUIOSCLogView::SetAdvertise(bool value)
{
    if (value == advertise)
        return;
    advertise = value;
    RestartListener();
}

void GUIOSCLogView::RestartListener()
{
    if (!listen)
        return;
    if (ownSocket)
    {
        // Leaving the event and writing DISCONNECT happen while the socket still exists, since the
        // line reads its local address.
        ownSocket->receiveEvent.RemoveHandler(MessageHandler(this, &GUIOSCLogView::OnReceiveMessage));
        if (ownSocket->IsOpen() && (eventMask & kDisconnectBit))
            AppendSocketLine(kDisconnect, *ownSocket);
    }
    if (advertiser)
    {
        // The advertisement is withdrawn before the socket it names is closed.
        advertiser->Stop();
        advertiser.reset();
    }
    ownSocket.reset();
    // Disabled or out of range ends with no socket: port 0 or 70000 stop here and GetOwnSocket
    // returns null.
    if (!enabled || port < 1 || port > 65535)
        return;

    ownSocket = std::make_unique<OSCUDPSocket>(port, 1);
    ownSocket->receiveEvent.AddHandler(MessageHandler(this, &GUIOSCLogView::OnReceiveMessage));
    if (!ownSocket->IsOpen())
    {
        // Listening was asked for and nothing will arrive: the user must hear why.
        LogError(GetFrameworkLogger(), "OSC monitor: cannot listen on UDP port %d", port);
        return;
    }
    // Reached only once the socket opened, so only a port actually bound is advertised.
    if (advertise)
    {
        advertiser = std::make_unique<ZeroConfAdvertiser>("_osc._udp.", port, std::string(), std::string(),
                                                          std::unordered_map<std::string, std::string>());
        advertiser->Start();
    }
    if (eventMask & kConnectBit)
        AppendSocketLine(kConnect, *ownSocket);
}

// ---- Watched sockets ----

void GUIOSCLogView::AddSocket(OSCUDPSocket* socket)
{
    // Disabling first leaves all subscriptions and re-enabling joins the new list; enabled with
    // two sockets, adding a third writes two DISCONNECT then three CONNECT lines and raises
    // enabledEvent twice.
    const bool was = enabled;
    SetEnabled(false);
    sockets.push_back(socket);
    SetEnabled(was);
}

void GUIOSCLogView::RemoveSocket(OSCUDPSocket* socket)
{
    const bool was = enabled;
    SetEnabled(false);
    // Only the first equal entry is erased; a pointer not in the list still cycles the enabled
    // state.
    const auto it = std::find(sockets.begin(), sockets.end(), socket);
    if (it != sockets.end())
        sockets.erase(it);
    SetEnabled(was);
}

void GUIOSCLogView::RemoveAllSockets()
{
    const bool was = enabled;
    SetEnabled(false);
    sockets.clear();
    SetEnabled(was);
}

// ---- Lines ----

std::string GUIOSCLogView::FormatMessage(const OSCReceivedMessage& received, bool incoming)
{
    // Each item ends with a space and the trailing one is trimmed at the end; unknown type tags
    // add nothing.
    std::string line = incoming ? "RECEIVE    | " : "SEND       | ";
    line += "ENDPOINT(" + AddressText(received.sender) + ") ";
    line += "ADDRESS(" + GUILogView::ShortenItem(received.message.AddressPattern()) + ") ";
    for (auto arg = received.message.ArgumentsBegin(); arg != received.message.ArgumentsEnd(); ++arg)
    {
        switch (arg->TypeTag())
        {
        case 'T':
            line += "BOOL(TRUE) ";
            break;
        case 'F':
            line += "BOOL(FALSE) ";
            break;
        case 'N':
            line += "NIL ";
            break;
        case 'I':
            line += "INFINITUM ";
            break;
        case 'i':
            line += "INT32(" + std::to_string(arg->AsInt32Unchecked()) + ") ";
            break;
        case 'h':
            line += "INT64(" + std::to_string(arg->AsInt64Unchecked()) + ") ";
            break;
        case 't':
            line += "TIMETAG(" + std::to_string(arg->AsTimeTagUnchecked()) + ") ";
            break;
        case 'f':
            line += "FLOAT(" + Poco::NumberFormatter::format(arg->AsFloatUnchecked()) + ") ";
            break;
        case 'd':
            line += "DOUBLE(" + Poco::NumberFormatter::format(arg->AsDoubleUnchecked()) + ") ";
            break;
        case 'c':
            line += std::string("CHAR(") + arg->AsCharUnchecked() + ") ";
            break;
        case 's':
            line += "STRING(" + GUILogView::ShortenItem(arg->AsStringUnchecked()) + ") ";
            break;
        case 'b':
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            // The blob is copied with its explicit size, so zero bytes inside it reach
            // ShortenBytes.
            arg->AsBlobUnchecked(data, size);
            line +=
                "BLOB(" +
                GUILogView::ShortenBytes(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))) +
                ") ";
            break;
        }
        case 'm':
        {
            // Bytes are listed from the low byte up: 0x90403001 gives MIDI(01 30 40 90).
            const auto value = static_cast<std::uint32_t>(arg->AsMidiMessageUnchecked());
            line += "MIDI(" + Hex2(value) + " " + Hex2(value >> 8) + " " + Hex2(value >> 16) + " " + Hex2(value >> 24) +
                    ") ";
            break;
        }
        default:
            break;
        }
    }
    Poco::trimRightInPlace(line);
    return line;
}

void GUIOSCLogView::LogMessage(const OSCReceivedMessage& message, bool received)
{
    if (!enabled || !(eventMask & (received ? kReceiveBit : kSendBit)))
        return;
    log->AppendLine(FormatMessage(message, received), message.timestamp);
}

void GUIOSCLogView::LogPacket(const Poco::Net::SocketAddress& endpoint, const OSCOutboundPacket& packet, bool received)
{
    // Filtering before the packet is parsed spares the parse for hidden lines; LogMessage checks
    // again.
    if (!enabled || !(eventMask & (received ? kReceiveBit : kSendBit)))
        return;
    // The packet's bytes are read as one message with the endpoint as its sender.
    const OSCReceivedMessage message(packet.stream.Data(), packet.stream.Size(), endpoint);
    LogMessage(message, received);
}

bool GUIOSCLogView::OnReceiveMessage(const void*, const Poco::SharedPtr<OSCReceivedMessage>& message)
{
    // With RECEIVE hidden the message is not even dereferenced; returning false lets other
    // handlers see it too.
    if (eventMask & kReceiveBit)
        LogMessage(*message, true);
    return false;
}

}
