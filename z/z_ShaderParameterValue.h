#pragma once
#include "z_Link.h"
#include "z_Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace z
{

class Texture;

// The value of one declared parameter in a shader instance: a zero-filled buffer of the type's
// size, or for SAMPLER and IMAGE a link to the bound texture. Dirty at creation and after each
// change; render contexts keep their own copy and compare, so nothing here clears it.
class ShaderParameterValue
{
public:
    ShaderParameterValue(int type, const std::string& id);
    ~ShaderParameterValue();
    ShaderParameterValue(const ShaderParameterValue&) = delete;
    ShaderParameterValue& operator=(const ShaderParameterValue&) = delete;

    // Copies a value of the record's size; unchanged bytes on a clean record change nothing.
    void SetData(const void* value);
    // SAMPLER and IMAGE records only; binding the bound texture again changes nothing.
    void SetTexture(Texture* texture);
    // Each acts only when the record's type is exactly the setter's.
    void SetInt1(std::int32_t value);
    void SetInt2(const std::int32_t* values);
    void SetInt3(const std::int32_t* values);
    void SetInt4(const std::int32_t* values);
    void SetFloat1(float value);
    void SetFloat2(const float* values);
    void SetFloat3(const float* values);
    void SetFloat4(const float* values);
    void SetMatrix22(const float* values);
    void SetMatrix33(const float* values);
    void SetMatrix44(const float* values);
    // Acts only when both records have the same type.
    void CopyFrom(const ShaderParameterValue& other);

    bool IsTexture() const;
    int GetType() const { return type; }
    const std::string& GetId() const { return id; }
    int GetSize() const { return size; }
    // Null for SAMPLER and IMAGE.
    const std::uint8_t* GetData() const { return data.get(); }
    Texture* GetTexture() const { return texture.Get(); }

    bool dirty = true;

private:
    void SetTyped(int setterType, const void* value);

    const int type;
    const std::string id;
    const int size;
    std::unique_ptr<std::uint8_t[]> data;
    Link<Texture> texture;
};

}
