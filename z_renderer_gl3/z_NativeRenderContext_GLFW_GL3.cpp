// What the GL3 member asks GLFW for when it makes a native context.
#include "z_GLMember.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iterator>

namespace z::gl3::member
{

namespace
{
const ContextVersion ladder[] = {{4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {3, 3}, {3, 2}};
static_assert(std::size(ladder) == 9);
}

const int kClientApi = GLFW_OPENGL_API;
const int kProfile = GLFW_OPENGL_CORE_PROFILE;
const std::span<const ContextVersion> kVersionLadder(ladder);

}
