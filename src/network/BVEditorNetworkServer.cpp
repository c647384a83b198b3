/*
 * Runs the editor's network server: a ZeroMQ ROUTER socket on the first free port of a range,
 * advertised by zero-configuration, that sends the current document to each client heard by
 * heartbeat and then forwards its edits. The main thread hooks the current document's undo events,
 * encodes payloads and posts them over an in-process PAIR pipe. A worker thread alone uses the
 * router, sending what the pipe brings and receiving heartbeats. The worker hands back what it
 * learns as reports under a mutex, and Poll takes them each frame to record, resync or drop
 * clients; worker code never touches the client map. Start must come first, and Stop quits the
 * worker before the context goes.
 */
#include "BVEditorNetworkServer.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorShell.h"
#include "BVUAControlDelete.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlPageAdd.h"
#include "BVUAControlPageDelete.h"
#include "BVUAControlPageSwap.h"
#include "BVUAControlValueCurrentEdit.h"
#include "BVUAControlValueDefaultEdit.h"
#include "BVUARoot.h"

#include "z_ExceptionGuard.h"
#include "z_Log.h"
#include "z_Text.h"
#include "z_ZeroConf.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <zmq.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace
{

// Starting capacity of the two reused encode buffers; a larger document still makes them grow.
constexpr std::size_t kBufferCapacity = 8192;
// Reports the worker may hold for the main thread: a flood of peers between two frames is
// dropped beyond this, and a real client is heard again with its next heartbeat.
constexpr std::size_t kMaxReports = 4096;
// Messages the worker takes from one side before it looks at the other, so neither a flood of
// peers nor a burst of edits starves the other.
constexpr int kBatch = 256;

// Pipe commands: [SEND, payload, routing id...] and [QUIT].
constexpr char kPipeSend = 'S';
constexpr char kPipeQuit = 'Q';

// Builds an exception or log text from the failing call's name and ZeroMQ's message for this
// thread's last error.
std::string ZMQError(const char* what)
{
    return Poco::format("%s: %s", std::string(what), std::string(zmq_strerror(zmq_errno())));
}

void SetIntOption(void* socket, int option, int value)
{
    if (zmq_setsockopt(socket, option, &value, sizeof(value)) != 0)
        throw Poco::IOException(ZMQError("socket option"));
}

// One received message: its frames' bytes, the first kMaxFrames kept, and how many there were.
struct Frames
{
    // Frames past the fourth are still received but not stored, so a long message is drained whole
    // while count still gives its real length.
    static constexpr int kMaxFrames = 4;
    std::string bytes[kMaxFrames];
    int count = 0;
};

// Reads every frame of the next message; false when there is none (EAGAIN) or on an error.
bool ReceiveFrames(void* socket, Frames& frames)
{
    frames.count = 0;
    int more = 1;
    while (more)
    {
        zmq_msg_t message;
        zmq_msg_init(&message);
        // Only the first part is read without waiting: ZeroMQ delivers a multipart message whole,
        // so once one part is in, the blocking reads for the rest return at once.
        if (zmq_msg_recv(&message, socket, frames.count == 0 ? ZMQ_DONTWAIT : 0) < 0)
        {
            zmq_msg_close(&message);
            return false;
        }
        if (frames.count < Frames::kMaxFrames)
            frames.bytes[frames.count].assign(static_cast<const char*>(zmq_msg_data(&message)), zmq_msg_size(&message));
        ++frames.count;
        // Stops after the part that says nothing follows; a heartbeat [id, tag, version] loops
        // three times and leaves count at 3.
        more = zmq_msg_more(&message);
        zmq_msg_close(&message);
    }
    return true;
}

// Steps that add, remove or reorder pages or controls cannot be told to clients as a value or
// control update, so a group holding one falls back to a snapshot.
bool IsStructuralStep(const z::UndoableAction* step)
{
    return dynamic_cast<const BVUAControlPageAdd*>(step) || dynamic_cast<const BVUAControlPageDelete*>(step) ||
           dynamic_cast<const BVUAControlPageSwap*>(step) || dynamic_cast<const BVUAControlDelete*>(step) ||
           dynamic_cast<const BVUAControlInsert*>(step);
}

}

