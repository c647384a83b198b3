/*
 * Exercises the BVConnections singleton end to end over real sockets, the loopback MIDI back end
 * and fake joysticks, covering OSC over UDP and TCP, MIDI, a bridge that carries MIDI as OSC, game
 * pads and its settings files. A test applies connection lists, restarts the manager, then moves a
 * document's controls or drives outside tools such as oscsend, oscdump and a Python peer. It pumps
 * the event queue until the expected value or output line shows up. Warnings are checked both in a
 * recording log view and in the bv.Connections logger. The singleton outlives each test, so the
 * fixture's TearDown puts back its log view, reconnect interval, bridge ports and MIDI list.
 */
#include "BVConnections.h"

#include "RoutingTestSupport.h"

#include "LogCapture.h"
#include "z_File.h"
#include "z_GamePadEventAdapter.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"
#include "z_OSCTCPClientSocket.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/NumberFormatter.h>
#include <gtest/gtest.h>
#include <osc/OscOutboundPacketStream.h>

#include <algorithm>
#include <cstring>

namespace
{

using namespace quorbel::test;

// Decimal text of a port, used for command-line arguments and for the address text in expected log
// lines.
std::string Port(int port)
{
    return Poco::NumberFormatter::format(port);
}

// Collects what the manager shows in the application's log view.
class RecordingLogView : public BVConnections::LogView
{
public:
    // Direction, port name and the packed message in hex: the form the MIDI test matches, such as
    // its SEND line for "Quorbel Out".
    void LogMIDIMessage(const std::string& port, const z::MIDIMessage& message, bool received) override
    {
        lines.push_back((received ? "RECEIVE " : "SEND ") + port + " " + Poco::NumberFormatter::formatHex(message.GetPacked()));
    }

    void AppendMIDILine(const std::string& line) override
    {
        lines.push_back(line);
    }

    void LogGamePad(const std::string& line) override
    {
        lines.push_back(line);
    }

    // Only direction and peer address are kept, so a test can count how many packets went to one
    // destination.
    void LogOSCPacket(const Poco::Net::SocketAddress& peer, const z::OSCOutboundPacket&, bool received) override
    {
        osc.push_back((received ? "RECEIVE " : "SEND ") + peer.toString());
    }

    // Warnings land in the same list as packets, so their order relative to the sends is kept.
    bool AppendOSCLine(const std::string& line) override
    {
        osc.push_back(line);
        return true;
    }

    // MIDI and game-pad lines; OSC lines go to osc.
    std::vector<std::string> lines;
    std::vector<std::string> osc;
};

// OSC connection 2 alone, as given, with no advertisement; restarts the manager.
void UseOnlyOSCConnection2(BVOSCConnection connection)
{
    // Index 1 is the connection the manager's messages call connection 2. Stopping before applying
    // and starting after has the manager open sockets for this list alone.
    std::vector<BVOSCConnection> list(5);
    connection.enabled = true;
    connection.zeroconfPreset = BVZeroconfPreset::DISABLED;
    list[1] = connection;
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    connections.ApplyOSCConnections(list);
    connections.Start();
}

// Sends the level on every OSC connection, as a fader's description does.
void SendLevel(float value)
{
    // 64 bytes hold this one message: the 14-character address padded to 16 bytes, the 4-byte type
    // tag and the float take 24.
    z::OSCOutboundPacket packet(64);
    packet.stream << osc::BeginMessage("/mixer/1/level") << value << osc::EndMessage;
    BVConnections::GetInstance().SendOSC(packet, BVConnectionBits<5>::GetDefault());
}

// The warnings of the manager itself, leaving out its start and stop lines.
std::vector<std::string> ManagerWarnings(const LogCapture& log)
{
    // Only warnings are kept, so the start and stop lines that every restart logs are not counted.
    std::vector<std::string> warnings;
    for (const Poco::Message& message : log.Messages())
        if (message.getPriority() == Poco::Message::PRIO_WARNING)
            warnings.push_back(message.getText());
    return warnings;
}

class BVConnectionsTest : public ::testing::Test
{
protected:
    // The view pointer is cleared before Stop, because the recording views are locals of the test
    // body and are already gone. The rest undoes what the TCP and bridge tests change and drops
    // the MIDI connections the MIDI and bridge tests apply.
    void TearDown() override
    {
        BVConnections& connections = BVConnections::GetInstance();
        connections.SetLogView(nullptr);
        connections.Stop();
        connections.SetReconnectInterval(5000000);
        connections.SetBridgePorts(12102, 12101, "255.255.255.255");
        connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
    }

