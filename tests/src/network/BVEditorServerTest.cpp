/*
 * Tests the editor network server end to end by driving it from small Python zmq DEALER scripts,
 * which run on a second thread while the test thread polls the server. Each test makes a document
 * current through CurrentDocument, picks a free port, starts a server on a port range, then hands
 * a script to RunPeer, which polls the server and an optional per-frame hook until the script
 * exits. The script's printed output is then compared with what the test expects. Messages are the
 * three frames [bv, 15, payload], where the scripts read payload 's' as a snapshot and 'h' as a
 * heartbeat. LogCapture on the "bv.BVEditorServer" logger checks connects, leavings and limits,
 * and LeavingLines polls on past the silence limit so that a doubled account of one leaving would
 * show.
 */
#include "BVEditorNetworkServer.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClient.h"
#include "BVPackControl.h"
#include "BVUAControlDelete.h"
#include "BVUAControlFrame.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlValueCurrentEdit.h"
#include "BVUAControlValueDefaultEdit.h"
#include "BVUADocumentSize.h"
#include "Brev.h"
#include "DocumentTestSupport.h"
#include "LogCapture.h"
#include "PrivateAvahi.h"
#include "PrivateNetwork.h"
#include "PrivateXServer.h"
#include "PythonRun.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include "z_App.h"
#include "z_EventQueue.h"
#include "z_Text.h"
#include "z_ZeroConf_AVAHI.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace quorbel::test;
using Clock = std::chrono::steady_clock;

// A fake client's helpers. Every script is ended by an alarm, so no run can hang the test.
const std::string kPeerPrelude = R"(
import json, signal, sys, time, zmq
signal.alarm(40)
args = json.load(open(sys.argv[1]))
ctx = zmq.Context()

def dealer(identity=None, options=()):
    s = ctx.socket(zmq.DEALER)
    s.setsockopt(zmq.LINGER, 0)
    if identity is not None:
        s.setsockopt(zmq.IDENTITY, identity)
    for option, value in options:
        s.setsockopt(option, value)
    s.connect('tcp://127.0.0.1:%d' % args['port'])
    return s

def beat(s):
    s.send_multipart([b'bv', b'15'])

def recv(s, timeout):
    if s.poll(int(timeout * 1000)):
        return s.recv_multipart()
    return None

# Payloads of [bv, 15, payload] messages for `seconds`, beating every `every` seconds (None: silent).
def collect(s, seconds, every=0.3, stop=None):
    got, end, last = [], time.time() + seconds, time.time()
    while time.time() < end:
        if every is not None and time.time() - last >= every:
            beat(s)
            last = time.time()
        m = recv(s, 0.02)
        if m is None:
            continue
        assert m[:2] == [b'bv', b'15'] and len(m) == 3, m
        if stop is not None and m[2] == stop:
            break
        got.append(m[2])
    return got

def kinds(payloads, skip=b'h'):
    return ''.join(chr(p[0]) for p in payloads if p[:1] != skip)
)";

// The advertiser reads the application's instance ID: one application object for the process,
// under a private X server and home folder, kept until the process ends.
z::App& RequireApplication()
{
    // The lambda runs its steps in order, so HOME and the X server are set before z::App is built.
    // Static initialisation runs the lambda only on the first call, even if several threads call
    // at once.
    static z::App* app = [] {
        // Static inside the lambda, so the folder lives as long as the process and HOME never
        // names a folder that was removed.
        static TemporaryDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        RequirePrivateXServer();
        return new z::App(z::AppIdentity{"app.quorbel.servertest", "Quorbel", z::Version(1, 2, 8, 194)});
    }();
    return *app;
}

// A TCP port nobody listens on at the moment of the call.
int FreeServerPort()
{
    // Binding port 0 lets the system pick a port. The probe closes on return, so the port is only
    // free at that moment; this is why servers get a range of port to port + 20.
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    return probe.address().port();
}

// Lower-case hex, the same form Python's bytes.hex() prints, so the expected strings and the
// script output compare as plain text.
std::string Hex(const msgpack::sbuffer& buffer)
{
    return Poco::toLower(z::HexEncode(std::string(buffer.data(), buffer.size())));
}

