/*
 * Mirrors another instance's editor document over a ZeroMQ dealer socket. Connect builds a context
 * and an inproc pipe and starts run() on a pool thread. That thread owns the dealer and its
 * disconnect monitor, obeys the pipe's heartbeat, reconnect and quit commands, checks each
 * message's tag and version frames and queues its payload. The main thread drains the queue,
 * guarded by queueMutex, in OnPayload through the queued payloadEvent; Apply installs snapshots or
 * applies value, update and delete payloads to the installed document. Disconnect sends quit,
 * waits for the worker and tears the context down; running, connected and lastAccepted are atomics
 * shared by both threads.
 */
#include "BVEditorNetworkClient.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkProtocol.h"
#include "BVEditorPayloadReader.h"
#include "BVEditorShell.h"
#include "BVPackControl.h"

#include "z_ExceptionGuard.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Net/DNS.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/NumberFormatter.h>
#include <Poco/ThreadPool.h>
#include <zmq.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

// One frame may be as large as the longest document text the loader takes; OpenDealer sets this as
// the socket's largest message.
const std::size_t BVEditorClient::kMaxFrameSize = BVDocumentLoader::kMaxTextSize;
// Queued payloads may total two such frames; past that, Enqueue drops them all and asks for a
// reconnect.
const std::size_t BVEditorClient::kMaxPendingBytes = 2 * BVDocumentLoader::kMaxTextSize;

namespace
{

const char* const kTag = BVEditorNetworkProtocol::kTag;
const char* const kVersion = BVEditorNetworkProtocol::kVersion;
constexpr Poco::Int64 kSilenceLimit = BVEditorNetworkProtocol::kSilenceLimit;
constexpr Poco::Int64 kHeartbeatInterval = BVEditorNetworkProtocol::kHeartbeatInterval;

// Commands of the pipe from the main thread to the worker.
constexpr char kCommandHeartbeat = 'h';
constexpr char kCommandReconnect = 'r';
constexpr char kCommandQuit = 'q';

// The host the application uses: the current document is the editor shell's, and installing a
// document replaces it there.
class ApplicationHostImpl : public BVEditorClient::Host
{
public:
    Poco::AutoPtr<BVDocument> GetCurrentDocument() override { return BVEditorShell::Get().GetDocument(); }
    void InstallDocument(const Poco::AutoPtr<BVDocument>& document) override
    {
        BVEditorShell::Get().SetDocument(document);
    }
};

std::string DescribeZMQError(const char* what)
{
    return std::string(what) + ": " + zmq_strerror(zmq_errno());
}

void SetInt(void* socket, int option, int value)
{
    if (zmq_setsockopt(socket, option, &value, sizeof(value)) != 0)
        throw Poco::IOException(DescribeZMQError("zmq_setsockopt"));
}

// One end of the inproc pipe, without a high-water mark.
void* OpenPipeEnd(void* context, bool bind)
{
    void* socket = zmq_socket(context, ZMQ_PAIR);
    if (!socket)
        throw Poco::IOException(DescribeZMQError("zmq_socket"));
    // With linger 0, closing an end never waits for unsent commands, so the context can terminate
    // at once.
    SetInt(socket, ZMQ_LINGER, 0);
    // A high-water mark of 0 means no limit, so a DONTWAIT send of a command never fails because a
    // queue is full.
    SetInt(socket, ZMQ_SNDHWM, 0);
    SetInt(socket, ZMQ_RCVHWM, 0);
    const int rc = bind ? zmq_bind(socket, "inproc://bveditorclient") : zmq_connect(socket, "inproc://bveditorclient");
    if (rc != 0)
    {
        const std::string text = DescribeZMQError("inproc pipe");
        zmq_close(socket);
        throw Poco::IOException(text);
    }
    return socket;
}

bool Equals(zmq_msg_t& frame, const char* text)
{
    const std::size_t length = std::strlen(text);
    // Compares both size and bytes: a longer frame that starts with the text does not match.
    return zmq_msg_size(&frame) == length && std::memcmp(zmq_msg_data(&frame), text, length) == 0;
}

std::string FrameText(zmq_msg_t& frame)
{
    // Shown in the user's alert: printable characters only, and not many.
    std::string text(static_cast<const char*>(zmq_msg_data(&frame)), std::min<std::size_t>(zmq_msg_size(&frame), 16));
    for (char& c : text)
    {
        if (!std::isprint(static_cast<unsigned char>(c)))
            c = '?';
    }
    return text;
}

// A host name by the rules of DNS labels (letters, digits, '-', '.', '_').
bool IsHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host)
    {
        // "studio-2.local" passes; "host:5000" fails at ':', since the port is given separately.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_')
            return false;
    }
    return true;
}

