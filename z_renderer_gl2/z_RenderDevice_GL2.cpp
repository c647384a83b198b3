// What the GL2 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_PixelFormats_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::gl2::member
{
using namespace gl;

const char* const kRegistryName = "GL2";
const char* const kChannelName = "gl2";
const char* const kApi = "GL";
const char* const kLoadFailedText = "gl::sys::LoadFunctions failed";

void QueryLimits(RenderDeviceCapabilities& caps)
{
    // Only the combined unit limit is read this early; QueryLateLimits checks caps.TEXTURE_ARRAY,
    // so it has to run after DecideCapabilities.
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS);
}

const bool kListsExtensions = false;
const bool kRequiresFramebufferObject = true;

// The Versions argument is ignored: on 2.1 every feature except depth textures rests on its
// extension string, so a driver without GL_ARB_draw_instanced leaves INSTANCING_DRAW false and
// draws fall back to a single instance.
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
    // The layer limit is queried only when array textures were found; otherwise
    // TEXTURE_ARRAY_MAX_LAYERS keeps its earlier value.
    if (caps.TEXTURE_ARRAY)
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &caps.TEXTURE_ARRAY_MAX_LAYERS);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &caps.MAX_DRAW_BUFFERS);
    glGetIntegerv(GL_MAX_SAMPLES, &caps.MAX_SAMPLES);
}

// Only two of the six slots hold a GL shader type; the zeros mark stages this member has no shader
// type for.
const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER, 0, 0, 0, GL_FRAGMENT_SHADER, 0};
// Selects GLSL 1.20 for any source this prefix starts.
const char* const kSourcePrefix = "#version 120\n";

// Adds the alpha and luminance formats that 2.1 has natively, each given as internal format, pixel
// format and type.
constexpr PixelFormatTable kPixelFormats = PixelFormatsWith({
    {TextureFormat::A8, {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE}},
    {TextureFormat::L8, {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE}},
    {TextureFormat::LA8, {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}},
});

const bool kArrayTextures = true;
const bool kSamplerObjects = true;
const bool kImmutableTextureStorage = false;

void GenerateMipmap(GLenum target)
{
    glGenerateMipmapEXT(target);
}

// Copies alpha into all four channels, so a single-channel texture stored as GL_ALPHA reads the
// same value in every component; this depends on TEXTURE_SWIZZLE.
void ApplySingleChannelSwizzle(GLenum target)
{
    const GLint swizzle[4] = {GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_ALPHA};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}