// Makes a document current for the test and restores the previous one.
class CurrentDocument
{
public:
    // saved is filled in the initialiser list, before the body creates the application on a first
    // call.
    explicit CurrentDocument(const Poco::AutoPtr<BVDocument>& document) : saved(Brev::GetDocument())
    {
        RequireApplication();
        Brev::SetDocument(document);
    }
    // Runs on any exit from the scope, including a failed ASSERT, so the next test starts with the
    // earlier document.
    ~CurrentDocument() { Brev::SetDocument(saved); }
    // Copying is deleted so that two guards can never both restore the same saved document.
    CurrentDocument(const CurrentDocument&) = delete;
    CurrentDocument& operator=(const CurrentDocument&) = delete;

private:
    Poco::AutoPtr<BVDocument> saved;
};

// The main loop of a test: polls the server (and runs eachFrame) while the peer script runs on
// another thread, and returns what the script printed.
struct PeerRun
{
    // What the script wrote, with stderr merged in, so a Python traceback shows up in a failed
    // comparison.
    std::string output;
    // The largest gap between two passes of the poll loop. Tests bound it to one second to show
    // that bad or slow peers never stall the caller.
    Clock::duration longestFrame{};
};

// std::async with launch::async gives the script its own thread. The test thread keeps calling
// Poll and eachFrame until the future is ready, timing each pass.
PeerRun RunPeer(BVEditorServer& server, const std::string& script, const std::string& args,
                const std::function<void()>& eachFrame = {})
{
    // The lambda captures script and args by reference. That is sound because a future from
    // std::async blocks in its destructor until the thread ends, even if the loop is left by an
    // exception.
    std::future<std::string> peer =
        std::async(std::launch::async, [&] { return RunPython(kPeerPrelude + script, args, {.mergeErrors = true}); });
    PeerRun run;
    Clock::time_point last = Clock::now();
    // Each pass waits up to 2 ms on the future, so a frame includes that wait. The loop ends only
    // when the script exits, which the prelude's 40-second alarm bounds.
    while (peer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    {
        server.Poll();
        if (eachFrame)
            eachFrame();
        const Clock::time_point now = Clock::now();
        // now - last covers the wait, Poll and eachFrame. The first frame is measured from just
        // before the loop.
        run.longestFrame = std::max(run.longestFrame, now - last);
        last = now;
    }
    // The future is ready here, so get() does not block; it rethrows anything RunPython threw.
    run.output = peer.get();
    return run;
}

// Builds the JSON by hand, so more must start with a comma. For example, PortArgs(5555, ", \"a\":
// 1") gives {"port": 5555, "a": 1}.
std::string PortArgs(int port, const std::string& more = std::string())
{
    return "{\"port\": " + std::to_string(port) + more + "}";
}

// Two controls whose IDs, fader-1 and button-1, the undo test looks up with FindByID.
Poco::AutoPtr<BVDocument> SmallDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    document->root->AddChild(NewControl(BVControlType::FADER, "fader-1"));
    document->root->AddChild(NewControl(BVControlType::BUTTON, "button-1"));
    return document;
}