BVEditorServer::BVEditorServer(int firstPort, int lastPort)
    : firstPort(firstPort), lastPort(lastPort), snapshotBuffer(kBufferCapacity), editBuffer(kBufferCapacity),
      logger(z::GetLogger("bv.BVEditorServer"))
{
    z::LogNotice(logger, "CONSTRUCT: ID[%?d]", static_cast<Poco::UInt64>(reinterpret_cast<std::uintptr_t>(this)));
    // Registered before the first link, so any later change of document relinks through
    // OnDocumentChanged; the destructor unregisters it first.
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(
        z::EventHandler<BVEditorServer, z::VoidEventArg>(this, &BVEditorServer::OnDocumentChanged));
    // A document made current before the server existed is followed from now on.
    LinkDocument(BVEditorShell::Get().GetDocument().get());
}

BVEditorServer::~BVEditorServer()
{
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        z::EventHandler<BVEditorServer, z::VoidEventArg>(this, &BVEditorServer::OnDocumentChanged));
    // Unhooks the document's undo events before the worker is stopped and the sockets closed.
    LinkDocument(nullptr);
    Stop();
}

// ---- Running ----

bool BVEditorServer::Start()
{
    // A second Start while running does nothing and reports success.
    if (IsRunning())
        return true;
    z::LogNotice(logger, "Starting...");
    // Clears the text of an earlier failure; only a failure of this start sets it again.
    error.clear();
    try
    {
        context = zmq_ctx_new();
        if (!context)
            throw Poco::IOException(ZMQError("ZeroMQ context"));
        zmq_ctx_set(context, ZMQ_IO_THREADS, 1);
        zmq_ctx_set(context, ZMQ_MAX_SOCKETS, 1023);

        router = zmq_socket(context, ZMQ_ROUTER);
        if (!router)
            throw Poco::IOException(ZMQError("ZeroMQ socket"));
        // LINGER 0 drops unsent messages at close, so closing sockets and terminating the context
        // never wait on a slow peer. ROUTER_MANDATORY makes a send to an unknown routing id fail
        // instead of vanishing, which SendToClient relies on.
        SetIntOption(router, ZMQ_LINGER, 0);
        SetIntOption(router, ZMQ_IPV6, 1);
        SetIntOption(router, ZMQ_ROUTER_MANDATORY, 1);
        // A peer that sends a message larger than kMaxIncomingMessage is disconnected by ZeroMQ
        // instead of having it read.
        const std::int64_t maxSize = kMaxIncomingMessage;
        if (zmq_setsockopt(router, ZMQ_MAXMSGSIZE, &maxSize, sizeof(maxSize)) != 0)
            throw Poco::IOException(ZMQError("socket option"));

        // Tries each port in order until one binds; port must be 0 on entry, as Stop and a failed
        // start leave it. With the first two ports busy, EADDRINUSE skips both and the third
        // binds; any other bind error ends the start.
        for (int candidate = firstPort; candidate <= lastPort && port == 0; ++candidate)
        {
            if (zmq_bind(router, Poco::format("tcp://*:%d", candidate).c_str()) == 0)
                port = candidate;
            else if (zmq_errno() != EADDRINUSE)
                throw Poco::IOException(ZMQError(Poco::format("bind to port %d", candidate).c_str()));
        }
        if (port == 0)
            throw Poco::IOException(Poco::format("no free port in %d..%d", firstPort, lastPort));

        // The pipe must never refuse the main thread: no high-water mark on either end.
        const std::string pipeName = Poco::format("inproc://bv-editor-server-%?x",
                                                  static_cast<Poco::UInt64>(reinterpret_cast<std::uintptr_t>(this)));
        pipeWorker = zmq_socket(context, ZMQ_PAIR);
        pipeMain = zmq_socket(context, ZMQ_PAIR);
        if (!pipeWorker || !pipeMain)
            throw Poco::IOException(ZMQError("ZeroMQ pipe"));
        for (void* end : {pipeWorker, pipeMain})
        {
            SetIntOption(end, ZMQ_LINGER, 0);
            SetIntOption(end, ZMQ_SNDHWM, 0);
            SetIntOption(end, ZMQ_RCVHWM, 0);
        }
        // The worker end binds and the main end connects to a name that carries this object's
        // address.
        if (zmq_bind(pipeWorker, pipeName.c_str()) != 0 || zmq_connect(pipeMain, pipeName.c_str()) != 0)
            throw Poco::IOException(ZMQError("ZeroMQ pipe"));
    }
    catch (const Poco::Exception& e)
    {
        // Every socket opened so far is closed and the context terminated, so a failed start
        // leaves nothing behind and can be tried again.
        error = e.message();
        CloseSockets();
        port = 0;
        z::LogError(logger, "Starting... FAILED! %s", error);
        return false;
    }
    z::LogNotice(logger, "Started on port [%d]", port);

    try
    {
        // The TXT record lets a browser read the protocol version under its key before it
        // connects.
        std::unordered_map<std::string, std::string> txt;
        txt[BVEditorNetworkProtocol::kVersionKey] = BVEditorNetworkProtocol::kVersion;
        advertiser = std::make_unique<z::ZeroConfAdvertiser>(BVEditorNetworkProtocol::kServiceType, port, "", "", txt);
        advertiser->Start();
    }
    catch (const Poco::Exception& e)
    {
        // Clients can still connect by address.
        z::LogError(logger, "Advertising failed: %s", e.displayText());
    }

    // Resets the clock so the first heartbeat goes out one interval after start; running is set
    // before the worker starts, and the worker runs run() on this object.
    heartbeatClock.update();
    running.store(1);
    worker.start(*this);
    z::LogNotice(logger, "Starting... DONE!");
    return true;
}

