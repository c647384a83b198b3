#pragma once
#include <cstdint>
#include <memory>

namespace z
{

struct BufferUsage
{
    enum Type
    {
        STATIC = 0,  // data set once
        DYNAMIC = 1  // data changed often
    };
};

// A block of bytes in main memory that a render context uploads when it is dirty. The device
// keeps `copies` device-side buffers for it and moves to the next one on each dirty use, so a
// buffer rewritten every frame does not stall on the one being drawn. Main thread only; the
// lock flag is a usage check, not a mutex.
class Buffer
{
public:
    // A copies of 0 becomes 1; size 0 allocates nothing.
    Buffer(std::uint64_t size, int usage, int copies);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Marks the buffer locked; modes 1 and 2 (writing) make it dirty, any other mode clean.
    // Null for an empty buffer. Locking a locked buffer is reported and allowed.
    std::uint8_t* Lock(int mode);
    // Clears the lock flag; the dirty flag stays for the next upload.
    void Unlock();

    std::uint8_t* GetData() const { return data.get(); }

    std::uint64_t size;
    // The bytes from the start that hold data: an upload copies only these (at most size).
    // Writers that fill a prefix lower it; size otherwise.
    std::uint64_t usedBytes;
    std::int32_t usage;
    std::int32_t copies;
    bool locked = false;
    bool dirty = true;

private:
    std::unique_ptr<std::uint8_t[]> data;
};

// Vertices of one stride; size is count x stride. Tells the device when it dies.
class VertexBuffer : public Buffer
{
public:
    VertexBuffer(int count, int stride, int usage, int copies);
    ~VertexBuffer() override;

    std::int32_t count;
    std::int32_t stride;
};

// Indices of 1, 2 or 4 bytes; size is count x index size. Tells the device when it dies.
class IndexBuffer : public Buffer
{
public:
    IndexBuffer(int count, int indexSize, int usage, int copies);
    ~IndexBuffer() override;

    std::int32_t count;
    std::int32_t indexSize;
};

}