// Frees its frames however a message ends.
struct ClientFrames
{
    std::vector<zmq_msg_t> frames;
    ~ClientFrames()
    {
        for (zmq_msg_t& frame : frames)
            zmq_msg_close(&frame);
    }
};

}

BVEditorClient::Host& BVEditorClient::ApplicationHost()
{
    static ApplicationHostImpl host;
    return host;
}

BVEditorClient::BVEditorClient(z::Event<bool>& connected, z::Event<std::string>& error, Host& hostOfClient,
                               z::EventQueue* eventQueue)
    : lastAccepted(Poco::Timestamp().epochMicroseconds()), connectedEvent(connected), errorEvent(error),
      appHost(hostOfClient), logger(z::GetLogger("bv.BVEditorClient"))
{
    if (!eventQueue)
        throw Poco::NullPointerException("BVEditorClient needs the pending-event queue");
    // payloadEvent has to be queued: Enqueue notifies it on the worker, and OnPayload must run on
    // the main thread.
    payloadEvent.SetQueue(eventQueue);
    payloadEvent.AddHandler(z::EventHandler<BVEditorClient, z::VoidEventArg>(this, &BVEditorClient::OnPayload));
    z::LogNotice(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::uintptr_t>(this));
}

BVEditorClient::~BVEditorClient()
{
    Disconnect();
    payloadEvent.RemoveAllHandlers();
}

void BVEditorClient::SetAddress(const std::string& newHost, int newPort)
{
    host = newHost;
    port = newPort;
}

std::string BVEditorClient::MakeEndpoint(const std::string& hostText, int portNumber)
{
    if (portNumber < 1 || portNumber > 65535)
        throw Poco::InvalidArgumentException(
            Poco::format("The port %d is not a port number (1 to 65535).", portNumber));
    std::string name = hostText;
    // The brackets come off so that an IPv6 literal parses; the IPv6 endpoint puts them back.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        throw Poco::InvalidArgumentException("No server address was given.");
    Poco::Net::IPAddress address;
    if (Poco::Net::IPAddress::tryParse(name, address))
    {
        if (address.family() == Poco::Net::IPAddress::IPv6)
            return "tcp://[" + name + "]:" + std::to_string(portNumber);
        return "tcp://" + name + ":" + std::to_string(portNumber);
    }
    if (!IsHostName(name))
        throw Poco::InvalidArgumentException("\"" + hostText + "\" is not a host name or an IP address.");
    return "tcp://" + name + ":" + std::to_string(portNumber);
}