    // A fresh play document for each test, holding the fader the tests drive.
    PlayDocument document;
};

TEST_F(BVConnectionsTest, OSCPeersMoveAFaderAndSeeItsMessages)
{
    const int in = FreeUDPPort();
    const int out = FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", Port(out)});
    UseUDP(in, out);
    auto description = AddOSC(*document.fader, "/1/fader1");
    document.Register();

    // oscdump may still be starting: change the value until it reports one.
    float value = 0.0f;
    // Each try moves the fader by another 0.125, so every try is a new value to send; each waits
    // up to 100 for oscdump, up to 8000 in all.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        value += 0.125f;
        document.fader->SetValue("x", value, BVValueSource::TOUCH);
        return dump.WaitForLine("/1/fader1 f", 100);
    }, 8000));

    ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", Port(in), "/1/fader1", "f", "0.0625"});
    EXPECT_EQ(send.WaitForExit(), 0);
    // Exact comparison holds because 0.0625 is a power of two and travels as a 32-bit float
    // unchanged.
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 0.0625f; }));

    // With feedback the received description goes back out; with the OSC row of the matrix
    // cleared, nothing does.
    description->feedback = true;
    ChildProcess again("/usr/bin/oscsend", {"127.0.0.1", Port(in), "/1/fader1", "f", "0.75"});
    EXPECT_EQ(again.WaitForExit(), 0);
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return dump.WaitForLine("/1/fader1 f 0.750000", 10); }));
    // The start-up loop above may have sent 0.375 itself while oscdump was starting.
    const std::size_t before = dump.Lines().size();
    // With the OSC row at 0, the 0.375 from oscsend still reaches the fader. The later 0.5 by
    // touch appearing in oscdump marks the point up to which every printed line must lack 0.375.
    BVRoutingMatrix matrix;
    matrix.SetRow(BVValueSource::OSC, 0);
    document.Router().SetRoutingMatrix(matrix);
    ChildProcess third("/usr/bin/oscsend", {"127.0.0.1", Port(in), "/1/fader1", "f", "0.375"});
    EXPECT_EQ(third.WaitForExit(), 0);
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 0.375f; }));
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return dump.WaitForLine("/1/fader1 f 0.500000", 10); }));
    const std::vector<std::string> lines = dump.Lines();
    for (std::size_t i = before; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("0.375"), std::string::npos) << lines[i];
}

