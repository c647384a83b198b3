// What the GL3 render context does differently from its siblings.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"
#include "z_RenderState.h"

#include <iterator>

namespace z::ZGL::member
{
using namespace gl;

const GLenum kPrimitiveModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_TRIANGLES,
                                  GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_PATCHES};
// The table has the same length as in the other members, but here the last mode is real patch
// drawing.
static_assert(std::size(kPrimitiveModes) == kPrimitiveModeCount);

namespace
{

constexpr GLenum kImageAccess[] = {GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE};
static_assert(std::size(kImageAccess) == 3);

}

// Creates and binds the vertex array at once, because a core profile needs one bound before
// attribute setup or drawing; the caller keeps the returned name.
std::uint32_t CreateVertexArray()
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    glBindVertexArray(name);
    return name;
}

void EnableProgramPointSize()
{
    glEnable(GL_PROGRAM_POINT_SIZE);
}

void BeginTimerQuery(std::uint32_t query)
{
    glBeginQuery(GL_TIME_ELAPSED, query);
}
void EndTimerQuery()
{
    glEndQuery(GL_TIME_ELAPSED);
}

std::uint64_t TimerQueryResult(std::uint32_t query)
{
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
}

// BUFFER_STORAGE is set only when both the buffer-storage and invalidate-subdata extensions exist,
// so a caller of BufferStorage can also rely on InvalidateBufferData.
bool UsesBufferStorage(const RenderDeviceCapabilities& caps)
{
    return caps.BUFFER_STORAGE;
}

// The storage is immutable in size; without dynamic the flags are 0, and GL then refuses later
// glBufferSubData updates to the buffer.
void BufferStorage(GLenum target, std::uint64_t size, const void* data, bool dynamic)
{
    glBufferStorage(target, static_cast<GLsizeiptr>(size), data,
                    dynamic ? GLbitfield(GL_DYNAMIC_STORAGE_BIT) : GLbitfield(0));
}

void InvalidateBufferData(std::uint32_t name)
{
    glInvalidateBufferData(name);
}

bool SetsImageUniforms()
{
    return true;
}

// Binds the whole level rather than a single layer (layered false, layer 0); access indexes
// kImageAccess as 0 read, 1 write and 2 read-write, with GL_READ_ONLY handed to Lookup as the
// fallback.
void BindImageTexture(std::uint32_t unit, std::uint32_t name, int level, int access, GLenum format)
{
    glBindImageTexture(unit, name, level, GL_FALSE, 0, glstate::Lookup(kImageAccess, access, GLenum(GL_READ_ONLY)),
                       format);
}

void BindStorageBuffer(std::uint32_t index, std::uint32_t name)
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, index, name);
}

}
