/*
 * Drives BVEditorNetwork, which holds a server side and a client side and switches between them
 * through SetMode, over loopback sockets and a private event queue. Recorder subscribes to the
 * state, connected and error events and keeps what each one delivered, in order. The fixture's
 * Pump stands in for the main loop: it dispatches the queue and calls Poll until a condition holds
 * or the deadline passes. EditorNetworkPeer plays the other end of each connection. Each test
 * gives its network a port range of its own, so the tests do not reuse one another's ports.
 */
#include "BVEditorNetwork.h"
#include "BVDocument.h"

#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkServer.h"
#include "Brev.h"
#include "EditorNetworkPeer.h"
#include "RoutingTestSupport.h"

#include "z_EventQueue.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace quorbel::test;

namespace
{

// What the three events delivered, in order.
struct Recorder
{
    // Takes a reference to the network, so the network must outlive the recorder; the tests
    // declare the network first, so it is destroyed after the recorder.
    explicit Recorder(BVEditorNetwork& network) : network(network)
    {
        network.stateEvent.AddHandler(z::EventHandler<Recorder, BVEditorNetworkState::Type>(this, &Recorder::OnState));
        network.connectedEvent.AddHandler(z::EventHandler<Recorder, bool>(this, &Recorder::OnConnected));
        network.errorEvent.AddHandler(z::EventHandler<Recorder, std::string>(this, &Recorder::OnError));
    }
    // Removes handlers equal to the ones added; without this the network would keep calling a
    // recorder that is already gone.
    ~Recorder()
    {
        network.stateEvent.RemoveHandler(
            z::EventHandler<Recorder, BVEditorNetworkState::Type>(this, &Recorder::OnState));
        network.connectedEvent.RemoveHandler(z::EventHandler<Recorder, bool>(this, &Recorder::OnConnected));
        network.errorEvent.RemoveHandler(z::EventHandler<Recorder, std::string>(this, &Recorder::OnError));
    }
    // Handlers run only when the queue is dispatched, so the vectors change only inside Pump or an
    // explicit DispatchAll.
    bool OnState(const void*, const BVEditorNetworkState::Type& state)
    {
        states.push_back(state);
        return false;
    }
    bool OnConnected(const void*, const bool& value)
    {
        connected.push_back(value);
        return false;
    }
    bool OnError(const void*, const std::string& text)
    {
        errors.push_back(text);
        return false;
    }

    BVEditorNetwork& network;
    std::vector<BVEditorNetworkState::Type> states;
    std::vector<bool> connected;
    std::vector<std::string> errors;
};

class BVEditorNetworkTest : public ::testing::Test
{
protected:
    BVEditorNetworkTest()
    {
        RoutingApp();
        // Each test starts with a fresh document; the destructor clears it so no document is left
        // for the next test.
        Brev::SetDocument(new BVDocument());
    }
    ~BVEditorNetworkTest() override { Brev::SetDocument(nullptr); }

    // Polls and dispatches as the main loop does until the condition holds or 10 s pass.
    bool Pump(BVEditorNetwork& network, const std::function<bool()>& done)
    {
        // Generous: a loaded machine under the sanitizers takes seconds to connect.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Returns false only when the deadline passes; done is checked after each dispatch and
        // poll, never before the first one.
        while (std::chrono::steady_clock::now() < end)
        {
            // Dispatch comes before Poll and the check, so events queued by the previous round
            // reach the handlers before done is asked.
            queue.DispatchAll();
            network.Poll();
            if (done())
                return true;
            Poco::Thread::sleep(20);
        }
        return false;
    }

    // Handed to every network in these tests; its events wait here until DispatchAll runs.
    z::EventQueue queue;
};

using State = BVEditorNetworkState;

} // namespace

