#pragma once
#include "z_ShaderParameterValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace z
{

class ShaderResource;
class Texture2D;

// An instance of a library shader: points at the shared resource (not owned; the registry
// keeps it alive) and keeps one value record per parameter declared when it was made, so each
// instance carries its own values and textures. Owned by whoever created it
// (z::Resources::CreateShader); main thread only.
class Shader
{
public:
    explicit Shader(ShaderResource* resource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    ShaderParameterValue* FindParameter(const std::string& id) const;
    ShaderParameterValue* FindParameterOfType(const std::string& id, int type) const;

    // Each returns whether a record of that id and of the setter's type exists.
    bool SetInt1(const std::string& id, std::int32_t value);
    bool SetInt2(const std::string& id, const std::int32_t* values);
    bool SetInt3(const std::string& id, const std::int32_t* values);
    bool SetInt4(const std::string& id, const std::int32_t* values);
    bool SetFloat1(const std::string& id, float value);
    bool SetFloat2(const std::string& id, const float* values);
    bool SetFloat3(const std::string& id, const float* values);
    bool SetFloat4(const std::string& id, const float* values);
    bool SetMatrix22(const std::string& id, const float* values);
    bool SetMatrix33(const std::string& id, const float* values);
    bool SetMatrix44(const std::string& id, const float* values);
    // A SAMPLER record of that id first, else an IMAGE one; null unbinds.
    bool SetTexture(const std::string& id, Texture* texture);
    // Copies the value or texture into the record with the same id and type.
    bool SetParameter(const ShaderParameterValue& value);

    ShaderResource* GetResource() const { return resource; }

    const int stage;

private:
    bool SetTyped(const std::string& id, int type, const void* value);

    ShaderResource* resource;
    std::unordered_map<std::string, std::unique_ptr<ShaderParameterValue>> parameters;
};

}