void BVEditorClient::Connect()
{
    Poco::Mutex::ScopedLock lock(mutex);
    // A second Connect while the worker runs changes nothing, not even the endpoint.
    if (running.load())
        return;
    // Each connection starts with no installed document, so only a snapshot is applied until one
    // has been installed.
    installed.Set(nullptr);
    hasInstalled = false;
    try
    {
        endpoint = MakeEndpoint(host, port);
        hostName = host.size() >= 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    }
    catch (const Poco::Exception& e)
    {
        // A bad address starts no worker; the user learns why through the error event.
        z::LogError(logger, "Connect: " + e.message());
        errorEvent.Notify(this, e.message());
        return;
    }
    try
    {
        context = zmq_ctx_new();
        if (!context)
            throw Poco::IOException(DescribeZMQError("zmq_ctx_new"));
        zmq_ctx_set(context, ZMQ_IO_THREADS, 1);
        zmq_ctx_set(context, ZMQ_MAX_SOCKETS, 1023);
        // Both ends made here, so a command sent before the worker runs is never lost.
        pipe = OpenPipeEnd(context, true);
        workerPipe = OpenPipeEnd(context, false);
        // Reset before the worker exists, so that Disconnect waits for this worker's end and not
        // for an earlier one.
        workerDone.reset();
        running.store(1);
        connected.store(0);
        lastAccepted.store(Poco::Timestamp().epochMicroseconds());
        Poco::ThreadPool::defaultPool().start(*this, "BVEditorClient");
    }
    catch (const Poco::Exception& e)
    {
        running.store(0);
        z::LogError(logger, "Connect: " + e.displayText());
        for (void** socket : {&pipe, &workerPipe})
        {
            if (*socket)
                zmq_close(*socket);
            *socket = nullptr;
        }
        if (context)
            zmq_ctx_term(context);
        context = nullptr;
        errorEvent.Notify(this, "The editor network client could not start: " + e.message());
        return;
    }
    z::LogNotice(logger, "Connect: " + endpoint);
}

void BVEditorClient::Disconnect()
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        if (!running.load())
            return;
        // Cleared first: OnPayload stops applying, and SendHeartbeat and CheckTimeout return at
        // once.
        running.store(0);
        SendCommand(kCommandQuit);
    }
    // The worker never blocks but in its poll, which the pipe ends.
    workerDone.wait();
    // The worker has already closed its own end and the dealer; zmq_ctx_term blocks until every
    // socket of the context is closed, so the main end must be closed before it.
    zmq_close(pipe);
    pipe = nullptr;
    workerPipe = nullptr;
    zmq_ctx_term(context);
    context = nullptr;
    {
        Poco::Mutex::ScopedLock lock(queueMutex);
        // Payloads not yet applied belong to the connection that ended and are dropped.
        queue.clear();
        queueBytes = 0;
    }
    if (connected.exchange(0))
        connectedEvent.Notify(this, false);
    z::LogNotice(logger, "Disconnect");
}

void BVEditorClient::SendCommand(char command)
{
    // Without a connection there is no pipe, and the command is dropped.
    if (!pipe)
        return;
    // No high-water mark on the pipe: this never waits.
    if (zmq_send(pipe, &command, 1, ZMQ_DONTWAIT) != 1)
        z::LogError(logger, DescribeZMQError("Pipe to the client thread"));
}

void BVEditorClient::SendHeartbeat()
{
    if (!running.load())
        return;
    z::LogDebug(logger, "SendHeartbeat");
    SendCommand(kCommandHeartbeat);
}

// Runs on the main thread from the network's Poll; it only reads the clocks and sends commands,
// and the worker does the socket work.
void BVEditorClient::CheckTimeout()
{
    if (!running.load())
        return;
    const Poco::Int64 now = Poco::Timestamp().epochMicroseconds();
    if (!connected.load())
    {
        // A server hears a client first from its heartbeat; one lost on its way (a server
        // that restarted, a connection dropped under it) must not leave this client unheard.
        if (now - std::max(lastHello, lastAccepted.load()) > kHeartbeatInterval)
        {
            lastHello = now;
            SendCommand(kCommandHeartbeat);
        }
        return;
    }
    // The worker resets lastAccepted with each accepted message, so only a server silent past the
    // limit gets through to the disconnect below.
    if (now - lastAccepted.load() <= kSilenceLimit)
        return;
    z::LogNotice(logger, "Disconnect!");
    // Cleared before the event, so that handlers see IsConnected as false; lastHello restarts the
    // hello clock for the reconnect.
    connected.store(0);
    lastHello = now;
    connectedEvent.Notify(this, false);
    // A fresh socket is a new client to the server, which answers it with a snapshot.
    SendCommand(kCommandReconnect);
}

