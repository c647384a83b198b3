// The editor network's mirror path over loopback: a value edited in the server's editor (one
// undo step) until the client has applied it, beside a bare ZeroMQ ROUTER to DEALER path that
// carries 'v' payloads of the same size. Both ends run in this process. The latency and peak
// figures apply payloads as soon as they are queued, so they are the path's own; the paced ones
// send 1,000 changes a second while the client applies what arrived once per 60 Hz frame, as
// the program does.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkProtocol.h"
#include "BVEditorNetworkServer.h"
#include "BVUAControlGroup.h"
#include "BVUAControlValueCurrentEdit.h"
#include "Brev.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include "z_App.h"

#include "z_EventQueue.h"
#include "z_Log.h"

#include <Poco/Thread.h>
#include <Poco/Timestamp.h>
#include <benchmark/benchmark.h>
#include <msgpack.hpp>
#include <zmq.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kFaderID = "f0000000-0000-0000-0000-0000000000b1";

using Clock = std::chrono::steady_clock;

// The server advertises itself, which needs an application object (and so a display).
void RequireApplication()
{
    static z::App* app = [] {
        static quorbel::test::TemporaryDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        quorbel::test::RequirePrivateXServer();
        return new z::App(z::AppIdentity{"org.quorbel.editornetworkbench", "QuorbelEditorNetworkBench",
                                         z::Version(1, 0, 0, 0)});
    }();
    (void)app;
}

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

void ReportLatency(benchmark::State& state, const std::vector<double>& microseconds)
{
    state.counters["p50_us"] = Percentile(microseconds, 0.50);
    state.counters["p99_us"] = Percentile(microseconds, 0.99);
}

// The value text the n-th change writes: 0 to 0.996, never a batch's end marker.
std::string Text(int n)
{
    return std::to_string(0.001 * (n % 997));
}

// The last change of batch k, which no other change of that batch or the one before writes.
std::string Marker(int k)
{
    return k % 2 ? "1" : "0.999";
}

// A server serving a one-fader document and a client mirroring it, in one process.
class MirrorPair
{
public:
    MirrorPair()
    {
        RequireApplication();
        z::GetLogger("bv.BVEditorServer").setLevel(Poco::Message::PRIO_ERROR);
        z::GetLogger("bv.BVEditorClient").setLevel(Poco::Message::PRIO_ERROR);
        saved = Brev::GetDocument();
        document = new BVDocument;
        fader = new BVControl(BVControlType::FADER, z::Rectangle<float>(0.0f, 0.0f, 50.0f, 200.0f),
                              z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), kFaderID);
        document->root->AddChild(fader);
        Brev::SetDocument(document);
        connected.SetQueue(&queue);
        error.SetQueue(&queue);
        server = std::make_unique<BVEditorServer>(27600, 27700);
        client = std::make_unique<BVEditorClient>(connected, error, host, &queue);
        if (!server->Start())
            return;
        client->SetAddress("127.0.0.1", server->GetPort());
        client->Connect();
        const Poco::Timestamp start;
        while (host.installs == 0 && start.elapsed() < 5000000)
        {
            server->Poll();
            queue.DispatchAll();
            Poco::Thread::sleep(1);
        }
    }

    ~MirrorPair()
    {
        client.reset();
        server.reset();
        Brev::SetDocument(saved);
    }

    bool Ready() const { return host.installs > 0; }

    // One editor step on the server: the value's new text, forwarded as 'v'.
    void Edit(const std::string& text)
    {
        Poco::AutoPtr<BVUAControlValueCurrentEdit> step(
            new BVUAControlValueCurrentEdit(fader, "x", fader->GetValueText("x"), text));
        step->Redo();
        Poco::AutoPtr<BVUAControlGroup> group(new BVUAControlGroup(document->root, 0, {}, false));
        group->Add(step);
        document->undoManager.Add(group);
    }

    // Applies what arrived until the mirrored fader shows the text.
    bool WaitFor()
    {
        const std::string text = fader->GetValueText("x");
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < limit)
        {
            queue.DispatchAll();
            const Poco::AutoPtr<BVControl> mirrored = host.current->root->FindByID(kFaderID, true);
            if (mirrored && mirrored->GetValueText("x") == text)
                return true;
        }
        return false;
    }

    void Frame() { server->Poll(); }

    // One frame of both programs: the server polls, the client applies what arrived.
    void PacedFrame()
    {
        server->Poll();
        queue.DispatchAll();
    }

    std::string ServerText() const { return fader->GetValueText("x"); }

    std::string MirroredText() const
    {
        const Poco::AutoPtr<BVControl> mirrored = host.current->root->FindByID(kFaderID, true);
        return mirrored ? mirrored->GetValueText("x") : std::string();
    }

