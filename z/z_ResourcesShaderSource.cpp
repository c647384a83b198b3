// z::Resources: the source of a shader for a render profile, derived and cached when needed.
#include "z_Resources.h"

#include "z_Log.h"
#include "z_RenderDevice.h"
#include "z_ShaderResource.h"

#include "sc_GLSLang.h"
#include "sc_SPIRVCross.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cstring>
#include <exception>

namespace z
{
namespace
{

// Unknown or out-of-range stage codes map to sc::Stage::NONE, which FindShaderSource treats as
// impossible to compile.
sc::Stage ToGlueStage(int stage)
{
    switch (stage)
    {
    case ShaderStage::VERTEX: return sc::Stage::VERTEX;
    case ShaderStage::TESS_CONTROL: return sc::Stage::TESS_CONTROL;
    case ShaderStage::TESS_EVAL: return sc::Stage::TESS_EVAL;
    case ShaderStage::GEOMETRY: return sc::Stage::GEOMETRY;
    case ShaderStage::FRAGMENT: return sc::Stage::FRAGMENT;
    case ShaderStage::COMPUTE: return sc::Stage::COMPUTE;
    default: return sc::Stage::NONE;
    }
}

// The whole words of the stored bytes (machine order); a trailing 1 to 3 bytes are ignored.
std::vector<std::uint32_t> ToWords(const std::string& bytes)
{
    // For example, 10 stored bytes give 2 words, and only the first 8 bytes are copied.
    std::vector<std::uint32_t> words(bytes.size() / 4);
    if (!words.empty())
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

std::string ToBytes(const std::vector<std::uint32_t>& words)
{
    // This is the inverse of ToWords, in the same byte order. A round trip is exact when the
    // length is a multiple of 4.
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

}

std::string Resources::GetShaderSource(const ShaderResource* shader, const std::string& profile)
{
    return shader != nullptr ? FindShaderSource(shader->id, profile) : std::string();
}

// The lookup order is: the exact profile; GL2 for ES2; the cached "profile-version" entry; and
// finally derivation. Derivation takes the stored SPV words, or compiles V to SPV and caches the
// result. SPIRVCross then turns the words into the profile at the device's version, and that text
// is cached as well. For example, a request for ES2 at version 100 is cached under "ES2-100".
std::string Resources::FindShaderSource(const std::string& id, const std::string& requested)
{
    // Without a device there is no name for an empty profile and no shading version.
    RenderDevice* device = RenderDevice::GetInstance(true);
    // With no device and no requested profile, the profile stays empty and the lookup ends as not
    // found.
    const std::string profile = requested.empty() && device != nullptr ? device->GetName() : requested;
    const int version = device != nullptr ? device->GetIntProperty("shadingversion", 0) : 0;
    const auto notFound = [&]() {
        LogError(logger, "No source found for Profile/Shader: ['%s'/'%s']", profile, id);
        return std::string();
    };
    if (profile.empty())
        return notFound();
    const auto entry = sources.find(id);
    if (entry == sources.end())
        return notFound();
    ProfileSources& table = entry->second;
    if (const auto it = table.find(profile); it != table.end())
        return it->second;
    if (profile == "ES2")
    {
        if (const auto it = table.find("GL2"); it != table.end())
            return it->second;
    }
    const std::string versionedKey = profile + "-" + std::to_string(version);
    if (const auto it = table.find(versionedKey); it != table.end())
        return it->second;

    std::vector<std::uint32_t> words;
    if (const auto spv = table.find("SPV"); spv != table.end())
    {
        words = ToWords(spv->second);
    }
    else if (const auto v = table.find("V"); v != table.end())
    {
        LogDebug(logger, "Compiling [%s]: V -> SPV", id);
        const ShaderResource* resource = GetShaderResource(id);
        const sc::Stage stage = resource != nullptr ? ToGlueStage(resource->stage) : sc::Stage::NONE;
        std::string messages;
        if (stage == sc::Stage::NONE || !sc::GLSLang::Instance().CompileToSPIRV(stage, v->second, words, messages))
            words.clear();
        // Stored even when empty, so a failed compilation is not tried again in this run.
        table["SPV"] = ToBytes(words);
        if (profile == "SPV")
            return table["SPV"];
    }
    else
    {
        return notFound();
    }
    // This covers a failed compilation and a stored SPV shorter than 4 bytes.
    if (words.empty())
        return notFound();
    LogDebug(logger, "Generating source for [%s]: SPV -> %s (%d)", id, profile, version);
    try
    {
        // Libraries pair derived stages with hand-written ones, which carry no varying locations.
        std::string text = sc::SPIRVCross::Instance().Compile(words, profile, version, true);
        // Only successes are cached. A conversion that throws is attempted again on the next call.
        table[versionedKey] = text;
        return text;
    }
    catch (const std::exception& e)
    {
        LogError(logger, "Error in sc::SPIRVCross::Compile: '%s'", std::string(e.what()));
        return notFound();
    }
}

}
