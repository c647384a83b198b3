// Feeds one datagram to the OSC UDP socket's receive path and reads every argument of every
// message raised, as a handler would.
#include "z_Log.h"
#include "z_OSCUDPSocket.h"

#include <Poco/Logger.h>

#include <cstdint>
#include <cstring>

namespace
{

// Reads every argument through the accessor its type tag selects, folding the results into sink.
class Reader
{
public:
    bool OnMessage(const void*, const Poco::SharedPtr<z::OSCReceivedMessage>& m)
    {
        const osc::ReceivedMessage& message = m->message;
        sink += std::strlen(message.AddressPattern());
        for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it)
        {
            switch (it->TypeTag())
            {
            case 'i': sink += static_cast<std::size_t>(it->AsInt32()); break;
            case 'f': sink += static_cast<std::size_t>(it->AsFloat() != 0.0f); break;
            case 'h': sink += static_cast<std::size_t>(it->AsInt64()); break;
            case 'd': sink += static_cast<std::size_t>(it->AsDouble() != 0.0); break;
            case 't': sink += static_cast<std::size_t>(it->AsTimeTag()); break;
            case 'c': sink += static_cast<std::size_t>(it->AsChar()); break;
            case 'r': sink += it->AsRgbaColor(); break;
            case 'm': sink += it->AsMidiMessage(); break;
            case 's': sink += std::strlen(it->AsString()); break;
            case 'S': sink += std::strlen(it->AsSymbol()); break;
            // Every byte up to the size the blob reports is read.
            case 'b':
            {
                const void* data = nullptr;
                osc::osc_bundle_element_size_t size = 0;
                it->AsBlob(data, size);
                for (osc::osc_bundle_element_size_t i = 0; i < size; ++i)
                    sink += static_cast<const unsigned char*>(data)[i];
                break;
            }
            default: break;
            }
        }
        return true;
    }

    std::size_t sink = 0;
};

struct Harness
{
    Harness() : socket(-1, 1)
    {
        // Parse failures are expected here; keep the replay quiet.
        z::GetFrameworkLogger().setLevel(Poco::Message::PRIO_ERROR);
        socket.receiveEvent.SetQueue(nullptr);
        socket.receiveEvent.AddHandler(
            z::EventHandler<Reader, Poco::SharedPtr<z::OSCReceivedMessage>>(&reader, &Reader::OnMessage));
    }

    // Declared before the socket, so it is built first and destroyed after the socket whose
    // handler points at it.
    Reader reader;
    z::OSCUDPSocket socket;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Shared by every input; sink keeps growing across runs.
    static Harness harness;
    // One fixed sender, so only the datagram's content varies.
    const Poco::Net::SocketAddress sender("127.0.0.1", 9000);
    Poco::SharedPtr<z::UDPReceivedPacket> packet(
        new z::UDPReceivedPacket(reinterpret_cast<const char*>(data), size, sender));
    // Hands the packet straight to the receive path, with no socket read involved.
    harness.socket.OnReceiveEvent(nullptr, packet);
    return 0;
}
