/*
 * Implements the resource registry and texture creation. Register stores each new resource and
 * keeps the reference it was born with. Lookups return plain pointers, and the release paths tell
 * the device first and then drop that reference. Texture ids are file paths. Only the image header
 * is read here, and an id that names nothing readable can still get a 2 x 2 dummy through
 * GetTexture2D. The shader queries read the source table filled by the library reader.
 */
#include "z_Resources.h"

#include "z_Log.h"
#include "z_RenderDevice.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"
#include "z_Texture2D.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>

#include <cstdio>
#include <memory>

#include <stb/stb_image.h>

namespace z
{

Resources::Resources()
    : logger(GetLogger("z.Resources"))
{
}

Resources* Resources::GetInstance()
{
    // Created once and never destroyed: resources stay valid until the process ends.
    static Poco::FastMutex mutex;
    static Resources* instance = nullptr;
    // Locked so that two threads making their first call together still create only one instance.
    Poco::FastMutex::ScopedLock lock(mutex);
    if (instance == nullptr)
        instance = new Resources();
    return instance;
}

// ---- Registry ----

bool Resources::HasResource(const std::string& id) const
{
    return resources.find(id) != resources.end();
}

Resource* Resources::GetResource(const std::string& id) const
{
    const auto it = resources.find(id);
    return it != resources.end() ? it->second : nullptr;
}

ShaderResource* Resources::GetShaderResource(const std::string& id) const
{
    Resource* resource = GetResource(id);
    // The type tag is checked before the downcast, so a texture id yields null here.
    return resource != nullptr && resource->type == ResourceType::SHADER ? static_cast<ShaderResource*>(resource)
                                                                         : nullptr;
}

void Resources::Register(Resource* resource)
{
    // operator[] inserts an empty slot for a new id. Replacing a different resource drops the
    // registry's reference to the old one. Registering the same pointer again changes nothing, so
    // it is still held once.
    Resource*& slot = resources[resource->id];
    if (slot != nullptr && slot != resource)
        slot->release();
    slot = resource;
}

void Resources::ReleaseResource(const std::string& id)
{
    RenderDevice* device = RenderDevice::GetInstance(false);
    const auto it = resources.find(id);
    if (it == resources.end())
        return;
    Resource* resource = it->second;
    // Only a shader loses its source table entry. A texture's id leaves no trace in that table.
    if (resource->type == ResourceType::SHADER)
    {
        sources.erase(id);
        if (device != nullptr)
            device->ReleaseShader(static_cast<ShaderResource*>(resource));
    }
    else if (resource->type == ResourceType::TEXTURE)
    {
        if (device != nullptr)
            device->ReleaseTexture(static_cast<TextureResource*>(resource));
    }
    else
    {
        // A resource of any other type is neither released nor removed from the map.
        return;
    }
    // The entry is erased before the release, so the map never holds a pointer to a destroyed
    // resource.
    resources.erase(it);
    resource->release();
}

void Resources::ReleaseAll()
{
    LogDebug(logger, "ReleaseAll...");
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseAll();
    // Swapping first leaves the registry empty while the old entries are released one by one.
    std::unordered_map<std::string, Resource*> doomed;
    doomed.swap(resources);
    for (auto& entry : doomed)
        entry.second->release();
    LogDebug(logger, "ReleaseAll... DONE!");
}

// ---- Textures ----

TextureResource* Resources::GetTextureResource(const std::string& id)
{
    LogDebug(logger, "GetTextureResource: '%s'", id);
    if (Resource* existing = GetResource(id))
    {
        if (existing->type == ResourceType::TEXTURE)
        {
            LogDebug(logger, "GetTextureResource: Found!");
            return static_cast<TextureResource*>(existing);
        }
        LogError(logger, "GetTextureResource: Wrong resource type!");
        return nullptr;
    }
    // The id is the file path, opened in binary mode.
    FILE* file = std::fopen(id.c_str(), "rb");
    if (file == nullptr)
    {
        LogError(logger, "GetTextureResource: Cannot open file!");
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Only the header is read for width, height and channel count. The file is closed before any
    // check, so every failure path below has no file left open.
    const bool known = stbi_info_from_file(file, &width, &height, &channels) != 0;
    std::fclose(file);
    const int format = TextureFormat::FromChannels(channels);
    const std::int64_t size = TextureResource::ComputeSize(width, height, channels);
    // Rejected when the header is unreadable, a dimension is not positive, the channel count maps
    // to no format, or the computed byte size exceeds the limit.
    if (!known || width <= 0 || height <= 0 || format == TextureFormat::NONE || size > TextureResource::kMaxBytes)
    {
        LogError(logger, "GetTextureResource: File corrupt!");
        return nullptr;
    }
    auto* resource = new TextureResource(id, format, width, height, channels, true, false, false, 0);
    Register(resource);
    return resource;
}

Texture2D* Resources::GetTexture2D(const std::string& id)
{
    LogDebug(logger, "GetTexture2D: '%s'", id);
    if (TextureResource* resource = GetTextureResource(id))
        return new Texture2D(resource);
    // Callers expect a texture; an id held by a shader cannot lend its name to a dummy.
    if (HasResource(id))
        return nullptr;
    // Reached when the file is missing or rejected, since a registered texture returns above and a
    // registered shader returns null.
    LogWarning(logger, "Creating dummy texture resource for invalid ID: '%s", id);
    Register(new TextureResource(id, TextureFormat::RGBA8, 2, 2, 4, false, false, false, 0));
    // The lookup finds the dummy just registered, so no file is opened again.
    TextureResource* dummy = GetTextureResource(id);
    return dummy != nullptr ? new Texture2D(dummy) : nullptr;
}

void Resources::CreateTextureResource(const std::string& id, int, int format, int width, int height, int channels,
                                      int, bool keepPixels, int storageFlags)
{
    // An existing id keeps its resource, and all the arguments of this call are dropped.
    if (HasResource(id))
        return;
    Register(new TextureResource(id, format, width, height, channels, false, keepPixels, false, storageFlags));
}

void Resources::CreateExternalTextureResource(const std::string& id, int, int format, int width, int height,
                                              int channels)
{
    if (HasResource(id))
        return;
    Register(new TextureResource(id, format, width, height, channels, false, false, true, 0));
}

TextureCube* Resources::LoadTextureCube(const std::string& px, const std::string& nx, const std::string& py,
                                        const std::string& ny, const std::string& pz, const std::string& nz)
{
    std::array<TextureResource*, TextureCube::kFaces> faces{};
    const std::string* ids[] = {&px, &nx, &py, &ny, &pz, &nz};
    // Faces are fetched in px, nx, py, ny, pz, nz order. The first one that fails ends the call,
    // and faces fetched before it stay registered.
    for (int i = 0; i < TextureCube::kFaces; ++i)
    {
        faces[i] = GetTextureResource(*ids[i]);
        if (faces[i] == nullptr)
            return nullptr;
    }
    return new TextureCube(faces);
}

// ---- Shaders ----

Shader* Resources::CreateShader(const std::string& id)
{
    ShaderResource* resource = GetShaderResource(id);
    return resource != nullptr ? new Shader(resource) : nullptr;
}

void Resources::CreateShaderResource(const std::string& id, int stage)
{
    if (HasResource(id))
        return;
    Register(new ShaderResource(id, stage));
}

std::vector<std::string> Resources::GetShaderSourceProfiles(const std::string& id) const
{
    std::vector<std::string> profiles;
    const auto it = sources.find(id);
    if (it != sources.end())
    {
        for (const auto& entry : it->second)
            profiles.push_back(entry.first);
    }
    return profiles;
}

std::vector<std::string> Resources::GetShaderSourceIds() const
{
    std::vector<std::string> ids;
    for (const auto& entry : sources)
        ids.push_back(entry.first);
    return ids;
}

std::string Resources::GetStoredShaderSource(const std::string& id, const std::string& profile) const
{
    const auto it = sources.find(id);
    // A missing id, a missing profile and stored empty text all return the same empty string.
    // HasShaderSource tells these cases apart.
    if (it == sources.end())
        return {};
    const auto source = it->second.find(profile);
    return source != it->second.end() ? source->second : std::string();
}

bool Resources::HasShaderSource(const std::string& id, const std::string& profile) const
{
    const auto it = sources.find(id);
    return it != sources.end() && it->second.find(profile) != it->second.end();
}

}