// A substring match against every line captured so far.
bool Logged(const LogCapture& log, const std::string& part)
{
    const std::vector<std::string> lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The routing id of the first client the server took on, as logged.
std::string FirstClientID(const LogCapture& log)
{
    // rfind(prefix, 0) == 0 tests whether a line starts with the prefix. "Connect [" is 9
    // characters, and the length size - 10 also drops the closing bracket, so "Connect [abc]" (13
    // characters) gives substr(9, 3) = "abc".
    for (const std::string& line : log.Lines())
        if (line.rfind("Connect [", 0) == 0)
            return line.substr(9, line.size() - 10);
    // Empty when no client was logged; callers assert against that before they compare.
    return {};
}

// Polls the server until it logs a client going, then on past the silence limit, so that a
// second account of the same leaving would show; every line that tells of a client going.
std::vector<std::string> LeavingLines(BVEditorServer& server, const LogCapture& log,
                                      const std::function<void()>& eachFrame = {})
{
    // Gathers all three wordings a leaving can take, so a second account shows up in the result
    // whatever its wording.
    const auto leaving = [&] {
        std::vector<std::string> found;
        for (const std::string& line : log.Lines())
            if (line.rfind("Disconnect [", 0) == 0 || line.find("Forgot") != std::string::npos ||
                line.find("does not take") != std::string::npos)
                found.push_back(line);
        return found;
    };
    // With untilLeft true, the loop stops as soon as a leaving line appears; with false, it runs
    // until end. The log is read again on every pass.
    const auto pollUntil = [&](Clock::time_point end, bool untilLeft) {
        while (Clock::now() < end && !(untilLeft && !leaving().empty()))
        {
            server.Poll();
            if (eachFrame)
                eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // The first phase waits up to 30 s for the leaving. The second runs on for kSilenceLimit, a
    // count of microseconds turned into a duration, plus 500 ms, which is long enough for a
    // silence timeout on the same client to have fired.
    pollUntil(Clock::now() + std::chrono::seconds(30), true);
    pollUntil(Clock::now() + BVEditorNetworkProtocol::kSilenceLimit * std::chrono::microseconds(1) +
                  std::chrono::milliseconds(500),
              false);
    return leaving();
}

// Puts back the packed-control reader's flag, which a real client sets while it mirrors.
struct CarryFlagGuard
{
    // The default member initialiser captures the flag at construction, and the destructor
    // restores it even when the test stops early.
    bool saved = UnpackCurrentValues;
    ~CarryFlagGuard() { UnpackCurrentValues = saved; }
};

// Keeps what a real client installs away from the application's document, which the server
// follows.
class MirrorHost : public BVEditorClient::Host
{
public:
    // The client reads and installs documents only through this member, so Brev's current
    // document, which the server follows, stays the test's.
    Poco::AutoPtr<BVDocument> GetCurrentDocument() override { return current; }
    void InstallDocument(const Poco::AutoPtr<BVDocument>& document) override { current = document; }

private:
    // Starts as an empty document, so the client has something to return before its first install.
    Poco::AutoPtr<BVDocument> current{new BVDocument};
};

}

// A peer that beats is first sent a snapshot equal byte for byte to an encoding made in advance,
// then at least three heartbeats spaced more than 0.9 s apart.
TEST(BVEditorServerTest, NewClientGetsTheDocumentThenHeartbeatsOncePerSecond)
{
    CurrentDocument current(MakeRichDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();
    // The chosen port was free, so the server takes the first port of its range.
    ASSERT_EQ(server.GetPort(), port);

    msgpack::sbuffer snapshot;
    // Encoded before the peer starts; the document does not change in this test, so the first
    // payload must match it exactly.
    BVEditorNetworkProtocol::EncodeSnapshot(snapshot, *Brev::GetDocument());
    bool clientSeen = false;
    const std::string script = R"(
s = dealer()
beat(s)
first = recv(s, 5)
print(first[:2], first[2].hex() == args['snapshot'])
start = time.time()
# Three heartbeats, however long a busy machine takes to send them.
got, times, end, last = [], [], start + 60, 0
while time.time() < end and len(times) < 3:
    if time.time() - last >= 0.3:
        beat(s)
        last = time.time()
    m = recv(s, 0.02)
    if m:
        got.append(m[2])
        if m[2] == b'h':
            times.append(time.time())
gaps = [b - a for a, b in zip(times, times[1:])]
print(len(times) == 3, kinds(got), all(g > 0.9 for g in gaps))
)";
    const PeerRun run = RunPeer(server, script, PortArgs(port, ", \"snapshot\": \"" + Hex(snapshot) + "\""),
                                [&] { clientSeen = clientSeen || server.HasClients(); });
    // The double space is an empty kinds(got): kinds drops 'h' payloads, so only heartbeats
    // arrived after the snapshot.
    EXPECT_EQ(run.output, "[b'bv', b'15'] True\nTrue  True\n");
    EXPECT_TRUE(clientSeen);
    // Heard every 0.3 s, it outlived the silence limit.
    EXPECT_EQ(server.GetClientCount(), 1u);

    // Stop drops the clients, leaves the server not running and resets the port to 0.
    server.Stop();
    EXPECT_FALSE(server.HasClients());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.GetPort(), 0);
}

// Silence of 1.9 s keeps the client, so a beat brings no new snapshot; silence of 2.5 s, counted
// from the last beat, gets it dropped, so the next beat is served as a new client with a fresh
// snapshot.
TEST(BVEditorServerTest, ClientSilentForMoreThanTwoSecondsIsDroppedAndComesBackNew)
{
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();
    LogCapture log("bv.BVEditorServer");

    const std::string script = R"(
s = dealer()
beat(s)
t = time.time()
print('first', kinds([recv(s, 5)[2]]))
collect(s, t + 1.9 - time.time(), every=None)
beat(s)
t = time.time()
print('after 1.9 s', kinds(collect(s, 0.4, every=None)))
collect(s, t + 2.5 - time.time(), every=None)
beat(s)
print('after 2.5 s', kinds(collect(s, 0.4, every=None)))
)";
    const PeerRun run = RunPeer(server, script, PortArgs(port));
    // 'after 1.9 s' prints an empty kinds list because the still-known client got only heartbeats,
    // which kinds drops; 'after 2.5 s s' shows the new snapshot.
    EXPECT_EQ(run.output, "first s\nafter 1.9 s \nafter 2.5 s s\n");
    std::vector<std::string> visits;
    for (const std::string& line : log.Lines())
        for (const char* word : {"Connect", "Disconnect"})
            if (line.rfind(std::string(word) + " [", 0) == 0)
                visits.push_back(word);
    // Dropped once for its silence and served anew; the peer's exit may end its second visit.
    if (visits.size() == 4 && visits.back() == "Disconnect")
        visits.pop_back();
    // One connect, one drop for silence, and a second connect.
    EXPECT_EQ(visits, (std::vector<std::string>{"Connect", "Disconnect", "Connect"}));
}

