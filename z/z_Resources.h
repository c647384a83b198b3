#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
namespace XML
{
class Document;
class Element;
}
}

namespace z
{

class Resource;
class Shader;
class ShaderResource;
class Texture2D;
class TextureCube;
class TextureResource;

// The process's registry of named rendering resources: texture resources (image files by
// path, or in-memory images) and shader resources (the shaders of the loaded shader
// libraries), plus the source table (shader id -> profile -> source) that the library reader
// fills and the source resolver reads and caches into. Holds one reference to each resource.
// Only its creation is locked: everything else runs on the main (rendering) thread.
// Split by job: z_Resources.cpp (registry, textures), z_ResourcesShaderLibrary.cpp (library
// reader and writer), z_ResourcesShaderSource.cpp (source resolution).
class Resources
{
public:
    using ProfileSources = std::unordered_map<std::string, std::string>;

    static Resources* GetInstance();

    // ---- Registry ----

    bool HasResource(const std::string& id) const;
    Resource* GetResource(const std::string& id) const;
    // Null unless the id names a shader resource.
    ShaderResource* GetShaderResource(const std::string& id) const;
    // Drops the registry's reference (destroying the resource) after telling the device.
    // A shader also loses its source table entry.
    void ReleaseResource(const std::string& id);
    // The device drops every GPU object, then every resource goes; the source table stays.
    void ReleaseAll();

    // ---- Textures ----

    // The texture resource of id, registering the image file of that path (header only) on
    // first use. Null, with a log line, when the file cannot be opened or read or the id names
    // another kind of resource.
    TextureResource* GetTextureResource(const std::string& id);
    // A new texture owned by the caller; for an id that names nothing readable, a 2 x 2 RGBA8
    // dummy is registered under the id and used. Null only when the id names a shader.
    Texture2D* GetTexture2D(const std::string& id);
    // Registers an in-memory texture resource; nothing when the id is registered. The two
    // unnamed integers have no effect.
    void CreateTextureResource(const std::string& id, int unused1, int format, int width, int height, int channels,
                               int unused2, bool keepPixels, int storageFlags);
    // Registers a resource whose device texture is made elsewhere; nothing when registered.
    void CreateExternalTextureResource(const std::string& id, int unused, int format, int width, int height,
                                       int channels);
    // A new cube texture owned by the caller, or null when one of the six cannot be had.
    TextureCube* LoadTextureCube(const std::string& px, const std::string& nx, const std::string& py,
                                 const std::string& ny, const std::string& pz, const std::string& nz);

    // ---- Shaders ----

    // A new instance owned by the caller; null unless id names a shader resource.
    Shader* CreateShader(const std::string& id);
    // Registers an empty shader resource; nothing when the id is registered.
    void CreateShaderResource(const std::string& id, int stage);
    // The profiles held for id, in the table's order.
    std::vector<std::string> GetShaderSourceProfiles(const std::string& id) const;
    // Every shader id the source table holds an entry for, in the table's order.
    std::vector<std::string> GetShaderSourceIds() const;
    // The stored text of (id, profile), or empty; no resolution.
    std::string GetStoredShaderSource(const std::string& id, const std::string& profile) const;
    bool HasShaderSource(const std::string& id, const std::string& profile) const;

    // ---- Shader libraries (UTF-8 XML, plain or one zlib stream) ----

    void LoadShaderLibrary(const std::string& text);
    void LoadShaderLibraryFromMemory(const char* data, std::size_t size);
    void LoadShaderLibraryFile(const std::string& path);
    // Every "shader" element of the document, in document order. Null raises
    // Poco::NullPointerException.
    void ReadShaderLibrary(const Poco::XML::Document* document);
    void ReadShaderNode(const Poco::XML::Element* shader);
    // The XML of one shader; empty unless id names a shader resource. Loads back unchanged.
    std::string WriteShaderNode(const std::string& id) const;
    // Stores text under (id, profile); "ES2" files under "GL2", an empty profile under the
    // device's name (nothing, with an error, without a device).
    void SetShaderSource(const std::string& id, const std::string& text, const std::string& profile);
    // Copies declarations and sources of one shader to another id (created when missing).
    void CopyShaderResource(const std::string& sourceId, const std::string& targetId);

    // ---- Source resolution ----

    // The source of the shader for profile (empty: the device's name), derived from SPIR-V
    // and cached when the table has none. Empty, with an error line, when none can be had.
    std::string GetShaderSource(const ShaderResource* shader, const std::string& profile);
    std::string FindShaderSource(const std::string& id, const std::string& profile);

    // Libraries nested deeper than this (compressed inside compressed ...) are refused.
    static constexpr int kMaxLibraryNesting = 4;

private:
    Resources();
    void Register(Resource* resource);
    void LoadLibraryText(const std::string& text, int depth);

    std::unordered_map<std::string, Resource*> resources;
    std::unordered_map<std::string, ProfileSources> sources;
    Poco::Logger& logger;
};

// The built-in shader libraries, generated at build time from z/shaders: the framework's (one
// zlib stream, loaded by z::App::Init) and the test library (plain XML text).
extern const char* const kFrameworkShaderLibrary;
extern const std::size_t kFrameworkShaderLibrarySize;
extern const char* const kTestShaderLibrary;
extern const std::size_t kTestShaderLibrarySize;

}