void BVEditorServer::Stop()
{
    if (!IsRunning())
        return;
    // Running is cleared and advertising stopped first, so no new client finds a server that is
    // going away.
    running.store(0);
    advertiser.reset();
    // The pipe has no high-water mark, so the quit command always goes in; the worker closes
    // its sockets before it returns, and only then may the context go.
    const char quit = kPipeQuit;
    // Commands posted before the quit are still ahead of it in the pipe, and SendFromPipe handles
    // them in order before it reaches the quit.
    if (zmq_send(pipeMain, &quit, 1, ZMQ_DONTWAIT) < 0)
        z::LogError(logger, ZMQError("Stop"));
    // join waits until run() has closed the router and its own pipe end; only then may
    // CloseSockets terminate the context, which in ZeroMQ waits for every socket to be closed.
    worker.join();
    CloseSockets();
    // Clients and any reports not yet taken are discarded, so a restart begins with no clients and
    // a fresh port search.
    clients.clear();
    {
        Poco::FastMutex::ScopedLock lock(reportLock);
        reports.clear();
    }
    port = 0;
    z::LogNotice(logger, "Stopped.");
}

void BVEditorServer::CloseSockets()
{
    // The worker has closed its own ends when it ran; these are left only by a failed Start.
    for (void** socket : {&router, &pipeWorker, &pipeMain})
    {
        if (*socket)
            zmq_close(*socket);
        *socket = nullptr;
    }
    // Terminating the context comes last, since it would wait on any socket still open.
    if (context)
        zmq_ctx_term(context);
    context = nullptr;
}

// ---- Clients ----

bool BVEditorServer::HasClients() const
{
    // False whenever stopped, whatever the map holds.
    return IsRunning() && !clients.empty();
}

std::size_t BVEditorServer::GetClientCount() const
{
    return IsRunning() ? clients.size() : 0;
}

// ---- Sending ----

void BVEditorServer::Send(const char* payload, std::size_t length, const std::string& routingID)
{
    if (!IsRunning())
        return;
    // A routing id targets one client that need not be recorded yet: TakeReports sends a
    // newcomer's snapshot before it adds it.
    if (!routingID.empty())
    {
        PostToWorker({routingID}, payload, length);
        return;
    }
    // An empty id broadcasts to every recorded client; the ids are copied out of the map here
    // because the worker never reads it.
    if (clients.empty())
        return;
    std::vector<std::string> all;
    all.reserve(clients.size());
    for (const auto& client : clients)
        all.push_back(client.first);
    PostToWorker(all, payload, length);
}