// The protocol's fixed ports are free only in a network of the test's own.
TEST(BVEditorServerTest, PortSearchTakesTheNextFreePortAndFailsVisiblyWithoutOne)
{
    // Outside such a network the test returns at once and counts as passed.
    if (!InPrivateNetwork())
        return;
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    {
        SCOPED_TRACE("held by this test, then by a second server");
        // The socket holds the start port, and both servers stay alive in this block, so the
        // second must also skip the port the first is holding.
        Poco::Net::ServerSocket held(Poco::Net::SocketAddress("127.0.0.1", port));
        BVEditorServer first(port, port + 20);
        BVEditorServer second(port, port + 20);
        ASSERT_TRUE(first.Start()) << first.GetError();
        ASSERT_TRUE(second.Start()) << second.GetError();
        EXPECT_GT(first.GetPort(), port);
        EXPECT_GT(second.GetPort(), first.GetPort());
    }
    {
        SCOPED_TRACE("the whole range held");
        Poco::Net::ServerSocket held(Poco::Net::SocketAddress("127.0.0.1", port));
        LogCapture log("bv.BVEditorServer");
        // A range of one port that is held leaves the search nothing to try.
        BVEditorServer server(port, port);
        EXPECT_FALSE(server.Start());
        EXPECT_FALSE(server.IsRunning());
        EXPECT_EQ(server.GetPort(), 0);
        EXPECT_NE(server.GetError().find("no free port"), std::string::npos) << server.GetError();
        // The failure must also reach the log at error priority, with text that starts
        // "Starting... FAILED!".
        const std::vector<Poco::Message> messages = log.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const Poco::Message& m) {
            return m.getPriority() == Poco::Message::PRIO_ERROR && m.getText().rfind("Starting... FAILED!", 0) == 0;
        }));
        // Nothing runs, so sends and polls do nothing.
        server.Poll();
        server.Resync();
        EXPECT_FALSE(server.HasClients());
    }
    {
        SCOPED_TRACE("the protocol's first port held");
        Poco::Net::ServerSocket held(Poco::Net::SocketAddress("127.0.0.1", BVEditorNetworkProtocol::kFirstPort));
        // The default constructor searches the protocol's fixed range, as the bounds checked below
        // show.
        BVEditorServer server;
        ASSERT_TRUE(server.Start()) << server.GetError();
        EXPECT_GT(server.GetPort(), BVEditorNetworkProtocol::kFirstPort);
        EXPECT_LE(server.GetPort(), BVEditorNetworkProtocol::kLastPort);
    }
}

