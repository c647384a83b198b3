#pragma once
// What one member of the GL back-end family (ES2, ES3, GL2, GL3) fixes for the shared code:
// names, the context it asks for, the version ladder, limits, version parsing, capability
// decisions and the per-code tables. Each member folder defines these once (what siblings agree
// on sits in the folder named after them); the shared sources read them instead of testing which
// member they are compiled into.
#include "z_GLLoader.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace z
{
struct RenderDeviceCapabilities;
}

namespace z::ZGL::member
{

struct ContextVersion
{
    int major;
    int minor;
};

// ---- Names ----

extern const char* const kRegistryName; // "GL3"
extern const char* const kChannelName;  // "gl3": channels are "z.gl3.PdrRenderDevice" and siblings
extern const char* const kApi;          // "GL" or "ES"
extern const char* const kLoadFailedText;

// ---- Probe and native context ----

extern const int kClientApi;
// Set by the desktop members only; the ES members leave the profile hint alone.
extern const int kProfile;
// Tried in order until a window comes back; the probe asks for the last, the lowest accepted.
extern const std::span<const ContextVersion> kVersionLadder;

// Enters the member's factory in the render-device registry; only the first call does so.
void RegisterFactory();

// ---- Device initialisation ----

// Fills the limits beyond those every member has (viewport, texture sizes and units, vertex
// attributes), which the shared code queries first; anything it does not query stays 0.
void QueryLimits(RenderDeviceCapabilities& caps);
// The limits of the shader stages beyond vertex and fragment, draw buffers, samples and array
// layers: what GL3 and ES3 both query (gl3_es3/).
void QueryStageLimits(RenderDeviceCapabilities& caps);

struct Versions
{
    int major = 0;
    int minor = 0;
    int shading = 0;
    bool hasShading = false;
};

// From the driver strings (GL3 and GL2 take major and minor from the loader).
Versions ParseVersions(const std::string& version, const std::string& shadingVersion);

// ES members read the extension string (and log it); GL members use the loader's flags.
extern const bool kListsExtensions;

// Sets every capability the queries left open. has tells whether an extension is present.
void DecideCapabilities(const Versions& versions, const std::function<bool(const char*)>& has,
                        RenderDeviceCapabilities& caps);
// GL2 queries these only after the flags are known.
void QueryLateLimits(RenderDeviceCapabilities& caps);
// GL2 cannot run without framebuffer objects.
extern const bool kRequiresFramebufferObject;

// ---- Shaders ----

// GL shader type per stage slot; 0 where the member has none.
extern const gl::GLenum kShaderTypes[6];
// Text put in front of a source without a version line; empty: the source is used as it is.
extern const char* const kSourcePrefix;

// ---- Textures ----

struct PixelFormat
{
    gl::GLenum internalFormat;
    gl::GLenum format;
    gl::GLenum type;
};

// Indexed by the texture format code; a member writes only the rows it differs in from the shared
// ones (z_PixelFormats_GL.h).
inline constexpr std::size_t kPixelFormatCount = 24;
extern const std::array<PixelFormat, kPixelFormatCount> kPixelFormats;

extern const bool kArrayTextures;
extern const bool kSamplerObjects;
// Whether 2D uploads may use immutable storage (when the device has TEXTURE_STORAGE).
extern const bool kImmutableTextureStorage;
void GenerateMipmap(gl::GLenum target);
// Makes a bound one-channel texture read its channel in every component.
void ApplySingleChannelSwizzle(gl::GLenum target);

}
