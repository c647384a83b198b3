/*
 * Tests for the OSC monitor view, in five areas: how single messages are formatted into log lines,
 * how the direction bits and the enabled state decide what is written, how watched sockets produce
 * CONNECT, RECEIVE and DISCONNECT lines, how listen mode opens and replaces its own socket, and
 * how that socket is advertised over zeroconf. The helpers build one-message packets in memory,
 * read back only the non-empty log lines, pump the event loop until a line appears, and send real
 * datagrams with the external oscsend tool. Tests that open real sockets call NetTestApp first and
 * take a free UDP port from the support code.
 */
#include "z_GUIOSCLogView.h"

#include "z_EventHandler.h"
#include "z_GUILogView.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCReceivedMessage.h"
#include "z_OSCUDPSocket.h"
#include "z_ZeroConf.h"
#include "z_ZeroConf_AVAHI.h"

#include "NetServicesTestSupport.h"
#include "PrivateAvahi.h"
#include "ToolRun.h"
#include "z_NetTestSupport.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/Net/DatagramSocket.h>
#include <gtest/gtest.h>
#include <osc/OscOutboundPacketStream.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using quorbel::test::NetTestApp;

// Empty lines are skipped so that tests compare only the entries that were actually written.
std::vector<std::string> OSCLines(const z::GUIOSCLogView& view)
{
    std::vector<std::string> lines;
    for (const z::GUITextLine& line : view.GetLogView()->GetLines())
        if (!line.text.empty())
            lines.push_back(line.text);
    return lines;
}

// A packet of one message to /a (or the given address) with the arguments the writer streams.
struct Packet
{
    // The stream sits between BeginMessage and EndMessage, so a writer that streams nothing still
    // yields a valid message that has an address and no arguments.
    explicit Packet(const std::function<void(osc::OutboundPacketStream&)>& write, const char* address = "/a")
        : packet(8192)
    {
        packet.stream << osc::BeginMessage(address);
        write(packet.stream);
        packet.stream << osc::EndMessage;
    }

    // Pairs the encoded bytes with a sender address, which is the form that FormatMessage,
    // LogMessage and OnReceiveMessage take. Every call builds a new object, so a test can release
    // one into a SharedPtr and still build more.
    std::unique_ptr<z::OSCReceivedMessage> Received(const Poco::Net::SocketAddress& from) const
    {
        return std::make_unique<z::OSCReceivedMessage>(packet.stream.Data(), packet.stream.Size(), from);
    }

    z::OSCOutboundPacket packet;
};

// Rereads the whole log on each pump and stops at the first matching line; the result is whatever
// PumpUntil returns when it stops.
bool WaitForLine(const z::GUIOSCLogView& view, const std::function<bool(const std::string&)>& match)
{
    return quorbel::test::PumpUntil([&] {
        for (const std::string& line : OSCLines(view))
            if (match(line))
                return true;
        return false;
    });
}

// compare(0, n, prefix) looks at the first n characters only; a text shorter than the prefix
// compares unequal, and an empty prefix matches any text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The arguments are host, port, OSC address, type tags and then the values. A zero exit status
// gives an empty string, so EXPECT_EQ against "" passes, and a failure prints the tool's output.
std::string Oscsend(int port, const std::string& address, const std::string& types,
                    const std::vector<std::string>& values)
{
    std::vector<std::string> args = {"127.0.0.1", std::to_string(port), address, types};
    args.insert(args.end(), values.begin(), values.end());
    const quorbel::test::ToolResult result = quorbel::test::RunTool("oscsend", args);
    return result.status == 0 ? std::string() : result.output;
}

}