// Each kind of undo step must reach the peer as the matching message, in order: a value message, a
// whole-control update or a full snapshot. edit() runs once, inside a frame, after the server has
// a client, so the peer is listening for every message.
TEST(BVEditorServerTest, UndoStepsReachClientsAsValuesUpdatesOrSnapshots)
{
    Poco::AutoPtr<BVDocument> document = SmallDocument();
    CurrentDocument current(document);
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();

    Poco::AutoPtr<BVControl> fader = document->root->FindByID("fader-1", false);
    Poco::AutoPtr<BVControl> button = document->root->FindByID("button-1", false);
    BVUndoManager& history = document->undoManager;
    std::vector<std::string> expected;
    // Reads the control's text after the step has run, so each expectation has to be pushed right
    // after the history action it describes.
    const auto expectValue = [&](const Poco::AutoPtr<BVControl>& control, const std::string& key) {
        msgpack::sbuffer b;
        BVEditorNetworkProtocol::EncodeValue(b, control->GetID(), key, control->GetValueMap().at(key).GetText());
        expected.push_back(Hex(b));
    };
    const auto expectUpdate = [&](const Poco::AutoPtr<BVControl>& control) {
        msgpack::sbuffer b;
        BVEditorNetworkProtocol::EncodeUpdate(b, *control);
        expected.push_back(Hex(b));
    };
    const auto expectSnapshot = [&] {
        msgpack::sbuffer b;
        BVEditorNetworkProtocol::EncodeSnapshot(b, *Brev::GetDocument());
        expected.push_back(Hex(b));
    };
    // Records a step as the editor does: made first, then handed over.
    const auto record = [&](std::vector<Poco::AutoPtr<z::UndoableAction>> members) {
        // Members run Redo before the group is added, so the document already holds the change
        // when history takes the step.
        Poco::AutoPtr<BVUAControlGroup> group(new BVUAControlGroup(document->root, 0, {}, false));
        for (Poco::AutoPtr<z::UndoableAction>& member : members)
        {
            member->Redo();
            group->Add(member);
        }
        history.Add(group);
    };
    const auto valueEdit = [&](const Poco::AutoPtr<BVControl>& control, const std::string& key,
                               const std::string& text) {
        // The old text is the key's current text, or empty when the key is absent; this lets
        // valueEdit build the step for "no-such-key" too.
        return Poco::AutoPtr<z::UndoableAction>(new BVUAControlValueCurrentEdit(
            control, key, control->GetValueMap().count(key) ? control->GetValueText(key) : "", text));
    };

    Poco::AutoPtr<BVDocument> other = SmallDocument();
    other->root->SetName("other");
    const auto edit = [&] {
        // One value edit gives one value message, and its Undo and Redo each give another,
        // carrying the text at that moment.
        record({valueEdit(fader, "x", "0.25")});
        expectValue(fader, "x");
        history.Undo();
        expectValue(fader, "x");
        history.Redo();
        expectValue(fader, "x");

        // A frame change is sent as an update of the whole control.
        record({new BVUAControlFrame(fader, z::Rectangle<float>(40.0f, 50.0f, 60.0f, 70.0f))});
        expectUpdate(fader);

        // An empty group pushes no expectation, so any message it caused would break the
        // comparison.
        record({});

        // The first key of the button's value map is edited twice: locked, the default edit goes
        // out as a value message; unlocked, it goes out as a full update.
        BVValue& locked = button->GetValueMap().begin()->second;
        const std::string lockedKey = button->GetValueMap().begin()->first;
        locked.lockedDefaultCurrent = true;
        record({new BVUAControlValueDefaultEdit(button, lockedKey, locked.GetText(BVValue::DEFAULT), "1")});
        expectValue(button, lockedKey);
        locked.lockedDefaultCurrent = false;
        record({new BVUAControlValueDefaultEdit(button, lockedKey, locked.GetText(BVValue::DEFAULT), "0")});
        expectUpdate(button);

        // A key the control no longer has: the clients get the whole document instead.
        record({valueEdit(fader, "no-such-key", "1")});
        expectSnapshot();

        // Added without Redo, straight to history; a size change reaches the peer as a snapshot.
        history.Add(new BVUADocumentSize(document, 100.0f, 100.0f, 300.0f, 200.0f));
        expectSnapshot();

        // Inserting a control, and undoing that, each give a snapshot.
        record({new BVUAControlInsert(NewControl(BVControlType::BUTTON, "button-2"), document->root, 0)});
        expectSnapshot();
        history.Undo();
        expectSnapshot();

        // A mixed group gives a value message for the fader and then a snapshot for the delete, in
        // member order; its Undo gives the same pair.
        record({valueEdit(fader, "x", "0.5"), new BVUAControlDelete(button, document->root)});
        expectValue(fader, "x");
        expectSnapshot();
        history.Undo();
        expectValue(fader, "x");
        expectSnapshot();

        // Setting the document that is already current pushes no expectation. Switching to other
        // sends an "r" payload and then other's snapshot, which expectSnapshot encodes from other
        // because it is now current.
        Brev::SetDocument(document);
        Brev::SetDocument(other);
        expected.push_back(Poco::toLower(z::HexEncode("r")));
        expectSnapshot();

        // The server now follows other's history, so its size step gives a snapshot.
        other->undoManager.Add(new BVUADocumentSize(other, 100.0f, 100.0f, 50.0f, 50.0f));
        expectSnapshot();
        // No longer followed.
        record({valueEdit(fader, "x", "0.75")});

        // The script's collect stops at this payload, so the comparison ends at a known point.
        server.Send("xEND", 4, std::string());
    };
    bool edited = false;
    const std::string script = R"(
s = dealer()
beat(s)
assert recv(s, 5)[2][:1] == b's'
print('ready', flush=True)
for p in collect(s, 20, stop=b'xEND'):
    if p != b'h':
        print(p.hex())
)";
    // The edited flag makes edit() run only once, in the first frame that has a client.
    const PeerRun run = RunPeer(server, script, PortArgs(port), [&] {
        if (!edited && server.HasClients())
        {
            edited = true;
            edit();
        }
    });
    // The size steps hold their documents: the histories go before the documents can.
    document->undoManager.Clear();
    other->undoManager.Clear();
    std::ostringstream want;
    want << "ready\n";
    for (const std::string& line : expected)
        want << line << "\n";
    // The peer must print "ready" and then exactly the expected payloads in order, with nothing
    // extra.
    EXPECT_EQ(run.output, want.str());
}

