#pragma once
#include <string>

namespace z
{

// The name of a key (window-system key code): "F1" to "F25" for 290 to 314, otherwise the
// character the key types without modifiers in the current keyboard layout, or an empty text
// for keys without one (Escape, Enter, arrows, modifiers ...). Main thread, after glfwInit.
std::string GetKeyName(int key);

}