// Connections 2 and 4 share one receive port, so Start adds a single UDP socket for both.
// Connection 3 copies connection 2 but is disabled.
TEST_F(BVConnectionsTest, SharedSocketsMasksAndLifecycle)
{
    const int shared = FreeUDPPort();
    OSCReceiver first;
    OSCReceiver second;
    std::vector<BVOSCConnection> list(5);
    for (int i : {1, 3})
    {
        list[i].enabled = true;
        list[i].host = "127.0.0.1";
        list[i].portIn = shared;
        list[i].portOut = (i == 1 ? first : second).Port();
        list[i].zeroconfPreset = BVZeroconfPreset::DISABLED;
    }
    list[2] = list[1];
    list[2].enabled = false;
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    connections.ApplyOSCConnections(list);
    {
        LogCapture log("bv.Connections", Poco::Message::PRIO_DEBUG);
        connections.Start();
        // A second Start on a running manager adds no log lines.
        connections.Start();
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Start...", "Adding UDP Socket listening on '" + Port(shared) + "'",
                                                         "Start... DONE!"}));
    }
    // Both entries hold the very same socket object.
    EXPECT_EQ(connections.GetOSCConnections()[1].socket, connections.GetOSCConnections()[3].socket);

    // A message on the shared socket carries the flags of connections 2 and 4.
    auto description = AddOSC(*document.fader, "/shared");
    // Masks are written connection 5 first, so "01000" is connection 4 alone; the fader still
    // moves because a packet on the shared socket counts for both connections.
    description->connections = BVConnectionBits<5>::FromString("01000");
    description->send = false;
    document.Register();
    // Port 0 lets the system pick the sender's port.
    Poco::Net::DatagramSocket peer(Poco::Net::SocketAddress("127.0.0.1", 0));
    z::OSCOutboundPacket packet(64);
    packet.stream << osc::BeginMessage("/shared") << 0.5f << osc::EndMessage;
    peer.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()),
                Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(shared)));
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 0.5f; }));

    // Each selected connection sends to its own destination; a disabled one and an empty packet
    // send nothing.
    connections.SendOSC(packet, BVConnectionBits<5>::FromString("00110"));
    // "00110" selects connections 2 and 3; only the enabled connection 2 sends, to the first
    // receiver.
    EXPECT_EQ(first.Next(), "/shared f0.500");
    z::OSCOutboundPacket empty(64);
    connections.SendOSC(empty, BVConnectionBits<5>::GetDefault());
    connections.SendOSC(packet, BVConnectionBits<5>::FromString("01000"));
    EXPECT_EQ(second.Next(), "/shared f0.500");
    // Waits 200 for anything more at the first receiver: neither the empty packet nor the
    // connection 4 send may arrive there.
    EXPECT_EQ(first.Next(200), "");

    connections.Stop();
    // Stop releases the sockets, leaving the entry's pointer null.
    EXPECT_EQ(connections.GetOSCConnections()[1].socket, nullptr);
}

// A connection that cannot deliver sends nothing, is never logged as sending, and says why once
// however many messages it is given.
TEST_F(BVConnectionsTest, ConnectionsThatCannotDeliverSayWhyOnceAndLogNoSend)
{
    // Binding port 0 and closing again yields a port with no listener, so the TCP client case
    // cannot connect.
    Poco::Net::ServerSocket closed(Poco::Net::SocketAddress("127.0.0.1", 0));
    const int absentPeer = closed.address().port();
    closed.close();
    // A free port for the TCP server case, which listens but never gets a client.
    const int listen = FreeTCPPort();
    const struct
    {
        const char* name;
        BVOSCConnectionType::Type type;
        const char* host;
        int portIn;
        int portOut;
        std::string reason;
    } cases[] = {
        {"the defaults", BVOSCConnectionType::UDP, "", -1, -1, "has no destination (no host, no send port)"},
        {"a receive port only", BVOSCConnectionType::UDP, "", FreeUDPPort(), -1,
         "has no destination (no host, no send port)"},
        {"no host", BVOSCConnectionType::UDP, "", -1, 9000, "has no destination (no host)"},
        {"no send port", BVOSCConnectionType::UDP, "127.0.0.1", -1, -1, "has no destination (no send port)"},
        {"send port 0", BVOSCConnectionType::UDP, "127.0.0.1", -1, 0, "has no destination (no send port)"},
        {"TCP client without host", BVOSCConnectionType::TCP_CLIENT, "", -1, 9000, "has no destination (no host)"},
        {"TCP client without its peer", BVOSCConnectionType::TCP_CLIENT, "127.0.0.1", -1, absentPeer,
         "is not connected to '127.0.0.1:" + Port(absentPeer) + "'"},
        {"TCP server without port", BVOSCConnectionType::TCP_SERVER, "", -1, -1, "has no receive port to listen on"},
        {"TCP server without client", BVOSCConnectionType::TCP_SERVER, "", listen, -1, "has no client connected"},
    };
    BVConnections& connections = BVConnections::GetInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BVOSCConnection connection;
        connection.type = c.type;
        connection.host = c.host;
        connection.portIn = c.portIn;
        connection.portOut = c.portOut;
        UseOnlyOSCConnection2(connection);
        RecordingLogView view;
        connections.SetLogView(&view);
        LogCapture log("bv.Connections", Poco::Message::PRIO_DEBUG);
        // Fifty sends, yet the checks below allow one warning in the view and one in the logger.
        for (int i = 0; i < 50; ++i)
            SendLevel(float(i) / 50.0f);
        // The view line carries the "WARNING    | " prefix and the logger text an "OSC " prefix
        // around the same sentence.
        const std::string text = "Connection 2 " + c.reason + ": its messages are not sent";
        EXPECT_EQ(view.osc, std::vector<std::string>{"WARNING    | " + text});
        EXPECT_EQ(ManagerWarnings(log), std::vector<std::string>{"OSC " + text});
        // Cleared before the local view goes out of scope at the end of the loop body.
        connections.SetLogView(nullptr);
    }
}

