// What the GL2 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_RenderDeviceCapabilities.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace z::gl2::member
{
using namespace gl;

const char* const kRegistryName = "GL2";
const char* const kChannelName = "gl2";
const char* const kApi = "GL";
const char* const kLoadFailedText = "gl::sys::LoadFunctions failed";

namespace
{
const WindowHint probeHints[] = {
    {GLFW_VISIBLE, GLFW_FALSE},         {GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE},
    {GLFW_CLIENT_API, GLFW_OPENGL_API}, {GLFW_CONTEXT_VERSION_MAJOR, 2},
    {GLFW_CONTEXT_VERSION_MINOR, 1},
};
static_assert(std::size(probeHints) == 5);

}

const std::span<const WindowHint> kProbeHints(probeHints);

void QueryLimits(RenderDeviceCapabilities& caps)
{
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS);
}

const bool kListsExtensions = false;
const bool kRequiresFramebufferObject = true;

void DecideCapabilities(const Versions&, const std::function<bool(const char*)>& has, RenderDeviceCapabilities& caps)
{
    caps.FRAMEBUFFER_OBJECT = has("GL_EXT_framebuffer_object");
    caps.TEXTURE_DEPTH = true;
    caps.TEXTURE_ARRAY = has("GL_EXT_texture_array");
    caps.TEXTURE_SWIZZLE = has("GL_EXT_texture_swizzle");
    caps.TEXTURE_SAMPLER = has("GL_ARB_sampler_objects");
    caps.TEXTURE_STORAGE = has("GL_ARB_texture_storage");
    caps.INSTANCING_DRAW = has("GL_ARB_draw_instanced");
    caps.TIMER_QUERY = has("GL_EXT_timer_query");
    caps.DEBUG_MARKER = has("GL_EXT_debug_marker");
    caps.DEBUG_LABEL = has("GL_EXT_debug_label");
    caps.DEBUG_OUTPUT = has("GL_KHR_debug");
}

void QueryLateLimits(RenderDeviceCapabilities& caps)
{
    if (caps.TEXTURE_ARRAY)
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &caps.TEXTURE_ARRAY_MAX_LAYERS);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &caps.MAX_DRAW_BUFFERS);
    glGetIntegerv(GL_MAX_SAMPLES, &caps.MAX_SAMPLES);
}

const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER, 0, 0, 0, GL_FRAGMENT_SHADER, 0};
const char* const kSourcePrefix = "#version 120\n";

const PixelFormat kPixelFormats[] = {
    {0, 0, 0},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_BGR, GL_BGR, GL_UNSIGNED_BYTE},
    {GL_BGRA, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_RG32F, GL_RG, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {0, 0, 0},
};
static_assert(std::size(kPixelFormats) == kPixelFormatCount);

const bool kArrayTextures = true;
const bool kSamplerObjects = true;
const bool kImmutableTextureStorage = false;

void GenerateMipmap(GLenum target)
{
    glGenerateMipmapEXT(target);
}

void ApplySingleChannelSwizzle(GLenum target)
{
    const GLint swizzle[4] = {GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_ALPHA};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}
