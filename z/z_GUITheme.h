#pragma once
#include "z_Color.h"

#include <string>
#include <unordered_map>

namespace z
{

// The process-wide table of named colours ("button.background.on") that views copy when they
// are built, so a change reaches only views built afterwards. Created with its defaults on first
// use (under its own mutex) and deleted at exit; lookups and changes happen on the main thread.
class GUITheme
{
public:
    static GUITheme* GetInstance();

    // The stored colour of the key; an unknown key is entered as transparent, so every later
    // lookup of it yields the same entry.
    ColorRGBA& GetColor(const std::string& key);
    // Enters or replaces the colour of the key.
    void SetColor(const std::string& key, const ColorRGBA& color);

    GUITheme(const GUITheme&) = delete;
    GUITheme& operator=(const GUITheme&) = delete;

private:
    GUITheme();
    ~GUITheme() = default;
    friend struct GUIThemeHolder;

    std::unordered_map<std::string, ColorRGBA> colors;
};

}