// Told again where it may have been missed (a new log view, new settings); a destination ends
// the warnings and the messages reach the peer, logged as sent.
TEST_F(BVConnectionsTest, ADestinationEndsTheWarningsAndTheMessagesGoOut)
{
    BVConnections& connections = BVConnections::GetInstance();
    UseOnlyOSCConnection2(BVOSCConnection());
    LogCapture log("bv.Connections", Poco::Message::PRIO_DEBUG);
    RecordingLogView first;
    connections.SetLogView(&first);
    SendLevel(0.25f);
    SendLevel(0.5f);
    RecordingLogView second;
    connections.SetLogView(&second);
    SendLevel(0.75f);
    SendLevel(1.0f);
    const std::string warning = "Connection 2 has no destination (no host, no send port): its messages are not sent";
    EXPECT_EQ(first.osc, std::vector<std::string>{"WARNING    | " + warning});
    EXPECT_EQ(second.osc, std::vector<std::string>{"WARNING    | " + warning});
    // Four sends across two views give one warning in each view but only one in the logger.
    EXPECT_EQ(ManagerWarnings(log).size(), 1u);

    BVOSCConnection noPort;
    noPort.host = "127.0.0.1";
    // A host but no send port is a new setting with a different reason, so a second warning
    // reaches both the logger and the second view.
    UseOnlyOSCConnection2(noPort);
    SendLevel(0.5f);
    SendLevel(0.5f);
    EXPECT_EQ(ManagerWarnings(log).size(), 2u);
    EXPECT_EQ(second.osc.size(), 2u);

    const int out = FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", Port(out)});
    BVOSCConnection configured = noPort;
    configured.portOut = out;
    UseOnlyOSCConnection2(configured);
    // Cleared so that only lines logged after the destination was set are counted; each of them
    // must be a SEND to oscdump's port.
    second.osc.clear();
    // oscdump may still be starting: send until it reports a message.
    ASSERT_TRUE(PumpUntil(
        Queue(),
        [&] {
            SendLevel(0.5f);
            return dump.WaitForLine("/mixer/1/level f 0.5", 100);
        },
        8000));
    ASSERT_FALSE(second.osc.empty());
    EXPECT_EQ(std::count(second.osc.begin(), second.osc.end(), "SEND 127.0.0.1:" + Port(out)),
              static_cast<std::ptrdiff_t>(second.osc.size()));
    // No new warning once the connection has a destination.
    EXPECT_EQ(ManagerWarnings(log).size(), 2u);
}

