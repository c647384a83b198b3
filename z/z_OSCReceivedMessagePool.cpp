#include "z_OSCReceivedMessagePool.h"

namespace z
{
namespace
{

// Records looked at before a new one is made.
constexpr std::size_t kSearch = 8;

}

Poco::SharedPtr<OSCReceivedMessage> OSCReceivedMessagePool::Take(const char* bytes, std::size_t length,
                                                                 const Poco::Net::SocketAddress& sender,
                                                                 const Poco::Timestamp& time)
{
    if (length <= kMaxKeptBytes)
    {
        for (std::size_t tried = 0; tried < kSearch && tried < records.size(); ++tried)
        {
            Poco::SharedPtr<OSCReceivedMessage>& record = records[next];
            next = (next + 1) % records.size();
            // Only the pool holds it: no other thread can reach it any more.
            if (record.referenceCount() == 1)
            {
                record->Reuse(bytes, length, sender, time);
                return record;
            }
        }
    }
    Poco::SharedPtr<OSCReceivedMessage> record(new OSCReceivedMessage(bytes, length, sender));
    record->timestamp = time;
    if (length <= kMaxKeptBytes && records.size() < kMaxRecords)
        records.push_back(record);
    return record;
}

}