std::size_t BVEditorClient::GetPendingBytes() const
{
    Poco::Mutex::ScopedLock lock(queueMutex);
    return queueBytes;
}

// ---- worker

void BVEditorClient::Enqueue(std::string&& payload, bool carry)
{
    bool wake = false;
    bool overflow = false;
    {
        Poco::Mutex::ScopedLock lock(queueMutex);
        // If 'r', 'v' and 'u' are waiting without carry and then an 's' arrives, the queue becomes
        // that 's' alone, with carry set because of the 'r'.
        if (!payload.empty() && payload[0] == 's')
        {
            // A newer snapshot makes the older payloads moot, but not the flag they would set.
            for (const Pending& old : queue)
                carry = carry || old.carry || (!old.payload.empty() && old.payload[0] == 'r');
            queue.clear();
            queueBytes = 0;
        }
        // A snapshot has already cleared the queue above, so a snapshot alone never overflows; a
        // flood of undrained value payloads does, and then this payload is dropped too.
        if (queueBytes + payload.size() > kMaxPendingBytes)
        {
            queue.clear();
            queueBytes = 0;
            overflow = true;
        }
        else
        {
            // Only a payload added to an empty queue notifies: OnPayload takes the whole queue, so
            // one event serves every payload added before it runs.
            wake = queue.empty();
            queueBytes += payload.size();
            queue.push_back(Pending{std::move(payload), carry});
        }
    }
    if (overflow)
    {
        z::LogError(logger, "Receive: more than %z bytes of payloads wait; dropped them, reconnecting",
                    kMaxPendingBytes);
        // Read by the worker's loop on this same thread: it ends the receive batch and reopens the
        // dealer.
        reconnectRequested = true;
    }
    else if (wake)
    {
        payloadEvent.Notify(this, z::VoidEventArg());
    }
}

void* BVEditorClient::OpenDealer()
{
    void* socket = zmq_socket(context, ZMQ_DEALER);
    if (!socket)
        throw Poco::IOException(DescribeZMQError("zmq_socket"));
    try
    {
        SetInt(socket, ZMQ_LINGER, 0);
        // IPv6 is on, so an endpoint with an IPv6 address, or a name that resolves to one, can
        // connect.
        SetInt(socket, ZMQ_IPV6, 1);
        const std::int64_t maxSize = static_cast<std::int64_t>(kMaxFrameSize);
        if (zmq_setsockopt(socket, ZMQ_MAXMSGSIZE, &maxSize, sizeof(maxSize)) != 0)
            throw Poco::IOException(DescribeZMQError("zmq_setsockopt"));
        // ZeroMQ closes a connection over an oversized frame without a word; the monitor tells.
        // Its reader is connected before the dealer is, since the I/O thread blocks on an event
        // that no reader takes.
        const std::string address = "inproc://bveditorclient-monitor-" + std::to_string(++monitorCount);
        if (zmq_socket_monitor(socket, address.c_str(), ZMQ_EVENT_DISCONNECTED) != 0)
            throw Poco::IOException(DescribeZMQError("zmq_socket_monitor"));
        monitor = zmq_socket(context, ZMQ_PAIR);
        if (!monitor)
            throw Poco::IOException(DescribeZMQError("zmq_socket"));
        SetInt(monitor, ZMQ_LINGER, 0);
        if (zmq_connect(monitor, address.c_str()) != 0)
            throw Poco::IOException(DescribeZMQError("zmq_connect monitor"));
        if (zmq_connect(socket, endpoint.c_str()) != 0)
            throw Poco::IOException(DescribeZMQError(("zmq_connect " + endpoint).c_str()));
    }
    catch (...)
    {
        // CloseDealer also closes a monitor reader that was already made, and leaves monitor null
        // for the next attempt.
        CloseDealer(socket);
        throw;
    }
    return socket;
}

