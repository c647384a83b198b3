/*
 * Buffer holds zero-filled host storage of its byte size. VertexBuffer and IndexBuffer work that
 * size out as count times element size, after rejecting negative values, and tell any existing
 * render device to release them when they die.
 */
#include "z_Buffer.h"

#include "z_Log.h"
#include "z_RenderDevice.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <limits>

namespace z
{
namespace
{

// Counts and element sizes come from callers; a negative one or a product that overflows
// would turn into a huge allocation.
std::uint64_t CheckedSize(int count, int elementSize)
{
    if (count < 0 || elementSize < 0)
        throw Poco::InvalidArgumentException("Buffer: negative count or element size");
    // Each factor is below 2^31, so the 64-bit product cannot overflow; for example, 1000 vertices
    // of stride 32 give 32000 bytes.
    return static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(elementSize);
}

}

// Any copies value below 1, negatives included, becomes 1.
Buffer::Buffer(std::uint64_t byteSize, int bufferUsage, int bufferCopies)
    : size(byteSize), usedBytes(byteSize), usage(bufferUsage), copies(bufferCopies < 1 ? 1 : bufferCopies)
{
    // With size 0, data stays null, so Lock and GetData return null.
    if (size > 0)
        data.reset(new std::uint8_t[size]());
}

Buffer::~Buffer() = default;

std::uint8_t* Buffer::Lock(int mode)
{
    if (locked)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogInformation(logger, "z::Buffer::Lock: Locking buffer that is already locked!");
    }
    locked = true;
    dirty = mode == 1 || mode == 2;
    return data.get();
}

void Buffer::Unlock()
{
    locked = false;
}

VertexBuffer::VertexBuffer(int vertexCount, int vertexStride, int bufferUsage, int bufferCopies)
    : Buffer(CheckedSize(vertexCount, vertexStride), bufferUsage, bufferCopies), count(vertexCount),
      stride(vertexStride)
{
}

VertexBuffer::~VertexBuffer()
{
    // Nothing is released when no device is returned.
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseVertexBuffer(this);
}

IndexBuffer::IndexBuffer(int indexCount, int size, int bufferUsage, int bufferCopies)
    : Buffer(CheckedSize(indexCount, size), bufferUsage, bufferCopies), count(indexCount), indexSize(size)
{
}

IndexBuffer::~IndexBuffer()
{
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseIndexBuffer(this);
}

}
