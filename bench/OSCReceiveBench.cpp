// OSC over UDP on loopback: datagrams received, parsed and delivered through the pending-event
// queue per second, beside a bare recvmmsg loop on the same traffic as the ceiling. Also counts
// the allocations on every thread, the receive thread's included, per message delivered.
#include "AllocationCount.h"

#include "z_OSCUDPSocket.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <atomic>
#include <thread>

namespace
{

constexpr int kBatch = 256;

int FreePort()
{
    Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    return probe.address().port();
}

// The traffic of both benchmarks: one batch of typical control messages, sent as fast as the
// socket takes them.
class Traffic
{
public:
    explicit Traffic(int port) : target("127.0.0.1", port), packet(128)
    {
        packet.stream << osc::BeginMessage("/1/fader3") << 0.75f << 12 << "touch" << osc::EndMessage;
    }

    void SendBatch()
    {
        for (int i = 0; i < kBatch; ++i)
            sender.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()), target);
    }

private:
    Poco::Net::DatagramSocket sender{Poco::Net::SocketAddress::IPv4};
    Poco::Net::SocketAddress target;
    z::OSCOutboundPacket packet;
};

// Waits (bounded) until the batch has come or the rest is taken for lost.
template <class Done>
void AwaitBatch(Done done)
{
    Poco::Timestamp start;
    while (!done() && start.elapsed() < 20000)
        std::this_thread::yield();
}

class Counter
{
public:
    bool OnMessage(const void*, const Poco::SharedPtr<z::OSCReceivedMessage>& m)
    {
        count += static_cast<long>(m->message.ArgumentCount());
        ++messages;
        return true;
    }

    long count = 0;
    long messages = 0;
};

void OSCUDPReceiveAndParse(benchmark::State& state)
{
    const int port = FreePort();
    z::EventQueue queue;
    z::OSCUDPSocket socket(port, 1);
    Counter counter;
    socket.receiveEvent.SetQueue(&queue);
    socket.receiveEvent.AddHandler(
        z::EventHandler<Counter, Poco::SharedPtr<z::OSCReceivedMessage>>(&counter, &Counter::OnMessage));
    Traffic traffic(port);
    quorbel::bench::allThreadsAllocationCount = 0;
    quorbel::bench::countAllThreads = true;
    for (auto _ : state)
    {
        const long before = counter.messages;
        traffic.SendBatch();
        AwaitBatch([&] {
            queue.DispatchAll();
            return counter.messages - before >= kBatch;
        });
    }
    quorbel::bench::countAllThreads = false;
    state.SetItemsProcessed(counter.messages);
    if (counter.messages > 0)
        state.counters["allocs_per_message"] =
            static_cast<double>(quorbel::bench::allThreadsAllocationCount.load()) / counter.messages;
    state.counters["lost"] = static_cast<double>(state.iterations() * kBatch - counter.messages);
}

void BareRecvmmsg(benchmark::State& state)
{
    const int port = FreePort();
    Poco::Net::DatagramSocket receiver(Poco::Net::SocketAddress("127.0.0.1", port));
    std::atomic<long> received{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        constexpr int kVector = 64;
        static char buffers[kVector][2048];
        mmsghdr messages[kVector] = {};
        iovec vectors[kVector];
        for (int i = 0; i < kVector; ++i)
        {
            vectors[i] = {buffers[i], sizeof(buffers[i])};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        while (!stop.load())
        {
            const int n = recvmmsg(receiver.impl()->sockfd(), messages, kVector, MSG_WAITFORONE, nullptr);
            if (n > 0)
                received += n;
            else
                break;
        }
    });
    Traffic traffic(port);
    long expected = 0;
    for (auto _ : state)
    {
        expected += kBatch;
        traffic.SendBatch();
        AwaitBatch([&] { return received.load() >= expected; });
        expected = received.load();
    }
    stop.store(true);
    // Unconnected UDP reports ENOTCONN but the blocked read still wakes.
    try
    {
        receiver.impl()->shutdown();
    }
    catch (const Poco::Exception&)
    {
    }
    reader.join();
    state.SetItemsProcessed(received.load());
}

}

BENCHMARK(OSCUDPReceiveAndParse)->UseRealTime();
BENCHMARK(BareRecvmmsg)->UseRealTime();
