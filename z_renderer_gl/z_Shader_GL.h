#pragma once
#include "z_RenderDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{
class ShaderParameterValue;
class ShaderResource;
}

namespace z::ZGL
{

class PdrRenderDevice;

// The GL shader object of one shader resource, compiled from the resource's source for the
// device's profile. A source that does not compile is logged once with its shader id and
// leaves Compiled() false. Owned by the device's shader table; main thread.
class PdrShader
{
public:
    PdrShader(PdrRenderDevice* device, ShaderResource* resource);
    ~PdrShader();
    PdrShader(const PdrShader&) = delete;
    PdrShader& operator=(const PdrShader&) = delete;

    // The source as this member compiles it: a prefix goes before a text without "#version".
    static std::string EditSource(const std::string& source);

    bool Compiled() const { return compiled; }

    // 0 when the member has no GL shader for the resource's stage.
    std::uint32_t name = 0;
    ShaderResource* resource;

private:
    bool compiled = false;
};

// A parameter's value as the program last received it; dirty until uploaded.
class PdrUniform
{
public:
    PdrUniform(int type, const std::string& id);

    // Copies a value of the same type; marks the record dirty when the bytes differ.
    void SetValue(const ShaderParameterValue& value);
    // The unit of a SAMPLER or IMAGE, or the value of an INT1; other types are left alone.
    void SetInt(std::int32_t value);

    std::int32_t type;
    std::string id;
    bool dirty = true;
    std::vector<std::uint8_t> value;
};

// A linked GL program of up to six stage shaders (slots 0 vertex ... 5 compute) with the
// locations of its active uniforms and attributes and one uniform record per declared
// parameter. A program that does not link is logged once and leaves Linked() false; the
// render context skips draws with it. Owned by the device's program table; main thread.
class PdrProgram
{
public:
    using Stages = std::array<PdrShader*, RenderDevice::STAGE_COUNT>;

    explicit PdrProgram(const Stages& stages);
    PdrProgram(PdrShader* vertex, PdrShader* fragment, PdrShader* geometry);
    explicit PdrProgram(PdrShader* compute);
    ~PdrProgram();
    PdrProgram(const PdrProgram&) = delete;
    PdrProgram& operator=(const PdrProgram&) = delete;

    bool Linked() const { return linked; }
    // Null when no stage declares that parameter.
    PdrUniform* FindUniform(const std::string& id) const;
    // -1 when the name is not active in the linked program.
    int GetUniformLocation(const std::string& name) const;
    int GetAttributeLocation(const std::string& name) const;
    // Sends a dirty record (the program must be current) and marks it clean.
    void UploadUniform(PdrUniform* uniform);

    std::uint32_t name = 0;
    Stages stages{};

private:
    void Link();

    bool linked = false;
    std::unordered_map<std::string, int> uniformLocations;
    std::unordered_map<std::string, int> attributeLocations;
    std::unordered_map<std::string, std::unique_ptr<PdrUniform>> uniforms;
};

}
