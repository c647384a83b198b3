/*
 * Tests BVEditorClient end to end against a ZeroMQ ROUTER run by Python in a child process
 * (FakeServer). The client connects and sends heartbeats, and it mirrors the snapshot ('s'), value
 * ('v'), update ('u') and deletion ('d') messages into the host's current document. It reports
 * connection changes and errors through two events that run on the fixture's queue. A test drives
 * the server with Python lines through FakeServer::Do and waits with Pump, which dispatches the
 * queue and calls CheckTimeout until a condition holds. Mirror brings a client to its first
 * installed snapshot, and the later tests start from there.
 */
#include "BVEditorNetworkClient.h"

#include "BVPackControl.h"
#include "BVScript.h"
#include "BVScriptScope.h"
#include "DocumentTestSupport.h"
#include "LogCapture.h"

#include "z_EventQueue.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::test;

// Fixed ids let a test find the same controls again after a snapshot has replaced the document.
const std::string kFaderID = "f0000000-0000-0000-0000-000000000001";
const std::string kGroupID = "90000000-0000-0000-0000-000000000002";
const std::string kButtonID = "b0000000-0000-0000-0000-000000000003";

// A ROUTER on a free loopback port that does what the test writes to it: each line is Python,
// evaluated beside send(payload) and raw(frames) to the newest client, the clients seen (ids),
// the count of heartbeats heard (hb) and of those still to be lost (ignore); the answer is "ok"
// and the value. It stops itself after two minutes.
const char* const kFakeServer = R"PY(
import sys, zmq, msgpack, signal, time
signal.alarm(120)
ctx = zmq.Context()
r = ctx.socket(zmq.ROUTER)
r.setsockopt(zmq.LINGER, 0)
# A full queue to the client waits (up to 20 s) instead of dropping; a gone client still drops.
r.setsockopt(zmq.ROUTER_MANDATORY, 1)
port = r.bind_to_random_port('tcp://127.0.0.1')
print(port, flush=True)
ident = None
hb = 0
ids = set()
reading = True
ignore = 0
def deliver(frames):
    end = time.time() + 20
    while True:
        try:
            r.send_multipart(frames, zmq.NOBLOCK)
            return
        except zmq.Again:
            if time.time() > end:
                return
            time.sleep(0.001)
        except zmq.ZMQError:
            return
def send(payload, tag=b'bv', version=b'15'):
    deliver([ident, tag, version, payload])
def raw(frames):
    deliver([ident] + frames)
def stop_reading():
    global reading
    reading = False
    poller.unregister(r)
poller = zmq.Poller()
poller.register(sys.stdin, zmq.POLLIN)
poller.register(r, zmq.POLLIN)
while True:
    events = dict(poller.poll(50))
    if reading:
        while True:
            try:
                m = r.recv_multipart(zmq.NOBLOCK)
            except zmq.Again:
                break
            if len(m) == 3 and m[1] == b'bv' and m[2] == b'15':
                if ignore > 0:
                    ignore -= 1
                    continue
                # Sends go to the newest client: a dropped socket's late heartbeats must not
                # take them back to it.
                if m[0] not in ids:
                    ident = m[0]
                    ids.add(m[0])
                hb += 1
    if sys.stdin.fileno() in events or sys.stdin in events:
        line = sys.stdin.readline()
        if not line:
            break
        try:
            value = eval(line)
        except SyntaxError:
            exec(line)
            value = None
        print('ok', repr(value), flush=True)
)PY";

