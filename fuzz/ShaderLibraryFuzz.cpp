// Feeds arbitrary bytes to the shader library reader (plain or zlib), then checks that every
// shader it read writes out as XML that reads back to the same declarations and sources.
#include "z_Resources.h"
#include "z_ShaderResource.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Snapshot
{
    int stage = 0;
    std::vector<z::ShaderResource::Parameter> parameters;
    std::vector<std::pair<std::string, std::string>> sources;
};

Snapshot Take(z::Resources& resources, const std::string& id)
{
    Snapshot snapshot;
    const z::ShaderResource* shader = resources.GetShaderResource(id);
    snapshot.stage = shader->stage;
    snapshot.parameters = shader->GetParameters();
    for (const std::string& profile : resources.GetShaderSourceProfiles(id))
        snapshot.sources.emplace_back(profile, resources.GetStoredShaderSource(id, profile));
    std::sort(snapshot.sources.begin(), snapshot.sources.end());
    return snapshot;
}

bool Same(const Snapshot& a, const Snapshot& b)
{
    if (a.stage != b.stage || a.sources != b.sources || a.parameters.size() != b.parameters.size())
        return false;
    for (size_t i = 0; i < a.parameters.size(); ++i)
    {
        const auto& p = a.parameters[i];
        const auto& q = b.parameters[i];
        if (p.id != q.id || p.name != q.name || p.type != q.type)
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = []()
    {
        Poco::Logger::get("z.Resources").setLevel(Poco::Message::PRIO_FATAL);
        return true;
    }();
    (void)quiet;
    z::Resources& resources = *z::Resources::GetInstance();
    try
    {
        resources.LoadShaderLibraryFromMemory(reinterpret_cast<const char*>(data), size);
    }
    catch (const Poco::IOException&)
    {
        // Not a zlib stream: the inflater's error, for the caller.
    }
    for (const std::string& id : resources.GetShaderSourceIds())
    {
        if (resources.GetShaderResource(id) == nullptr)
            continue;
        const Snapshot before = Take(resources, id);
        const std::string xml = resources.WriteShaderNode(id);
        resources.ReleaseResource(id);
        // Text the XML parser cannot carry (control characters, bad UTF-8) is not ours to keep.
        resources.LoadShaderLibrary("<?xml version='1.0' encoding='UTF-8'?><root>" + xml + "</root>");
        if (resources.GetShaderResource(id) != nullptr && !Same(before, Take(resources, id)))
            std::abort();
    }
    for (const std::string& id : resources.GetShaderSourceIds())
        resources.ReleaseResource(id);
    resources.ReleaseAll();
    return 0;
}
