/*
 * Keys F1 to F25 are named "F" plus their number, for example F12; every other key takes GLFW's
 * name for it, or an empty string when GLFW has none.
 */
#include "z_KeyName.h"

#include <GLFW/glfw3.h>

namespace z
{

std::string GetKeyName(int key)
{
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25)
        return "F" + std::to_string(key - GLFW_KEY_F1 + 1);
    const char* name = glfwGetKeyName(key, 0);
    return name != nullptr ? std::string(name) : std::string();
}

}