// Owns the Python process and both of its pipes. The constructor blocks until the script prints
// its bound port. The destructor closes the script's stdin, which ends its loop, kills the process
// if it still runs, and waits for it.
class FakeServer
{
public:
    FakeServer()
    {
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("/usr/bin/python3", {"-c", kFakeServer}, &input, &output, nullptr));
        in = std::make_unique<Poco::PipeOutputStream>(input);
        out = std::make_unique<Poco::PipeInputStream>(output);
        std::string line;
        std::getline(*out, line);
        // The first line the script prints is the port it bound.
        port = std::stoi(line);
    }

    ~FakeServer()
    {
        in->close();
        if (Poco::Process::isRunning(*handle))
            Poco::Process::kill(*handle);
        handle->wait();
    }

    // The value the line evaluated to, as Python writes it.
    std::string Do(const std::string& line)
    {
        *in << line << std::endl;
        // Every line sent gets exactly one answer line, "ok " followed by the repr of its value,
        // so one read per request keeps the two in step.
        std::string answer;
        std::getline(*out, answer);
        EXPECT_EQ(answer.substr(0, 3), "ok ") << line << " -> " << answer;
        return answer.size() > 3 ? answer.substr(3) : answer;
    }

    // hb counts the heartbeats the server has accepted so far.
    int Heartbeats() { return std::stoi(Do("hb")); }

    // The message is the kind byte followed by the body, hex-encoded inside the Python line so
    // that any binary body survives the text pipe.
    void Send(char kind, const std::string& body)
    {
        Do("send(bytes.fromhex('" + Hex(std::string(1, kind) + body) + "'))");
    }

    // Two lowercase hex digits per byte, high nibble first: 's' (0x73) gives "73".
    static std::string Hex(const std::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned char c : bytes)
        {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text;
    }

    int port = 0;

private:
    Poco::Pipe input;
    Poco::Pipe output;
    std::unique_ptr<Poco::ProcessHandle> handle;
    std::unique_ptr<Poco::PipeOutputStream> in;
    std::unique_ptr<Poco::PipeInputStream> out;
};

// Implements the client's Host with a plain current document and an install counter that tests
// wait on.
class TestHost : public BVEditorClient::Host
{
public:
    Poco::AutoPtr<BVDocument> GetCurrentDocument() override { return current; }
    void InstallDocument(const Poco::AutoPtr<BVDocument>& document) override
    {
        current = document;
        ++installs;
    }

    Poco::AutoPtr<BVDocument> current{new BVDocument};
    int installs = 0;
};

// Declared as the fixture's first member, it saves the global UnpackCurrentValues before the
// client exists and restores it after the client is gone, so one test cannot carry the flag into
// the next.
struct CarryGuard
{
    bool saved = UnpackCurrentValues;
    ~CarryGuard() { UnpackCurrentValues = saved; }
};

// root: fader, group { button }
Poco::AutoPtr<BVDocument> MakeDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER, kFaderID);
    fader->SetName("fader");
    document->root->AddChild(fader);
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP, kGroupID);
    document->root->AddChild(group);
    group->AddChild(NewControl(BVControlType::BUTTON, kButtonID));
    return document;
}

// Packs the whole document to bytes, passing current through as the third argument; tests compare
// these images for equality.
std::string Image(const BVDocument& document, bool current = true)
{
    msgpack::sbuffer buffer;
    document.PackImage(buffer, true, current);
    return std::string(buffer.data(), buffer.size());
}

// One control packed as the body of a 'u' message.
std::string Packed(const BVControl& control)
{
    msgpack::sbuffer buffer;
    BVPacker pk(buffer);
    PackControl(pk, control, false, true);
    return std::string(buffer.data(), buffer.size());
}

// A msgpack array of strings: the body of 'v' and 'd' messages.
std::string ClientTexts(const std::vector<std::string>& texts)
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack(texts);
    return std::string(buffer.data(), buffer.size());
}

class BVEditorClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both events post to the fixture's queue, so handlers run only when Pump or TearDown
        // dispatches it; the client is built last, after its events and host exist.
        connectedEvent.SetQueue(&queue);
        errorEvent.SetQueue(&queue);
        connectedEvent.AddHandler(z::EventHandler<BVEditorClientTest, bool>(this, &BVEditorClientTest::OnConnected));
        errorEvent.AddHandler(z::EventHandler<BVEditorClientTest, std::string>(this, &BVEditorClientTest::OnError));
        client = std::make_unique<BVEditorClient>(connectedEvent, errorEvent, host, &queue);
    }

    void TearDown() override
    {
        // The client goes first, so events it posts while shutting down still reach the handlers
        // in the final dispatch.
        client.reset();
        queue.DispatchAll();
    }

    bool OnConnected(const void*, const bool& value)
    {
        connections.push_back(value);
        return false;
    }

    bool OnError(const void*, const std::string& text)
    {
        errors.push_back(text);
        return false;
    }

    // Runs frames (pending events, the time-out check) until the condition holds or time is up.
    bool Pump(const std::function<bool()>& done, double seconds)
    {
        // Checks every 5 ms, comparing elapsed microseconds with the limit. With a null condition
        // it just runs frames for the whole time and returns false.
        const Poco::Timestamp start;
        while (true)
        {
            queue.DispatchAll();
            client->CheckTimeout();
            if (done && done())
                return true;
            if (start.elapsed() > static_cast<Poco::Int64>(seconds * 1e6))
                return false;
            Poco::Thread::sleep(5);
        }
    }

    // Connected to the fake server and mirroring its document.
    void Mirror(FakeServer& server, const BVDocument& document)
    {
        client->SetAddress("127.0.0.1", server.port);
        client->Connect();
        // Until a heartbeat arrives the server knows no client identity, so a send made earlier
        // would have nowhere to go.
        ASSERT_TRUE(Pump([&] { return server.Heartbeats() > 0; }, 5));
        // Reading installs before the snapshot lets the wait detect exactly this install.
        const int installs = host.installs;
        server.Send('s', Image(document));
        ASSERT_TRUE(Pump([&] { return host.installs > installs; }, 5));
    }

    // Searches the host's current document, which each snapshot replaces.
    BVControl& Find(const std::string& ID) { return *host.current->root->FindByID(ID, true); }

    CarryGuard carry;
    z::EventQueue queue;
    z::Event<bool> connectedEvent;
    z::Event<std::string> errorEvent;
    std::vector<bool> connections;
    std::vector<std::string> errors;
    TestHost host;
    std::unique_ptr<BVEditorClient> client;
};

TEST_F(BVEditorClientTest, MirrorsSnapshotValuesUpdatesAndDeletions)
{
    FakeServer server;
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    // The snapshot carries the server's x of 0.25, and the installed image must equal the source
    // image.
    source->root->FindByID(kFaderID, true)->GetValueMap().at("x").current.Set(0.25f);
    Mirror(server, *source);
    EXPECT_EQ(connections, std::vector<bool>{true});
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(Image(*host.current), Image(*source));
    // The global flag is false again after the first mirror.
    EXPECT_FALSE(UnpackCurrentValues);

    // 'v' sets one value, named by control id and value name, from text.
    server.Send('v', ClientTexts({kFaderID, "x", "0.5"}));
    ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetValueFloat("x") == 0.5f; }, 5));

    // An update leaves the client's current values alone once mirrored.
    BVControl& serverFader = *source->root->FindByID(kFaderID, true);
    serverFader.SetName("renamed");
    serverFader.GetValueMap().at("x").current.Set(0.9f);
    server.Send('u', Packed(serverFader));
    ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetName() == "renamed"; }, 5));
    EXPECT_FLOAT_EQ(Find(kFaderID).GetValueFloat("x"), 0.5f);

    // 'd' with the group and then the button removes the button. No document is installed, so
    // installs stays at 1.
    server.Send('d', ClientTexts({kGroupID, kButtonID}));
    ASSERT_TRUE(Pump([&] { return !host.current->root->FindByID(kButtonID, true); }, 5));
    EXPECT_EQ(host.installs, 1);
}