TEST(GUIOSCLogView, LinesOfEveryArgumentType)
{
    const Poco::Net::SocketAddress from("127.0.0.1", 9000);
    // The prefix shared by every case: the direction padded to eleven columns, the sender and the
    // address.
    const std::string R = "RECEIVE    | ENDPOINT(127.0.0.1:9000) ADDRESS(/a)";
    const std::string longText(300, 's');
    const std::string longBlob(100, '\x5A');
    std::string first64;
    for (int i = 0; i < 64; ++i)
        first64 += "5A";
    // Expected as BLOB(01020A), which is two upper-case hex digits per byte with no separator.
    const char blob[] = {1, 2, 10};
    struct Case
    {
        std::function<void(osc::OutboundPacketStream&)> write;
        std::string line;
    };
    // Symbols and RGBA colours add nothing to the line, and array brackets vanish while their
    // elements stay. MIDI bytes print low byte first, so 0x7F3C9000 reads "00 90 3C 7F". A ")
    // SEND" inside a string is printed unchanged. Strings and blobs are cut after 256 characters
    // or 64 bytes and end with a UTF-8 ellipsis, and a cut blob also gives its full size.
    const Case cases[] = {
        {[](auto&) {}, R},
        {[](auto& s) { s << osc::Symbol("sym"); }, R},
        {[](auto& s) { s << true << false << osc::OscNil << osc::Infinitum; },
         R + " BOOL(TRUE) BOOL(FALSE) NIL INFINITUM"},
        {[&](auto& s) { s << osc::Blob(blob, 3); }, R + " BLOB(01020A)"},
        {[](auto& s) { s << osc::MidiMessage(0x7F3C9000u); }, R + " MIDI(00 90 3C 7F)"},
        {[](auto& s) { s << osc::MidiMessage(0x00903C7Fu); }, R + " MIDI(7F 3C 90 00)"},
        {[](auto& s) { s << 1.0f << 0.5f << 0.25f; }, R + " FLOAT(1) FLOAT(0.5) FLOAT(0.25)"},
        {[](auto& s) { s << osc::int32(-5) << osc::int64(-9000000000LL); }, R + " INT32(-5) INT64(-9000000000)"},
        {[](auto& s) { s << osc::TimeTag(18446744073709551615ULL); }, R + " TIMETAG(18446744073709551615)"},
        {[](auto& s) { s << 2.5 << 'x'; }, R + " DOUBLE(2.5) CHAR(x)"},
        {[](auto& s) { s << "a) SEND" << osc::RgbaColor(1) << "b"; }, R + " STRING(a) SEND) STRING(b)"},
        {[](auto& s) { s << osc::BeginArray << osc::int32(1) << osc::EndArray; }, R + " INT32(1)"},
        {[&](auto& s) { s << longText.c_str(); }, R + " STRING(" + std::string(256, 's') + "\xE2\x80\xA6)"},
        {[&](auto& s) { s << osc::Blob(longBlob.data(), 100); }, R + " BLOB(" + first64 + "\xE2\x80\xA6(100 bytes))"},
    };
    for (const Case& c : cases)
    {
        // Tags any failure with the expected line so that the failing case can be identified.
        SCOPED_TRACE(c.line);
        const Packet packet(c.write);
        // A second argument of true marks the message as received and gives RECEIVE; false gives
        // SEND, as the last check shows.
        EXPECT_EQ(c.line, z::GUIOSCLogView::FormatMessage(*packet.Received(from), true));
    }

    // A sender given as an IPv4-mapped IPv6 address is printed as plain IPv4.
    const Packet mapped([](auto&) {});
    EXPECT_EQ("RECEIVE    | ENDPOINT(10.1.2.3:9) ADDRESS(/a)",
              z::GUIOSCLogView::FormatMessage(*mapped.Received(Poco::Net::SocketAddress("[::ffff:10.1.2.3]:9")), true));

    // The address is "/" plus 299 characters, 300 in all. It is cut to its first 256 characters
    // and followed by the ellipsis, and an IPv6 endpoint keeps its brackets.
    const Packet longAddress([](auto&) {}, ("/" + std::string(299, 'x')).c_str());
    EXPECT_EQ("SEND       | ENDPOINT([::1]:7) ADDRESS(/" + std::string(255, 'x') + "\xE2\x80\xA6)",
              z::GUIOSCLogView::FormatMessage(*longAddress.Received(Poco::Net::SocketAddress("[::1]:7")), false));
}

