#pragma once
#include "z_OSCReceivedMessage.h"

#include <cstddef>
#include <vector>

namespace z
{

// Message records that one receive thread fills again once every holder has let go of them, so
// a steady stream of messages allocates nothing. The records are shared with other threads
// through their own reference counts; the pool itself is used by one thread at a time.
class OSCReceivedMessagePool
{
public:
    // Records kept for reuse, and the largest message a kept record takes.
    static constexpr std::size_t kMaxRecords = 1024;
    static constexpr std::size_t kMaxKeptBytes = 4096;

    OSCReceivedMessagePool() = default;
    OSCReceivedMessagePool(const OSCReceivedMessagePool&) = delete;
    OSCReceivedMessagePool& operator=(const OSCReceivedMessagePool&) = delete;

    // A record holding the parsed message; throws the oscpack exception of a malformed one.
    Poco::SharedPtr<OSCReceivedMessage> Take(const char* bytes, std::size_t length,
                                             const Poco::Net::SocketAddress& sender, const Poco::Timestamp& time);

private:
    std::vector<Poco::SharedPtr<OSCReceivedMessage>> records;
    // Records come back in about the order they went out, so the search starts after the last.
    std::size_t next = 0;
};

}