TEST_F(BVEditorClientTest, ResetThenSnapshotTakesTheServersValuesAPlainSnapshotKeepsTheClients)
{
    FakeServer server;
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    Mirror(server, *source);
    server.Send('v', ClientTexts({kFaderID, "x", "0.5"}));
    ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetValueFloat("x") == 0.5f; }, 5));

    source->root->FindByID(kFaderID, true)->GetValueMap().at("x").current.Set(0.75f);
    server.Send('s', Image(*source));
    ASSERT_TRUE(Pump([&] { return host.installs == 2; }, 5));
    // A second plain snapshot is installed but keeps the client's 0.5, not the server's 0.75.
    EXPECT_FLOAT_EQ(Find(kFaderID).GetValueFloat("x"), 0.5f);

    // After an 'r' message, the next snapshot takes the server's values.
    server.Do("send(b'r')");
    server.Send('s', Image(*source));
    ASSERT_TRUE(Pump([&] { return host.installs == 3; }, 5));
    EXPECT_FLOAT_EQ(Find(kFaderID).GetValueFloat("x"), 0.75f);
    EXPECT_FALSE(UnpackCurrentValues);
}

TEST_F(BVEditorClientTest, VersionMismatchAndForeignTagsNeverConnect)
{
    FakeServer server;
    client->SetAddress("127.0.0.1", server.port);
    client->Connect();
    ASSERT_TRUE(Pump([&] { return server.Heartbeats() > 0; }, 5));
    // A foreign tag is passed over silently. A version other than 15 raises the mismatch error
    // with both numbers, and the connected event never fires.
    server.Do("send(b's', tag=b'xx')");
    server.Do("send(b'h', version=b'14')");
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }, 5));
    EXPECT_EQ(errors.front(), "Network protocol version mismatch: Server (14) Client (15). Please upgrade both to "
                              "the latest version to connect.");
    EXPECT_TRUE(connections.empty());
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(host.installs, 0);
}

TEST_F(BVEditorClientTest, HeartbeatsAreAnsweredTwice)
{
    FakeServer server;
    Mirror(server, *MakeDocument());
    ASSERT_TRUE(Pump([&] { return server.Heartbeats() >= 2; }, 5));
    const int before = server.Heartbeats();
    server.Do("send(b'h')");
    // One 'h' from the server must raise the heartbeat count by at least two.
    EXPECT_TRUE(Pump([&] { return server.Heartbeats() >= before + 2; }, 5));
}

TEST_F(BVEditorClientTest, SilenceOverTwoSecondsLosesTheConnectionAndAsksForASnapshotAgain)
{
    FakeServer server;
    Mirror(server, *MakeDocument());
    // The client cannot hear this heartbeat before it is sent, so the connection it keeps alive
    // ends more than two seconds after this moment, at any speed.
    const auto sent = std::chrono::steady_clock::now();
    server.Do("send(b'h')");
    // The identity the server last heard from, kept for comparison after the reconnect.
    const std::string firstID = server.Do("ident");
    // connections gains false once the silence is noticed; the 60 s bound only guards against a
    // hung test.
    ASSERT_TRUE(Pump([&] { return connections.size() == 2; }, 60));
    EXPECT_GT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
    EXPECT_EQ(connections, (std::vector<bool>{true, false}));
    // The heartbeat of a fresh socket: the server sees a new client.
    ASSERT_TRUE(Pump([&] { return server.Do("len(ids)") == "2"; }, 60));
    EXPECT_NE(server.Do("ident"), firstID);
    // The fresh socket counts as connected only after it installs a snapshot.
    server.Send('s', Image(*MakeDocument()));
    ASSERT_TRUE(Pump([&] { return connections.size() == 3; }, 60));
    EXPECT_TRUE(connections.back());
}