void BVEditorClient::CloseDealer(void* socket)
{
    // Monitoring stops before its reader goes: a connection dropping while the dealer closes
    // would otherwise stall the I/O thread, and with it every later socket, on an unread event.
    if (socket)
        zmq_socket_monitor(socket, nullptr, 0);
    if (monitor)
        zmq_close(monitor);
    monitor = nullptr;
    if (socket)
        zmq_close(socket);
}

void BVEditorClient::ReadMonitor()
{
    // Reads one event of at most two frames without looking at its content, so every disconnection
    // logs the same note; if nothing is waiting, it returns quietly.
    ClientFrames event;
    int more = 0;
    do
    {
        zmq_msg_t frame;
        zmq_msg_init(&frame);
        if (zmq_msg_recv(&frame, monitor, ZMQ_DONTWAIT) < 0)
        {
            zmq_msg_close(&frame);
            return;
        }
        more = zmq_msg_more(&frame);
        event.frames.push_back(frame);
    } while (more && event.frames.size() < 2);
    z::LogNotice(logger, "Receive: connection to %s closed (the server went away or sent a frame over %z bytes)",
                 endpoint, kMaxFrameSize);
}

void BVEditorClient::SendFrames(void* socket)
{
    // A server that does not read must not stall the worker: a full queue drops the heartbeat.
    if (zmq_send(socket, kTag, 2, ZMQ_SNDMORE | ZMQ_DONTWAIT) != 2)
        return;
    zmq_send(socket, kVersion, 2, ZMQ_DONTWAIT);
}

void BVEditorClient::ReceiveMessage(void* socket)
{
    ClientFrames message;
    // Only the first three frames are kept; the rest of a longer message is read and freed.
    std::size_t count = 0;
    int more = 0;
    do
    {
        zmq_msg_t frame;
        zmq_msg_init(&frame);
        // No waiting message gives TimeoutException, which ends run's batch; a failure after some
        // frames have been read gives IOException.
        if (zmq_msg_recv(&frame, socket, ZMQ_DONTWAIT) < 0)
        {
            zmq_msg_close(&frame);
            if (count == 0)
                throw Poco::TimeoutException();
            throw Poco::IOException(DescribeZMQError("zmq_msg_recv"));
        }
        ++count;
        more = zmq_msg_more(&frame);
        if (message.frames.size() < 3)
            message.frames.push_back(frame);
        else
            zmq_msg_close(&frame);
    } while (more);

    std::vector<zmq_msg_t>& frames = message.frames;
    if (!Equals(frames[0], kTag))
    {
        z::LogError(logger, "Receive: dropped a message of %z frames without the protocol tag", count);
        return;
    }
    // A version mismatch is reported only for messages of two or three frames that carry the tag;
    // the alert shows at most 16 printable characters of the server's version.
    if (count >= 2 && !Equals(frames[1], kVersion) && count <= 3)
    {
        const std::string text = Poco::format("Network protocol version mismatch: Server (%s) Client (%s). Please "
                                              "upgrade both to the latest version to connect.",
                                              FrameText(frames[1]), std::string(kVersion));
        z::LogDebug(logger, text);
        errorEvent.Notify(this, text);
        return;
    }
    if (count != 3)
    {
        z::LogError(logger, "Receive: dropped a message of %z frames (expected 3)", count);
        return;
    }
    // Only accepted messages reset the silence clock that CheckTimeout reads.
    lastAccepted.store(Poco::Timestamp().epochMicroseconds());
    // carry is set for the first message on a new dealer and for the first message after being
    // unconnected; Apply then has the next snapshot take the server's values.
    bool carry = freshSocket;
    freshSocket = false;
    if (!connected.exchange(1))
    {
        carry = true;
        z::LogNotice(logger, "Connected to " + endpoint);
        connectedEvent.Notify(this, true);
    }
    z::LogDebug(logger, "Receive: payload");
    Enqueue(std::string(static_cast<const char*>(zmq_msg_data(&frames[2])), zmq_msg_size(&frames[2])), carry);
    // Each accepted message is answered with the tag and version, which is how the server keeps
    // hearing this client.
    SendFrames(socket);
}

