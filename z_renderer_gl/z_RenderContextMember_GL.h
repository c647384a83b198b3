#pragma once
#include "z_GLLoader.h"
#include "z_GLMember.h"
#include "z_GLStateConvert.h"

#include <cstddef>
#include <cstdint>

namespace z
{
struct RenderDeviceCapabilities;
}

// What the four render contexts do differently, declared once here and defined by each member
// in its own folder (z_RenderContext_<MEMBER>.cpp) or, where siblings agree, once in the folder
// named after them (gl2_gl3/, es2_es3/ ...), beside the device's tables of z_GLMember.h.
namespace z::ZGL::member
{

// ---- Initialisation ----

// The vertex array that stays bound for the context's life; 0 where the member has none.
std::uint32_t CreateVertexArray();
// Point sizes written by vertex shaders (desktop GL only).
void EnableProgramPointSize();
void DepthRange(double nearValue, double farValue);
void ClearDepth(double depth);

// ---- GPU timing (no-ops where the member has no timer queries) ----

bool HasTimerQueries(const RenderDeviceCapabilities& caps);
void GenTimerQueries(std::uint32_t queries[2]);
void BeginTimerQuery(std::uint32_t query);
void EndTimerQuery();
// Waits for the result; nanoseconds.
std::uint64_t TimerQueryResult(std::uint32_t query);

// ---- Frame fences (none where the member has no sync objects) ----

// Flushes the commands sent so far and returns a fence after them; null where the member has
// no fences.
void* FenceFrame();
// True once the fence's commands are done (or the wait failed); the fence is deleted then.
bool FenceDone(void* fence);
void DeleteFence(void* fence);

// ---- Buffers ----

// Immutable storage for buffer uploads.
bool UsesBufferStorage(const RenderDeviceCapabilities& caps);
void BufferStorage(gl::GLenum target, std::uint64_t size, const void* data, bool dynamic);
void InvalidateBufferData(std::uint32_t name);

// ---- Textures ----

// Region updates go one row at a time (no unpack row length).
bool UploadsRowByRow();
// Writes rect of level of the texture bound to GL_TEXTURE_2D from a source of rowPixels
// pixels of bytes each per row, starting at (rect.skipX, rect.skipY) of the source. Desktop GL
// sets the unpack parameters and puts them back to 0; ES sends one row at a time.
void TexSubImage(int level, const glstate::ClippedRect& rect, gl::GLenum pixelFormat, const std::uint8_t* source,
                 std::int32_t rowPixels, int bytes);
// Whether textures can be read back (desktop GL); GetTexImage reads level 0 of the texture
// bound to GL_TEXTURE_2D as unsigned bytes.
bool ReadsTextures();
void GetTexImage(gl::GLenum format, void* pixels);

// The member's pixel format and internal format of a texture format code; 0 outside the table.
inline gl::GLenum PixelFormatOf(int code)
{
    return code >= 0 && static_cast<std::size_t>(code) < kPixelFormatCount ? kPixelFormats[code].format : 0;
}
inline gl::GLenum InternalFormatOf(int code)
{
    return code >= 0 && static_cast<std::size_t>(code) < kPixelFormatCount ? kPixelFormats[code].internalFormat : 0;
}

// ---- Framebuffers ----

void BindFramebuffer(std::uint32_t name);
void GenFramebuffer(std::uint32_t& name);
void DeleteFramebuffer(std::uint32_t name);
void FramebufferTexture2D(gl::GLenum attachment, gl::GLenum target, std::uint32_t name);
void FramebufferRenderbuffer(gl::GLenum attachment, std::uint32_t name);
void GenRenderbuffer(std::uint32_t& name);
void BindRenderbuffer(std::uint32_t name);
void RenderbufferStorage(gl::GLenum internalFormat, int width, int height);
void RenderbufferStorageMultisample(int samples, gl::GLenum internalFormat, int width, int height);
void DeleteRenderbuffer(std::uint32_t name);
// Whether the member blits between framebuffers (GL3, ES3); the blits do nothing elsewhere.
bool BlitsFramebuffers();
// A rectangle of the framebuffer target (GL's rows) into a texture as tall as it (level 0,
// attached to framebuffer), rows upside down about the whole height, and the way back. Window
// rows run down a driver's memory and a texture's rows up, so the copy holds the window's
// memory as it lies: a software driver copies it back without drawing. Target stays bound.
void BlitIntoTexture(std::uint32_t framebuffer, std::uint32_t texture, std::uint32_t target, int x, int y, int width,
                     int height, int textureHeight);
void BlitFromTexture(std::uint32_t framebuffer, std::uint32_t texture, std::uint32_t target, int x, int y, int width,
                     int height, int textureHeight);
// The draw-buffer list of a bound render target, then the read buffer.
void SetDrawBuffers(const gl::GLenum* buffers, int count);

// ---- Drawing ----

// The member's GL mode of each primitive code (z::PrimitiveType), points where it has none.
inline constexpr std::size_t kPrimitiveModeCount = 7;
extern const gl::GLenum kPrimitiveModes[kPrimitiveModeCount];

// GL mode of a primitive code; points for codes outside the table.
inline gl::GLenum PrimitiveMode(int primitive, bool& known)
{
    known = primitive >= 0 && static_cast<std::size_t>(primitive) < kPrimitiveModeCount;
    return known ? kPrimitiveModes[primitive] : gl::GLenum(gl::GL_POINTS);
}
void DrawArrays(gl::GLenum mode, int first, int count, int instances, const RenderDeviceCapabilities& caps);
void DrawElements(gl::GLenum mode, int count, gl::GLenum type, std::size_t offset, int instances,
                  const RenderDeviceCapabilities& caps);

// ---- Compute ----

bool Dispatches();
// GL3 points image uniforms at their units; ES3 keeps the shader's own bindings.
bool SetsImageUniforms();
// access: the texture's image access code (0 read, 1 write, 2 both).
void BindImageTexture(std::uint32_t unit, std::uint32_t name, int level, int access, gl::GLenum format);
void BindStorageBuffer(std::uint32_t index, std::uint32_t name);
void DispatchCompute(std::uint32_t x, std::uint32_t y, std::uint32_t z);

}
