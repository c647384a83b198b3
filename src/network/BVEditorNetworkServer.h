#pragma once
#include "BVEditorNetworkProtocol.h"
#include "BVUndoManager.h"

#include "z_Event.h"
#include "z_Link.h"

#include <Poco/AutoPtr.h>
#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>
#include <msgpack/sbuffer.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BVDocument;

namespace Poco
{
class Logger;
}

namespace z
{
class UndoableAction;
class ZeroConfAdvertiser;
}

// The serving side of the editor network: listens on the first free port of its range, sends
// the application's current document to each client that announces itself, forwards every step
// of that document's undo history and every switch of document, keeps clients alive with
// heartbeats and forgets silent ones. Owned by the editor network coordinator; everything but
// run is called on the main thread. One worker thread owns the ROUTER socket; the main thread
// hands it outgoing messages through an in-process pipe and never waits on the network.
class BVEditorServer : public Poco::Runnable
{
public:
    // A client beyond this many is not taken on until another leaves.
    static constexpr std::size_t kMaxClients = 64;
    // Larger messages from a peer close its connection: a heartbeat is a few bytes.
    static constexpr std::int64_t kMaxIncomingMessage = 256;

    // The port range is the protocol's unless a caller (a test) needs another.
    explicit BVEditorServer(int firstPort = BVEditorNetworkProtocol::kFirstPort,
                            int lastPort = BVEditorNetworkProtocol::kLastPort);
    ~BVEditorServer() override;
    BVEditorServer(const BVEditorServer&) = delete;
    BVEditorServer& operator=(const BVEditorServer&) = delete;

    // --- Running ---
    // Binds, advertises and starts the worker; nothing when already running. False, with the
    // reason in GetError and a priority-3 log line, when there is no context or no free port.
    bool Start();
    // Ends the worker and waits for it, closes the sockets, withdraws the advertisement and
    // forgets every client. Nothing when stopped.
    void Stop();
    bool IsRunning() const { return running.load() != 0; }
    // The bound port while running, else 0.
    int GetPort() const { return port; }
    // Why the last Start failed; empty after a successful one.
    const std::string& GetError() const { return error; }

    // --- Clients ---
    bool HasClients() const;
    std::size_t GetClientCount() const;

    // --- Sending (main thread) ---
    // An empty routing id sends to every client. A client that has gone is dropped; one whose
    // queue is full misses the message and gets a fresh snapshot when it is heard again.
    void Send(const char* payload, std::size_t length, const std::string& routingID);
    void SendSnapshot(const std::string& routingID);
    // 'r', then a snapshot, to every client.
    void Resync();
    // Sends what one undo step changed: values, control updates or a snapshot.
    void ForwardUndoAction(const Poco::AutoPtr<z::UndoableAction>& action);

    // --- Handlers ---
    bool OnUndoAction(const void* sender, const BVUndoAction::Type& type);
    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);

    // --- Per frame (main thread) ---
    // Takes on the clients the worker heard, drops the ones that have gone, sends heartbeats
    // and drops clients silent for longer than the limit.
    void Poll();

    // --- Worker thread ---
    void run() override;

private:
    // What the worker tells the main thread, collected under reportLock.
    struct WorkerReport
    {
        enum Type
        {
            HEARD,
            // The peer closed its connection: its routing id is unknown to the socket.
            GONE,
            // A message did not go in (its queue was full); the peer may still be there.
            MISSED
        };
        std::string routingID;
        Poco::Timestamp heard;
        Type type = HEARD;
    };

    struct Client
    {
        Poco::Timestamp heard;
        // A message did not reach it: the next heartbeat brings a fresh snapshot.
        bool missed = false;
    };
    using ClientMap = std::unordered_map<std::string, Client>;

    void LinkDocument(BVDocument* next);
    void PostToWorker(const std::vector<std::string>& routingIDs, const char* payload, std::size_t length);
    void TakeReports();
    // False, with an error line, when the document could not be sent.
    bool SendSnapshotTo(const std::string& routingID);
    // Every way a client leaves is logged in the one form.
    ClientMap::iterator DropClient(ClientMap::iterator client);
    void CloseSockets();

    // Worker side. SendFromPipe is true when the pipe said quit.
    bool SendFromPipe();
    // 0 when the message went in, else the ZeroMQ error number.
    int SendToClient(const std::string& routingID, void* payload);
    void ReceiveFromClients();
    void PostReport(const std::string& routingID, WorkerReport::Type type);

    z::Link<BVDocument> document;
    // By routing id; main thread only.
    ClientMap clients;
    std::atomic<int> running{0};
    int firstPort;
    int lastPort;
    int port = 0;
    std::string error;

    void* context = nullptr;
    void* router = nullptr;
    void* pipeMain = nullptr;
    void* pipeWorker = nullptr;
    Poco::Thread worker;
    std::unique_ptr<z::ZeroConfAdvertiser> advertiser;

    Poco::Timestamp heartbeatClock;
    Poco::FastMutex reportLock;
    std::vector<WorkerReport> reports;
    // A flood beyond the client limit logs once until a client is taken on again.
    bool limitLogged = false;
    // Reused for every message, so sending allocates only while a document grows.
    msgpack::sbuffer snapshotBuffer;
    msgpack::sbuffer editBuffer;

    Poco::Logger& logger;
};