void BVEditorServer::PostToWorker(const std::vector<std::string>& routingIDs, const char* payload, std::size_t length)
{
    const char command = kPipeSend;
    // Posts [S, payload, id...] with every frame but the last marked as having more; with two ids
    // the frames are S, payload, id1 (more), id2 (last). Send always passes at least one id.
    bool ok = zmq_send(pipeMain, &command, 1, ZMQ_SNDMORE | ZMQ_DONTWAIT) == 1 &&
              zmq_send(pipeMain, payload, length, ZMQ_SNDMORE | ZMQ_DONTWAIT) >= 0;
    for (std::size_t i = 0; ok && i < routingIDs.size(); ++i)
    {
        const int flags = ZMQ_DONTWAIT | (i + 1 < routingIDs.size() ? ZMQ_SNDMORE : 0);
        ok = zmq_send(pipeMain, routingIDs[i].data(), routingIDs[i].size(), flags) >= 0;
    }
    if (!ok)
        throw Poco::IOException(ZMQError("Send"));
}

void BVEditorServer::SendSnapshot(const std::string& routingID)
{
    if (!IsRunning())
        return;
    z::LogDebug(logger, "SendSnapshot");
    Poco::AutoPtr<BVDocument>& current = BVEditorShell::Get().GetDocument();
    if (!current)
        throw Poco::NullPointerException("no current document to send");
    // The buffer is reused across calls and cleared first, so each send carries only this
    // snapshot.
    snapshotBuffer.clear();
    BVEditorNetworkProtocol::EncodeSnapshot(snapshotBuffer, *current);
    Send(snapshotBuffer.data(), snapshotBuffer.size(), routingID);
}

void BVEditorServer::Resync()
{
    if (!IsRunning())
        return;
    const char reset = BVEditorNetworkProtocol::RESET;
    // RESET goes before the snapshot, and the pipe keeps that order, so every client receives
    // RESET before the new document.
    Send(&reset, 1, std::string());
    SendSnapshot(std::string());
}

void BVEditorServer::ForwardUndoAction(const Poco::AutoPtr<z::UndoableAction>& action)
{
    if (!IsRunning())
        return;
    // Only a group is sent step by step; any other action, or a group its steps cannot describe,
    // ends in one snapshot to all clients.
    const auto* group = dynamic_cast<const BVUAControlGroup*>(action.get());
    if (group)
    {
        if (group->IsEmpty())
            return;
        bool complete = true;
        // Each step is encoded from the control's state now, not from values kept in the step, so
        // the same group serves after an add, a redo or an undo.
        for (const Poco::AutoPtr<z::UndoableAction>& member : group->GetActions())
        {
            const auto* step = dynamic_cast<const BVUARoot*>(member.get());
            // A step that is not a root step, has no control, or is structural stops the walk;
            // steps already sent are then followed by a snapshot.
            if (!step || !step->control || IsStructuralStep(step))
            {
                complete = false;
                break;
            }
            const BVControl& control = *step->control;
            editBuffer.clear();
            const auto* currentEdit = dynamic_cast<const BVUAControlValueCurrentEdit*>(step);
            const auto* defaultEdit = dynamic_cast<const BVUAControlValueDefaultEdit*>(step);
            const BVValue* value = nullptr;
            std::string key;
            if (currentEdit || defaultEdit)
            {
                key = currentEdit ? currentEdit->key : defaultEdit->key;
                const BVValueMap& values = control.GetValueMap();
                const auto found = values.find(key);
                if (found == values.end())
                {
                    // The key went away since the step was made: the whole document tells the
                    // clients what is there now.
                    z::LogWarning(logger, "Value [%s] of [%s] is gone; sending a snapshot", key, control.GetID());
                    complete = false;
                    break;
                }
                // A default edit moves CURRENT only when the value ties the two together.
                if (currentEdit || found->second.lockedDefaultCurrent)
                    value = &found->second;
            }
            if (value)
                BVEditorNetworkProtocol::EncodeValue(editBuffer, control.GetID(), key,
                                                     value->GetText(BVValue::CURRENT, -1));
            else
                BVEditorNetworkProtocol::EncodeUpdate(editBuffer, control);
            Send(editBuffer.data(), editBuffer.size(), std::string());
        }
        // complete stays true only when every member was sent.
        if (complete)
            return;
    }
    SendSnapshot(std::string());
}

