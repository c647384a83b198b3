/*
 * Builds the process-wide colour table from a fixed list of defaults and hands it out as a single
 * instance created on first use. GetInstance creates the theme under the holder's mutex the first
 * time it is called, and the constructor copies every entry of kDefaults into the map. GetColor
 * and SetColor then read and write that map directly. GetColor returns references to map elements,
 * and those references stay valid when later insertions rehash the map.
 */
#include "z_GUITheme.h"

#include <Poco/Mutex.h>

#include <iterator>
#include <memory>

namespace z
{

namespace
{

struct DefaultColor
{
    const char* key;
    ColorRGBA color;
};

// Read once by the constructor. emplace keeps the first entry of a key, so a key repeated further
// down this list would not replace the earlier colour.
constexpr DefaultColor kDefaults[] = {
    {"default.background", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"default.foreground", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"default.hover", {0.15f, 0.15f, 0.15f, 1.0f}},
    {"default.outline", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"default.highlight", {0.22f, 0.22f, 0.66f, 0.66f}},
    {"default.highlight.outline", {0.66f, 0.66f, 1.0f, 1.0f}},
    {"menubar.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"menubar.foreground", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"button.background.off", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"button.background.on", {0.8f, 0.8f, 0.8f, 1.0f}},
    {"button.foreground.off", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"button.foreground.on", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"icon.color", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"label.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"label.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"slider.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"slider.value", {0.4f, 0.4f, 0.4f, 1.0f}},
    {"slider.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textField.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"textField.outline", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textField.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textField.cursor", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textField.selection", {1.0f, 1.0f, 1.0f, 0.3f}},
    {"textArea.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"textArea.outline", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textArea.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textArea.cursor", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"textArea.selection", {1.0f, 1.0f, 1.0f, 0.3f}},
    {"scrollbar.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"scrollbar.cursor.on", {0.8f, 0.8f, 0.8f, 1.0f}},
    {"scrollbar.cursor.off", {0.4f, 0.4f, 0.4f, 1.0f}},
    {"stepper.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"stepper.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"stepper.button.background.on", {0.8f, 0.8f, 0.8f, 1.0f}},
    {"stepper.button.text.on", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"panelList.background", {0.3f, 0.3f, 0.3f, 0.75f}},
    {"panelList.header.background", {0.33f, 0.33f, 0.33f, 0.85f}},
    {"panelList.header.hover", {0.33f, 0.33f, 0.33f, 0.95f}},
    {"panelList.header.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"panelList.header.icon", {1.0f, 1.0f, 1.0f, 0.6f}},
    {"tabPanel.content.background", {0.4f, 0.4f, 0.4f, 1.0f}},
    {"tabPanel.header.background.off", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"tabPanel.header.background.on", {0.4f, 0.4f, 0.4f, 1.0f}},
    {"tabPanel.header.text.off", {0.8f, 0.8f, 0.8f, 1.0f}},
    {"tabPanel.header.text.on", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"popup.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"popup.text", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"menu.background", {0.1f, 0.1f, 0.1f, 0.97f}},
    {"menu.item.background.on", {0.25f, 0.25f, 0.25f, 0.75f}},
    {"menu.item.text.off", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"menu.item.text.on", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"menu.item.text.disabled", {1.0f, 1.0f, 1.0f, 0.5f}},
    {"menu.item.separator", {0.75f, 0.75f, 0.75f, 0.15f}},
    {"multiSlider.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"multiSlider.value", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"rotary.background", {0.1f, 0.1f, 0.1f, 1.0f}},
    {"rotary.foreground", {1.0f, 1.0f, 1.0f, 1.0f}},
};
// Pins the row count, so adding or dropping a row without also changing this number fails to
// compile.
static_assert(std::size(kDefaults) == 57, "the default table");

}

// Owns the one theme; a function-level static, so it is deleted at exit.
struct GUIThemeHolder
{
    // The destructor is private, so deletion goes through this member of the friend struct; the
    // unique_ptr stores it as a plain function-pointer deleter.
    static void Delete(GUITheme* theme) { delete theme; }

    Poco::FastMutex mutex;
    std::unique_ptr<GUITheme, void (*)(GUITheme*)> theme{nullptr, &GUIThemeHolder::Delete};
};

GUITheme::GUITheme()
{
    for (const DefaultColor& entry : kDefaults)
        colors.emplace(entry.key, entry.color);
}

GUITheme* GUITheme::GetInstance()
{
    // The language makes the initialisation of this static thread-safe. The mutex then serialises
    // the null check and the creation, so two first callers cannot both build a theme.
    static GUIThemeHolder holder;
    Poco::FastMutex::ScopedLock lock(holder.mutex);
    if (!holder.theme)
        holder.theme.reset(new GUITheme());
    return holder.theme.get();
}

ColorRGBA& GUITheme::GetColor(const std::string& key)
{
    // try_emplace inserts transparent black only for a missing key and leaves an existing colour
    // untouched. Either way the returned reference is the stored entry, so writing through it
    // changes the theme itself.
    return colors.try_emplace(key, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)).first->second;
}

void GUITheme::SetColor(const std::string& key, const ColorRGBA& color)
{
    // operator[] default-constructs a missing entry and then assigns to it, so this call both adds
    // new keys and overwrites existing ones.
    colors[key] = color;
}

}
