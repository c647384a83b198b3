// What the ES2 member asks GLFW for when it makes a native context.
#include "z_GLMember.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iterator>

namespace z::es2::member
{

namespace
{
const ContextVersion ladder[] = {{2, 0}};
static_assert(std::size(ladder) == 1);
}

const int kClientApi = GLFW_OPENGL_ES_API;
const int kProfile = 0;
const std::span<const ContextVersion> kVersionLadder(ladder);

}