void BVEditorClient::run()
{
    void* command = workerPipe;
    void* dealer = nullptr;
    try
    {
        // An unresolvable name would leave ZeroMQ retrying quietly for ever.
        Poco::Net::IPAddress literal;
        // Only a name is looked up; a failed lookup leaves the dealer null, and the loop then
        // waits on the pipe alone until quit.
        if (!Poco::Net::IPAddress::tryParse(hostName, literal))
        {
            try
            {
                Poco::Net::DNS::hostByName(hostName);
            }
            catch (const Poco::Exception& e)
            {
                throw Poco::IOException("Cannot find the server \"" + hostName + "\": " + e.message());
            }
        }
        dealer = OpenDealer();
        freshSocket = true;
        SendFrames(dealer);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Connect: " + e.displayText());
        errorEvent.Notify(this, e.message());
    }

    bool quit = false;
    while (!quit)
    {
        zmq_pollitem_t items[3] = {
            {command, 0, ZMQ_POLLIN, 0}, {dealer, 0, ZMQ_POLLIN, 0}, {monitor, 0, ZMQ_POLLIN, 0}};
        // There is no timeout: the poll returns only for a command, a message or a monitor event,
        // and ETERM means the context is being terminated.
        if (zmq_poll(items, dealer ? 3 : 1, -1) < 0)
        {
            if (zmq_errno() == ETERM)
                break;
            continue;
        }
        if (items[0].revents & ZMQ_POLLIN)
        {
            char buffer[1];
            // Every waiting command is read; a quit read among them still skips the receive batch
            // and the reconnect below.
            while (zmq_recv(command, buffer, 1, ZMQ_DONTWAIT) == 1)
            {
                if (buffer[0] == kCommandQuit)
                    quit = true;
                else if (buffer[0] == kCommandHeartbeat && dealer)
                    SendFrames(dealer);
                else if (buffer[0] == kCommandReconnect && dealer)
                    reconnectRequested = true;
            }
        }
        if (!quit && dealer && (items[1].revents & ZMQ_POLLIN))
        {
            // A bounded batch, so commands are seen between the messages of a flood.
            for (int i = 0; i < 64 && !reconnectRequested; ++i)
            {
                try
                {
                    ReceiveMessage(dealer);
                }
                catch (const Poco::TimeoutException&)
                {
                    break;
                }
                catch (...)
                {
                    z::LogCurrentException(logger, "Receive");
                    break;
                }
            }
        }
        if (dealer && (items[2].revents & ZMQ_POLLIN))
            ReadMonitor();
        if (!quit && reconnectRequested)
        {
            reconnectRequested = false;
            try
            {
                CloseDealer(dealer);
                // Cleared before reopening, so that a failed OpenDealer leaves the loop polling
                // the pipe alone instead of a closed socket.
                dealer = nullptr;
                dealer = OpenDealer();
                freshSocket = true;
                SendFrames(dealer);
                z::LogNotice(logger, "Reconnect: " + endpoint);
            }
            catch (...)
            {
                z::LogCurrentException(logger, "Reconnect");
            }
        }
    }
    CloseDealer(dealer);
    zmq_close(command);
    z::LogDebug(logger, "Client thread exiting.");
    // Last: Disconnect may destroy this object once it is set.
    workerDone.set();
}

// ---- main thread: payloads

bool BVEditorClient::OnPayload(const void*, const z::VoidEventArg&)
{
    std::deque<Pending> items;
    {
        Poco::Mutex::ScopedLock lock(queueMutex);
        // The whole queue is taken under the lock and applied outside it, so the worker can keep
        // queuing while the document changes.
        items.swap(queue);
        queueBytes = 0;
    }
    for (const Pending& item : items)
    {
        if (!running.load())
            break;
        z::RunGuarded(logger, "Receive", [&] { Apply(item); });
    }
    return true;
}

