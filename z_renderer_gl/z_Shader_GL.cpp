/*
 * Turns shader resources into GL objects and feeds their parameters. PdrShader compiles one
 * resource's source at construction. PdrProgram attaches up to six of them, links, builds one
 * PdrUniform per declared parameter and maps the active uniform and attribute names to locations.
 * A caller sets values on the records through FindUniform, SetValue and SetInt, which mark a
 * record dirty only when its bytes change. UploadUniform then sends a dirty record to the current
 * program and marks it clean. Compile and link failures are logged with the driver's log and leave
 * the object in place.
 */
#include "z_Shader_GL.h"

#include "z_GLMember.h"
#include "z_Log.h"
#include "z_RenderDevice_GL.h"
#include "z_Resources.h"
#include "z_ShaderParameterValue.h"
#include "z_ShaderResource.h"

#include <Poco/Logger.h>

#include <cstring>

namespace z::ZGL
{
using namespace gl;

namespace
{

// Active names longer than this are cut by GL to the buffer.
constexpr GLsizei kNameBufferSize = 256;

// Stops at the first NUL, so the terminator GL writes, or the zero byte of an empty log, is not
// part of the text.
std::string InfoLog(const std::vector<char>& log)
{
    return std::string(log.data(), strnlen(log.data(), log.size()));
}

// The slot of a resource's stage (VERTEX 1 ... COMPUTE 6), or -1 for anything else.
int StageSlot(int stage)
{
    // Example: stage 3 gives slot 2; stage 0 or 7 gives -1.
    return stage >= ShaderStage::VERTEX && stage <= ShaderStage::COMPUTE ? stage - ShaderStage::VERTEX : -1;
}

}

// ---- PdrShader ----

std::string PdrShader::EditSource(const std::string& source)
{
    const std::string prefix = member::kSourcePrefix;
    // compare on a source shorter than eight characters just reports a difference, so such a
    // source gets the prefix. "#version 300 es" text stays as it is, while "void main(){}" becomes
    // prefix plus text.
    if (prefix.empty() || source.compare(0, 8, "#version") == 0)
        return source;
    return prefix + source;
}

PdrShader::PdrShader(PdrRenderDevice*, ShaderResource* shaderResource) : resource(shaderResource)
{
    Poco::Logger& logger = GetFrameworkLogger();
    const std::string source = EditSource(Resources::GetInstance()->GetShaderSource(resource, ""));
    const int slot = StageSlot(resource->stage);
    // With no GL type for the slot, name stays 0, so nothing is compiled and Compiled() stays
    // false.
    const GLenum type = slot >= 0 ? member::kShaderTypes[slot] : 0;
    if (type != 0)
        name = glCreateShader(type);
    LogDebug(logger, "z.gl.PdrShader: CONSTRUCT: ID[%?d] RES['%s']", name, resource->id);
    if (name == 0)
        return;

    const GLchar* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint status = 0;
    glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    compiled = status != 0;
    // The info log is fetched only when error logging is on.
    if (compiled || !logger.error())
        return;
    GLint length = 0;
    glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so InfoLog reads an empty string when the driver reports no log.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (length > 0)
        glGetShaderInfoLog(name, length, nullptr, log.data());
    LogError(logger, "z.gl.PdrShader: compile failed: ID[%?d] RES['%s']: %s", name, resource->id, InfoLog(log));
}

PdrShader::~PdrShader()
{
    if (name != 0)
        glDeleteShader(name);
}

// ---- PdrUniform ----

PdrUniform::PdrUniform(int uniformType, const std::string& uniformId)
    : type(uniformType), id(uniformId),
      value(static_cast<std::size_t>(std::max(ShaderParameterType::GetSize(uniformType), 0)), 0)
{
}

void PdrUniform::SetValue(const ShaderParameterValue& source)
{
    // A value of another type, or one without data, is ignored, and the record keeps its old
    // bytes.
    if (source.GetType() != type || source.GetData() == nullptr)
        return;
    // Copies the smaller of the two sizes, so a longer source cannot overrun the record. For
    // example, a 16-byte record and a 64-byte source copy 16 bytes.
    const std::size_t size = std::min(value.size(), static_cast<std::size_t>(std::max(source.GetSize(), 0)));
    // While the record is already dirty, the bytes are copied without comparing. A clean record
    // turns dirty only on a real change.
    if (dirty || std::memcmp(value.data(), source.GetData(), size) != 0)
    {
        std::memcpy(value.data(), source.GetData(), size);
        dirty = true;
    }
}

void PdrUniform::SetInt(std::int32_t unit)
{
    if (type != ShaderParameterType::SAMPLER && type != ShaderParameterType::IMAGE && type != ShaderParameterType::INT1)
        return;
    std::int32_t old = 0;
    std::memcpy(&old, value.data(), sizeof(old));
    // Only the first four bytes of the record are compared and written.
    if (old != unit)
    {
        std::memcpy(value.data(), &unit, sizeof(unit));
        dirty = true;
    }
}

// ---- PdrProgram ----

PdrProgram::PdrProgram(const Stages& programStages) : stages(programStages)
{
    name = glCreateProgram();
    Link();
}

PdrProgram::PdrProgram(PdrShader* vertex, PdrShader* fragment, PdrShader* geometry)
{
    // Slots not named here keep the null from Stages stages{}, and Link skips them.
    stages[RenderDevice::STAGE_VERTEX] = vertex;
    stages[RenderDevice::STAGE_FRAGMENT] = fragment;
    stages[RenderDevice::STAGE_GEOMETRY] = geometry;
    name = glCreateProgram();
    Link();
}

PdrProgram::PdrProgram(PdrShader* compute)
{
    stages[RenderDevice::STAGE_COMPUTE] = compute;
    name = glCreateProgram();
    Link();
}

PdrProgram::~PdrProgram()
{
    if (name != 0)
        glDeleteProgram(name);
}

void PdrProgram::Link()
{
    for (PdrShader* shader : stages)
    {
        // Null slots and shaders without a resource are neither attached nor given uniform
        // records.
        if (shader == nullptr || shader->resource == nullptr)
            continue;
        // A later stage's declaration of an id replaces an earlier one: one record per id.
        for (const ShaderResource::Parameter& parameter : shader->resource->GetParameters())
            uniforms[parameter.id] = std::make_unique<PdrUniform>(parameter.type, parameter.id);
        glAttachShader(name, shader->name);
    }
    glLinkProgram(name);
    GLint status = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &status);
    // On failure no locations are read, so every lookup returns -1, though the uniform records
    // already exist.
    linked = status != 0;
    if (!linked)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        if (logger.error())
        {
            GLint length = 0;
            glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
            if (length > 0)
                glGetProgramInfoLog(name, length, nullptr, log.data());
            LogError(logger, "z.gl.PdrProgram: link failed: ID[%?d]: %s", name, InfoLog(log));
        }
        return;
    }

    char buffer[kNameBufferSize];
    GLint count = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        // Cleared so that a query which writes nothing gives an empty key rather than the previous
        // name.
        buffer[0] = '\0';
        glGetActiveUniform(name, static_cast<GLuint>(i), kNameBufferSize, &length, &size, &type, buffer);
        // Keys are the names as GL reports them, cut to the buffer size. An array uniform is
        // reported with [0] appended.
        uniformLocations[buffer] = glGetUniformLocation(name, buffer);
    }
    count = 0;
    glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        buffer[0] = '\0';
        glGetActiveAttrib(name, static_cast<GLuint>(i), kNameBufferSize, &length, &size, &type, buffer);
        attributeLocations[buffer] = glGetAttribLocation(name, buffer);
    }
}

