// Headless OSC round trip: datagrams to the receive port move a fader, whose OSC message goes
// out to a receiver, through the connection manager, the pending-event queue and the router;
// beside it a liblo relay (a server whose "/1/fader1 f" method sends the value on) and a bare
// UDP relay (receive, send) on the same traffic. Reports messages per second, and the p50 and
// p99 latency of one message at a time at 1,000 per second.
#include "AllocationCount.h"
#include "BVConnections.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVOSCMessageDesc.h"
#include "BVRouter.h"
#include "Brev.h"

#include "z_App.h"
#include "z_EventQueue.h"
#include "z_OSCOutboundPacket.h"

#include <Poco/File.h>
#include <Poco/Net/DatagramSocket.h>
#include <Poco/Path.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/TemporaryFile.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>

#include <benchmark/benchmark.h>
#include <lo/lo.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kRoutingBatch = 256;

int FreeRoutingPort()
{
    Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    return probe.address().port();
}

// The application object needs a window system; a private Xvfb serves when none is set.
class BenchDisplay
{
public:
    BenchDisplay()
    {
        Poco::Pipe displayPipe;
        const Poco::Process::Args args = {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                                          "-noreset"};
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("Xvfb", args, nullptr, &displayPipe, nullptr));
        Poco::PipeInputStream in(displayPipe);
        std::string number;
        std::getline(in, number);
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    ~BenchDisplay()
    {
        Poco::Process::kill(*handle);
        handle->wait();
    }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
};

// One process-wide setup: the application, OSC connection 1 on loopback and a document whose
// fader receives "/1/fader1" and sends it back (feedback on).
class Setup
{
public:
    static Setup& Get()
    {
        static Setup setup;
        return setup;
    }

    int inPort = FreeRoutingPort();
    Poco::Net::DatagramSocket receiver{Poco::Net::SocketAddress("127.0.0.1", 0)};
    Poco::Net::DatagramSocket sender{Poco::Net::SocketAddress("127.0.0.1", 0)};
    z::App* app = nullptr;
    Poco::AutoPtr<BVControl> fader;

private:
    Setup()
    {
        if (!std::getenv("DISPLAY"))
            display = std::make_unique<BenchDisplay>();
        home = Poco::TemporaryFile::tempName();
        Poco::File(home).createDirectories();
        setenv("HOME", home.c_str(), 1);
        app = new z::App({"org.quorbel.bench", "QuorbelBench", z::Version(1, 0, 0, 1)});

        std::vector<BVOSCConnection> list(5);
        list[0].enabled = true;
        list[0].host = "127.0.0.1";
        list[0].portIn = inPort;
        list[0].portOut = receiver.address().port();
        list[0].zeroconfPreset = BVZeroconfPreset::DISABLED;
        BVConnections::GetInstance().ApplyOSCConnections(list);
        BVConnections::GetInstance().Start();

        Brev::SetEditorActive(false);
        Brev::GetDocument() = new BVDocument;
        Poco::AutoPtr<BVControl> root =
            new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 400, 400), z::ColorRGBA());
        fader = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 200), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        fader->SetProperty("name", std::string("fader1"));
        root->AddChild(fader);
        Poco::AutoPtr<BVOSCMessageDesc> description = new BVOSCMessageDesc;
        description->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/1/fader1", BVProperty::STRING));
        description->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT));
        description->triggers["x"] = BVTriggerCondition::ANY;
        description->feedback = true;
        fader->GetOSCMessages().push_back(description);
        Brev::GetDocument()->GetRouter().AddControl(root);
        Brev::GetDocument()->GetRouter().AddControl(fader);
        receiver.setBlocking(false);
    }

    std::unique_ptr<BenchDisplay> display;
    std::string home;
};

// The i-th message of the traffic; consecutive values differ, so every one moves the fader.
void Build(z::OSCOutboundPacket& packet, int i)
{
    packet.stream.Clear();
    packet.stream << osc::BeginMessage("/1/fader1") << static_cast<float>(i % 1000 + 1) / 1001.0f
                  << osc::EndMessage;
}

// The traffic side, the same for every relay and kept cheap so that the relays dominate: a round
// of kRoutingBatch datagrams goes out in sendmmsg calls, and what comes back is read with recvmmsg.
class RelayTraffic
{
public:
    RelayTraffic() : packets(kRoutingBatch)
    {
        for (auto& packet : packets)
            packet = std::make_unique<z::OSCOutboundPacket>(128);
    }