// ---- Handlers ----

bool BVEditorServer::OnUndoAction(const void*, const BVUndoAction::Type& type)
{
    BVDocument* linked = document.Get();
    if (!IsRunning() || !linked)
        return false;
    // RunGuarded logs any exception from forwarding and keeps it out of the undo manager's event.
    z::RunGuarded(logger, "Forwarding an edit failed", [&] {
        switch (type)
        {
        case BVUndoAction::ADD:
        case BVUndoAction::REDO:
            // After an add or a redo the action just done is on top of the undo stack; after an
            // undo it has moved to the redo stack, hence GetRedoAction.
            ForwardUndoAction(linked->undoManager.GetUndoAction());
            break;
        case BVUndoAction::UNDO:
            ForwardUndoAction(linked->undoManager.GetRedoAction());
            break;
        default:
            break;
        }
    });
    return false;
}

bool BVEditorServer::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // Making the same document current again does nothing; otherwise the undo hooks move to the
    // new one even while stopped, and a running server resends it.
    BVDocument* current = BVEditorShell::Get().GetDocument().get();
    if (document.Get() == current)
        return false;
    LinkDocument(current);
    if (!IsRunning())
        return false;
    z::RunGuarded(logger, "Sending the new document failed", [this] { Resync(); });
    return false;
}

void BVEditorServer::LinkDocument(BVDocument* next)
{
    // Unhooks the old document before hooking the next, so undo events come from at most one
    // document; null only unhooks.
    const z::EventHandler<BVEditorServer, BVUndoAction::Type> handler(this, &BVEditorServer::OnUndoAction);
    if (BVDocument* linked = document.Get())
        linked->undoManager.RemoveHandler(handler);
    document.Set(next);
    if (next)
        next->undoManager.AddHandler(handler);
}

// ---- Per frame ----

void BVEditorServer::Poll()
{
    if (!IsRunning())
        return;
    try
    {
        // Reports are taken first, so clients heard since the last frame count before the silence
        // check below.
        TakeReports();
        // Every kHeartbeatInterval a one-byte heartbeat goes to all recorded clients.
        if (heartbeatClock.isElapsed(BVEditorNetworkProtocol::kHeartbeatInterval))
        {
            heartbeatClock.update();
            const char heartbeat = BVEditorNetworkProtocol::HEARTBEAT;
            Send(&heartbeat, 1, std::string());
        }
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "Poll: %s", e.displayText());
    }
    // Runs even after a failed send; a client not heard for longer than kSilenceLimit is dropped,
    // e.g. one last heard 2.1 s ago against a 2 s limit.
    const Poco::Timestamp now;
    for (auto it = clients.begin(); it != clients.end();)
    {
        if (now - it->second.heard > BVEditorNetworkProtocol::kSilenceLimit)
            it = DropClient(it);
        else
            ++it;
    }
}

// Returns the next iterator, so Poll can drop clients while it walks the map.
BVEditorServer::ClientMap::iterator BVEditorServer::DropClient(ClientMap::iterator client)
{
    z::LogNotice(logger, "Disconnect [%s]", z::HexEncode(client->first));
    return clients.erase(client);
}

