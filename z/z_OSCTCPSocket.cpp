#include "z_OSCTCPSocket.h"

#include "z_App.h"
#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

namespace z
{
namespace
{

const char* const kWhere = "z::OSCTCPSocket::OnReceiveEvent";

void LogStreamFault(const std::string& text)
{
    Poco::Logger& logger = GetFrameworkLogger();
    LogInformation(logger, "%s: Exception: '%s'", std::string(kWhere), text);
}

}

OSCTCPSocket::OSCTCPSocket(int framing) : framing(framing)
{
    disconnectEvent.SetQueue(GetAppEventQueue());
}

void OSCTCPSocket::OnReceiveEvent(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender)
{
    // Frames are decoded where they lie, so the buffer stays locked throughout; only this
    // thread appends to it.
    Poco::Mutex::ScopedLock lock(fifo.mutex());
    if (framing == 0)
        DecodeLengthPrefixed(fifo, sender);
    else
        DecodeSLIP(fifo, sender);
}

bool OSCTCPSocket::OnSocketDisconnectEvent(const void* sender, const VoidEventArg& arg)
{
    disconnectEvent.Notify(this, arg);
    return true;
}

void OSCTCPSocket::ResetDecoder()
{
    slipDecoder.Reset();
}

void OSCTCPSocket::DecodeLengthPrefixed(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender)
{
    const std::size_t count = fifo.used();
    if (count < 8)
        return;
    // begin() moves the content to the front once; frames are then walked by offset and the
    // consumed bytes drained together.
    const char* front = fifo.begin();
    std::size_t offset = 0;
    while (count - offset >= 8)
    {
        const std::int32_t length = OSCFraming::ReadLengthPrefix(front + offset);
        if (length < 0 || static_cast<std::size_t>(length) > OSCFraming::kMaxFrameSize)
        {
            // No frame of this length can ever be taken, and nothing tells where the next one
            // starts: what is buffered goes, the connection stays.
            LogStreamFault(length < 0 ? std::string("invalid packet size")
                                      : Poco::format("frame length %d exceeds %z bytes", static_cast<int>(length),
                                                     OSCFraming::kMaxFrameSize));
            offset = count;
            break;
        }
        const std::size_t size = static_cast<std::size_t>(length);
        if (count - offset - 4 < size)
            break;
        offset += 4;
        DispatchFrame(front + offset, size, sender);
        // A zero length cannot be resynchronised from: everything buffered goes.
        offset = size == 0 ? count : offset + size;
    }
    // drain(0) would empty the buffer.
    if (offset > 0)
        fifo.drain(offset);
}

void OSCTCPSocket::DecodeSLIP(Poco::FIFOBuffer& fifo, const Poco::Net::SocketAddress& sender)
{
    const std::size_t count = fifo.used();
    if (count == 0)
        return;
    slipDecoder.Decode(
        fifo.begin(), count, [&](const char* bytes, std::size_t length) { DispatchFrame(bytes, length, sender); },
        [] { LogStreamFault(Poco::format("SLIP frame longer than %z bytes dropped", OSCFraming::kMaxFrameSize)); });
    fifo.drain(count);
}

void OSCTCPSocket::DispatchFrame(const char* bytes, std::size_t length, const Poco::Net::SocketAddress& sender)
{
    try
    {
        DispatchPacket(bytes, length, sender);
    }
    catch (const osc::Exception& e)
    {
        LogParseFailure(kWhere, e);
    }
}

}