    // Sends the next kRoutingBatch messages of the sequence to target.
    void SendRound(Poco::Net::DatagramSocket& sender, const Poco::Net::SocketAddress& target)
    {
        for (int i = 0; i < kRoutingBatch; ++i)
        {
            Build(*packets[i], sequence++);
            parts[i] = {const_cast<char*>(packets[i]->stream.Data()), packets[i]->stream.Size()};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &parts[i];
            headers[i].msg_hdr.msg_iovlen = 1;
            headers[i].msg_hdr.msg_name = const_cast<sockaddr*>(target.addr());
            headers[i].msg_hdr.msg_namelen = target.length();
        }
        int sent = 0;
        while (sent < kRoutingBatch)
        {
            const int n = sendmmsg(sender.impl()->sockfd(), headers.data() + sent, kRoutingBatch - sent, 0);
            if (n <= 0)
                return;
            sent += n;
        }
    }

private:
    std::vector<std::unique_ptr<z::OSCOutboundPacket>> packets;
    std::vector<mmsghdr> headers = std::vector<mmsghdr>(kRoutingBatch);
    std::vector<iovec> parts = std::vector<iovec>(kRoutingBatch);
    int sequence = 0;
};

// Reads every datagram waiting on a non-blocking socket; returns how many came.
int Drain(Poco::Net::DatagramSocket& socket)
{
    constexpr int kVector = 64;
    static char buffers[kVector][256];
    mmsghdr headers[kVector];
    iovec parts[kVector];
    int count = 0;
    while (true)
    {
        for (int i = 0; i < kVector; ++i)
        {
            parts[i] = {buffers[i], sizeof(buffers[i])};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &parts[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = recvmmsg(socket.impl()->sockfd(), headers, kVector, MSG_DONTWAIT, nullptr);
        if (n <= 0)
            return count;
        count += n;
        if (n < kVector)
            return count;
    }
}

void BM_RoutingRoundTrip(benchmark::State& state)
{
    Setup& setup = Setup::Get();
    const Poco::Net::SocketAddress target("127.0.0.1", static_cast<Poco::UInt16>(setup.inPort));
    RelayTraffic traffic;
    long long delivered = 0;
    quorbel::bench::allocationCount = 0;
    quorbel::bench::allThreadsAllocationCount = 0;
    quorbel::bench::countAllThreads = true;
    for (auto _ : state)
    {
        traffic.SendRound(setup.sender, target);
        int received = 0;
        Poco::Timestamp start;
        while (received < kRoutingBatch && start.elapsed() < 1000000)
        {
            quorbel::bench::countAllocations = true;
            setup.app->GetEventQueue()->DispatchAll();
            quorbel::bench::countAllocations = false;
            received += Drain(setup.receiver);
        }
        delivered += received;
    }
    quorbel::bench::countAllThreads = false;
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    // Delivery, the router, the fader and the send, on the main thread; and everything, the
    // receive thread and the traffic side included.
    if (delivered > 0)
    {
        state.counters["main_allocs_per_message"] =
            static_cast<double>(quorbel::bench::allocationCount) / static_cast<double>(delivered);
        state.counters["allocs_per_message"] =
            static_cast<double>(quorbel::bench::allThreadsAllocationCount.load()) / static_cast<double>(delivered);
    }
}

void BM_BareRelay(benchmark::State& state)
{
    Poco::Net::DatagramSocket relay(Poco::Net::SocketAddress("127.0.0.1", 0));
    relay.setReceiveTimeout(Poco::Timespan(0, 100000));
    Poco::Net::DatagramSocket sender(Poco::Net::SocketAddress("127.0.0.1", 0));
    Poco::Net::DatagramSocket receiver(Poco::Net::SocketAddress("127.0.0.1", 0));
    receiver.setBlocking(false);
    RelayTraffic traffic;
    long long delivered = 0;
    char buffer[2048];
    for (auto _ : state)
    {
        traffic.SendRound(sender, relay.address());
        int received = 0;
        for (int i = 0; i < kRoutingBatch; ++i)
        {
            try
            {
                Poco::Net::SocketAddress from;
                const int n = relay.receiveFrom(buffer, sizeof(buffer), from);
                relay.sendTo(buffer, n, receiver.address());
            }
            catch (const Poco::TimeoutException&)
            {
                break;
            }
            received += Drain(receiver);
        }
        received += Drain(receiver);
        delivered += received;
    }
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}

// liblo's relay: a single-threaded server whose handler sends each value on as a new message.
class LibloRelay
{
public:
    explicit LibloRelay(int outPort)
        : server(lo_server_new_with_proto(nullptr, LO_UDP, nullptr)),
          out(lo_address_new("127.0.0.1", std::to_string(outPort).c_str()))
    {
        lo_server_add_method(server, "/1/fader1", "f", &LibloRelay::OnFader, this);
    }

    ~LibloRelay()
    {
        lo_address_free(out);
        lo_server_free(server);
    }

    int GetPort() const { return lo_server_get_port(server); }

    // Handles whatever is waiting, waiting at most timeoutMs for the first datagram; returns how
    // many datagrams it handled.
    int Poll(int timeoutMs)
    {
        int handled = 0;
        while (lo_server_recv_noblock(server, timeoutMs) > 0)
        {
            ++handled;
            timeoutMs = 0;
        }
        return handled;
    }

private:
    static int OnFader(const char* path, const char*, lo_arg** argv, int, lo_message, void* self)
    {
        auto* relay = static_cast<LibloRelay*>(self);
        lo_send_from(relay->out, relay->server, LO_TT_IMMEDIATE, path, "f", argv[0]->f);
        return 0;
    }

    lo_server server;
    lo_address out;
};

void BM_LibloRelay(benchmark::State& state)
{
    Poco::Net::DatagramSocket sender(Poco::Net::SocketAddress("127.0.0.1", 0));
    Poco::Net::DatagramSocket receiver(Poco::Net::SocketAddress("127.0.0.1", 0));
    receiver.setBlocking(false);
    LibloRelay relay(receiver.address().port());
    const Poco::Net::SocketAddress target("127.0.0.1", static_cast<Poco::UInt16>(relay.GetPort()));
    RelayTraffic traffic;
    long long delivered = 0;
    for (auto _ : state)
    {
        traffic.SendRound(sender, target);
        int received = 0;
        int handled = 0;
        Poco::Timestamp start;
        while (received < kRoutingBatch && start.elapsed() < 1000000)
        {
            // Once the round is handled, only its output is waited for.
            handled += relay.Poll(handled < kRoutingBatch ? 1 : 0);
            received += Drain(receiver);
        }
        delivered += received;
    }
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}

// One message every millisecond through a relay that poll() runs: the time from each send to the
// arrival of what the relay passes on, as p50 and p99.
template <class Poll>
void MeasureLatencyAt1000PerSecond(benchmark::State& state, Poco::Net::DatagramSocket& sender,
                                   const Poco::Net::SocketAddress& target, Poco::Net::DatagramSocket& receiver,
                                   Poll poll)
{
    z::OSCOutboundPacket packet(128);
    std::vector<double> latencies;
    int sequence = 0;
    for (auto _ : state)
    {
        Poco::Timestamp tick;
        Build(packet, sequence++);
        Poco::Timestamp sent;
        sender.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()), target);
        while (sent.elapsed() < 1000000)
        {
            poll();
            if (Drain(receiver) > 0)
                break;
        }
        latencies.push_back(static_cast<double>(sent.elapsed()) / 1000.0);
        while (tick.elapsed() < 1000)
        {
        }
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
    {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
}

// liblo's relay at one message every millisecond, as the latency case below.
void BM_LibloRelayLatencyAt1000PerSecond(benchmark::State& state)
{
    Poco::Net::DatagramSocket sender(Poco::Net::SocketAddress("127.0.0.1", 0));
    Poco::Net::DatagramSocket receiver(Poco::Net::SocketAddress("127.0.0.1", 0));
    receiver.setBlocking(false);
    LibloRelay relay(receiver.address().port());
    const Poco::Net::SocketAddress target("127.0.0.1", static_cast<Poco::UInt16>(relay.GetPort()));
    MeasureLatencyAt1000PerSecond(state, sender, target, receiver, [&] { relay.Poll(0); });
}

// One message every millisecond; the time from its send to the arrival of the fader's message.
void BM_RoutingLatencyAt1000PerSecond(benchmark::State& state)
{
    Setup& setup = Setup::Get();
    const Poco::Net::SocketAddress target("127.0.0.1", static_cast<Poco::UInt16>(setup.inPort));
    MeasureLatencyAt1000PerSecond(state, setup.sender, target, setup.receiver,
                                  [&] { setup.app->GetEventQueue()->DispatchAll(); });
}

}

// The relays are timed alike: messages/s over wall time, the time every thread of the process
// spent beside it (ours receives on a thread of its own, liblo on the calling one).
BENCHMARK(BM_RoutingRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LibloRelay)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareRelay)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_RoutingLatencyAt1000PerSecond)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibloRelayLatencyAt1000PerSecond)->Iterations(2000)->Unit(benchmark::kMicrosecond);
