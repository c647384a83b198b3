// What the two ES members do alike: single-precision depth calls, no timer queries, row-by-row
// uploads and no texture read-back.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

// A no-op on both ES members.
void EnableProgramPointSize()
{
}

// The ES calls take float only, so the doubles are narrowed.
void DepthRange(double nearValue, double farValue)
{
    glDepthRangef(float(nearValue), float(farValue));
}

void ClearDepth(double depth)
{
    glClearDepthf(float(depth));
}

// Timer queries are never reported, so the timer calls below do nothing and every result reads 0.
bool HasTimerQueries(const RenderDeviceCapabilities&)
{
    return false;
}

void GenTimerQueries(std::uint32_t[2])
{
}

void BeginTimerQuery(std::uint32_t)
{
}

void EndTimerQuery()
{
}

std::uint64_t TimerQueryResult(std::uint32_t)
{
    return 0;
}

// Tells the shared code that uploads go one row at a time, as TexSubImage below does.
bool UploadsRowByRow()
{
    return true;
}

void TexSubImage(int level, const glstate::ClippedRect& rect, GLenum pixelFormat, const std::uint8_t* source,
                 std::int32_t rowPixels, int bytes)
{
    // No unpack row-length or skip state is set, so each row is sent as a one-pixel-high strip
    // from its own offset. Example: skipY 3, skipX 2, rowPixels 100, bytes 4, row 0 starts
    // (3*100+2)*4 = 1208 bytes in. The 64-bit product keeps large images from overflowing int.
    for (std::int32_t row = 0; row < rect.height; ++row)
    {
        const std::uint8_t* line = source + ((std::int64_t(rect.skipY) + row) * rowPixels + rect.skipX) * bytes;
        glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y + row, rect.width, 1, pixelFormat, GL_UNSIGNED_BYTE, line);
    }
}

// Texture read-back is refused, so GetTexImage does nothing.
bool ReadsTextures()
{
    return false;
}

void GetTexImage(GLenum, void*)
{
}

}