TEST(GUIOSCLogView, DirectionBitsAndTheEnabledStateGateLines)
{
    // Built with false, as in the socket-watching test, so the view opens no socket of its own.
    Poco::AutoPtr<z::GUIOSCLogView> view(new z::GUIOSCLogView(false));
    const Packet packet([](auto& s) { s << 0.5f; }, "/fader1");
    const Poco::Net::SocketAddress peer("127.0.0.1", 9000);
    view->LogMessage(*packet.Received(peer), true);
    // LogPacket takes the outbound packet and its peer; false marks it as sent.
    view->LogPacket(peer, packet.packet, false);
    // A view that is not yet enabled writes nothing, whatever the direction.
    EXPECT_TRUE(OSCLines(*view).empty());

    struct Recorder
    {
        // Records each enabled value the event carries; the return value plays no part in this
        // test.
        bool On(const void*, const bool& value)
        {
            seen.push_back(value);
            return false;
        }
        std::vector<bool> seen;
    } recorder;
    view->enabledEvent.AddHandler(z::EventHandler<Recorder, bool>(&recorder, &Recorder::On));
    view->SetEnabled(true);
    // The second call with the same value does not fire the event again: the recorder ends up
    // holding one true.
    view->SetEnabled(true);
    view->LogMessage(*packet.Received(peer), true);
    view->LogPacket(peer, packet.packet, false);
    // Clearing bit 3 stops sent lines: the LogPacket and LogMessage(..., false) calls that follow
    // write nothing, while the received message from OnReceiveMessage is still written.
    view->SetEventFilter(3, false);
    view->LogPacket(peer, packet.packet, false);
    view->LogMessage(*packet.Received(peer), false);
    view->OnReceiveMessage(nullptr, Poco::SharedPtr<z::OSCReceivedMessage>(packet.Received(peer).release()));
    // Clearing bit 2 stops received lines, so this OnReceiveMessage writes nothing and the log
    // keeps its three lines.
    view->SetEventFilter(2, false);
    view->OnReceiveMessage(nullptr, Poco::SharedPtr<z::OSCReceivedMessage>(packet.Received(peer).release()));
    view->SetEventFilter(7, false); // no such bit
    EXPECT_EQ((std::vector<std::string>{
                  "RECEIVE    | ENDPOINT(127.0.0.1:9000) ADDRESS(/fader1) FLOAT(0.5)",
                  "SEND       | ENDPOINT(127.0.0.1:9000) ADDRESS(/fader1) FLOAT(0.5)",
                  "RECEIVE    | ENDPOINT(127.0.0.1:9000) ADDRESS(/fader1) FLOAT(0.5)",
              }),
              OSCLines(*view));
    EXPECT_EQ((std::vector<bool>{true}), recorder.seen);
    // The log is the only child, coloured by the monitor's own highlighter.
    ASSERT_EQ(1u, view->children.size());
    EXPECT_EQ(view->GetLogView(), view->children[0]);
    EXPECT_FALSE(view->GetLogView()->editable);
    ASSERT_NE(nullptr, view->GetHighlighter());
    EXPECT_EQ(view->GetHighlighter(), view->GetLogView()->highlighter);
    view->enabledEvent.RemoveHandler(z::EventHandler<Recorder, bool>(&recorder, &Recorder::On));
    view->SetEventFilter(2, true);
    // With the receive bit set again, a null message passed to OnReceiveMessage raises Poco's
    // NullPointerException.
    EXPECT_THROW(view->OnReceiveMessage(nullptr, Poco::SharedPtr<z::OSCReceivedMessage>()), Poco::NullPointerException);
}

