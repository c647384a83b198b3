// The render device's buffer rings: each framework buffer cycles through as many GL buffers
// as its copies, moving on whenever it holds new contents.
#include "z_Buffer.h"
#include "z_Buffer_GL.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"

#include <algorithm>

namespace z::ZGL
{

// Returns the GL copy to use now. A known buffer that is dirty advances its ring first: with 3
// copies and current 2 it moves to 0. The first request builds max(copies, 1) records and returns
// the first without advancing.
PdrBuffer* PdrRenderDevice::GetBuffer(Buffer* buffer)
{
    const auto it = buffers.find(buffer);
    if (it != buffers.end())
    {
        BufferRing& ring = it->second;
        if (buffer->dirty)
            ring.current = (ring.current + 1) % ring.records.size();
        return ring.records[ring.current];
    }
    BufferRing& ring = buffers[buffer];
    const int copies = std::max(buffer->copies, 1);
    for (int i = 0; i < copies; ++i)
        ring.records.push_back(new PdrBuffer(this, buffer));
    return ring.records.front();
}

void PdrRenderDevice::ReleaseVertexBuffer(VertexBuffer* buffer)
{
    ReleaseBuffer(buffer);
}

void PdrRenderDevice::ReleaseIndexBuffer(IndexBuffer* buffer)
{
    ReleaseBuffer(buffer);
}

void PdrRenderDevice::ReleaseBuffer(Buffer* buffer)
{
    const auto it = buffers.find(buffer);
    if (it == buffers.end())
        return;
    // Each live context forgets a record before it is deleted, so no context cache keeps its
    // pointer.
    for (PdrBuffer* record : it->second.records)
    {
        for (PdrRenderContext* context : LiveContexts())
            context->ForgetBuffer(record);
        delete record;
    }
    buffers.erase(it);
}

void PdrRenderDevice::ReleaseBuffers()
{
    // Deletes the records without telling any context.
    for (auto& entry : buffers)
    {
        for (PdrBuffer* record : entry.second.records)
            delete record;
    }
    buffers.clear();
}

}
