#pragma once
#include "z_Event.h"
#include "z_Link.h"

#include <Poco/AutoPtr.h>
#include <Poco/Event.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>

class BVDocument;

namespace z
{
class EventQueue;
}

// The mirroring side of the editor network: a DEALER connected to an editor server, whose
// snapshots, updates, values and deletions it applies to the document it installed.
// Owned by the coordinator. One worker thread owns the socket; the main thread reaches it only
// through an inproc pipe and never waits on ZeroMQ. Received payloads wait in a queue bounded
// in bytes and are applied on the main thread when the payload event is delivered.
class BVEditorClient : public Poco::Runnable
{
public:
    // What the client needs of the application: the current document and a way to replace it.
    // Main thread only.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual Poco::AutoPtr<BVDocument> GetCurrentDocument() = 0;
        // Puts the document in the current document's place.
        virtual void InstallDocument(const Poco::AutoPtr<BVDocument>& document) = 0;
    };

    // The host over the application's static access path (the editor shell's current document).
    static Host& ApplicationHost();

    // connectedEvent and errorEvent belong to the coordinator and are fired from both threads;
    // their owner binds them to the pending-event queue. queue: where the payload event is
    // delivered (the application's pending-event queue); it must not be null.
    BVEditorClient(z::Event<bool>& connectedEvent, z::Event<std::string>& errorEvent, Host& host, z::EventQueue* queue);
    BVEditorClient(const BVEditorClient&) = delete;
    BVEditorClient& operator=(const BVEditorClient&) = delete;
    ~BVEditorClient() override;

    // ---- Address: used by the next Connect; a running connection is not changed.

    void SetAddress(const std::string& host, int port);
    const std::string& GetHost() const { return host; }
    int GetPort() const { return port; }
    // "tcp://host:port", an IPv6 host in brackets. Throws Poco::InvalidArgumentException with a
    // text for the user when the host is empty or unusable or the port outside 1..65535.
    static std::string MakeEndpoint(const std::string& host, int port);

    // ---- Connection (main thread)

    // Starts the worker on a fresh socket and sends one heartbeat. An unusable endpoint or a
    // failed start fires errorEvent with the reason and leaves the client idle.
    void Connect();
    // Signals the worker, waits for it and closes the context; pending payloads are dropped.
    void Disconnect();
    bool IsRunning() const { return running.load() != 0; }
    bool IsConnected() const { return connected.load() != 0; }

    // Asks the worker to send one heartbeat; nothing when not running.
    void SendHeartbeat();
    // Once per frame: more than 2 s without an accepted message while connected loses the
    // connection (connectedEvent false) and reconnects on a fresh socket. While not connected
    // it says hello again each second, so a lost first heartbeat does not leave it unheard.
    void CheckTimeout();

    // ---- Payloads (main thread)

    // Applies every queued payload in arrival order; the payload event's handler.
    bool OnPayload(const void* sender, const z::VoidEventArg& arg);
    // Builds a document from a snapshot body and installs it in place of the current one.
    // False, with one error line, when the body is refused; nothing changes then.
    bool InstallSnapshot(const char* body, std::size_t length);

    // Bytes of payloads waiting for the main thread.
    std::size_t GetPendingBytes() const;

    // Raised by the worker when the queue of payloads turns non-empty.
    z::Event<z::VoidEventArg> payloadEvent;

    // Worker thread body.
    void run() override;

    // ZMQ_MAXMSGSIZE of the socket: a payload frame may hold a document of the storage cap.
    static const std::size_t kMaxFrameSize;
    // The queue's bound; on overflow it is emptied and the client reconnects for a snapshot.
    static const std::size_t kMaxPendingBytes;

private:
    struct Pending
    {
        std::string payload;
        // Set the carry-current-values flag before applying: first after a (re)connection or
        // standing in for a superseded 'r'.
        bool carry = false;
    };

    // Worker thread.
    void Enqueue(std::string&& payload, bool carry);
    void* OpenDealer();
    void CloseDealer(void* socket);
    void ReadMonitor();
    void SendFrames(void* socket);
    // One multipart message; Poco::TimeoutException when none waits.
    void ReceiveMessage(void* socket);

    // Main thread.
    void Apply(const Pending& item);
    bool CheckDocument(char kind);
    void Stop(const std::string& reason);
    void SendCommand(char command);

    std::string host;
    int port = 6666;
    Poco::Mutex mutex;
    std::atomic<int> running{0};
    std::atomic<int> connected{0};
    void* context = nullptr;
    // The pipe's ends: the main thread's, and the worker's, which it owns once started.
    void* pipe = nullptr;
    void* workerPipe = nullptr;
    // Set by Connect, read by the worker.
    std::string endpoint;
    std::string hostName;
    Poco::Event workerDone{false};
    std::atomic<Poco::Int64> lastAccepted;
    // Main thread: when CheckTimeout last said hello while not connected.
    Poco::Int64 lastHello = 0;
    // Worker only: the next accepted message is the first on a new socket.
    bool freshSocket = false;
    bool reconnectRequested = false;
    void* monitor = nullptr;
    int monitorCount = 0;

    mutable Poco::Mutex queueMutex;
    std::deque<Pending> queue;
    std::size_t queueBytes = 0;

    z::Event<bool>& connectedEvent;
    z::Event<std::string>& errorEvent;
    Host& appHost;
    bool hasInstalled = false;
    // The document the client installed; payloads apply only while it is current.
    z::Link<BVDocument> installed;
    Poco::Logger& logger;
};