TEST_F(BVEditorClientTest, HostilePayloadsAreLoggedAndChangeNothing)
{
    FakeServer server;
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    Mirror(server, *source);
    LogCapture log("bv.BVEditorClient");
    const std::string before = Image(*host.current);
    // Each Python line is paired with text the client must log: malformed bodies of 's', 'v', 'u'
    // and 'd', unknown kinds, wrong frame counts and a wrong tag.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"send(b's\\xc1')", "refused 's'"},
        {"send(b's\\xdd\\xff\\xff\\xff\\xff')", "refused 's'"},
        {"send(b's' + b'\\x91' * 100000)", "refused 's'"},
        {"send(b'v' + msgpack.packb([1, 2]))", "refused 'v'"},
        {"send(b'u' + msgpack.packb(['" + kFaderID + "', 4, 'x', [], []]))", "refused 'u'"},
        {"send(b'd' + msgpack.packb([7]))", "refused 'd'"},
        {"send(b'q')", "Unknown: 'q'"},
        {"send(b'\\x01')", "Unknown: 0x01"},
        {"raw([b'bv', b'15'])", "2 frames"},
        {"raw([b'bv', b'15', b'h', b'x'])", "4 frames"},
        {"raw([b'bv', b'15'] + [b'v'] * 98)", "100 frames"},
        {"raw([b'zz', b'15', b'h'])", "protocol tag"},
    };
    for (const auto& [line, cause] : cases)
    {
        SCOPED_TRACE(line);
        server.Do(line);
        // cause is captured under a new name because a structured binding cannot be captured
        // directly by a lambda before C++20.
        EXPECT_TRUE(Pump([&, cause = cause] { return log.Contains(cause); }, 5));
    }
    // Empty payloads and swapped ids pass quietly without effect.
    server.Do("send(b'')");
    server.Send('d', ClientTexts({kButtonID, kGroupID}));
    server.Send('v', ClientTexts({kFaderID, "x", "0.5"}));
    ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetValueFloat("x") == 0.5f; }, 5));
    // Setting the fader back to 0 means the image comparison shows nothing else changed.
    host.current->root->FindByID(kFaderID, true)->GetValueMap().at("x").current.Set(0.0f);
    EXPECT_EQ(Image(*host.current), before);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(host.installs, 1);
}

TEST_F(BVEditorClientTest, AClientNotYetHeardSaysHelloAgainEachSecond)
{
    FakeServer server;
    // The first heartbeat is lost on its way, as to a server that restarted.
    server.Do("globals().update(ignore=1)");
    client->SetAddress("127.0.0.1", server.port);
    client->Connect();
    // A later heartbeat reaches the server, so the client kept repeating its hello after the first
    // one was lost.
    ASSERT_TRUE(Pump([&] { return server.Heartbeats() > 0; }, 5));
    server.Send('s', Image(*MakeDocument()));
    EXPECT_TRUE(Pump([&] { return host.installs == 1; }, 5));
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(BVEditorClientTest, OversizedFramesAndANonReadingServerDoNotStallTheClient)
{
    FakeServer server;
    Mirror(server, *MakeDocument());
    // answered holds the identity that last got a snapshot.
    std::string answered = server.Do("ident");
    // Over the frame limit: ZeroMQ drops that connection; the time-out brings a fresh one.
    server.Do("send(b's' + bytes(100 * 1024 * 1024))");
    // Generous bounds: a loaded machine takes seconds to move 100 MB and notice the silence.
    ASSERT_TRUE(Pump([&] { return connections.size() >= 2; }, 20));
    EXPECT_FALSE(connections.back());
    // ZeroMQ's own reconnect of the dropped socket may show as a client before the fresh socket
    // does, so the snapshot follows the newest client until one installs it.
    ASSERT_TRUE(Pump(
        [&] {
            const std::string newest = server.Do("ident");
            // A snapshot is sent only when a new identity appears, so each socket gets one.
            if (newest != answered)
            {
                answered = newest;
                server.Send('s', Image(*MakeDocument()));
            }
            return client->IsConnected();
        },
        20));

    // Heartbeats pile up unread on the server side; sends never block the worker.
    server.Do("stop_reading()");
    const int installs = host.installs;
    const std::string image = Image(*MakeDocument());
    for (int i = 0; i < 5; ++i)
        server.Do("[send(bytes.fromhex('" + FakeServer::Hex("h") + "')) for _ in range(2000)]");
    server.Send('s', image);
    EXPECT_TRUE(Pump([&] { return host.installs > installs; }, 20));
}

TEST_F(BVEditorClientTest, AFloodOfSnapshotsInstallsOnlyTheNewestAndKeepsTheResetsFlag)
{
    FakeServer server;
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    Mirror(server, *source);
    server.Send('v', ClientTexts({kFaderID, "x", "0.5"}));
    ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetValueFloat("x") == 0.5f; }, 5));

    // Nothing is dispatched while the flood arrives, so every snapshot but the last is dropped.
    source->root->FindByID(kFaderID, true)->GetValueMap().at("x").current.Set(0.75f);
    const std::string snapshot = "s" + Image(*source);
    const int installs = host.installs;
    // Taken before the flood, so the loop below can wait for 201 more answers: one for 'r' and one
    // per snapshot.
    const int heartbeats = server.Heartbeats();
    server.Do("send(b'r')");
    server.Do("[send(bytes.fromhex('" + FakeServer::Hex(snapshot) + "')) for _ in range(200)]");
    // The worker answers each accepted message.
    for (int i = 0; i < 500 && server.Heartbeats() < heartbeats + 201; ++i)
        Poco::Thread::sleep(10);
    // Only one snapshot's bytes are pending, because each snapshot replaced the one waiting before
    // it.
    EXPECT_EQ(client->GetPendingBytes(), snapshot.size());
    ASSERT_TRUE(Pump([&] { return host.installs > installs; }, 5));
    // Runs 0.2 s more to show that no second install follows.
    Pump(nullptr, 0.2);
    EXPECT_EQ(host.installs, installs + 1);
    // The 'r' sent before the flood still applies to the one snapshot that survived.
    EXPECT_FLOAT_EQ(Find(kFaderID).GetValueFloat("x"), 0.75f);
}

