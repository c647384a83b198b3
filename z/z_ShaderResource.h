#pragma once
#include "z_Resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace z
{

// Shader stages, named by a shader library's "type" attribute.
struct ShaderStage
{
    enum Type { UNKNOWN, VERTEX, TESS_CONTROL, TESS_EVAL, GEOMETRY, FRAGMENT, COMPUTE, COUNT };
    static const char* GetName(int stage);
    // Exact, case-sensitive; an unknown name gives UNKNOWN.
    static int FromName(const std::string& name);
};

// Parameter types, named by a library's parameter "type" attribute; code 0 has the empty name.
struct ShaderParameterType
{
    enum Type
    {
        NONE, INT1, INT2, INT3, INT4, FLOAT1, FLOAT2, FLOAT3, FLOAT4,
        FLOAT_MAT22, FLOAT_MAT33, FLOAT_MAT44, SAMPLER, IMAGE, COUNT
    };
    static const char* GetName(int type);
    static int FromName(const std::string& name);
    // Bytes of a value (for SAMPLER and IMAGE, the unit the context keeps).
    static int GetSize(int type);
};

// One shader of a shader library: its stage and the parameters it declares, in file order.
// Its sources live in z::Resources' source table. Owned by z::Resources; main thread only.
class ShaderResource : public Resource
{
public:
    struct Parameter
    {
        std::string id;
        std::string name;
        std::int32_t type = ShaderParameterType::NONE;
        std::int32_t count = 1;
    };

    ShaderResource(const std::string& id, int stage);

    int GetParameterCount() const { return static_cast<int>(parameters.size()); }
    // Null when the index is out of range.
    const Parameter* GetParameter(int index) const;
    // The first declaration with that id, or null.
    const Parameter* FindParameter(const std::string& id) const;
    // The first declaration of an id wins: a second one changes nothing. Tells the device.
    void AddParameter(const std::string& id, const std::string& name, int type, int count);
    // Erases the first declaration with the id and tells the device; nothing when none matches.
    void RemoveParameter(const std::string& id);
    void ClearParameters();
    void SetParameters(const std::vector<Parameter>& declarations);
    const std::vector<Parameter>& GetParameters() const { return parameters; }
    // Stores one source for this shader (see z::Resources::SetShaderSource) and drops the
    // device's compiled form.
    void SetSource(const std::string& text, const std::string& profile);

    int stage;

private:
    void TellDevice();

    std::vector<Parameter> parameters;
};

}
