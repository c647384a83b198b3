// What the ES2 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_RenderDeviceCapabilities.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace z::es2::member
{
using namespace gl;

const char* const kRegistryName = "ES2";
const char* const kChannelName = "es2";
const char* const kApi = "ES";
const char* const kLoadFailedText = "LoadFunctions failed";

namespace
{
const WindowHint probeHints[] = {
    {GLFW_VISIBLE, GLFW_FALSE},
    {GLFW_CLIENT_API, GLFW_OPENGL_ES_API},
    {GLFW_CONTEXT_VERSION_MAJOR, 2},
    {GLFW_CONTEXT_VERSION_MINOR, 0},
};
static_assert(std::size(probeHints) == 4);

}

const std::span<const WindowHint> kProbeHints(probeHints);

void QueryLimits(RenderDeviceCapabilities& caps)
{
    caps.MAX_TEXTURE_UNITS = caps.MAX_TEXTURE_UNITS_FRAGMENT;
}

Versions ParseVersions(const std::string& version, const std::string&)
{
    Versions versions;
    info::ParseESVersion(version, versions.major, versions.minor);
    return versions;
}

const bool kListsExtensions = true;
const bool kRequiresFramebufferObject = false;

void DecideCapabilities(const Versions&, const std::function<bool(const char*)>& has, RenderDeviceCapabilities& caps)
{
    caps.FRAMEBUFFER_OBJECT = true;
    caps.MAX_DRAW_BUFFERS = 1;
    caps.TEXTURE_DEPTH = has("GL_OES_depth_texture");
    caps.TEXTURE_STORAGE = has("GL_EXT_texture_storage");
    caps.INSTANCING_DRAW = has("GL_EXT_draw_instanced");
    caps.DEBUG_MARKER = has("GL_EXT_debug_marker");
    caps.DEBUG_LABEL = has("GL_EXT_debug_label");
    caps.DEBUG_OUTPUT = has("GL_KHR_debug");
}

const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER, 0, 0, 0, GL_FRAGMENT_SHADER, 0};
const char* const kSourcePrefix = "#version 100\n#extension GL_OES_standard_derivatives : enable\n";

const PixelFormat kPixelFormats[] = {
    {0, 0, 0},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {0, 0, GL_UNSIGNED_BYTE},
    {GL_BGRA, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_R16F, GL_RED, GL_HALF_FLOAT_OES},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT_OES},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES},
    {0, GL_RED, GL_FLOAT},
    {0, GL_RG, GL_FLOAT},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {0, 0, 0},
};
static_assert(std::size(kPixelFormats) == kPixelFormatCount);

const bool kArrayTextures = false;
const bool kSamplerObjects = false;
const bool kImmutableTextureStorage = false;

void ApplySingleChannelSwizzle(GLenum)
{
    // ES 2 has no swizzle: the one-channel format is GL_ALPHA already.
}

}