// Malformed frame sets get no reply at all. A correct tag with a different version gets heartbeats
// but no snapshot. A later good peer is still served, and no frame stalls the loop.
TEST(BVEditorServerTest, HostilePeersAreIgnoredAndTheServerGoesOn)
{
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();

    const std::string script = R"(
cases = [
    ('100 MB frame', [b'x' * 100000000]),
    ('100 MB payload', [b'bv', b'15', b'x' * 100000000]),
    ('2 frames', [b'bv']),
    ('4 frames', [b'bv', b'15', b'x']),
    ('100 frames', [b'bv', b'15'] + [b'y'] * 97),
    ('empty frame', [b'']),
    ('tag xx', [b'xx', b'15']),
    ('version 15 plus a byte', [b'bv', b'150']),
    ('version 14', [b'bv', b'14']),
]
for name, frames in cases:
    s = dealer()
    s.send_multipart(frames)
    print(name, repr(kinds(collect(s, 0.4, every=None), skip=None)))
    s.close()
good = dealer()
beat(good)
print('good', kinds([recv(good, 5)[2]]))
)";
    // Counts clients on every frame to show that none of the hostile peers was ever taken on.
    std::size_t mostClients = 0;
    const PeerRun run =
        RunPeer(server, script, PortArgs(port), [&] { mostClients = std::max(mostClients, server.GetClientCount()); });
    EXPECT_EQ(run.output, "100 MB frame ''\n100 MB payload ''\n2 frames ''\n4 frames ''\n100 frames ''\n"
                          "empty frame ''\ntag xx ''\nversion 15 plus a byte 'h'\nversion 14 'h'\ngood s\n");
    EXPECT_EQ(mostClients, 1u);
    // Even the 100 MB frames keep every frame under one second.
    EXPECT_LT(run.longestFrame, std::chrono::seconds(1));
}