void BVEditorClient::Apply(const Pending& item)
{
    // The flag is set before the kind is looked at, so an empty payload on a fresh socket still
    // counts.
    if (item.carry)
        UnpackCurrentValues = true;
    if (item.payload.empty())
        return;
    const char kind = item.payload[0];
    const char* body = item.payload.data() + 1;
    const std::size_t length = item.payload.size() - 1;
    switch (kind)
    {
    case 'h':
        z::LogDebug(logger, "Receive: heartbeat");
        // A server's heartbeat is answered through the pipe, and the worker sends the frames.
        SendHeartbeat();
        return;
    case 'r':
        z::LogDebug(logger, "Receive: reset");
        // A reset makes the next snapshot take the server's values instead of keeping the
        // client's.
        UnpackCurrentValues = true;
        return;
    case 's':
        z::LogDebug(logger, "Receive: snapshot");
        if (!CheckDocument(kind))
            return;
        // A refused snapshot keeps the flag, so the next snapshot still takes the server's values.
        if (InstallSnapshot(body, length))
            UnpackCurrentValues = false;
        return;
    case 'v':
    case 'u':
    case 'd':
        break;
    default:
        if (std::isprint(static_cast<unsigned char>(kind)))
            z::LogError(logger, "Receive: Unknown: '%c'", kind);
        else
            z::LogError(logger, "Receive: Unknown: 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(kind)));
        return;
    }
    if (!CheckDocument(kind))
        return;
    // CheckDocument has just found this to be the installed document, so it is not null.
    Poco::AutoPtr<BVDocument> document = appHost.GetCurrentDocument();
    try
    {
        if (kind == 'v')
        {
            z::LogDebug(logger, "Receive: value");
            BVEditorPayloadReader::ApplyValue(*document, body, length);
        }
        else if (kind == 'u')
        {
            z::LogDebug(logger, "Receive: update");
            BVEditorPayloadReader::ApplyUpdate(*document, body, length);
        }
        else
        {
            z::LogDebug(logger, "Receive: delete");
            BVEditorPayloadReader::ApplyDelete(*document, body, length);
        }
    }
    catch (const Poco::DataFormatException& e)
    {
        // Only a malformed payload is caught here; any other exception leaves Apply for
        // OnPayload's guard.
        z::LogError(logger, "Receive: refused '%c' payload: %s", kind, e.displayText());
    }
}

// Before the first snapshot only 's' passes; after it, the current document must be the one
// installed, and any other current document stops the client.
bool BVEditorClient::CheckDocument(char kind)
{
    if (!hasInstalled)
    {
        if (kind == 's')
            return true;
        z::LogDebug(logger, "Receive: '%c' before the first snapshot ignored", kind);
        return false;
    }
    BVDocument* current = appHost.GetCurrentDocument().get();
    if (current && installed.Get() == current)
        return true;
    Stop("The mirrored document is no longer the current document; the editor network client stopped.");
    return false;
}

void BVEditorClient::Stop(const std::string& reason)
{
    z::LogError(logger, reason);
    Disconnect();
    errorEvent.Notify(this, reason);
}

bool BVEditorClient::InstallSnapshot(const char* body, std::size_t length)
{
    // Read before anything changes; Apply clears the flag only after this returns true.
    const bool carry = UnpackCurrentValues;
    Poco::AutoPtr<BVDocument> document;
    try
    {
        document = BVEditorPayloadReader::ReadSnapshot(body, length);
    }
    catch (const Poco::DataFormatException& e)
    {
        z::LogError(logger, "Receive: refused 's' payload: " + e.displayText());
        return false;
    }
    // After a structural edit the live values of the top-level controls stay the client's.
    const Poco::AutoPtr<BVDocument> current = appHost.GetCurrentDocument();
    // With no carry and a current document, KeepCurrentValues copies from the current root into
    // the new one; with carry, the snapshot's values stand.
    if (!carry && current && current->root)
        BVEditorPayloadReader::KeepCurrentValues(*current->root, *document->root);
    document->RebuildRoutes();
    document->root->InitScripts();
    appHost.InstallDocument(document);
    installed.Set(document.get());
    hasInstalled = true;
    return true;
}