TEST_F(BVConnectionsTest, MIDIPortsThroughTheLoopbackBackEnd)
{
    std::vector<BVMIDIConnection> midi(5);
    // The manager sends through "Quorbel Out" and receives through "Quorbel In"; the test writes
    // to the loopback output "Quorbel In" to reach it and listens on the input "Quorbel Out" for
    // what it sends.
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections& connections = BVConnections::GetInstance();
    connections.ApplyMIDIConnections(midi);
    AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    document.Register();
    z::MIDI* layer = z::MIDI::GetInstance();
    ASSERT_NE(layer->GetOutput("Quorbel In"), nullptr);

    std::vector<z::MIDIMessage> sent;
    struct Collector
    {
        bool On(const void*, const Poco::SharedPtr<z::MIDIMessage>& message)
        {
            into->push_back(*message);
            return false;
        }
        std::vector<z::MIDIMessage>* into;
    } collector{&sent};
    z::EventHandler<Collector, Poco::SharedPtr<z::MIDIMessage>> handler(&collector, &Collector::On);
    layer->GetInput("Quorbel Out")->messageEvent.AddHandler(handler);

    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 127));
    // 127, the highest seven-bit value, sets the fader to 1.0.
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 1.0f; }));
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return !sent.empty(); }));
    // 0.5 times 127 is 63.5, which goes out as 64.
    EXPECT_EQ(sent[0], z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 64));

    // Invalid messages are refused, with the reason in the log view.
    RecordingLogView view;
    connections.SetLogView(&view);
    // A data value of 128 does not fit in seven bits and is refused, as the first warning says.
    connections.SendMIDI(z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 128), BVConnectionBits<5>::GetDefault());
    // Channel 16 is refused as an invalid channel, while channel 0 passes.
    connections.SendMIDI(z::MIDIMessage(16, z::MIDIMessageType::CONTROLCHANGE, 1, 1), BVConnectionBits<5>::GetDefault());
    // A pitch bend of 16383 passes and is the one message logged as sent on "Quorbel Out".
    connections.SendMIDI(z::MIDIMessage(0, z::MIDIMessageType::PITCHBEND, 16383, 0), BVConnectionBits<5>::GetDefault());
    EXPECT_EQ(view.lines, (std::vector<std::string>{"WARNING    | Discarding message: Invalid MIDI data value",
                                                    "SEND DISCARDED 803C90",
                                                    "WARNING    | Discarding message: Invalid MIDI channel value",
                                                    "SEND DISCARDED 101B0",
                                                    "SEND Quorbel Out 7F7FE0"}));
    // The handler points at a local collector, so it is removed before the test ends.
    layer->GetInput("Quorbel Out")->messageEvent.RemoveHandler(handler);
}

TEST_F(BVConnectionsTest, BridgeCarriesMIDIAsOSCFromItsHostOnly)
{
    const int receivePort = FreeUDPPort();
    const int servicePort = FreeUDPPort();
    // The peer gets the service port, the receive port, the host and the MIDI message it answers
    // with; it prints "ready" once it listens.
    ChildProcess peer("/usr/bin/python3", {std::string(QUORBEL_TEST_DATA_DIR) + "/routing/bridge_peer.py",
                                           Port(servicePort), Port(receivePort), "127.0.0.1", "midi=00403C90"});
    ASSERT_TRUE(peer.WaitForLine("ready"));
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    // Replaces the bridge ports and the broadcast address that TearDown puts back.
    connections.SetBridgePorts(receivePort, servicePort, "127.0.0.1");
    std::vector<BVBridgeConnection> bridges(5);
    bridges[0].enabled = true;
    bridges[0].host = "127.0.0.1";
    std::vector<BVMIDIConnection> midi(5);
    midi[0] = {true, "<Bridge 1>", "<Bridge 1>"};
    connections.ApplyBridgeConnections(bridges);
    connections.ApplyMIDIConnections(midi);
    connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
    AddMIDI(*document.fader, z::MIDIMessageType::NOTE_ON, 60);
    document.Register();

    // "/ping" at start; the peer answers with a note on, velocity 64.
    connections.Start();
    EXPECT_TRUE(peer.WaitForLine("/ping"));
    // The peer's reply sets the fader to 64/127.
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return document.fader->GetValueFloat("x") == 64.0f / 127.0f; }));

    // The same message from another address of this machine is not the bridge's.
    Poco::Net::DatagramSocket stranger(Poco::Net::SocketAddress("127.0.0.2", 0));
    z::OSCOutboundPacket packet(64);
    packet.stream << osc::BeginMessage("/midi") << osc::MidiMessage(0x007F3C90) << osc::EndMessage;
    stranger.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()),
                    Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(receivePort)));
    PumpFor(Queue(), 200);
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 64.0f / 127.0f);

    document.fader->SetValue("x", 100.0f / 127.0f, BVValueSource::TOUCH);
    EXPECT_TRUE(peer.WaitForLine("/midi m 00643C90"));
    z::MIDIMessage sysex = z::MIDIMessage::FromHexString("F07E7F0601F7");
    // Mask "00001" selects connection 1, the bridge's MIDI connection.
    connections.SendMIDI(sysex, BVConnectionBits<5>::FromString("00001"));
    EXPECT_TRUE(peer.WaitForLine("/sysex s F07E7F0601F7"));
    connections.Stop();
    // After Stop, the peer reports /pong and exits with status 0.
    EXPECT_TRUE(peer.WaitForLine("/pong"));
    EXPECT_EQ(peer.WaitForExit(), 0);
}