private:
    class Host : public BVEditorClient::Host
    {
    public:
        Poco::AutoPtr<BVDocument> GetCurrentDocument() override { return current; }
        void InstallDocument(const Poco::AutoPtr<BVDocument>& next) override
        {
            current = next;
            ++installs;
        }
        Poco::AutoPtr<BVDocument> current{new BVDocument};
        int installs = 0;
    };

    Poco::AutoPtr<BVDocument> saved;
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVControl> fader;
    z::EventQueue queue;
    z::Event<bool> connected;
    z::Event<std::string> error;
    Host host;
    std::unique_ptr<BVEditorServer> server;
    std::unique_ptr<BVEditorClient> client;
};

bool ReadyOrSkip(const MirrorPair& pair, benchmark::State& state)
{
    if (!pair.Ready())
        state.SkipWithError("the client did not mirror the server");
    return pair.Ready();
}

void BM_EditorMirrorLatency(benchmark::State& state)
{
    MirrorPair pair;
    if (!ReadyOrSkip(pair, state))
        return;
    std::vector<double> samples;
    int n = 1;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        pair.Edit(Text(n));
        if (!pair.WaitFor())
        {
            state.SkipWithError("a change did not arrive");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (++n % 100 == 0)
            pair.Frame();
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_EditorMirrorLatency)->Iterations(2000)->UseRealTime();

constexpr int kPacedChanges = 2000;
constexpr auto kChangeInterval = std::chrono::microseconds(1000);
constexpr auto kFrameInterval = std::chrono::microseconds(16667);

// 1,000 changes a second for two seconds; each change's latency ends at the client frame that
// applied it.
void BM_EditorMirrorPaced(benchmark::State& state)
{
    MirrorPair pair;
    if (!ReadyOrSkip(pair, state))
        return;
    std::vector<double> samples;
    int n = 1;
    for (auto _ : state)
    {
        std::vector<Clock::time_point> sent;
        std::vector<std::string> texts;
        sent.reserve(kPacedChanges);
        texts.reserve(kPacedChanges);
        const int first = n;
        int applied = first - 1;
        const Clock::time_point start = Clock::now();
        Clock::time_point nextFrame = start + kFrameInterval;
        const Clock::time_point limit = start + std::chrono::seconds(10);
        while (applied < first + kPacedChanges - 1 && Clock::now() < limit)
        {
            const Clock::time_point now = Clock::now();
            if (n < first + kPacedChanges && now >= start + kChangeInterval * (n - first))
            {
                pair.Edit(Text(n++));
                sent.push_back(now);
                texts.push_back(pair.ServerText());
            }
            if (now < nextFrame)
                continue;
            nextFrame += kFrameInterval;
            pair.PacedFrame();
            // Changes arrive in order: the newest applied one is the first text match going back.
            const std::string text = pair.MirroredText();
            for (int i = n - 1; i > applied; --i)
            {
                if (texts[std::size_t(i - first)] != text)
                    continue;
                const Clock::time_point done = Clock::now();
                for (int j = applied + 1; j <= i; ++j)
                    samples.push_back(
                        std::chrono::duration<double, std::micro>(done - sent[std::size_t(j - first)]).count());
                applied = i;
                break;
            }
        }
        if (applied < first + kPacedChanges - 1)
        {
            state.SkipWithError("the changes did not arrive");
            return;
        }
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_EditorMirrorPaced)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Changes sent back to back; the rate at which the client has applied them all.
void BM_EditorMirrorPeakRate(benchmark::State& state)
{
    MirrorPair pair;
    if (!ReadyOrSkip(pair, state))
        return;
    const int batch = static_cast<int>(state.range(0));
    int n = 1;
    int k = 0;
    for (auto _ : state)
    {
        for (int i = 1; i < batch; ++i)
            pair.Edit(Text(n++));
        pair.Edit(Marker(k++));
        if (!pair.WaitFor())
        {
            state.SkipWithError("the changes did not arrive");
            return;
        }
        pair.Frame();
    }
    state.counters["changes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * batch, benchmark::Counter::kIsRate);
}
// Batches stay below the sockets' high-water mark of 1,000: a server forgets a client whose
// queue is full, and the client then asks for a snapshot again.
BENCHMARK(BM_EditorMirrorPeakRate)->Arg(100)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same 'v' payloads over a bare ROUTER to DEALER pair.
class BarePair
{
public:
    BarePair()
    {
        context = zmq_ctx_new();
        router = zmq_socket(context, ZMQ_ROUTER);
        dealer = zmq_socket(context, ZMQ_DEALER);
        int linger = 0;
        zmq_setsockopt(router, ZMQ_LINGER, &linger, sizeof(linger));
        zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof(linger));
        // A ROUTER drops what its high-water mark does not take; a batch must arrive whole.
        int unlimited = 0;
        for (void* socket : {router, dealer})
        {
            zmq_setsockopt(socket, ZMQ_SNDHWM, &unlimited, sizeof(unlimited));
            zmq_setsockopt(socket, ZMQ_RCVHWM, &unlimited, sizeof(unlimited));
        }
        zmq_bind(router, "tcp://127.0.0.1:*");
        char endpoint[256];
        size_t size = sizeof(endpoint);
        zmq_getsockopt(router, ZMQ_LAST_ENDPOINT, endpoint, &size);
        zmq_connect(dealer, endpoint);
        zmq_send(dealer, "bv", 2, ZMQ_SNDMORE);
        zmq_send(dealer, "15", 2, 0);
        char id[256];
        const int idSize = zmq_recv(router, id, sizeof(id), 0);
        identity.assign(id, static_cast<std::size_t>(std::max(idSize, 0)));
        char rest[16];
        while (zmq_recv(router, rest, sizeof(rest), ZMQ_DONTWAIT) >= 0)
        {
        }
    }

    ~BarePair()
    {
        zmq_close(router);
        zmq_close(dealer);
        zmq_ctx_term(context);
    }

    void Send(const std::string& payload)
    {
        zmq_send(router, identity.data(), identity.size(), ZMQ_SNDMORE);
        zmq_send(router, "bv", 2, ZMQ_SNDMORE);
        zmq_send(router, "15", 2, ZMQ_SNDMORE);
        zmq_send(router, payload.data(), payload.size(), 0);
    }

    void Receive()
    {
        for (int part = 0; part < 3; ++part)
            zmq_recv(dealer, buffer, sizeof(buffer), 0);
    }

private:
    void* context = nullptr;
    void* router = nullptr;
    void* dealer = nullptr;
    std::string identity;
    char buffer[4096];
};

std::string ValuePayload(int n)
{
    msgpack::sbuffer buffer;
    BVEditorNetworkProtocol::EncodeValue(buffer, kFaderID, "x", Text(n));
    return std::string(buffer.data(), buffer.size());
}

void BM_BareZeroMQLatency(benchmark::State& state)
{
    BarePair pair;
    std::vector<double> samples;
    int n = 1;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        pair.Send(ValuePayload(n++));
        pair.Receive();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_BareZeroMQLatency)->Iterations(2000)->UseRealTime();

// The bare path at the same pace, its receiver reading at once.
void BM_BareZeroMQPaced(benchmark::State& state)
{
    BarePair pair;
    std::vector<double> samples;
    int n = 1;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPacedChanges; ++i)
        {
            while (Clock::now() < start + kChangeInterval * i)
            {
            }
            const Clock::time_point sent = Clock::now();
            pair.Send(ValuePayload(n++));
            pair.Receive();
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        }
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_BareZeroMQPaced)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareZeroMQPeakRate(benchmark::State& state)
{
    BarePair pair;
    const int batch = static_cast<int>(state.range(0));
    int n = 1;
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            pair.Send(ValuePayload(n++));
        for (int i = 0; i < batch; ++i)
            pair.Receive();
    }
    state.counters["changes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * batch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareZeroMQPeakRate)->Arg(100)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

}
