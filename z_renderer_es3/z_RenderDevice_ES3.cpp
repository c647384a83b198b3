// What the ES3 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_PixelFormats_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::es3::member
{
using namespace gl;

const char* const kRegistryName = "ES3";
const char* const kChannelName = "es3";
const char* const kApi = "ES";
const char* const kLoadFailedText = "LoadFunctions failed";

// Fills the per-stage limits through QueryStageLimits first, then takes the total texture units
// from the fragment stage, as ES2 does.
void QueryLimits(RenderDeviceCapabilities& caps)
{
    QueryStageLimits(caps);
    caps.MAX_TEXTURE_UNITS = caps.MAX_TEXTURE_UNITS_FRAGMENT;
}

// Unlike ES2, the shading version string is parsed as well and hasShading is set.
Versions ParseVersions(const std::string& version, const std::string& shadingVersion)
{
    Versions versions;
    info::ParseESVersion(version, versions.major, versions.minor);
    versions.shading = info::ParseShadingVersion(shadingVersion, 18);
    versions.hasShading = true;
    return versions;
}

const bool kListsExtensions = true;
const bool kRequiresFramebufferObject = false;

void DecideCapabilities(const Versions& v, const std::function<bool(const char*)>& has, RenderDeviceCapabilities& caps)
{
    // The member runs on ES 3.x: the minor version alone tells 3.1 and 3.2 apart.
    caps.FRAMEBUFFER_OBJECT = true;
    caps.TEXTURE_DEPTH = true;
    caps.TEXTURE_ARRAY = true;
    caps.TEXTURE_SWIZZLE = true;
    caps.TEXTURE_SAMPLER = true;
    // Example: ES 3.0 (minor 0) leaves shader stores and compute off and gets texture storage only
    // from the extension; 3.1 turns these on, and 3.2 also geometry and tessellation.
    caps.TEXTURE_STORAGE = v.minor >= 1 || has("GL_EXT_texture_storage");
    caps.TEXTURE_SHADER_STORE = v.minor >= 1;
    caps.BUFFER_SHADER_STORE = v.minor >= 1;
    caps.INSTANCING_DRAW = true;
    // Below 3.2 either the EXT or the OES extension name is enough for geometry and tessellation
    // shaders.
    caps.SHADER_GEOMETRY = v.minor >= 2 || has("GL_EXT_geometry_shader") || has("GL_OES_geometry_shader");
    caps.SHADER_TESSELLATION = v.minor >= 2 || has("GL_EXT_tessellation_shader") || has("GL_OES_tessellation_shader");
    caps.SHADER_COMPUTE = v.minor >= 1;
    caps.DEBUG_MARKER = has("GL_EXT_debug_marker");
    caps.DEBUG_LABEL = has("GL_EXT_debug_label");
    caps.DEBUG_OUTPUT = has("GL_KHR_debug");
}

// Only these entries differ from the shared table: BGR8 and the DXT formats carry zeros, and the
// 24- and 32-bit depth formats take sized internal formats.
constexpr PixelFormatTable kPixelFormats = PixelFormatsWith({
    {TextureFormat::BGR8, {0, 0, GL_UNSIGNED_BYTE}},
    {TextureFormat::BGRA8, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE}},
    {TextureFormat::DXT1, {0, 0, 0}},
    {TextureFormat::DXT3, {0, 0, 0}},
    {TextureFormat::DXT5, {0, 0, 0}},
    {TextureFormat::D24, {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
    {TextureFormat::D32, {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
});

// Copies red into green, blue and alpha, so a one-channel red texture samples as (r, r, r, r).
void ApplySingleChannelSwizzle(GLenum target)
{
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_RED);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_RED);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
}

}
