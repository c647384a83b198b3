/*
 * Holds the name and size tables for shader stages and parameter types, plus the per-shader list
 * of parameter declarations. Each table is indexed by its enum code. Lookups outside the range
 * fall back to UNKNOWN, NONE or 0, and FromName does a linear, case-sensitive scan. Every mutation
 * of a ShaderResource's declarations or sources ends in TellDevice, which has a present render
 * device release its compiled form of the shader. SetSource stores the text in the Resources
 * singleton's table under this resource's id.
 */
#include "z_ShaderResource.h"

#include "z_RenderDevice.h"
#include "z_Resources.h"

#include <iterator>

namespace z
{
namespace
{

const char* const kStageNames[] = {"UNKNOWN", "VERTEX", "TESS_CONTROL", "TESS_EVAL", "GEOMETRY", "FRAGMENT", "COMPUTE"};
// Adding an enum value without adding its name here fails to compile.
static_assert(std::size(kStageNames) == ShaderStage::COUNT);

const char* const kParameterTypeNames[] = {"", "INT1", "INT2", "INT3", "INT4", "FLOAT1", "FLOAT2",
                                           "FLOAT3", "FLOAT4", "FLOAT_MAT22", "FLOAT_MAT33", "FLOAT_MAT44",
                                           "SAMPLER", "IMAGE"};
static_assert(std::size(kParameterTypeNames) == ShaderParameterType::COUNT);

// These sizes are in bytes, in enum order. For example, GetSize(FLOAT4) reads entry 8 and gives
// 16.
const int kParameterTypeSizes[] = {0, 4, 8, 12, 16, 4, 8, 12, 16, 16, 36, 64, 4, 4};
static_assert(std::size(kParameterTypeSizes) == ShaderParameterType::COUNT);

}

const char* ShaderStage::GetName(int stage)
{
    // A code outside the range gives the name "UNKNOWN".
    return stage >= 0 && stage < COUNT ? kStageNames[stage] : kStageNames[UNKNOWN];
}

int ShaderStage::FromName(const std::string& name)
{
    for (int i = 0; i < COUNT; ++i)
    {
        if (name == kStageNames[i])
            return i;
    }
    return UNKNOWN;
}

const char* ShaderParameterType::GetName(int type)
{
    return type >= 0 && type < COUNT ? kParameterTypeNames[type] : kParameterTypeNames[NONE];
}

int ShaderParameterType::FromName(const std::string& name)
{
    // An empty name matches entry 0 and yields NONE, the same result as a name that is not found.
    for (int i = 0; i < COUNT; ++i)
    {
        if (name == kParameterTypeNames[i])
            return i;
    }
    return NONE;
}

int ShaderParameterType::GetSize(int type)
{
    return type >= 0 && type < COUNT ? kParameterTypeSizes[type] : 0;
}

ShaderResource::ShaderResource(const std::string& resourceId, int shaderStage)
    : Resource(resourceId, ResourceType::SHADER), stage(shaderStage)
{
}

const ShaderResource::Parameter* ShaderResource::GetParameter(int index) const
{
    return index >= 0 && index < GetParameterCount() ? &parameters[static_cast<size_t>(index)] : nullptr;
}

const ShaderResource::Parameter* ShaderResource::FindParameter(const std::string& parameterId) const
{
    for (const Parameter& parameter : parameters)
    {
        if (parameter.id == parameterId)
            return &parameter;
    }
    return nullptr;
}

void ShaderResource::AddParameter(const std::string& parameterId, const std::string& name, int type, int count)
{
    // A duplicate id leaves the list and the device untouched.
    if (FindParameter(parameterId) != nullptr)
        return;
    parameters.push_back({parameterId, name, type, count});
    TellDevice();
}

void ShaderResource::RemoveParameter(const std::string& parameterId)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
    {
        if (it->id == parameterId)
        {
            parameters.erase(it);
            TellDevice();
            return;
        }
    }
}

void ShaderResource::ClearParameters()
{
    parameters.clear();
    TellDevice();
}

void ShaderResource::SetParameters(const std::vector<Parameter>& declarations)
{
    // This replaces the whole list, duplicates included, without the first-wins check that
    // AddParameter applies.
    parameters = declarations;
    TellDevice();
}

void ShaderResource::SetSource(const std::string& text, const std::string& profile)
{
    Resources::GetInstance()->SetShaderSource(id, text, profile);
    TellDevice();
}

void ShaderResource::TellDevice()
{
    // With no render device present this does nothing.
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseShader(this);
}

}
