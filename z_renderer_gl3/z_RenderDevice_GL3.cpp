// What the GL3 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_RenderDeviceCapabilities.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace z::gl3::member
{
using namespace gl;

const char* const kRegistryName = "GL3";
const char* const kChannelName = "gl3";
const char* const kApi = "GL";
const char* const kLoadFailedText = "gl::sys::LoadFunctions failed";

namespace
{
const WindowHint probeHints[] = {
    {GLFW_VISIBLE, GLFW_FALSE},         {GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE},
    {GLFW_CLIENT_API, GLFW_OPENGL_API}, {GLFW_CONTEXT_VERSION_MAJOR, 3},
    {GLFW_CONTEXT_VERSION_MINOR, 2},
};
static_assert(std::size(probeHints) == 5);

}

const std::span<const WindowHint> kProbeHints(probeHints);

void QueryLimits(RenderDeviceCapabilities& caps)
{
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS);
    QueryStageLimits(caps);
}

const bool kListsExtensions = false;
const bool kRequiresFramebufferObject = false;

void DecideCapabilities(const Versions& v, const std::function<bool(const char*)>& has, RenderDeviceCapabilities& caps)
{
    caps.FRAMEBUFFER_OBJECT = true;
    caps.TEXTURE_DEPTH = true;
    caps.TEXTURE_ARRAY = true;
    caps.TEXTURE_SWIZZLE = v.major > 3 || v.minor > 2 || has("GL_ARB_texture_swizzle");
    caps.TEXTURE_SAMPLER = has("GL_ARB_sampler_objects");
    caps.TEXTURE_STORAGE = has("GL_ARB_texture_storage");
    caps.TEXTURE_SHADER_STORE = has("GL_ARB_shader_image_load_store");
    caps.BUFFER_STORAGE = has("GL_ARB_buffer_storage") && has("GL_ARB_invalidate_subdata");
    caps.BUFFER_SHADER_STORE = has("GL_ARB_shader_storage_buffer_object");
    caps.INSTANCING_DRAW = true;
    caps.SHADER_GEOMETRY = v.minor > 1 || v.major > 3;
    caps.SHADER_TESSELLATION = has("GL_ARB_tessellation_shader");
    caps.SHADER_COMPUTE = has("GL_ARB_compute_shader");
    caps.SHADER_SPIRV = has("GL_ARB_gl_spirv");
    caps.TIMER_QUERY = has("GL_ARB_timer_query");
    caps.DEBUG_MARKER = has("GL_EXT_debug_marker");
    caps.DEBUG_LABEL = has("GL_EXT_debug_label");
    caps.DEBUG_OUTPUT = has("GL_KHR_debug");
}

const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const char* const kSourcePrefix = "";

const PixelFormat kPixelFormats[] = {
    {0, 0, 0},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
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
const bool kImmutableTextureStorage = true;

void ApplySingleChannelSwizzle(GLenum target)
{
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}
