// What the ES2 member fixes for the shared device code.
#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_PixelFormats_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::es2::member
{
using namespace gl;

// Constants the shared device code reads to name this member; the registry name matches the "ES2"
// factory, and kApi is "ES" for both ES members.
const char* const kRegistryName = "ES2";
const char* const kChannelName = "es2";
const char* const kApi = "ES";
const char* const kLoadFailedText = "LoadFunctions failed";

// The total texture-unit limit is copied from the fragment stage limit, read here as already
// filled in; unlike ES3, no per-stage limits are queried.
void QueryLimits(RenderDeviceCapabilities& caps)
{
    caps.MAX_TEXTURE_UNITS = caps.MAX_TEXTURE_UNITS_FRAGMENT;
}

// Only the ES version string is parsed; the shading string is ignored and hasShading is left
// untouched, where ES3 sets it to true.
Versions ParseVersions(const std::string& version, const std::string&)
{
    Versions versions;
    info::ParseESVersion(version, versions.major, versions.minor);
    return versions;
}

// kRequiresFramebufferObject can be false here because DecideCapabilities below sets
// FRAMEBUFFER_OBJECT true without testing any extension.
const bool kListsExtensions = true;
const bool kRequiresFramebufferObject = false;

// Versions are ignored: every optional feature is decided by an extension name passed to has.
// MAX_DRAW_BUFFERS is 1, which agrees with SetDrawBuffers in the ES2 context doing nothing.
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

// Slots follow the stage order of the GL3/ES3 table: vertex, tessellation control, tessellation
// evaluation, geometry, fragment, compute. ES 2 fills only vertex and fragment and leaves zero
// elsewhere. Every source gets GLSL ES 1.00 and standard derivatives prepended.
const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER, 0, 0, 0, GL_FRAGMENT_SHADER, 0};
const char* const kSourcePrefix = "#version 100\n#extension GL_OES_standard_derivatives : enable\n";

// Entries replace those of the shared table. The one- and two-channel byte formats use GL_ALPHA,
// GL_LUMINANCE and GL_LUMINANCE_ALPHA, half floats the OES type, and the three depth formats share
// unsized GL_DEPTH_COMPONENT and differ only in pixel type.
constexpr PixelFormatTable kPixelFormats = PixelFormatsWith({
    {TextureFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE}},
    {TextureFormat::L8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}},
    {TextureFormat::LA8, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}},
    {TextureFormat::RGB8, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}},
    {TextureFormat::RGBA8, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}},
    {TextureFormat::BGR8, {0, 0, GL_UNSIGNED_BYTE}},
    {TextureFormat::BGRA8, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE}},
    {TextureFormat::R16F, {GL_R16F, GL_RED, GL_HALF_FLOAT_OES}},
    {TextureFormat::RG16F, {GL_RG16F, GL_RG, GL_HALF_FLOAT_OES}},
    {TextureFormat::RGBA16F, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES}},
    {TextureFormat::R32F, {0, GL_RED, GL_FLOAT}},
    {TextureFormat::RG32F, {0, GL_RG, GL_FLOAT}},
    {TextureFormat::RGBA32F, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}},
    {TextureFormat::DXT1, {0, 0, 0}},
    {TextureFormat::DXT3, {0, 0, 0}},
    {TextureFormat::DXT5, {0, 0, 0}},
    {TextureFormat::D16, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}},
    {TextureFormat::D24, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
    {TextureFormat::D32, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
});

// No array textures, sampler objects or immutable storage here, whereas GL3 and ES3 set all three
// true.
const bool kArrayTextures = false;
const bool kSamplerObjects = false;
const bool kImmutableTextureStorage = false;

void ApplySingleChannelSwizzle(GLenum)
{
    // ES 2 has no swizzle: the one-channel format is GL_ALPHA already.
}

}
