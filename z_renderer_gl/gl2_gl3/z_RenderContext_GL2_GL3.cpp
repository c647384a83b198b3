// What the two desktop members do alike: double-precision depth calls, unpack row lengths,
// texture read-back and draw-buffer lists.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

// The desktop members keep the double-precision depth calls and pass the values through unchanged.
void DepthRange(double nearValue, double farValue)
{
    glDepthRange(nearValue, farValue);
}

void ClearDepth(double depth)
{
    glClearDepth(depth);
}

// Available only when TIMER_QUERY was set; the queries come in pairs, made by one glGenQueries
// call.
bool HasTimerQueries(const RenderDeviceCapabilities& caps)
{
    return caps.TIMER_QUERY;
}

void GenTimerQueries(std::uint32_t queries[2])
{
    glGenQueries(2, queries);
}

bool UploadsRowByRow()
{
    return false;
}

void TexSubImage(int level, const glstate::ClippedRect& rect, GLenum pixelFormat, const std::uint8_t* source,
                 std::int32_t rowPixels, int)
{
    // One call uploads the whole clipped rectangle: skip rows, skip pixels and row length pick it
    // out of the source. Example: skipY 3, skipX 2, rowPixels 100 starts at pixel 302. All three
    // are reset to 0 afterwards, so uploads that assume tightly packed data are not shifted.
    glPixelStorei(GL_UNPACK_SKIP_ROWS, rect.skipY);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, rect.skipX);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y, rect.width, rect.height, pixelFormat, GL_UNSIGNED_BYTE,
                    source);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool ReadsTextures()
{
    return true;
}

void GetTexImage(GLenum format, void* pixels)
{
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels);
}

void SetDrawBuffers(const GLenum* buffers, int count)
{
    // An empty list turns colour output off with glDrawBuffer(GL_NONE), which ES3 lacks; the read
    // buffer is set to none in both cases.
    if (count == 0)
        glDrawBuffer(GL_NONE);
    else
        glDrawBuffers(count, buffers);
    glReadBuffer(GL_NONE);
}

}