void BVEditorServer::TakeReports()
{
    // The list is swapped out under the lock, so the worker waits only for the swap and never
    // while snapshots are built.
    std::vector<WorkerReport> taken;
    {
        Poco::FastMutex::ScopedLock lock(reportLock);
        taken.swap(reports);
    }
    for (const WorkerReport& report : taken)
    {
        auto known = clients.find(report.routingID);
        // MISSED and GONE concern only clients already recorded.
        if (report.type != WorkerReport::HEARD)
        {
            // Reports on a client already dropped come from sends queued before it went.
            if (known == clients.end())
                continue;
            if (report.type == WorkerReport::GONE)
                DropClient(known);
            else
                known->second.missed = true;
            continue;
        }
        if (known != clients.end())
        {
            Client& client = known->second;
            // Only a later time moves heard forward.
            if (report.heard > client.heard)
                client.heard = report.heard;
            // A client that missed a message gets a fresh snapshot at its next heartbeat; the flag
            // clears only once that snapshot is posted.
            if (client.missed)
            {
                z::LogDebug(logger, "Resync [%s]: a message did not reach it", z::HexEncode(report.routingID));
                client.missed = !SendSnapshotTo(report.routingID);
            }
            continue;
        }
        // At kMaxClients a newcomer is turned away; the warning is logged once, until a newcomer
        // is accepted again.
        if (clients.size() >= kMaxClients)
        {
            if (!limitLogged)
                z::LogWarning(logger, "Client limit of %z reached; [%s] is not served", kMaxClients,
                              z::HexEncode(report.routingID));
            limitLogged = true;
            continue;
        }
        limitLogged = false;
        // Not recorded when it fails: its next heartbeat tries again.
        if (!SendSnapshotTo(report.routingID))
            continue;
        z::LogNotice(logger, "Connect [%s]", z::HexEncode(report.routingID));
        // Recorded only after its snapshot was posted, so the edits forwarded to it afterwards
        // build on that snapshot.
        clients[report.routingID].heard = report.heard;
    }
}

bool BVEditorServer::SendSnapshotTo(const std::string& routingID)
{
    // TakeReports treats a false result as a failed snapshot and tries again at the client's next
    // heartbeat.
    return z::RunGuarded(logger, "Snapshot for [" + z::HexEncode(routingID) + "] failed", [&] {
        // A client must not start from a document without what is being typed; the edit itself
        // goes to the clients already served as an undo step.
        BVEditorShell::Get().CommitTypedText();
        SendSnapshot(routingID);
    });
}

// ---- Worker thread ----

void BVEditorServer::run()
{
    // Polls the pipe first and the router second, waiting with no timeout until either is
    // readable.
    zmq_pollitem_t items[2] = {{pipeWorker, 0, ZMQ_POLLIN, 0}, {router, 0, ZMQ_POLLIN, 0}};
    bool quit = false;
    while (!quit)
    {
        if (zmq_poll(items, 2, -1) < 0)
        {
            // An interrupted poll is retried; any other poll error ends the loop, and the sockets
            // are still closed below.
            if (zmq_errno() == EINTR)
                continue;
            z::LogError(logger, ZMQError("Server thread"));
            break;
        }
        try
        {
            // Once the quit arrives, the router is not read in this pass and the loop ends.
            if (items[0].revents & ZMQ_POLLIN)
                quit = SendFromPipe();
            if (!quit && (items[1].revents & ZMQ_POLLIN))
                ReceiveFromClients();
        }
        catch (const Poco::Exception& e)
        {
            z::LogError(logger, "Server thread: %s", e.displayText());
        }
    }
    // The worker closes its own sockets, since ZeroMQ sockets are not shared between threads, and
    // nulls them so CloseSockets leaves them alone.
    zmq_close(router);
    router = nullptr;
    zmq_close(pipeWorker);
    pipeWorker = nullptr;
    z::LogDebug(logger, "Server thread exiting.");
}

