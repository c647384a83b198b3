// A message relayed by a fader (UDP in, the queue, the router, the fader, UDP out) allocates
// nothing on the main thread once the path has warmed up.
#include "BVRouter.h"

#include "CountingAllocator.h"
#include "RoutingTestSupport.h"

#include "z_EventQueue.h"
#include "z_OSCOutboundPacket.h"

#include <gtest/gtest.h>

#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

#include <Poco/Exception.h>
#include <Poco/Net/DatagramSocket.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>

namespace
{

using namespace quorbel::test;

class BVRouterAllocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseUDP(in, receiver.address().port());
        receiver.setReceiveTimeout(Poco::Timespan(0, 2000));
        description = AddOSC(*document.fader, "/1/fader1");
        description->feedback = true;
        document.Register();
    }

    void TearDown() override { BVConnections::GetInstance().Stop(); }

    // Sends the value to the input and delivers until the fader's message comes back; the
    // allocations made by the deliveries on this thread are added to allocations.
    float Relay(float value, long& allocations)
    {
        z::OSCOutboundPacket packet(128);
        packet.stream << osc::BeginMessage("/1/fader1") << value << osc::EndMessage;
        sender.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()),
                      Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(in)));
        Poco::Timestamp start;
        while (start.elapsed() < 10 * Poco::Timestamp::resolution())
        {
            {
                AllocationCount count;
                if (betweenFrames)
                    Queue().DispatchSome(256);
                else
                    Queue().DispatchAll();
                allocations += count.Value();
            }
            char buffer[512];
            try
            {
                Poco::Net::SocketAddress from;
                const int n = receiver.receiveFrom(buffer, sizeof(buffer), from);
                const osc::ReceivedMessage message(osc::ReceivedPacket(buffer, n));
                return message.ArgumentsBegin()->AsFloat();
            }
            catch (const Poco::TimeoutException&)
            {
            }
        }
        ADD_FAILURE() << "nothing came back for " << value;
        return -1.0f;
    }

    void RelayMany()
    {
        long warmUp = 0;
        // The first messages grow the lists the path keeps.
        for (int i = 1; i <= 8; ++i)
            ASSERT_FLOAT_EQ(Relay(static_cast<float>(i) / 100.0f, warmUp), static_cast<float>(i) / 100.0f);
        long steady = 0;
        for (int i = 1; i <= 32; ++i)
        {
            const float value = 0.5f + static_cast<float>(i) / 100.0f;
            ASSERT_FLOAT_EQ(Relay(value, steady), value);
            EXPECT_FLOAT_EQ(document.fader->GetValueFloat("x"), value);
        }
        EXPECT_EQ(steady, 0);
    }

    // The frame's delivery, or the batches delivered between frames as messages arrive.
    bool betweenFrames = false;
    const int in = FreeUDPPort();
    Poco::Net::DatagramSocket sender{Poco::Net::SocketAddress("127.0.0.1", 0)};
    Poco::Net::DatagramSocket receiver{Poco::Net::SocketAddress("127.0.0.1", 0)};
    PlayDocument document;
    Poco::AutoPtr<BVOSCMessageDesc> description;
};

TEST_F(BVRouterAllocationTest, ARelayedMessageAllocatesNothingOnTheMainThread)
{
    RelayMany();
}

TEST_F(BVRouterAllocationTest, AMessageRelayedBetweenFramesAllocatesNothingOnTheMainThread)
{
    betweenFrames = true;
    RelayMany();
}
}
