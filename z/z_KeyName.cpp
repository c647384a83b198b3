/*
 * Maps key names back to codes by asking keyNameSource for every code in turn, and builds modifier
 * labels from a fixed bit table.
 */
#include "z_KeyName.h"

#include "z_Key.h"

namespace z
{

std::string (*keyNameSource)(int key) = &GetKeyName;

int GetKeyFromName(const std::string& name, int fallback)
{
    std::string lowered = name;
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // The first match wins, so an empty name returns the lowest code whose name is empty.
    for (int key = Key::SPACE; key <= Key::LAST; ++key)
    {
        if (keyNameSource(key) == lowered)
            return key;
    }
    return fallback;
}

std::string GetModifierText(int modifiers)
{
    static const struct
    {
        int bit;
        const char* word;
    } kWords[] = {{1, "Shift"}, {4, "Alt"}, {2, "Ctrl"}, {8, "Cmd"}};
    std::string text;
    for (const auto& entry : kWords)
    {
        if ((modifiers & entry.bit) == 0)
            continue;
        if (!text.empty())
            text += '|';
        text += entry.word;
    }
    return text;
}

}
