/*
 * Carries the menu bar's application-level duties while it has no menus: the nineteen shortcuts,
 * the recent-file list and the update button. The constructor builds the shortcut list in the
 * order of the Index enum and registers OnShortcut for each entry on the main display. OnShortcut
 * turns a key press back into its position in that list, then posts the matching notification or
 * calls into Brev. Recent files live in memory between LoadRecentFiles and SaveRecentFiles, which
 * move them from and to ten config keys.
 */
#include "BVMenubar.h"

#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVFileNotification.h"
#include "BVGroupNotification.h"
#include "BVUngroupNotification.h"
#include "Brev.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_KeyName.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"

#include <Poco/File.h>

#include <algorithm>

namespace
{

// Positions in shortcuts. Each entry of the constructor's list must stay at the index named here,
// because OnShortcut and the log-window methods look entries up by this position.
enum Index
{
    NEW, OPEN, CLOSE, SAVE, SAVE_AS, EXPORT_IMAGE, QUIT, UNDO, REDO, CUT, COPY, PASTE, SELECT_ALL, GROUP, UNGROUP,
    PREFERENCES, EDITOR, LOG, FULLSCREEN
};

z::Shortcut Make(bool control, bool alt, bool shift, const char* name, int fallback)
{
    // The key is looked up by its name; fallback is used when the name gives none.
    return z::Shortcut(control, alt, shift, z::GetKeyFromName(name, fallback));
}

std::string RecentKey(std::size_t i)
{
    // Keys run from general.recent.0 to general.recent.9 while i stays below kMaxRecentFiles.
    return "general.recent." + std::to_string(i);
}

void Post(z::Notification* notification)
{
    Brev::GetNotificationQueue().Enqueue(notification);
}

}

BVMenubar::BVMenubar()
{
    // The order matches Index one for one, so inserting or moving an entry shifts every action
    // after it.
    shortcuts = {
        Make(true, false, false, "n", 78),  Make(true, false, false, "o", 79),  Make(true, false, false, "w", 87),
        Make(true, false, false, "s", 83),  Make(true, false, true, "s", 83),   Make(true, true, false, "s", 83),
        Make(true, false, false, "q", 81),  Make(true, false, false, "z", 90),  Make(true, false, false, "y", 89),
        Make(true, false, false, "x", 88),  Make(true, false, false, "c", 67),  Make(true, false, false, "v", 86),
        Make(true, false, false, "a", 65),  Make(true, false, false, "g", 71),  Make(true, false, true, "g", 71),
        Make(true, false, false, ",", 44),  Make(true, false, false, "e", 69),  Make(true, false, true, "l", 76),
        z::Shortcut(false, false, false, 300),
    };
    // Without a main display no shortcut is registered, and the destructor then has nothing to
    // remove.
    display = Brev::GetMainDisplay();
    if (display != nullptr)
        for (const z::Shortcut& shortcut : shortcuts)
            display->AddShortcutHandler(shortcut, z::EventHandler<BVMenubar, z::Shortcut>(this, &BVMenubar::OnShortcut));

    updateButton = new z::GUIButton();
    updateButton->name = "update_button";
    updateButton->label->SetText("Update available");
    updateButton->SetSize(130.0f, 21.0f);
    updateButton->SetVisible(false);
    updateButton->pressedEvent.AddHandler(z::EventHandler<BVMenubar, bool>(this, &BVMenubar::OnUpdateButton));
    AddView(updateButton);
    // Drops the reference taken by new; after this line updateButton is only a plain pointer.
    updateButton->release();
}

BVMenubar::~BVMenubar()
{
    // Handlers are removed by passing an equal handler built the same way. While the application
    // is exiting, the display is not touched at all.
    if (display != nullptr && !(z::App::GetInstance() && z::App::GetInstance()->IsExiting()))
        for (const z::Shortcut& shortcut : shortcuts)
            display->RemoveShortcutHandler(shortcut,
                                           z::EventHandler<BVMenubar, z::Shortcut>(this, &BVMenubar::OnShortcut));
}

void BVMenubar::LoadRecentFiles()
{
    // The list is rebuilt from scratch. An entry whose key cannot be read, is empty, or names a
    // file that no longer exists is skipped, so later entries move up. For example, with recent.0
    // gone and recent.1 present, the file from recent.1 becomes first.
    recentFiles.clear();
    z::Config& config = Brev::GetConfig();
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i)
    {
        std::string path;
        try
        {
            path = config.Get<std::string>(RecentKey(i), "");
        }
        catch (const Poco::Exception&)
        {
            continue;
        }
        if (!path.empty() && Poco::File(path).exists())
            recentFiles.push_back(path);
    }
}

