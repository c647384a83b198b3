/*
 * Holds one parameter value: a fixed-size, zero-filled byte buffer whose size comes from
 * ShaderParameterType::GetSize, or, for SAMPLER and IMAGE, a link to a texture. The setters
 * compare before they write. Only a real change sets dirty and calls RenderGeneration::Bump, so
 * repeating a value costs nothing downstream. The typed setters act only when the record's type is
 * exactly theirs, and CopyFrom chooses the byte path or the texture path by kind.
 */
#include "z_ShaderParameterValue.h"

#include "z_RenderGeneration.h"
#include "z_ShaderResource.h"

#include <cstring>

namespace z
{

ShaderParameterValue::ShaderParameterValue(int valueType, const std::string& valueId)
    : type(valueType), id(valueId), size(ShaderParameterType::GetSize(valueType))
{
    if (!IsTexture() && size > 0)
        data.reset(new std::uint8_t[static_cast<size_t>(size)]());
}

ShaderParameterValue::~ShaderParameterValue()
{
    // The texture link is cleared explicitly when the record dies.
    texture.Set(nullptr);
}

bool ShaderParameterValue::IsTexture() const
{
    return type == ShaderParameterType::SAMPLER || type == ShaderParameterType::IMAGE;
}

void ShaderParameterValue::SetData(const void* value)
{
    if (!data || value == nullptr)
        return;
    // The value must point at no fewer than size bytes. For FLOAT4, 16 bytes are compared and, if
    // they differ, copied. Identical bytes return early, leaving dirty as it was.
    if (std::memcmp(data.get(), value, static_cast<size_t>(size)) == 0)
        return;
    std::memcpy(data.get(), value, static_cast<size_t>(size));
    dirty = true;
    RenderGeneration::Bump();
}

void ShaderParameterValue::SetTexture(Texture* newTexture)
{
    // Non-texture records ignore this call, and so does rebinding the texture already bound.
    if (!IsTexture() || texture.Get() == newTexture)
        return;
    texture.Set(newTexture);
    dirty = true;
    RenderGeneration::Bump();
}

void ShaderParameterValue::SetTyped(int setterType, const void* value)
{
    if (type == setterType)
        SetData(value);
}

void ShaderParameterValue::SetInt1(std::int32_t value) { SetTyped(ShaderParameterType::INT1, &value); }
void ShaderParameterValue::SetInt2(const std::int32_t* values) { SetTyped(ShaderParameterType::INT2, values); }
void ShaderParameterValue::SetInt3(const std::int32_t* values) { SetTyped(ShaderParameterType::INT3, values); }
void ShaderParameterValue::SetInt4(const std::int32_t* values) { SetTyped(ShaderParameterType::INT4, values); }
void ShaderParameterValue::SetFloat1(float value) { SetTyped(ShaderParameterType::FLOAT1, &value); }
void ShaderParameterValue::SetFloat2(const float* values) { SetTyped(ShaderParameterType::FLOAT2, values); }
void ShaderParameterValue::SetFloat3(const float* values) { SetTyped(ShaderParameterType::FLOAT3, values); }
void ShaderParameterValue::SetFloat4(const float* values) { SetTyped(ShaderParameterType::FLOAT4, values); }
void ShaderParameterValue::SetMatrix22(const float* values) { SetTyped(ShaderParameterType::FLOAT_MAT22, values); }
void ShaderParameterValue::SetMatrix33(const float* values) { SetTyped(ShaderParameterType::FLOAT_MAT33, values); }
void ShaderParameterValue::SetMatrix44(const float* values) { SetTyped(ShaderParameterType::FLOAT_MAT44, values); }

void ShaderParameterValue::CopyFrom(const ShaderParameterValue& other)
{
    if (other.type != type)
        return;
    // Texture records take the other record's texture; all others take its bytes.
    if (IsTexture())
        SetTexture(other.GetTexture());
    else
        SetData(other.data.get());
}

}
