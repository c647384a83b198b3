// What the GL3 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_PixelFormats_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::gl3::member
{
using namespace gl;

const char* const kRegistryName = "GL3";
const char* const kChannelName = "gl3";
const char* const kApi = "GL";
const char* const kLoadFailedText = "gl::sys::LoadFunctions failed";

void QueryLimits(RenderDeviceCapabilities& caps)
{
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS);
    // Unlike the GL2 member, this also reads per-stage limits through QueryStageLimits.
    QueryStageLimits(caps);
}

const bool kListsExtensions = false;
const bool kRequiresFramebufferObject = false;

void DecideCapabilities(const Versions& v, const std::function<bool(const char*)>& has, RenderDeviceCapabilities& caps)
{
    caps.FRAMEBUFFER_OBJECT = true;
    caps.TEXTURE_DEPTH = true;
    caps.TEXTURE_ARRAY = true;
    // Swizzle is core from 3.3: 3.2 gives true only with the extension, 3.3 passes through minor,
    // and 4.0 passes through major.
    caps.TEXTURE_SWIZZLE = v.major > 3 || v.minor > 2 || has("GL_ARB_texture_swizzle");
    caps.TEXTURE_SAMPLER = has("GL_ARB_sampler_objects");
    caps.TEXTURE_STORAGE = has("GL_ARB_texture_storage");
    caps.TEXTURE_SHADER_STORE = has("GL_ARB_shader_image_load_store");
    // Both extensions are required because UsesBufferStorage pairs buffer storage with
    // glInvalidateBufferData.
    caps.BUFFER_STORAGE = has("GL_ARB_buffer_storage") && has("GL_ARB_invalidate_subdata");
    caps.BUFFER_SHADER_STORE = has("GL_ARB_shader_storage_buffer_object");
    caps.INSTANCING_DRAW = true;
    // Geometry shaders are core from 3.2, the lowest version on the ladder: 3.2 and 4.0 both give
    // true, while 3.1 would give false.
    caps.SHADER_GEOMETRY = v.minor > 1 || v.major > 3;
    caps.SHADER_TESSELLATION = has("GL_ARB_tessellation_shader");
    caps.SHADER_COMPUTE = has("GL_ARB_compute_shader");
    caps.SHADER_SPIRV = has("GL_ARB_gl_spirv");
    caps.TIMER_QUERY = has("GL_ARB_timer_query");
    caps.DEBUG_MARKER = has("GL_EXT_debug_marker");
    caps.DEBUG_LABEL = has("GL_EXT_debug_label");
    caps.DEBUG_OUTPUT = has("GL_KHR_debug");
}

// No formats are added to the shared table, since a core profile has no alpha or luminance formats
// like the ones the GL2 member adds.
constexpr PixelFormatTable kPixelFormats = PixelFormatsWith({});

// Copies red into all four channels, the core-profile counterpart of the GL2 alpha swizzle.
void ApplySingleChannelSwizzle(GLenum target)
{
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}
