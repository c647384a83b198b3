// What the GL2 member asks GLFW for when it makes a native context.
#include "z_GLMember.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iterator>

namespace z::gl2::member
{

namespace
{
const ContextVersion ladder[] = {{2, 1}};
static_assert(std::size(ladder) == 1);
}

const int kClientApi = GLFW_OPENGL_API;
const int kProfile = GLFW_OPENGL_ANY_PROFILE;
const std::span<const ContextVersion> kVersionLadder(ladder);

}
