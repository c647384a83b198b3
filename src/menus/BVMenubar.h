#pragma once
#include "BVDocument.h"
#include "BVUndoManager.h"

#include "z_GUIMenubar.h"
#include "z_Link.h"
#include "z_Shortcut.h"

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <string>
#include <vector>

namespace z
{
class Display;
class Notification;
class GUIButton;
class GUIMenu;
}

// The application's menu bar: File, Edit, View and Help with their submenus, the recent files
// (at most ten, newest first, kept in "general.recent.0" to "9") and an update button at the
// right end. The nineteen shortcuts are bound on the main display, so they act in play mode
// too where the bar is hidden. Items post notifications or call the application; none changes
// a document. Follows the current document's selection and undo history for the Edit items.
// Built once by the application; main thread only.
class BVMenubar : public z::GUIMenubar
{
public:
    static constexpr std::size_t kMaxRecentFiles = 10;

    // The twelve menus, in the order they are built.
    enum Menu
    {
        OPEN_RECENT,
        EXPORT,
        FILE,
        MESSAGE_KINDS,
        MESSAGE_OPERATIONS,
        ARRANGE,
        ALIGN,
        DISTRIBUTE,
        EDIT,
        VIEW,
        EXAMPLES,
        HELP,
        MENU_COUNT
    };

    // What the items call besides posting to the application's queue: the application object's
    // operations, the browser, and the helper queue the open request goes through.
    class Operations
    {
    public:
        virtual ~Operations() = default;
        virtual void ToggleEditor() = 0;
        virtual void ToggleLogView() = 0;
        virtual void ToggleFullscreen() = 0;
        virtual void CheckForUpdates(bool userRequest) = 0;
        virtual void LoadStock(const std::string& name) = 0;
        virtual void OpenURL(const std::string& url) = 0;
        // Takes the caller's reference.
        virtual void PostToHelper(z::Notification* notification) = 0;
    };
    // Those of the application object.
    static Operations& ApplicationOperations();

    // Registers the shortcuts on the application's main display (when there is one). The
    // operations must outlive the bar.
    explicit BVMenubar(Operations& operations = ApplicationOperations());
    ~BVMenubar() override;
    BVMenubar(const BVMenubar&) = delete;
    BVMenubar& operator=(const BVMenubar&) = delete;

    // ---- Recent files ----

    // From the ten keys: empty, unreadable and missing paths are skipped without a gap.
    void LoadRecentFiles();
    // Every key written, empty past the list; unchanged keys are not stored again.
    void SaveRecentFiles();
    // Puts the path first; an entry of exactly the same text goes.
    void AddRecentFile(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return recentFiles; }

    // ---- Parts ----

    z::GUIButton* GetUpdateButton() const { return updateButton; }
    using z::GUIMenubar::GetMenu;
    z::GUIMenu* GetMenu(Menu menu);
    const std::vector<z::Shortcut>& GetShortcuts() const { return shortcuts; }

    // Ctrl+C and Shift+Ctrl+L on another display (the log window).
    void AddLogShortcuts(z::Display& display);
    void RemoveLogShortcuts(z::Display& display);

    // ---- Handlers ----

    // Acts like the shortcut's item, whatever the item's enabled state; always consumed. While
    // the main display shows a modal view only the text edit shortcuts act.
    bool OnShortcut(const void* sender, const z::Shortcut& shortcut);
    // Acts on the sending menu's highlighted item; always consumed.
    bool OnMenuItem(const void* sender, const z::VoidEventArg& arg);

private:
    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnClipboardChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnSelectionChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnUndoAction(const void* sender, const BVUndoAction::Type& action);
    bool OnUpdateButton(const void* sender, const bool& pressed);

    void BuildMenus();
    void RebuildRecentMenu();
    void UpdateSelectionItems();
    void UpdateUndoItems();
    // Runs the action of an item by its menu and name; false when there is none.
    bool Act(Menu menu, const std::string& name, int index);
    void Unlink();

    z::Link<BVDocument> document;
    std::vector<std::string> recentFiles;
    z::GUIButton* updateButton = nullptr;
    std::vector<Poco::AutoPtr<z::GUIMenu>> menus;
    std::vector<z::Shortcut> shortcuts;
    z::Display* display = nullptr;
    Operations& operations;
};
