#include "z_Buffer_GL.h"

#include "z_Buffer.h"
#include "z_RenderContextMember_GL.h"
#include "z_RenderContext_GL.h"

#include <algorithm>

namespace z::ZGL
{
using namespace gl;

PdrBuffer::PdrBuffer(PdrRenderDevice* owner, const Buffer* buffer) : device(owner), size(buffer->size)
{
    glGenBuffers(1, &name);
}

PdrBuffer::~PdrBuffer()
{
    glDeleteBuffers(1, &name);
}

void PdrBuffer::Upload(PdrRenderContext* context, Buffer* buffer, std::uint32_t target)
{
    if (!buffer->dirty && allocated)
        return;
    const bool dynamic = buffer->usage == BufferUsage::DYNAMIC;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(size);
    // A draw reads only what was written: the rest of a large streaming buffer stays unsent.
    const GLsizeiptr used = static_cast<GLsizeiptr>(std::min(buffer->usedBytes, size));
    if (member::UsesBufferStorage(context->capabilities))
    {
        if (allocated && immutable && !dynamicStorage)
        {
            // Immutable storage without GL_DYNAMIC_STORAGE_BIT refuses glBufferSubData: new
            // contents need a new buffer. The caches compare names, so every context binds
            // the new one before it draws from it.
            glDeleteBuffers(1, &name);
            glGenBuffers(1, &name);
            allocated = false;
            if (target == GL_ARRAY_BUFFER)
                context->BindVertexBufferRecord(this);
            else
                context->BindIndexBufferRecord(this);
        }
        if (!allocated)
        {
            member::BufferStorage(target, size, buffer->GetData(), dynamic);
            immutable = true;
            dynamicStorage = dynamic;
        }
        else
        {
            member::InvalidateBufferData(name);
            if (used > 0)
                glBufferSubData(target, 0, used, buffer->GetData());
        }
    }
    else
    {
        const GLenum hint = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        // Orphans the old storage, so a draw still reading it does not stall the upload.
        glBufferData(target, bytes, nullptr, hint);
        if (used > 0)
            glBufferSubData(target, 0, used, buffer->GetData());
    }
    allocated = true;
    buffer->dirty = false;
}

}