TEST_F(BVEditorClientTest, PendingPayloadsOverTheByteBoundAreDroppedForAFreshSnapshot)
{
    FakeServer server;
    Mirror(server, *MakeDocument());
    LogCapture log("bv.BVEditorClient");
    const std::size_t frame = 8 * 1024 * 1024;
    // Enough frames of 8 MiB each to pass kMaxPendingBytes by two frames' worth.
    const std::size_t count = BVEditorClient::kMaxPendingBytes / frame + 2;
    // Values for a missing control: harmless one by one, too many bytes together.
    server.Do("[send(b'v' + bytes(" + std::to_string(frame - 1) + ")) for _ in range(" + std::to_string(count) + ")]");
    // Nothing is dispatched meanwhile; the reconnect shows as a new client.
    for (int i = 0; i < 3000 && server.Do("len(ids)") != "2"; ++i)
        Poco::Thread::sleep(10);
    // Dropping the pending payloads made the client reconnect, and the server sees a second
    // identity.
    EXPECT_EQ(server.Do("len(ids)"), "2");
    EXPECT_TRUE(log.Contains("dropped them, reconnecting")) << ::testing::PrintToString(log.Lines());
    EXPECT_LE(client->GetPendingBytes(), BVEditorClient::kMaxPendingBytes);
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    source->root->FindByID(kFaderID, true)->GetValueMap().at("x").current.Set(0.75f);
    server.Send('s', Image(*source));
    // The first snapshot on the fresh socket carries the server's values.
    ASSERT_TRUE(Pump([&] { return host.installs == 2; }, 20));
    EXPECT_FLOAT_EQ(Find(kFaderID).GetValueFloat("x"), 0.75f);
}

TEST_F(BVEditorClientTest, PayloadsStopWhenTheUserMadeAnotherDocumentCurrent)
{
    FakeServer server;
    Mirror(server, *MakeDocument());
    Poco::AutoPtr<BVDocument> mine = MakeDocument();
    // The host's current document is no longer the one the client installed. The next payload must
    // stop the client with an error and leave this document as it was.
    host.current = mine;
    const std::string before = Image(*mine);
    LogCapture log("bv.BVEditorClient");
    server.Send('v', ClientTexts({kFaderID, "x", "0.5"}));
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }, 5));
    EXPECT_TRUE(log.Contains("no longer the current document"));
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(Image(*mine), before);
    EXPECT_EQ(host.installs, 1);
}

