#pragma once
#include "z_GUIMenubar.h"
#include "z_Shortcut.h"

#include <string>
#include <vector>

namespace z
{
class Display;
class GUIButton;
}

// Stand-in until the real menu bar lands: no menus yet, only what the application needs of it:
// the recent files kept in "general.recent.0" to "general.recent.9", the update button that the
// update check shows and hides, and the nineteen keyboard shortcuts on the main display.
class BVMenubar : public z::GUIMenubar
{
public:
    static constexpr std::size_t kMaxRecentFiles = 10;

    // Registers the shortcuts on the application's main display (when there is one).
    BVMenubar();
    ~BVMenubar() override;

    void LoadRecentFiles();
    void SaveRecentFiles();
    // Puts the path first; an earlier entry of the same path goes.
    void AddRecentFile(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return recentFiles; }

    z::GUIButton* GetUpdateButton() const { return updateButton; }

    // Ctrl+C and Shift+Ctrl+L on another display (the log window).
    void AddLogShortcuts(z::Display& display);
    void RemoveLogShortcuts(z::Display& display);

    const std::vector<z::Shortcut>& GetShortcuts() const { return shortcuts; }
    // Acts like the shortcut's menu item; always consumed.
    bool OnShortcut(const void* sender, const z::Shortcut& shortcut);

private:
    bool OnUpdateButton(const void* sender, const bool& pressed);

    std::vector<std::string> recentFiles;
    std::vector<z::Shortcut> shortcuts;
    z::GUIButton* updateButton = nullptr;
    z::Display* display = nullptr;
};
