/*
 * Checks the CPU-side storage of z::VertexBuffer and z::IndexBuffer. Size is count times stride,
 * and new storage is zeroed and dirty. Lock hands out that storage and sets or clears the dirty
 * flag by mode, and a second Lock is logged. Negative counts throw, and destruction notifies a
 * render device when one exists.
 */
#include "z_Buffer.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(Buffer, NewBufferIsDirtyUnlockedAndZeroed)
{
    z::VertexBuffer buffer(3, 20, z::BufferUsage::DYNAMIC, 0);
    // 3 elements of 20 bytes each make 60.
    EXPECT_EQ(60u, buffer.size);
    EXPECT_EQ(1, buffer.copies); // 0 copies become 1
    EXPECT_TRUE(buffer.dirty);
    EXPECT_FALSE(buffer.locked);
    for (std::uint64_t i = 0; i < buffer.size; ++i)
        ASSERT_EQ(0, buffer.GetData()[i]);
    z::IndexBuffer indices(5, 2, z::BufferUsage::STATIC, 3);
    // 5 by 2 gives 10, and a copy count of 3 is kept as given.
    EXPECT_EQ(10u, indices.size);
    EXPECT_EQ(3, indices.copies);
}

TEST(Buffer, EmptyBufferLocksToNull)
{
    z::VertexBuffer buffer(0, 20, z::BufferUsage::STATIC, 1);
    EXPECT_EQ(0u, buffer.size);
    // With nothing stored, Lock returns null instead of a pointer.
    EXPECT_EQ(nullptr, buffer.Lock(1));
}

TEST(Buffer, LockModeDecidesDirtiness)
{
    z::IndexBuffer buffer(4, 2, z::BufferUsage::STATIC, 1);
    const struct
    {
        int mode;
        bool dirty;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Each case starts from the opposite flag so the check sees Lock change it: modes 1 and 2
        // set it, and modes 0 and 3 clear it.
        buffer.dirty = !c.dirty;
        EXPECT_EQ(buffer.GetData(), buffer.Lock(c.mode));
        EXPECT_EQ(c.dirty, buffer.dirty);
        buffer.Unlock();
        EXPECT_EQ(c.dirty, buffer.dirty); // unlocking keeps it
    }
}

TEST(Buffer, LockingALockedBufferIsReportedOnce)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    z::VertexBuffer buffer(1, 4, z::BufferUsage::STATIC, 1);
    buffer.Lock(1);
    // The second Lock is logged once, and a single Unlock still clears the lock.
    buffer.Lock(1);
    buffer.Unlock();
    EXPECT_FALSE(buffer.locked);
    EXPECT_EQ((std::vector<std::string>{"z::Buffer::Lock: Locking buffer that is already locked!"}), log.Lines());
}

TEST(Buffer, NegativeCountsAreRefused)
{
    EXPECT_THROW(z::VertexBuffer(-1, 20, 0, 1), Poco::InvalidArgumentException);
    EXPECT_THROW(z::IndexBuffer(4, -2, 0, 1), Poco::InvalidArgumentException);
}

TEST(Buffer, DestructorsTellTheDeviceWhenThereIsOne)
{
    { // no device: nothing to tell, nothing happens
        z::VertexBuffer buffer(1, 4, 0, 1);
    }
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RBUF");
    ASSERT_NE(nullptr, device);
    std::uintptr_t vertexAddress = 0;
    std::uintptr_t indexAddress = 0;
    {
        z::VertexBuffer vertices(1, 4, 0, 1);
        z::IndexBuffer indices(1, 2, 0, 1);
        vertexAddress = reinterpret_cast<std::uintptr_t>(&vertices);
        indexAddress = reinterpret_cast<std::uintptr_t>(&indices);
    }
    // Locals are destroyed in reverse order, so the index buffer is reported before the vertex
    // buffer, each by its own address.
    EXPECT_EQ((std::vector<std::uintptr_t>{indexAddress, vertexAddress}), device->released);
}