TEST_F(BVEditorNetworkTest, EverySetModeStopsBothSidesAndReportsTheStoredMode)
{
    // The server may take any port from 16666 to 16766; every test uses a range that does not
    // overlap the others.
    BVEditorNetwork network(&queue, 16666, 16766);
    Recorder recorder(network);
    EXPECT_EQ(network.GetMode(), State::OFF);
    EXPECT_FALSE(network.IsConnected());
    EXPECT_FALSE(network.HasClients());
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_FALSE(network.GetClient().IsRunning());

    // Already off, yet the call still emits a state event.
    network.SetMode(State::OFF);
    EXPECT_EQ(recorder.states, std::vector<State::Type>{State::OFF});

    network.SetMode(State::SERVER);
    ASSERT_TRUE(network.GetServer().IsRunning()) << network.GetStartError();
    EXPECT_EQ(network.GetMode(), State::SERVER);
    // A client peer joins on the port the server chose; HasClients turns true only after the
    // network has been polled.
    const auto peer = EditorNetworkPeer::Client(network.GetServer().GetPort());
    ASSERT_TRUE(Pump(network, [&] { return network.HasClients(); }));

    // Started again: a fresh server without the client it had.
    network.SetMode(State::SERVER);
    EXPECT_TRUE(network.GetServer().IsRunning());
    EXPECT_FALSE(network.HasClients());

    // Nothing listens on port 1, so the client runs but never connects.
    network.SetClientAddress("127.0.0.1", 1);
    network.SetMode(State::CLIENT);
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_TRUE(network.GetClient().IsRunning());
    EXPECT_FALSE(network.IsConnected());

    network.SetMode(State::OFF);
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_FALSE(network.GetClient().IsRunning());
    // Each SetMode call emitted exactly one state event carrying the stored mode, the repeated
    // SERVER included.
    EXPECT_EQ(recorder.states,
              (std::vector<State::Type>{State::OFF, State::SERVER, State::SERVER, State::CLIENT, State::OFF}));
}

TEST_F(BVEditorNetworkTest, ServerWithoutAFreePortLeavesTheModeOffAndSaysWhy)
{
    // Port 0 lets the system choose a free port; holding it open makes the network's one-port
    // range unusable.
    Poco::Net::ServerSocket held(Poco::Net::SocketAddress("0.0.0.0", 0));
    const int port = held.address().port();
    BVEditorNetwork network(&queue, port, port);
    Recorder recorder(network);
    network.SetMode(State::SERVER);
    EXPECT_EQ(network.GetMode(), State::OFF);
    // A failed start reports OFF only, with no SERVER event before it.
    EXPECT_EQ(recorder.states, std::vector<State::Type>{State::OFF});
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_FALSE(network.GetStartError().empty());

    // A later start that succeeds clears the reason.
    held.close();
    // Closing the held socket frees the one port, so this start binds it.
    network.SetMode(State::SERVER);
    EXPECT_EQ(network.GetMode(), State::SERVER);
    EXPECT_TRUE(network.GetStartError().empty());
}

TEST_F(BVEditorNetworkTest, ClientConnectsThenSwitchingToServerDisconnectsItFirst)
{
    const auto server = EditorNetworkPeer::Server();
    ASSERT_GT(server->GetPort(), 0);
    BVEditorNetwork network(&queue, 16767, 16867);
    Recorder recorder(network);
    network.SetClientAddress("127.0.0.1", server->GetPort());
    network.SetMode(State::CLIENT);
    // The flag is set on the client's thread before its event reaches this one: wait for the event.
    ASSERT_TRUE(Pump(network, [&] { return !recorder.connected.empty(); }));
    EXPECT_TRUE(network.IsConnected());
    EXPECT_EQ(recorder.connected, std::vector<bool>{true});

    // The switch stops the client at once; its disconnect event waits in the queue until the
    // DispatchAll below.
    network.SetMode(State::SERVER);
    EXPECT_FALSE(network.IsConnected());
    EXPECT_FALSE(network.GetClient().IsRunning());
    EXPECT_TRUE(network.GetServer().IsRunning());
    queue.DispatchAll();
    EXPECT_EQ(recorder.connected, (std::vector<bool>{true, false}));
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(BVEditorNetworkTest, ClientOfAnotherVersionReportsTheMismatchThroughTheErrorEvent)
{
    // The peer reports version "14", while the client's own version in the expected text is 15.
    const auto server = EditorNetworkPeer::Server("14");
    ASSERT_GT(server->GetPort(), 0);
    BVEditorNetwork network(&queue, 16868, 16968);
    Recorder recorder(network);
    network.SetClientAddress("127.0.0.1", server->GetPort());
    network.SetMode(State::CLIENT);
    ASSERT_TRUE(Pump(network, [&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors.front(), "Network protocol version mismatch: Server (14) Client (15). Please upgrade "
                                       "both to the latest version to connect.");
    EXPECT_FALSE(network.IsConnected());
    // The mismatch ends the attempt without a connected event of either value.
    EXPECT_TRUE(recorder.connected.empty());
}