PdrUniform* PdrProgram::FindUniform(const std::string& id) const
{
    const auto it = uniforms.find(id);
    return it != uniforms.end() ? it->second.get() : nullptr;
}

int PdrProgram::GetUniformLocation(const std::string& uniformName) const
{
    const auto it = uniformLocations.find(uniformName);
    return it != uniformLocations.end() ? it->second : -1;
}

int PdrProgram::GetAttributeLocation(const std::string& attributeName) const
{
    const auto it = attributeLocations.find(attributeName);
    return it != attributeLocations.end() ? it->second : -1;
}

void PdrProgram::UploadUniform(PdrUniform* uniform)
{
    if (uniform == nullptr || !uniform->dirty)
        return;
    // The record's id is used as the GL name. For location -1 GL ignores the call, yet the record
    // is still marked clean below.
    const GLint location = GetUniformLocation(uniform->id);
    const auto* ints = reinterpret_cast<const GLint*>(uniform->value.data());
    const auto* floats = reinterpret_cast<const GLfloat*>(uniform->value.data());
    switch (uniform->type)
    {
    case ShaderParameterType::INT1:
    case ShaderParameterType::SAMPLER:
    case ShaderParameterType::IMAGE:
        glUniform1iv(location, 1, ints);
        break;
    case ShaderParameterType::INT2:
        glUniform2iv(location, 1, ints);
        break;
    case ShaderParameterType::INT3:
        glUniform3iv(location, 1, ints);
        break;
    case ShaderParameterType::INT4:
        glUniform4iv(location, 1, ints);
        break;
    case ShaderParameterType::FLOAT1:
        glUniform1fv(location, 1, floats);
        break;
    case ShaderParameterType::FLOAT2:
        glUniform2fv(location, 1, floats);
        break;
    case ShaderParameterType::FLOAT3:
        glUniform3fv(location, 1, floats);
        break;
    case ShaderParameterType::FLOAT4:
        glUniform4fv(location, 1, floats);
        break;
    case ShaderParameterType::FLOAT_MAT22:
        glUniformMatrix2fv(location, 1, GL_FALSE, floats);
        break;
    case ShaderParameterType::FLOAT_MAT33:
        glUniformMatrix3fv(location, 1, GL_FALSE, floats);
        break;
    case ShaderParameterType::FLOAT_MAT44:
        glUniformMatrix4fv(location, 1, GL_FALSE, floats);
        break;
    // Other types send nothing but are marked clean too.
    default:
        break;
    }
    uniform->dirty = false;
}

}
