#pragma once
#include <string>

namespace z
{

// The name of a key (window-system key code): "F1" to "F25" for 290 to 314, otherwise the
// character the key types without modifiers in the current keyboard layout, or an empty text
// for keys without one (Escape, Enter, arrows, modifiers ...). Main thread, after glfwInit.
std::string GetKeyName(int key);

// The first key code from 32 to 347 whose name equals the name with A-Z lowered, so a shortcut
// letter is found on whichever key carries it in the current layout; fallback when none does.
// Asks every code's name anew (no cache): the layout may change while the program runs.
int GetKeyFromName(const std::string& name, int fallback);

// The words of the modifier bits (1 Shift, 2 Control, 4 Alt, 8 Super) joined by "|", in the
// order Shift, Alt, Ctrl, Cmd; empty without any.
std::string GetModifierText(int modifiers);

// Where GetKeyFromName reads key names: GetKeyName, unless a test puts a layout of its own here.
extern std::string (*keyNameSource)(int key);

}