// Of 100 new peers, only the client limit are served. Once they close and stay silent past the
// limit, a late peer is served again.
TEST(BVEditorServerTest, FloodOfNewClientsStopsAtTheLimitAndFreesItWhenTheyGoSilent)
{
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();
    LogCapture log("bv.BVEditorServer");
    std::size_t mostClients = 0;

    const std::string script = R"(
flood = [dealer(b'peer-%03d' % i) for i in range(100)]
for s in flood:
    beat(s)
served, end = set(), time.time() + 3
while time.time() < end and len(served) < 100:
    for i, s in enumerate(flood):
        while s.poll(0):
            if s.recv_multipart()[2][:1] == b's':
                served.add(i)
    time.sleep(0.02)
print('served', len(served))
for s in flood:
    s.close()
time.sleep(2.6)
late = dealer()
beat(late)
m = recv(late, 5)
print('late', m is not None and kinds([m[2]]))
)";
    const PeerRun run =
        RunPeer(server, script, PortArgs(port), [&] { mostClients = std::max(mostClients, server.GetClientCount()); });
    // 64 of 100 peers get a snapshot within the script's three seconds; the late peer comes 2.6 s
    // after the flood closes and is served.
    EXPECT_EQ(run.output, "served 64\nlate s\n");
    EXPECT_EQ(mostClients, BVEditorServer::kMaxClients);
    EXPECT_TRUE(Logged(log, "Client limit of 64 reached"));
    EXPECT_LT(run.longestFrame, std::chrono::seconds(1));
}

// A peer closing its socket, and this program's own client disconnecting, must each leave exactly
// one Disconnect line and no further account after the silence limit.
TEST(BVEditorServerTest, ClientThatLeavesIsLoggedOnceAsDisconnected)
{
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();
    {
        SCOPED_TRACE("a python3-zmq peer that closes its socket");
        LogCapture log("bv.BVEditorServer");
        const std::string script = R"(
s = dealer()
beat(s)
print('served', kinds([recv(s, 5)[2]]))
s.close()
)";
        EXPECT_EQ(RunPeer(server, script, PortArgs(port)).output, "served s\n");
        const std::string id = FirstClientID(log);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(LeavingLines(server, log), std::vector<std::string>{"Disconnect [" + id + "]"});
        EXPECT_FALSE(server.HasClients());
    }
    {
        SCOPED_TRACE("this program's client disconnecting");
        LogCapture log("bv.BVEditorServer");
        // Declared before the client, so it is destroyed after the client and restores the flag
        // once the client is gone.
        const CarryFlagGuard carry;
        z::EventQueue queue;
        z::Event<bool> connected;
        z::Event<std::string> failed;
        // Both events go through queue, which the loops below drain with DispatchAll.
        connected.SetQueue(&queue);
        failed.SetQueue(&queue);
        MirrorHost host;
        BVEditorClient client(connected, failed, host, &queue);
        client.SetAddress("127.0.0.1", port);
        client.Connect();
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        // Waits up to 30 s until the server counts a client and the client reports itself
        // connected.
        while (Clock::now() < end && !(server.HasClients() && client.IsConnected()))
        {
            server.Poll();
            queue.DispatchAll();
            client.CheckTimeout();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(server.HasClients() && client.IsConnected());
        client.Disconnect();
        const std::string id = FirstClientID(log);
        ASSERT_FALSE(id.empty());
        // The hook keeps draining the client's queue while the server is polled.
        EXPECT_EQ(LeavingLines(server, log, [&] { queue.DispatchAll(); }),
                  std::vector<std::string>{"Disconnect [" + id + "]"});
        EXPECT_FALSE(server.HasClients());
    }
}