TEST_F(BVConnectionsTest, TCPClientReconnectsAfterThePeerComesBack)
{
    const int port = FreeTCPPort();
    const Poco::Net::SocketAddress address("127.0.0.1", static_cast<Poco::UInt16>(port));
    // A backlog of 4; the server exists before Start, so the client can connect at once.
    auto server = std::make_unique<Poco::Net::ServerSocket>(address, 4);
    std::vector<BVOSCConnection> list(5);
    list[0].enabled = true;
    list[0].type = BVOSCConnectionType::TCP_CLIENT;
    list[0].host = "127.0.0.1";
    list[0].portOut = port;
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    connections.ApplyOSCConnections(list);
    connections.Start();
    // The cast relies on a TCP_CLIENT entry holding a TCP client socket.
    auto* client = static_cast<z::OSCTCPClientSocket*>(connections.GetOSCConnections()[0].socket);
    ASSERT_NE(client, nullptr);
    // Accepting with a two-second limit ends the test rather than blocking it if the client never
    // connects.
    server->setReceiveTimeout(Poco::Timespan(2, 0));
    Poco::Net::StreamSocket accepted = server->acceptConnection();
    ASSERT_TRUE(client->GetSocket().IsConnected());

    // The peer goes away; no attempt is made before the interval has passed.
    accepted.close();
    server.reset();
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return !client->GetSocket().IsConnected(); }));
    LogCapture log("bv.Connections", Poco::Message::PRIO_DEBUG);
    // An interval far longer than the test, so twenty reconnect calls make no attempt, as the
    // absent log line shows.
    connections.SetReconnectInterval(3600LL * 1000000);
    for (int frame = 0; frame < 20; ++frame)
        connections.ReconnectTCPClients();
    EXPECT_FALSE(log.Contains("Trying to connect"));

    server = std::make_unique<Poco::Net::ServerSocket>(address, 4);
    // With an interval of 0, the very next call tries to connect.
    connections.SetReconnectInterval(0);
    connections.ReconnectTCPClients();
    EXPECT_TRUE(log.Contains("Trying to connect TCP Socket to '127.0.0.1:" + Port(port) + "'"));
    server->setReceiveTimeout(Poco::Timespan(2, 0));
    accepted = server->acceptConnection();
    ASSERT_TRUE(client->GetSocket().IsConnected());

    auto description = AddOSC(*document.fader, "/tcp");
    document.Register();
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    accepted.setReceiveTimeout(Poco::Timespan(2, 0));
    char frame[64] = {};
    int n = 0;
    // Reads until 20 bytes have arrived: 4 framing bytes, then the 16-byte message of "/tcp"
    // padded to 8 bytes, the ",f" tag padded to 4, and the float.
    while (n < 4 + 16)
        n += accepted.receiveBytes(frame + n, static_cast<int>(sizeof(frame)) - n);
    // The address starts right after the 4 framing bytes.
    EXPECT_EQ(std::string(frame + 4, 4), std::string("/tcp", 4));
}

TEST_F(BVConnectionsTest, SettingsFilesAreWrittenAndReadBack)
{
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    std::vector<BVOSCConnection> osc(5);
    osc[2].enabled = true;
    osc[2].host = "mixer.local";
    osc[2].portOut = 7001;
    std::vector<BVGamePadConnection> pads(4);
    pads[1] = {true, "Pad", "GUID-1"};
    connections.ApplyOSCConnections(osc);
    connections.ApplyGamePadConnections(pads);
    // Saves into the application's configuration folder, under default.osc.connections and
    // default.gamepad.connections among others.
    connections.SaveSettings();
    const std::string folder = RoutingApp().GetConfPath();
    const std::string text = ReadWholeFile(z::JoinPath(folder, "default.osc.connections"));
    EXPECT_NE(text.find("connection2.host: mixer.local\n"), std::string::npos);
    EXPECT_NE(ReadWholeFile(z::JoinPath(folder, "default.gamepad.connections")).find("connection1.ID: GUID-1\n"),
              std::string::npos);

    // Emptied first, so the values checked next can only come from the files.
    connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
    connections.ApplyGamePadConnections(std::vector<BVGamePadConnection>(4));
    connections.LoadSettings();
    EXPECT_EQ(connections.GetOSCConnections()[2].host, "mixer.local");
    EXPECT_EQ(connections.GetOSCConnections()[2].portOut, 7001);
    EXPECT_EQ(connections.GetGamePadConnections()[1].ID, "GUID-1");
}

