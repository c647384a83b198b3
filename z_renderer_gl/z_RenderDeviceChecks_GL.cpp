// The shader checks: compile (and link) sources without keeping anything.
#include "z_GLMember.h"
#include "z_RenderDevice_GL.h"

#include <vector>

namespace z::ZGL
{
using namespace gl;

namespace
{

// Uses the same message format as a driver info log, so callers parse it alike.
const char* const kEmptySource = "ERROR: 0:0: empty source string!";

std::string InfoLogText(const std::vector<char>& log)
{
    // strnlen stops at the first NUL or at the vector's end, so the terminating NUL from GL is
    // left out and an unterminated log stays within bounds.
    return std::string(log.data(), strnlen(log.data(), log.size()));
}

}

// Returns the error text for a stage the capabilities lack, or null when the stage is supported.
const char* PdrRenderDevice::UnsupportedStageText(int stage) const
{
    if ((stage == STAGE_TESS_CONTROL || stage == STAGE_TESS_EVAL) && !capabilities.SHADER_TESSELLATION)
        return "ERROR: 0:0: tessellation shader stages not supported!";
    if (stage == STAGE_GEOMETRY && !capabilities.SHADER_GEOMETRY)
        return "ERROR: 0:0: geometry shader stage not supported!";
    if (stage == STAGE_COMPUTE && !capabilities.SHADER_COMPUTE)
        return "ERROR: 0:0: compute shader stage not supported!";
    return nullptr;
}

bool PdrRenderDevice::Compile(int stage, const std::string& source, std::string& error, unsigned int& shader)
{
    // A shader object is created even when compiling fails, so the caller deletes it on every
    // path. On success, error is left untouched; a failure with an empty log also leaves it as it
    // was.
    shader = glCreateShader(member::kShaderTypes[stage]);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(static_cast<std::size_t>(length), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = InfoLogText(log);
    }
    return false;
}

bool PdrRenderDevice::CheckShader(int stage, const std::string& source, std::string& error)
{
    // Empty source, an out-of-range stage and an unsupported stage are each rejected before any GL
    // call.
    if (source.empty())
    {
        error = kEmptySource;
        return false;
    }
    // Codes outside the stage slots never index the shader-type table.
    if (stage < 0 || stage >= STAGE_COUNT)
    {
        error = "ERROR: 0:0: unknown shader stage!";
        return false;
    }
    if (const char* unsupported = UnsupportedStageText(stage))
    {
        error = unsupported;
        return false;
    }
    unsigned int shader = 0;
    const bool compiled = Compile(stage, source, error, shader);
    // Deleted whether or not it compiled, so nothing is kept.
    glDeleteShader(shader);
    return compiled;
}

bool PdrRenderDevice::CheckProgram(const StageSources& sources, StageSources& errors, std::string& linkError)
{
    const GLuint program = glCreateProgram();
    for (int stage = 0; stage < STAGE_COUNT; ++stage)
    {
        const std::string& source = sources[static_cast<std::size_t>(stage)];
        std::string& error = errors[static_cast<std::size_t>(stage)];
        // Vertex and fragment must have source; other stages with empty source are left out of the
        // program.
        const bool required = stage == STAGE_VERTEX || stage == STAGE_FRAGMENT;
        if (source.empty())
        {
            if (!required)
                continue;
            error = kEmptySource;
            // Every early return deletes the program and writes the message into the failing
            // stage's slot of errors.
            glDeleteProgram(program);
            return false;
        }
        if (const char* unsupported = UnsupportedStageText(stage))
        {
            error = unsupported;
            glDeleteProgram(program);
            return false;
        }
        unsigned int shader = 0;
        if (!Compile(stage, source, error, shader))
        {
            glDeleteShader(shader);
            glDeleteProgram(program);
            return false;
        }
        glAttachShader(program, shader);
        // Stays alive while attached.
        glDeleteShader(shader);
    }
    // Success needs both a successful link and a successful validation. A failure of either falls
    // through and reads the program's info log into linkError.
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 0)
    {
        glValidateProgram(program);
        glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
        if (status != 0)
        {
            glDeleteProgram(program);
            return true;
        }
    }
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(static_cast<std::size_t>(length), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        linkError = InfoLogText(log);
    }
    glDeleteProgram(program);
    return false;
}

}