TEST_F(BVEditorClientTest, EndpointsAreCheckedAndIPv6HostsBracketed)
{
    // Bare IPv6 addresses get brackets, and bracketed ones are left as they are.
    EXPECT_EQ(BVEditorClient::MakeEndpoint("::1", 6666), "tcp://[::1]:6666");
    EXPECT_EQ(BVEditorClient::MakeEndpoint("[::1]", 6666), "tcp://[::1]:6666");
    EXPECT_EQ(BVEditorClient::MakeEndpoint("127.0.0.1", 1), "tcp://127.0.0.1:1");
    EXPECT_EQ(BVEditorClient::MakeEndpoint("studio-pc.local", 65535), "tcp://studio-pc.local:65535");
    struct Case
    {
        std::string host;
        int port;
        std::string text;
    };
    // Each bad address or port must raise an error containing the given text; Disconnect resets
    // the client before the next case.
    const std::vector<Case> cases = {
        {"", 6666, "No server address"},
        {"127.0.0.1", 0, "not a port number"},
        {"127.0.0.1", 65536, "not a port number"},
        {"a b", 6666, "is not a host name"},
        {"x;tcp://evil:1", 6666, "is not a host name"},
        {"no-such-host.invalid", 6666, "Cannot find the server"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        errors.clear();
        client->SetAddress(c.host, c.port);
        client->Connect();
        ASSERT_TRUE(Pump([&] { return !errors.empty(); }, 10));
        EXPECT_NE(errors.front().find(c.text), std::string::npos) << errors.front();
        client->Disconnect();
    }
}

TEST_F(BVEditorClientTest, IPv6LoopbackConnects)
{
    FakeServer server;
    // IPv6 is enabled before the socket binds a second port on ::1, which the client then uses.
    server.Do("r.setsockopt(zmq.IPV6, 1)");
    const int port = std::stoi(server.Do("r.bind_to_random_port('tcp://[::1]')"));
    client->SetAddress("::1", port);
    client->Connect();
    ASSERT_TRUE(Pump([&] { return server.Heartbeats() > 0; }, 5));
    server.Send('s', Image(*MakeDocument()));
    EXPECT_TRUE(Pump([&] { return client->IsConnected() && host.installs == 1; }, 5));
}

TEST_F(BVEditorClientTest, ServerScriptsRunAsTextOnlyUnderTheMemoryCap)
{
    FakeServer server;
    Poco::AutoPtr<BVDocument> source = MakeDocument();
    Mirror(server, *source);
    BVControl& serverFader = *source->root->FindByID(kFaderID, true);
    // The script clock stands still, so only the memory cap can end the filling loop, however slow
    // the machine.
    struct StoppedScriptClock
    {
        StoppedScriptClock() { BVScriptScope::SetClock([]() -> std::int64_t { return 0; }); }
        ~StoppedScriptClock() { BVScriptScope::SetClock(nullptr); }
    } stopped;
    struct Case
    {
        const char* name;
        std::string script;
        int status;
    };
    const std::vector<Case> cases = {
        {"bytecode", std::string("\x1bLuaQ\x00\x01\x04\x08\x04\x08\x00", 12), 3},
        {"memory", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1048576) .. i end", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case sends the fader's script property to the client as an update.
        serverFader.GetProperties().insert_or_assign("script", BVProperty(c.script));
        server.Send('u', Packed(serverFader));
        // Waits until the client holds the new script text, then checks the error status the case
        // expects.
        ASSERT_TRUE(Pump([&] { return Find(kFaderID).GetScript() == c.script; }, 30));
        const BVScript& script = Find(kFaderID).GetScriptObject();
        EXPECT_EQ(script.GetErrorStatus(), c.status) << script.GetErrorMessage();
    }
    // Neither script stopped the client.
    EXPECT_TRUE(client->IsRunning());
}

}