TEST(GUIOSCLogView, WatchedSocketsLogWhatArrives)
{
    NetTestApp();
    const int port = quorbel::test::FreeUDPPort();
    // Bound to the IPv6 wildcard, which the next check expects to see as "[::]:" followed by the
    // port.
    z::OSCUDPSocket socket(port, 1);
    ASSERT_TRUE(socket.IsOpen());
    const std::string address = socket.GetLocalAddress().toString();
    EXPECT_EQ("[::]:" + std::to_string(port), address);

    Poco::AutoPtr<z::GUIOSCLogView> view(new z::GUIOSCLogView(false));
    view->AddSocket(&socket);
    EXPECT_TRUE(OSCLines(*view).empty()) << "a disabled monitor only remembers the socket";
    // A mask of 0 would block both directions, yet the RECEIVE line below is still written.
    view->SetEventFilter(0, false); // socket lines are written whatever the mask holds
    view->SetEnabled(true);
    EXPECT_EQ(Oscsend(port, "/f", "f", {"0.25"}), "");
    ASSERT_TRUE(WaitForLine(*view, [](const std::string& line) { return StartsWith(line, "RECEIVE"); }));
    view->AddSocket(&socket);
    view->SetEnabled(false);

    std::vector<std::string> lines = OSCLines(*view);
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ("CONNECT    | ENDPOINT(" + address + ")", lines[0]);
    // The sender's port is oscsend's own.
    EXPECT_TRUE(StartsWith(lines[1], "RECEIVE    | ENDPOINT(127.0.0.1:")) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find(") ADDRESS(/f) FLOAT(0.25)")) << lines[1];
    // " FLOAT(0.25)" is 12 characters long, so this check holds only if the float is the last
    // thing on the line.
    EXPECT_EQ(lines[1].size(), lines[1].find(" FLOAT(0.25)") + 12);
    // Adding to an enabled monitor: every socket leaves, then all come back with the new one.
    EXPECT_EQ("DISCONNECT | ENDPOINT(" + address + ")", lines[2]);
    EXPECT_EQ("CONNECT    | ENDPOINT(" + address + ")", lines[3]);
    EXPECT_EQ("CONNECT    | ENDPOINT(" + address + ")", lines[4]);
    EXPECT_EQ("DISCONNECT | ENDPOINT(" + address + ")", lines[5]);
    EXPECT_EQ("DISCONNECT | ENDPOINT(" + address + ")", lines[6]);

    // Disabled: the socket's handler is gone and nothing more is written.
    EXPECT_EQ(0u, socket.receiveEvent.GetHandlerCount());
    EXPECT_EQ(Oscsend(port, "/g", "i", {"1"}), "");
    // A predicate that is never true simply pumps for 200 ms, which gives the datagram time to
    // arrive if it were still being handled.
    quorbel::test::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(7u, OSCLines(*view).size());

    view->RemoveSocket(&socket);
    // After both removals no socket is left in the list, so enabling writes no CONNECT.
    view->RemoveAllSockets();
    view->SetEnabled(true);
    EXPECT_EQ(7u, OSCLines(*view).size()) << "no socket left to connect";
}

