// The render device's buffer rings.
#include "z_Buffer.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"

namespace z::ZGL
{

void PdrRenderDevice::ReleaseVertexBuffer(VertexBuffer* buffer)
{
    ReleaseBuffer(static_cast<Buffer*>(buffer));
}

void PdrRenderDevice::ReleaseIndexBuffer(IndexBuffer* buffer)
{
    ReleaseBuffer(static_cast<Buffer*>(buffer));
}

void PdrRenderDevice::ReleaseBuffer(Buffer*)
{
    // Rings are made once the buffer records exist.
}

void PdrRenderDevice::ReleaseBuffers()
{
}

}
