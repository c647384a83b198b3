// What GL3 and ES3 do alike on the device side: every shader stage, multiple draw buffers,
// multisampling, array textures, sampler objects and immutable storage are in core, and a shader
// source without a version line is compiled as it is.
#include "z_GLMember.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

void QueryStageLimits(RenderDeviceCapabilities& caps)
{
    glGetIntegerv(GL_MAX_TESS_CONTROL_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS_TESS_CONTROL);
    glGetIntegerv(GL_MAX_TESS_EVALUATION_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS_TESS_EVAL);
    glGetIntegerv(GL_MAX_GEOMETRY_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS_GEOMETRY);
    glGetIntegerv(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS, &caps.MAX_TEXTURE_UNITS_COMPUTE);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &caps.MAX_DRAW_BUFFERS);
    glGetIntegerv(GL_MAX_SAMPLES, &caps.MAX_SAMPLES);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &caps.TEXTURE_ARRAY_MAX_LAYERS);
}

const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const char* const kSourcePrefix = "";

const bool kArrayTextures = true;
const bool kSamplerObjects = true;
const bool kImmutableTextureStorage = true;

}
