// Feeds a stream to the OSC TCP receive path in pieces. The first byte picks the framing and
// the piece sizes; a full buffer ends the "connection" as the socket's read would.
#include "z_Log.h"
#include "z_OSCTCPClientSocket.h"

#include <Poco/Logger.h>

#include <cstdint>
#include <memory>

namespace
{

class Counter
{
public:
    bool OnMessage(const void*, const Poco::SharedPtr<z::OSCReceivedMessage>& m)
    {
        count += m->message.ArgumentCount();
        return true;
    }

    std::size_t count = 0;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static bool quiet = [] {
        z::GetFrameworkLogger().setLevel(Poco::Message::PRIO_ERROR);
        return true;
    }();
    (void)quiet;
    const int framing = data[0] & 1;
    const std::size_t piece = 1 + (data[0] >> 1);
    Counter counter;
    auto socket = std::make_unique<z::OSCTCPClientSocket>(1, framing);
    socket->receiveEvent.SetQueue(nullptr);
    socket->receiveEvent.AddHandler(
        z::EventHandler<Counter, Poco::SharedPtr<z::OSCReceivedMessage>>(&counter, &Counter::OnMessage));
    Poco::FIFOBuffer fifo(65536, false);
    const Poco::Net::SocketAddress sender("127.0.0.1", 9000);
    for (std::size_t at = 1; at < size; at += piece)
    {
        const std::size_t n = std::min(piece, size - at);
        if (fifo.available() < n)
            fifo.drain(); // a full buffer ends the connection
        fifo.write(reinterpret_cast<const char*>(data + at), n);
        socket->OnReceiveEvent(fifo, sender);
    }
    return 0;
}
