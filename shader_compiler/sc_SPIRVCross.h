#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sc
{

// Translates SPIR-V with SPIRV-Cross into the language of a render profile. Stateless.
class SPIRVCross
{
public:
    static SPIRVCross& Instance();

    // Profiles: "DX9" (HLSL), "V", "GL2", "GL3", "GL4", "ES2", "ES3" (GLSL), "CPP", "MTL"
    // (Metal). version is the shading version without its dot, 0 for the profile's default.
    // An unknown profile gives an empty text; translation errors throw std::exception.
    // With varyingsByName the GLSL profiles leave the locations off the values passed between
    // stages, so a derived stage links by name with a hand-written one of any version.
    std::string Compile(const std::vector<std::uint32_t>& spirv, const std::string& profile, int version,
                        bool varyingsByName = false) const;
    // Stage inputs and outputs by location; combined image samplers by the number their name
    // ends in (-1 without one). A later name overwrites an earlier one.
    std::map<std::string, int> Reflect(const std::vector<std::uint32_t>& spirv) const;
};

}