bool BVEditorServer::SendFromPipe()
{
    // At most kBatch commands per pass; the rest stay readable, so the next poll returns at once.
    for (int n = 0; n < kBatch; ++n)
    {
        zmq_msg_t command;
        zmq_msg_init(&command);
        if (zmq_msg_recv(&command, pipeWorker, ZMQ_DONTWAIT) < 0)
        {
            zmq_msg_close(&command);
            return false;
        }
        // Only a one-byte 'Q' frame quits; every other command frame is taken as a send, followed
        // by its payload and ids.
        const bool quit = zmq_msg_size(&command) == 1 && *static_cast<const char*>(zmq_msg_data(&command)) == kPipeQuit;
        zmq_msg_close(&command);
        if (quit)
            return true;

        zmq_msg_t payload;
        zmq_msg_init(&payload);
        zmq_msg_recv(&payload, pipeWorker, 0);
        while (zmq_msg_more(&payload))
        {
            zmq_msg_t id;
            zmq_msg_init(&id);
            zmq_msg_recv(&id, pipeWorker, 0);
            const std::string routingID(static_cast<const char*>(zmq_msg_data(&id)), zmq_msg_size(&id));
            const bool more = zmq_msg_more(&id);
            zmq_msg_close(&id);
            zmq_msg_t copy;
            zmq_msg_init(&copy);
            // Each id gets its own copy of the payload, since a successful send consumes the
            // message it is given.
            zmq_msg_copy(&copy, &payload);
            // With ROUTER_MANDATORY a peer that closed its connection is unknown at once.
            if (const int failure = SendToClient(routingID, &copy))
                PostReport(routingID, failure == EHOSTUNREACH ? WorkerReport::GONE : WorkerReport::MISSED);
            zmq_msg_close(&copy);
            if (!more)
                break;
        }
        zmq_msg_close(&payload);
    }
    return false;
}

// Returns 0 on success or the errno of the failing send; the frames go out as [id, tag, version,
// payload], and the client sees them without the id.
int BVEditorServer::SendToClient(const std::string& routingID, void* payload)
{
    // With ROUTER_MANDATORY the routing-id frame fails at once, EHOSTUNREACH for a peer that is
    // gone and EAGAIN for one whose queue is full (or that is still leaving); after it the rest
    // of the message goes in.
    if (zmq_send(router, routingID.data(), routingID.size(), ZMQ_SNDMORE | ZMQ_DONTWAIT) < 0)
        return zmq_errno();
    // 2 is the length of each two-character constant; no terminating zero is sent.
    zmq_send(router, BVEditorNetworkProtocol::kTag, 2, ZMQ_SNDMORE | ZMQ_DONTWAIT);
    zmq_send(router, BVEditorNetworkProtocol::kVersion, 2, ZMQ_SNDMORE | ZMQ_DONTWAIT);
    return zmq_msg_send(static_cast<zmq_msg_t*>(payload), router, ZMQ_DONTWAIT) >= 0 ? 0 : zmq_errno();
}

void BVEditorServer::ReceiveFromClients()
{
    Frames frames;
    // At most kBatch messages per pass, stopping early when none is waiting.
    for (int n = 0; n < kBatch && ReceiveFrames(router, frames); ++n)
    {
        const std::string& routingID = frames.bytes[0];
        // Only [id, tag, version] is a heartbeat; anything else is drained and dropped.
        if (frames.count != 3 || frames.bytes[1] != BVEditorNetworkProtocol::kTag)
        {
            z::LogDebug(logger, "Receive Router: ClientID[%s] ignored, %d frames", z::HexEncode(routingID),
                        frames.count);
            continue;
        }
        z::LogDebug(logger, "Receive Router: ClientID[%s] Prefix[%s] Version[%s]", z::HexEncode(routingID),
                    frames.bytes[1], frames.bytes[2]);
        // Only a heartbeat with our version is reported to the main thread.
        if (frames.bytes[2] == BVEditorNetworkProtocol::kVersion)
        {
            PostReport(routingID, WorkerReport::HEARD);
            continue;
        }
        // Another version learns ours from the reply and is never recorded.
        zmq_msg_t heartbeat;
        // The reply is a single heartbeat byte built in place; a failure to send it is ignored.
        zmq_msg_init_size(&heartbeat, 1);
        *static_cast<char*>(zmq_msg_data(&heartbeat)) = BVEditorNetworkProtocol::HEARTBEAT;
        SendToClient(routingID, &heartbeat);
        zmq_msg_close(&heartbeat);
    }
}

void BVEditorServer::PostReport(const std::string& routingID, WorkerReport::Type type)
{
    Poco::FastMutex::ScopedLock lock(reportLock);
    // The lock is held only to append; when the list is full, the report is dropped without a log.
    if (reports.size() >= kMaxReports)
        return;
    WorkerReport report;
    report.routingID = routingID;
    report.type = type;
    reports.push_back(std::move(report));
}
