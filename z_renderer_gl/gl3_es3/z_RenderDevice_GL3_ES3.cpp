// What GL3 and ES3 do alike on the device side: both have every shader stage's texture units,
// multiple draw buffers, multisampling and array textures in core.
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

}