TEST_F(BVConnectionsTest, GamepadInputMovesControlsThroughTheirDescriptions)
{
    BVConnections& connections = BVConnections::GetInstance();
    GamePadFakeJoysticks& fake = FakeJoysticks();
    // Each call polls the pads once, as one frame would.
    const auto frame = PollGamePads;
    ASSERT_NE(connections.GetGamePadAdapter(1), nullptr);
    // Connections 1 and 3 take the pad by its GUID; connection 2 wants another pad.
    std::vector<BVGamePadConnection> list(4);
    // Indices 0 to 2 are connections 1 to 3; index 1 wants a different GUID, and index 3 stays
    // disabled.
    for (int i : {0, 1, 2})
    {
        list[static_cast<std::size_t>(i)].enabled = true;
        list[static_cast<std::size_t>(i)].ID = i == 1 ? "another" : "guid-pad";
    }
    connections.ApplyGamePadConnections(list);

    auto listen = [](BVControl& control, z::GamePadInput::Type input, const char* mask) {
        Poco::AutoPtr<BVGamePadMessageDesc> description = new BVGamePadMessageDesc;
        description->input = input;
        description->targetType = BVMessagePartial::VALUE;
        description->targetVar = "x";
        description->conversion = BVProperty::FLOAT;
        description->scaleMin = -1.0f;
        description->scaleMax = 1.0f;
        // Four-bit masks are written connection 4 first: "0001" is connection 1, "0010" connection
        // 2 and "0100" connection 3.
        description->connections = BVConnectionBits<4>::FromString(mask);
        control.GetGamePadMessages().push_back(description);
    };
    auto onSecond = document.AddControl(BVControlType::FADER, "fader2");
    auto onThird = document.AddControl(BVControlType::FADER, "fader3");
    listen(*document.fader, z::GamePadInput::STICK_LEFT_X, "0001");
    listen(*onSecond, z::GamePadInput::STICK_LEFT_X, "0010");
    listen(*onThird, z::GamePadInput::STICK_LEFT_Y, "0100");
    document.Register();
    RecordingLogView view;
    connections.SetLogView(&view);

    // The pad sits in slot 2; the slot is not a connection index.
    fake.Clear();
    fake[2].present = true;
    fake[2].name = "Pad";
    fake[2].guid = "guid-pad";
    // The first frame finds the pad; the next reads its axes.
    frame();
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.5f;
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.5f;
    frame();
    // Axes scale from -1..1 to the fader: 0.5 gives (0.5 + 1) / 2 = 0.75, and -0.5 on the third
    // fader gives 0.25.
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.75f);
    EXPECT_FLOAT_EQ(onSecond->GetValueFloat("x"), 0.0f) << "connection 2 is not this pad";
    EXPECT_FLOAT_EQ(onThird->GetValueFloat("x"), 0.25f);
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(),
                        "INPUT      | ENDPOINT(Pad) TYPE(STICK_LEFT_X) VALUE(0.5)"),
              view.lines.end());

    // Another pad's input reaches no connection.
    fake[2].guid = "unknown";
    // The pad is removed and brought back over two frames, so it is seen again with the new GUID;
    // a matching left stick at -1 would have set the first fader to 0.
    fake[2].present = false;
    frame();
    fake[2].present = true;
    frame();
    fake[2].state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -1.0f;
    frame();
    EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), 0.75f);

    // Removes the fake pad and the game-pad connections, so later tests start without them.
    fake.Clear();
    frame();
    connections.ApplyGamePadConnections(std::vector<BVGamePadConnection>(4));
}

}
