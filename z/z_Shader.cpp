/*
 * Holds one instance of a library shader: at construction it makes one ShaderParameterValue per
 * distinct parameter id that its ShaderResource declares. The set of records is fixed from then
 * on, so later changes to the resource's declarations do not reach an existing instance. Every
 * setter finds the record by id and requires an exact type match. It then hands the value to the
 * record's SetData, SetTexture or CopyFrom, which decide whether anything actually changed.
 * Construction and destruction each call RenderGeneration::Bump.
 */
#include "z_Shader.h"

#include "z_RenderGeneration.h"
#include "z_ShaderResource.h"

namespace z
{

Shader::Shader(ShaderResource* shaderResource)
    : stage(shaderResource->stage), resource(shaderResource)
{
    for (const ShaderResource::Parameter& declaration : resource->GetParameters())
    {
        // The first declaration of an id wins, as in the library reader.
        if (parameters.find(declaration.id) == parameters.end())
            parameters[declaration.id] = std::make_unique<ShaderParameterValue>(declaration.type, declaration.id);
    }
    RenderGeneration::Bump();
}

Shader::~Shader()
{
    RenderGeneration::Bump();
}

ShaderParameterValue* Shader::FindParameter(const std::string& id) const
{
    const auto it = parameters.find(id);
    return it != parameters.end() ? it->second.get() : nullptr;
}

ShaderParameterValue* Shader::FindParameterOfType(const std::string& id, int type) const
{
    ShaderParameterValue* value = FindParameter(id);
    // A record of another type is treated as absent, so the setters return false for it.
    return value != nullptr && value->GetType() == type ? value : nullptr;
}

bool Shader::SetTyped(const std::string& id, int type, const void* value)
{
    ShaderParameterValue* record = FindParameterOfType(id, type);
    if (record == nullptr)
        return false;
    // A null value still reports success, but SetData ignores it.
    record->SetData(value);
    return true;
}

// The scalar setters pass the address of their by-value argument. The pointer setters must supply
// as many bytes as the type's size, for example 64 bytes (16 floats) for FLOAT_MAT44.
bool Shader::SetInt1(const std::string& id, std::int32_t value) { return SetTyped(id, ShaderParameterType::INT1, &value); }
bool Shader::SetInt2(const std::string& id, const std::int32_t* v) { return SetTyped(id, ShaderParameterType::INT2, v); }
bool Shader::SetInt3(const std::string& id, const std::int32_t* v) { return SetTyped(id, ShaderParameterType::INT3, v); }
bool Shader::SetInt4(const std::string& id, const std::int32_t* v) { return SetTyped(id, ShaderParameterType::INT4, v); }
bool Shader::SetFloat1(const std::string& id, float value) { return SetTyped(id, ShaderParameterType::FLOAT1, &value); }
bool Shader::SetFloat2(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT2, v); }
bool Shader::SetFloat3(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT3, v); }
bool Shader::SetFloat4(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT4, v); }
bool Shader::SetMatrix22(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT_MAT22, v); }
bool Shader::SetMatrix33(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT_MAT33, v); }
bool Shader::SetMatrix44(const std::string& id, const float* v) { return SetTyped(id, ShaderParameterType::FLOAT_MAT44, v); }

bool Shader::SetTexture(const std::string& id, Texture* texture)
{
    ShaderParameterValue* record = FindParameterOfType(id, ShaderParameterType::SAMPLER);
    if (record == nullptr)
        record = FindParameterOfType(id, ShaderParameterType::IMAGE);
    if (record == nullptr)
        return false;
    // A null texture unbinds.
    record->SetTexture(texture);
    return true;
}

bool Shader::SetParameter(const ShaderParameterValue& value)
{
    ShaderParameterValue* record = FindParameterOfType(value.GetId(), value.GetType());
    if (record == nullptr)
        return false;
    // Texture records copy the bound texture and all others copy the bytes. Because the lookup
    // matched id and type, CopyFrom's own type check passes.
    record->CopyFrom(value);
    return true;
}

}