TEST(GUIOSCLogView, ListenModeOwnsASocketOnItsPort)
{
    NetTestApp();
    const int port = quorbel::test::FreeUDPPort();
    Poco::AutoPtr<z::GUIOSCLogView> view(new z::GUIOSCLogView(true));
    // Setting a port while disabled only stores it; no socket exists until the view is enabled.
    view->SetPort(port);
    EXPECT_EQ(nullptr, view->GetOwnSocket()) << "only while enabled";
    view->SetEnabled(true);
    ASSERT_NE(nullptr, view->GetOwnSocket());
    const std::string own = "[::]:" + std::to_string(port);
    EXPECT_EQ(Oscsend(port, "/f", "f", {"0.25"}), "");
    ASSERT_TRUE(WaitForLine(*view, [](const std::string& line) { return StartsWith(line, "RECEIVE"); }));

    const int next = quorbel::test::FreeUDPPort();
    // While enabled, a new port closes the old socket and opens one on the new port; port 0 closes
    // it and leaves no socket of its own.
    view->SetPort(next);
    view->SetPort(0);
    EXPECT_EQ(nullptr, view->GetOwnSocket());
    std::vector<std::string> lines = OSCLines(*view);
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("CONNECT    | ENDPOINT(" + own + ")", lines[0]);
    EXPECT_TRUE(StartsWith(lines[1], "RECEIVE    | ENDPOINT(127.0.0.1:")) << lines[1];
    EXPECT_EQ("DISCONNECT | ENDPOINT(" + own + ")", lines[2]);
    EXPECT_EQ("CONNECT    | ENDPOINT([::]:" + std::to_string(next) + ")", lines[3]);
    EXPECT_EQ("DISCONNECT | ENDPOINT([::]:" + std::to_string(next) + ")", lines[4]);
}

TEST(GUIOSCLogView, ListenPortThatCannotBeBoundIsAnError)
{
    NetTestApp();
    // Held without port reuse, so no other socket can bind it.
    Poco::Net::DatagramSocket holder(Poco::Net::SocketAddress("0.0.0.0", 0), false);
    const int port = holder.address().port();
    // Captures log messages sent to the "z" logger, so the single error text can be checked.
    quorbel::test::NetLogCapture capture("z");
    Poco::AutoPtr<z::GUIOSCLogView> view(new z::GUIOSCLogView(true));
    view->SetPort(port);
    view->SetEnabled(true);
    ASSERT_NE(nullptr, view->GetOwnSocket());
    // The socket object still exists but is not open, so the view writes no CONNECT and, when
    // disabled, no DISCONNECT.
    EXPECT_FALSE(view->GetOwnSocket()->IsOpen());
    EXPECT_TRUE(OSCLines(*view).empty()) << "no CONNECT line for a socket that is not open";
    EXPECT_EQ((std::vector<std::string>{"OSC monitor: cannot listen on UDP port " + std::to_string(port)}),
              capture.Texts(Poco::Message::PRIO_ERROR));
    view->SetEnabled(false);
    EXPECT_TRUE(OSCLines(*view).empty()) << "nor a DISCONNECT line";
}

// Advertising the own socket, seen by avahi-browse in a private D-Bus and avahi namespace.
TEST(GUIOSCLogView, ListenSocketIsAdvertised)
{
    NetTestApp();
    // The names of the avahi client libraries to load, tried in the order given.
    z::SetAvahiLibraryNames({"libavahi-client.so", "libavahi-client.so.3"});
    quorbel::test::PrivateAvahi daemon;
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    const int port = quorbel::test::FreeUDPPort();
    Poco::AutoPtr<z::GUIOSCLogView> view(new z::GUIOSCLogView(true));
    view->SetPort(port);
    view->SetAdvertise(true);
    view->SetEnabled(true);

    const auto browse = [] {
        // With --parsable each record is one line of semicolon-separated fields, and --resolve
        // adds the port as a field of its own, which is why ";port;" identifies this service.
        return quorbel::test::RunTool("avahi-browse", {"--parsable", "--terminate", "--resolve", "_osc._udp"});
    };
    const std::string portField = ";" + std::to_string(port) + ";";
    std::string seen;
    const bool found = quorbel::test::PumpUntil([&] {
        seen = browse().output;
        return seen.find(portField) != std::string::npos;
    });
    EXPECT_TRUE(found) << seen << daemon.ReadLog();

    view->SetEnabled(false);
    // Once the view is disabled, the advertisement must disappear from browse output within
    // PumpUntil's wait.
    const bool gone = quorbel::test::PumpUntil([&] {
        seen = browse().output;
        return seen.find(portField) == std::string::npos;
    });
    EXPECT_TRUE(gone) << seen;
}