// A peer that beats but never reads makes the server's sends back up until a resync is logged. The
// peer stays the one client throughout, and its leaving is logged once.
TEST(BVEditorServerTest, ClientThatNeverReadsGetsTheDocumentAgainWhenHeardAndTheLoopGoesOn)
{
    CurrentDocument current(SmallDocument());
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();
    // Debug priority, so the "Resync [" line can be seen.
    LogCapture log("bv.BVEditorServer", Poco::Message::PRIO_DEBUG);

    // 16384 bytes times at most 4096 messages is 64 MB, the cap in the flood loop below.
    const std::string payload(16384, 'v');
    int sent = 0;
    bool resynced = false;
    const std::string script = R"(
s = dealer(options=[(zmq.RCVHWM, 1), (zmq.RCVBUF, 4096)])
end = time.time() + 6
while time.time() < end:
    beat(s)
    time.sleep(0.2)
print('done')
)";
    const PeerRun run = RunPeer(server, script, PortArgs(port), [&] {
        // Once set, the flag stays true and stops the flood.
        resynced = resynced || Logged(log, "Resync [");
        // Bounded: the flood stops once a message did not go in, or after 64 MB.
        for (int i = 0; i < 20 && !resynced && sent < 4096 && server.HasClients(); ++i, ++sent)
            server.Send(payload.data(), payload.size(), std::string());
    });
    EXPECT_EQ(run.output, "done\n");
    EXPECT_TRUE(resynced) << sent << " messages sent";
    EXPECT_LT(run.longestFrame, std::chrono::seconds(1));
    // Heard all along, it stayed the one client; gone, it is told as any client that leaves.
    const std::vector<std::string> lines = log.Lines();
    // A single Connect line shows the resync never dropped the client and took it on again.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Connect [", 0) == 0; }),
        1);
    const std::string id = FirstClientID(log);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(LeavingLines(server, log), std::vector<std::string>{"Disconnect [" + id + "]"});
}

// A running server is listed by avahi-browse with its port and the TXT entry NPV=15, and after
// Stop it is withdrawn.
TEST(BVEditorServerTest, RunningServerIsAdvertisedWithItsProtocolVersion)
{
    CurrentDocument current(SmallDocument());
    z::SetAvahiLibraryNames({"libavahi-client.so", "libavahi-client.so.3"});
    PrivateAvahi daemon;
    ASSERT_TRUE(daemon.IsReady()) << daemon.ReadLog();
    const int port = FreeServerPort();
    BVEditorServer server(port, port + 20);
    ASSERT_TRUE(server.Start()) << server.GetError();

    // Parsable avahi-browse output separates fields with semicolons, so ";port;" matches the port
    // field and not part of another number.
    const std::string portField = ";" + std::to_string(server.GetPort()) + ";";
    const auto browseUntil = [&](bool listed) {
        std::string seen;
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;)
        {
            // The application's pending events are dispatched on every try, as nothing else in
            // this test runs its event loop.
            RequireApplication().DispatchPendingEvents();
            seen = RunTool("avahi-browse", {"--parsable", "--terminate", "--resolve", "_bveditor._tcp"}).output;
            // Stops when presence matches the wanted state, appearing for true or gone for false.
            // After 10 s the last output is returned either way, for the checks below to judge.
            if ((seen.find(portField) != std::string::npos) == listed)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return seen;
    };
    const std::string listed = browseUntil(true);
    EXPECT_NE(listed.find(portField), std::string::npos) << listed << daemon.ReadLog();
    EXPECT_NE(listed.find("\"NPV=15\""), std::string::npos) << listed;

    server.Stop();
    const std::string withdrawn = browseUntil(false);
    EXPECT_EQ(withdrawn.find(portField), std::string::npos) << withdrawn;
}
