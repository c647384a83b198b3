#pragma once
#include <cstdint>

namespace z
{
class Buffer;
}

namespace z::ZGL
{

class PdrRenderContext;
class PdrRenderDevice;

// One GL buffer of a z::Buffer's ring. The device's buffer table owns it; render contexts
// bind it through their state cache. Main thread, with a context of the device current.
class PdrBuffer
{
public:
    PdrBuffer(PdrRenderDevice* device, const Buffer* buffer);
    // Deletes the GL buffer.
    ~PdrBuffer();
    PdrBuffer(const PdrBuffer&) = delete;
    PdrBuffer& operator=(const PdrBuffer&) = delete;

    // Gives the record storage, or new contents when the buffer is dirty; clears its dirty
    // flag. The record must be bound to target through context's cache.
    void Upload(PdrRenderContext* context, Buffer* buffer, std::uint32_t target);

    PdrRenderDevice* device;
    std::uint32_t name = 0;
    const std::uint64_t size;
    bool allocated = false;
    // Storage made immutable (glBufferStorage); its contents change only if made dynamic.
    bool immutable = false;
    bool dynamicStorage = false;
};

}