void BVMenubar::SaveRecentFiles()
{
    z::Config& config = Brev::GetConfig();
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i)
    {
        const std::string value = i < recentFiles.size() ? recentFiles[i] : std::string();
        // All ten keys are visited so that slots beyond the list's end are emptied. A key is
        // written only when it is missing or different, which avoids config writes that change
        // nothing.
        if (!config.HasKey(RecentKey(i)) || config.Get<std::string>(RecentKey(i), "") != value)
            config.Set(RecentKey(i), value);
    }
}

void BVMenubar::AddRecentFile(const std::string& path)
{
    // Example: list b, a, c plus path a gives a, b, c. An eleventh distinct path pushes the oldest
    // entry off the end.
    recentFiles.erase(std::remove(recentFiles.begin(), recentFiles.end(), path), recentFiles.end());
    recentFiles.insert(recentFiles.begin(), path);
    if (recentFiles.size() > kMaxRecentFiles)
        recentFiles.resize(kMaxRecentFiles);
}

void BVMenubar::AddLogShortcuts(z::Display& other)
{
    // Only copy and the log toggle are wired on the other display; RemoveLogShortcuts undoes
    // exactly these two.
    for (int index : {COPY, LOG})
        other.AddShortcutHandler(shortcuts[index], z::EventHandler<BVMenubar, z::Shortcut>(this, &BVMenubar::OnShortcut));
}

void BVMenubar::RemoveLogShortcuts(z::Display& other)
{
    for (int index : {COPY, LOG})
        other.RemoveShortcutHandler(shortcuts[index],
                                    z::EventHandler<BVMenubar, z::Shortcut>(this, &BVMenubar::OnShortcut));
}

bool BVMenubar::OnShortcut(const void*, const z::Shortcut& shortcut)
{
    // A shortcut that is not in the list is still reported as consumed.
    const auto found = std::find(shortcuts.begin(), shortcuts.end(), shortcut);
    if (found == shortcuts.end())
        return true;
    z::App* app = z::App::GetInstance();
    // The position found is the action's Index value.
    switch (static_cast<int>(found - shortcuts.begin()))
    {
    case NEW: Post(new z::NewNotification()); break;
    case OPEN:
        // Open goes through the application object rather than the Brev queue, and only when an
        // application instance exists.
        if (app != nullptr)
            app->PostNotification(new BVFileNotification(0, "", 0));
        break;
    case CLOSE: Post(new z::FileNotification(1, "")); break;
    case SAVE: Post(new BVFileMenuNotification(2)); break;
    case SAVE_AS: Post(new BVFileMenuNotification(3)); break;
    case EXPORT_IMAGE: Post(new BVExportNotification(0)); break;
    case QUIT: Post(new z::QuitNotification(1)); break;
    case UNDO: Post(new z::UndoNotification()); break;
    case REDO: Post(new z::RedoNotification()); break;
    case CUT: Post(new z::ClipboardNotification(2, "")); break;
    case COPY: Post(new z::ClipboardNotification(0, "")); break;
    case PASTE:
    {
        // The clipboard is read when the key is pressed, so the notification carries the text
        // itself.
        std::string text;
        z::GetClipboardText(text);
        Post(new z::ClipboardNotification(1, text));
        break;
    }
    case SELECT_ALL: Post(new z::SelectAllNotification()); break;
    case GROUP: Post(new BVGroupNotification()); break;
    case UNGROUP: Post(new BVUngroupNotification()); break;
    case PREFERENCES: Post(new z::PreferencesNotification("")); break;
    case EDITOR: Brev::ToggleEditor(); break;
    case LOG:
        if (Brev* brev = Brev::Get())
            brev->ToggleLogView();
        break;
    case FULLSCREEN:
        if (Brev* brev = Brev::Get())
            brev->ToggleFullscreen();
        break;
    default: break;
    }
    return true;
}

bool BVMenubar::OnUpdateButton(const void*, const bool& pressed)
{
    // Acts only on release, when pressed is false: the button hides itself and a new update check
    // starts.
    if (!pressed)
    {
        updateButton->SetVisible(false);
        if (Brev* brev = Brev::Get())
            brev->CheckForUpdates(false);
    }
    return true;
}
