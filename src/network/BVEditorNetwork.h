#pragma once
#include "BVEditorNetworkState.h"

#include "z_Event.h"

#include <memory>
#include <string>

class BVEditorServer;
class BVEditorClient;

namespace z
{
class EventQueue;
}

// Decides whether this program serves its current document to other instances (SERVER),
// mirrors another instance's document (CLIENT) or takes no part (OFF). Owns the one server and
// the one client and never runs both. One per process, owned by the application; every
// operation runs on the main thread. The connected and error events may be raised on the
// client's worker and are delivered on the main thread through the application's event queue.
class BVEditorNetwork
{
public:
    // Events delivered through the application's pending-event queue (one of its own while no
    // application exists); the server searches the protocol's port range.
    BVEditorNetwork();
    // The same with the queue and the server's port range given (tests).
    BVEditorNetwork(z::EventQueue* queue, int firstPort, int lastPort);
    ~BVEditorNetwork();
    BVEditorNetwork(const BVEditorNetwork&) = delete;
    BVEditorNetwork& operator=(const BVEditorNetwork&) = delete;

    // ---- Mode ----

    // Stops both sides on every call, then starts the chosen one and fires stateEvent. A server
    // that cannot start leaves the mode OFF; GetStartError then says why.
    void SetMode(BVEditorNetworkState::Type newMode);
    BVEditorNetworkState::Type GetMode() const { return mode; }
    // Why the last SetMode(SERVER) fell back to OFF; empty after a successful start.
    const std::string& GetStartError() const { return startError; }

    // ---- Per frame ----

    // The server's heartbeats and silent-client check, then the client's time-out check.
    void Poll();

    // ---- State of the sides ----

    // The client's connected flag; false outside CLIENT mode.
    bool IsConnected() const;
    // True while the server runs with at least one client.
    bool HasClients() const;
    // Used by the next connect; a running connection keeps its address.
    void SetClientAddress(const std::string& host, int port);

    BVEditorServer& GetServer() { return *server; }
    BVEditorClient& GetClient() { return *client; }

    // ---- Events ----

    // Fired inside SetMode with the stored mode; no queue.
    z::Event<BVEditorNetworkState::Type> stateEvent;
    // True when a server's first message is accepted, false on a disconnect or time-out.
    z::Event<bool> connectedEvent;
    // A text for the user, such as a protocol version mismatch.
    z::Event<std::string> errorEvent;

private:
    BVEditorNetworkState::Type mode = BVEditorNetworkState::OFF;
    // Only while no application queue exists; never dispatched then.
    std::unique_ptr<z::EventQueue> ownQueue;
    std::unique_ptr<BVEditorServer> server;
    std::unique_ptr<BVEditorClient> client;
    std::string startError;
};
