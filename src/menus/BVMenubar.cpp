/*
 * Builds the main menu bar and the keyboard shortcuts that mirror its items, and turns either into
 * work for the application. Both paths meet in Act, keyed by menu and item name: most actions
 * become notifications placed on the editor shell's queue, and the rest are direct calls on the
 * Operations object given to the constructor. The shortcuts list, ShortcutActions and the keys(n)
 * indices in BuildMenus share one order, so a shortcut added or moved must change all three. Item
 * enabled states follow the shell's current document, its selection and undo stack, and the
 * control clipboard, through handlers added in the constructor and removed in the destructor.
 * Recent files live in recentFiles and are mirrored to the config under numbered keys.
 */
#include "BVMenubar.h"

#include "BVAlignNotification.h"
#include "BVArrangeNotification.h"
#include "BVConfigRead.h"
#include "BVConnectionsDialogNotification.h"
#include "BVControl.h"
#include "BVDistributeNotification.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorShell.h"
#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVFileNotification.h"
#include "BVFontViewerDialogNotification.h"
#include "BVGroupNotification.h"
#include "BVMappingOverviewDialogNotification.h"
#include "BVMessageClipboardNotification.h"
#include "BVSelectNoneNotification.h"
#include "BVSelection.h"
#include "BVStockLayouts.h"
#include "BVTranslationTable.h"
#include "BVUngroupNotification.h"

#include "z_App.h"
#include "z_Config.h"
#include "z_Display.h"
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_Key.h"
#include "z_KeyName.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"

#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Path.h>

#include <algorithm>
#include <array>

namespace
{

const char* ScriptingURL = "https://quorbel.invalid/scripting/";
const char* ReleasesURL = "https://quorbel.invalid/releases/";

using ShortcutHandler = z::EventHandler<BVMenubar, z::Shortcut>;
using MenubarVoidHandler = z::EventHandler<BVMenubar, z::VoidEventArg>;

// Each shortcut below passes both a key name and the matching z::Key code to GetKeyFromName, for
// example "s" with z::Key::S.
z::Shortcut Make(bool control, bool alt, bool shift, const char* name, int fallback)
{
    return z::Shortcut(control, alt, shift, z::GetKeyFromName(name, fallback));
}

// Where each shortcut acts, in the order of the shortcuts. The close shortcut has no item: it
// posts the framework's own file notification.
struct ShortcutAction
{
    // The menu Act is called with. MENU_COUNT is not a real menu; it sends OnShortcut down its own
    // branch.
    BVMenubar::Menu menu;
    // Item name matched by Act; it is the same name the menu row carries.
    const char* name;
    // A text edit command: the only kind that acts while a modal view is shown, and there only
    // on the modal's focused text field (the application's edit handlers see to that).
    bool editsText = false;
};

// Entry i describes shortcuts[i]. The static_assert in the constructor checks only the count, not
// that the two orders match.
const std::array<ShortcutAction, 19> ShortcutActions = {{
    {BVMenubar::FILE, "new"},
    {BVMenubar::FILE, "open"},
    {BVMenubar::MENU_COUNT, "close"},
    {BVMenubar::FILE, "save"},
    {BVMenubar::FILE, "save_as"},
    {BVMenubar::EXPORT, "export_img"},
    {BVMenubar::FILE, "quit"},
    {BVMenubar::EDIT, "undo", true},
    {BVMenubar::EDIT, "redo", true},
    {BVMenubar::EDIT, "cut", true},
    {BVMenubar::EDIT, "copy", true},
    {BVMenubar::EDIT, "paste", true},
    {BVMenubar::EDIT, "select_all", true},
    {BVMenubar::EDIT, "group"},
    {BVMenubar::EDIT, "ungroup"},
    {BVMenubar::EDIT, "preferences"},
    {BVMenubar::VIEW, "editor"},
    {BVMenubar::VIEW, "log"},
    {BVMenubar::VIEW, "fullscreen"},
}};

// Positions of the copy and log shortcuts in shortcuts, used to bind those two on another display;
// they must track the table above.
enum ShortcutIndex
{
    COPY_SHORTCUT = 10,
    LOG_SHORTCUT = 17
};

// Config key of recent slot i; for example, slot 3 gives "general.recent.3".
std::string RecentKey(std::size_t i)
{
    return Poco::format("general.recent.%?d", i);
}

// Queued on the shell's queue, so the action runs when the queue is processed, not inside the menu
// or key handler.
void Post(z::Notification* notification)
{
    BVEditorShell::Get().GetNotificationQueue().Enqueue(notification);
}

std::string Dots(int entry)
{
    return std::string(BVTranslate(entry)) + "...";
}

// Linear search. The position is the number the notification receives, so "middle" in Alignments
// gives 4, and an unknown name gives -1.
int IndexOfName(const char* const* names, std::size_t count, const std::string& name)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (name == names[i])
            return static_cast<int>(i);
    }
    return -1;
}

// The order of each table fixes the number sent for a name, so reordering a table changes what the
// receivers get.
const char* const Arrangements[] = {"bring_to_front", "move_forward", "move_backward", "send_to_back"};
const char* const Alignments[] = {"left", "center", "right", "top", "middle", "bottom"};
const char* const Directions[] = {"horizontal", "vertical"};
const char* const MessageKinds[] = {"all", "midi", "osc", "local", "gamepad"};
const char* const MessageOperations[] = {"copy", "paste", "cut", "delete"};

}

BVMenubar::BVMenubar(Operations& operationsValue) : operations(operationsValue)
{
    // Must follow the order of ShortcutActions. save_as is Control+Shift+S and export_img is
    // Control+Alt+S, while full screen is F11 with no modifier.
    shortcuts = {
        Make(true, false, false, "n", z::Key::N),      Make(true, false, false, "o", z::Key::O),
        Make(true, false, false, "w", z::Key::W),      Make(true, false, false, "s", z::Key::S),
        Make(true, false, true, "s", z::Key::S),       Make(true, true, false, "s", z::Key::S),
        Make(true, false, false, "q", z::Key::Q),      Make(true, false, false, "z", z::Key::Z),
        Make(true, false, false, "y", z::Key::Y),      Make(true, false, false, "x", z::Key::X),
        Make(true, false, false, "c", z::Key::C),      Make(true, false, false, "v", z::Key::V),
        Make(true, false, false, "a", z::Key::A),      Make(true, false, false, "g", z::Key::G),
        Make(true, false, true, "g", z::Key::G),       Make(true, false, false, ",", z::Key::COMMA),
        Make(true, false, false, "e", z::Key::E),      Make(true, false, true, "l", z::Key::L),
        z::Shortcut(false, false, false, z::Key::F11),
    };
    static_assert(ShortcutActions.size() == 19);
    // Without a main display no shortcut is registered, and the destructor then skips removal too.
    display = BVEditorShell::Get().GetMainDisplay();
    if (display != nullptr)
    {
        for (const z::Shortcut& shortcut : shortcuts)
            display->AddShortcutHandler(shortcut, ShortcutHandler(this, &BVMenubar::OnShortcut));
    }

    // The menus must exist before AddMenu takes them and before the state handlers below touch the
    // Edit items.
    BuildMenus();
    AddMenu(BVTranslate(1), GetMenu(FILE));
    AddMenu(BVTranslate(14), GetMenu(EDIT));
    AddMenu(BVTranslate(32), GetMenu(VIEW));
    AddMenu(BVTranslate(41), GetMenu(HELP));

    auto* spacer = new z::GUIView();
    spacer->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    AddView(spacer);
    spacer->release();

    // Hidden until something else shows it; releasing it hides it again and starts an update
    // check.
    updateButton = new z::GUIButton();
    updateButton->name = "update_button";
    updateButton->SetWidth(140.0f);
    updateButton->SetFlag(z::GUIViewFlag::GLOSS, false);
    updateButton->backgroundOff = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    updateButton->backgroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    updateButton->foregroundColor = z::ColorRGBA(0.0f, 1.0f, 1.0f, 1.0f);
    updateButton->foregroundOn = z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    updateButton->UpdateColors();
    updateButton->label->SetText(BVTranslate(169));
    updateButton->SetVisible(false);
    updateButton->pressedEvent.AddHandler(z::EventHandler<BVMenubar, bool>(this, &BVMenubar::OnUpdateButton));
    AddView(updateButton);
    updateButton->release();

    // Run once directly so that Paste, the selection items and the undo items start in the right
    // state before any event arrives.
    OnDocumentChanged(nullptr, {});
    OnClipboardChanged(nullptr, {});
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(MenubarVoidHandler(this, &BVMenubar::OnDocumentChanged));
    BVEditorShell::Get().GetClipboardChangedEvent().AddHandler(
        MenubarVoidHandler(this, &BVMenubar::OnClipboardChanged));
}

BVMenubar::~BVMenubar()
{
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        MenubarVoidHandler(this, &BVMenubar::OnDocumentChanged));
    BVEditorShell::Get().GetClipboardChangedEvent().RemoveHandler(
        MenubarVoidHandler(this, &BVMenubar::OnClipboardChanged));
    // Takes the selection and undo handlers off whatever document is still linked.
    Unlink();
    // The display goes first when the application exits.
    if (display != nullptr && BVEditorShell::Get().GetMainDisplay() == display)
    {
        for (const z::Shortcut& shortcut : shortcuts)
            display->RemoveShortcutHandler(shortcut, ShortcutHandler(this, &BVMenubar::OnShortcut));
    }
    // Rows point at submenus; empty every menu before any of them goes.
    for (auto& menu : menus)
        menu->RemoveAllItems();
}

// Null for MENU_COUNT or any larger value.
z::GUIMenu* BVMenubar::GetMenu(Menu menu)
{
    return menu < MENU_COUNT ? menus[menu].get() : nullptr;
}

void BVMenubar::BuildMenus()
{
    // Indexed by Menu value, in the order menus is filled; a zero width keeps the menu's default
    // width.
    static constexpr float Widths[MENU_COUNT] = {170, 140, 195, 95, 95, 125, 95, 95, 170, 215, 0, 150};
    for (int i = 0; i < MENU_COUNT; ++i)
    {
        Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
        menu->itemChosenEvent.AddHandler(MenubarVoidHandler(this, &BVMenubar::OnMenuItem));
        if (Widths[i] > 0)
            menu->SetWidth(Widths[i]);
        menus.push_back(menu);
    }
    // Because sub links entries of menus to one another, every submenu row points at a menu this
    // bar owns, which is why the destructor empties all menus before any is released.
    auto text = [this](Menu menu, const std::string& label, const std::string& name,
                       const std::string& shortcut = std::string()) {
        menus[menu]->AddItemWithShortcut(label, shortcut, name);
    };
    auto sub = [this](Menu menu, const std::string& label, Menu submenu, const std::string& name = std::string()) {
        menus[menu]->AddItem(label, menus[submenu].get(), name);
    };
    auto separator = [this](Menu menu) { menus[menu]->AddSeparator(""); };
    auto keys = [this](int index) { return shortcuts[static_cast<std::size_t>(index)].ToString(); };

    // Open Recent is rebuilt in full by RebuildRecentMenu whenever the list changes, starting
    // here.
    RebuildRecentMenu();

    text(EXPORT, "XML", "export_xml");
    // export_img also has a shortcut, so it appears in ShortcutActions with EXPORT as its menu.
    text(EXPORT, BVTranslate(81), "export_img", keys(5));

    text(FILE, BVTranslate(2), "new", keys(0));
    text(FILE, Dots(3), "open", keys(1));
    sub(FILE, BVTranslate(4), OPEN_RECENT);
    separator(FILE);
    text(FILE, BVTranslate(177), "close", keys(2));
    text(FILE, Dots(7), "save", keys(3));
    text(FILE, Dots(8), "save_as", keys(4));
    separator(FILE);
    sub(FILE, BVTranslate(12), EXPORT);
    separator(FILE);
    text(FILE, BVTranslate(13), "quit", keys(6));

    text(MESSAGE_KINDS, "All", "all");
    separator(MESSAGE_KINDS);
    text(MESSAGE_KINDS, "MIDI", "midi");
    text(MESSAGE_KINDS, "OSC", "osc");
    text(MESSAGE_KINDS, "LOCAL", "local");
    text(MESSAGE_KINDS, "GAMEPAD", "gamepad");

    // All four operation rows open the same MESSAGE_KINDS menu; Act reads which operation row is
    // highlighted when a kind is picked.
    sub(MESSAGE_OPERATIONS, "Cut", MESSAGE_KINDS, "cut");
    sub(MESSAGE_OPERATIONS, "Copy", MESSAGE_KINDS, "copy");
    sub(MESSAGE_OPERATIONS, "Paste", MESSAGE_KINDS, "paste");
    sub(MESSAGE_OPERATIONS, "Delete", MESSAGE_KINDS, "delete");

    text(ARRANGE, "Bring to Front", "bring_to_front");
    text(ARRANGE, "Move Forward", "move_forward");
    text(ARRANGE, "Move Backward", "move_backward");
    text(ARRANGE, "Send to Back", "send_to_back");

    text(ALIGN, "Left", "left");
    text(ALIGN, "Center", "center");
    text(ALIGN, "Right", "right");
    separator(ALIGN);
    text(ALIGN, "Top", "top");
    text(ALIGN, "Middle", "middle");
    text(ALIGN, "Bottom", "bottom");

    text(DISTRIBUTE, "Horizontal", "horizontal");
    text(DISTRIBUTE, "Vertical", "vertical");

    text(EDIT, BVTranslate(15), "undo", keys(7));
    text(EDIT, BVTranslate(16), "redo", keys(8));
    separator(EDIT);
    text(EDIT, BVTranslate(17), "cut", keys(9));
    text(EDIT, BVTranslate(18), "copy", keys(10));
    text(EDIT, BVTranslate(19), "paste", keys(11));
    // Delete has no entry in shortcuts, so this menu row is its only route here.
    text(EDIT, BVTranslate(20), "delete");
    separator(EDIT);
    sub(EDIT, "Messages", MESSAGE_OPERATIONS, "messages");
    separator(EDIT);
    text(EDIT, BVTranslate(21), "select_all", keys(12));
    // "Escape" is only displayed as shortcut text; no entry in shortcuts binds it.
    text(EDIT, "Deselect", "select_none", "Escape");
    separator(EDIT);
    text(EDIT, "Group", "group", keys(13));
    text(EDIT, "Ungroup", "ungroup", keys(14));
    separator(EDIT);
    sub(EDIT, "Arrange", ARRANGE, "arrange");
    sub(EDIT, "Align", ALIGN, "align");
    sub(EDIT, "Distribute", DISTRIBUTE, "distribute");
    separator(EDIT);
    text(EDIT, "Editor Network", "editor_network");
    text(EDIT, BVTranslate(69), "connections");
    separator(EDIT);
    text(EDIT, BVTranslate(108), "preferences", keys(15));

    text(VIEW, BVTranslate(102), "editor", keys(16));
    text(VIEW, BVTranslate(103), "log", keys(17));
    separator(VIEW);
    text(VIEW, "Message Mapping", "messages");
    text(VIEW, "Font Viewer", "fonts");
    separator(VIEW);
    text(VIEW, BVTranslate(107), "fullscreen", keys(18));

    // The item names of EXAMPLES are stock layout file names, handed unchanged to LoadStock.
    for (const auto& [displayName, fileName] : BVStockLayouts::GetList())
        text(EXAMPLES, displayName, fileName);

    text(HELP, BVTranslate(42), "help");
    text(HELP, BVTranslate(43), "script");
    text(HELP, BVTranslate(44), "contact");
    separator(HELP);
    sub(HELP, BVTranslate(45), EXAMPLES);
    separator(HELP);
    text(HELP, BVTranslate(47), "update");
    text(HELP, Dots(48), "releases");
    separator(HELP);
    text(HELP, BVTranslate(49), "about");
}

// ---- Recent files ----

void BVMenubar::RebuildRecentMenu()
{
    z::GUIMenu& menu = *menus[OPEN_RECENT];
    menu.RemoveAllItems();
    // File rows have empty names and come first, so row index i is recentFiles[i]; Act relies on
    // this to open the right file. Only the file name is shown.
    for (const std::string& path : recentFiles)
        menu.AddItemWithShortcut(Poco::Path(path).getFileName(), "", "");
    // The separator follows the files so it never shifts their indices.
    if (!recentFiles.empty())
        menu.AddSeparator("");
    menu.AddItemWithShortcut(BVTranslate(5), "", "clear");
    // Clear stays listed but is disabled when there is nothing to clear.
    menu.SetItemEnabled("clear", !recentFiles.empty());
}

void BVMenubar::LoadRecentFiles()
{
    // Slots are read in order, and empty slots or slots whose file is missing are skipped, so the
    // list closes up: with slots 0 and 2 set and slot 1 empty, two entries result.
    recentFiles.clear();
    const z::Config& config = BVEditorShell::Get().GetConfig();
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i)
    {
        const std::string path = ReadConfigOr<std::string>(config, RecentKey(i), std::string());
        if (path.empty())
            continue;
        try
        {
            if (Poco::File(path).exists())
                recentFiles.push_back(path);
        }
        catch (const Poco::Exception&)
        {
            // An unreadable place counts as missing.
        }
    }
    RebuildRecentMenu();
}

void BVMenubar::SaveRecentFiles()
{
    z::Config& config = BVEditorShell::Get().GetConfig();
    // Every slot up to kMaxRecentFiles is written, unused ones as empty strings, so entries from
    // an earlier, longer list do not linger.
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i)
        config.Set<std::string>(RecentKey(i), i < recentFiles.size() ? recentFiles[i] : std::string());
}

void BVMenubar::AddRecentFile(const std::string& path)
{
    // A path already present moves to the front instead of being duplicated: adding b to [a, b, c]
    // gives [b, a, c]. The config is untouched until SaveRecentFiles runs.
    recentFiles.erase(std::remove(recentFiles.begin(), recentFiles.end(), path), recentFiles.end());
    recentFiles.insert(recentFiles.begin(), path);
    if (recentFiles.size() > kMaxRecentFiles)
        recentFiles.resize(kMaxRecentFiles);
    RebuildRecentMenu();
}

void BVMenubar::AddLogShortcuts(z::Display& other)
{
    // Only copy and log are bound on the other display. The handler is the same OnShortcut, so its
    // HoldsKeyboard check still looks at this bar's own display.
    for (int index : {COPY_SHORTCUT, LOG_SHORTCUT})
        other.AddShortcutHandler(shortcuts[index], ShortcutHandler(this, &BVMenubar::OnShortcut));
}

void BVMenubar::RemoveLogShortcuts(z::Display& other)
{
    for (int index : {COPY_SHORTCUT, LOG_SHORTCUT})
        other.RemoveShortcutHandler(shortcuts[index], ShortcutHandler(this, &BVMenubar::OnShortcut));
}

// ---- Actions ----

bool BVMenubar::OnShortcut(const void*, const z::Shortcut& shortcut)
{
    // The pressed combination is matched back to its position in shortcuts, which picks its
    // ShortcutAction; an unknown combination still returns true.
    const auto found = std::find(shortcuts.begin(), shortcuts.end(), shortcut);
    if (found == shortcuts.end())
        return true;
    const ShortcutAction& action = ShortcutActions[static_cast<std::size_t>(found - shortcuts.begin())];
    // A modal view (a question, an alert, a dialog) or an open popup (a context menu, a list, a
    // colour panel) holds the keyboard: what lies behind it must not change meanwhile. The edit
    // shortcuts go on to a text view inside it.
    if (!action.editsText && display != nullptr && display->GetGUI()->HoldsKeyboard())
        return true;
    // Every other shortcut goes through Act with index -1, since no row was picked.
    if (action.menu == MENU_COUNT)
        Post(new z::FileNotification(1, ""));
    else
        Act(action.menu, action.name, -1);
    return true;
}

bool BVMenubar::OnMenuItem(const void* sender, const z::VoidEventArg&)
{
    // Finds which of the bar's menus raised the event by comparing the sender with each one. The
    // highlighted row's name and index go to Act, where the index matters only for Open Recent.
    for (int i = 0; i < MENU_COUNT; ++i)
    {
        z::GUIMenu* menu = menus[i].get();
        if (menu != sender)
            continue;
        const int index = menu->GetHighlightedItem();
        if (index >= 0)
            Act(static_cast<Menu>(i), menu->GetItemName(static_cast<std::size_t>(index)), index);
        break;
    }
    return true;
}

// Returns true when the name matched an action of that menu; an item whose name no branch knows
// does nothing and returns false.
bool BVMenubar::Act(Menu menu, const std::string& name, int index)
{
    switch (menu)
    {
    case OPEN_RECENT:
        if (name == "clear")
        {
            recentFiles.clear();
            RebuildRecentMenu();
            return true;
        }
        // File rows have empty names, so a non-empty unknown name or an index past the end of the
        // list does nothing.
        if (name.empty() && index >= 0 && static_cast<std::size_t>(index) < recentFiles.size())
        {
            Post(new z::FileNotification(0, recentFiles[static_cast<std::size_t>(index)]));
            return true;
        }
        return false;
    case EXPORT:
        if (name == "export_xml")
            Post(new BVExportNotification(1));
        else if (name == "export_img")
            Post(new BVExportNotification(0));
        else
            return false;
        return true;
    case FILE:
        if (name == "new")
            Post(new z::NewNotification());
        else if (name == "open")
            operations.PostToHelper(new BVFileNotification(0, "", 0));
        else if (name == "close")
            Post(new BVFileNotification(1, "", 0));
        else if (name == "save")
            Post(new BVFileMenuNotification(2));
        else if (name == "save_as")
            Post(new BVFileMenuNotification(3));
        else if (name == "quit")
            Post(new z::QuitNotification(1));
        else
            return false;
        return true;
    case MESSAGE_KINDS:
    {
        // The kind comes from the chosen name and the operation from the row still highlighted in
        // MESSAGE_OPERATIONS; for example, Copy then OSC gives operation 0 and kind 2.
        const int kind = IndexOfName(MessageKinds, std::size(MessageKinds), name);
        const z::GUIMenu& operationsMenu = *menus[MESSAGE_OPERATIONS];
        const int row = operationsMenu.GetHighlightedItem();
        const int operation = row < 0 ? -1
                                      : IndexOfName(MessageOperations, std::size(MessageOperations),
                                                    operationsMenu.GetItemName(static_cast<std::size_t>(row)));
        // Nothing is posted if no operation row is highlighted or either name is unknown.
        if (kind < 0 || operation < 0)
            return false;
        Post(new BVMessageClipboardNotification(static_cast<unsigned>(operation), kind));
        return true;
    }
    case MESSAGE_OPERATIONS:
        // Its rows only open the kinds submenu.
        return false;
    case ARRANGE:
    {
        const int kind = IndexOfName(Arrangements, std::size(Arrangements), name);
        if (kind >= 0)
            Post(new BVArrangeNotification(kind));
        return kind >= 0;
    }
    case ALIGN:
    {
        const int kind = IndexOfName(Alignments, std::size(Alignments), name);
        if (kind >= 0)
            Post(new BVAlignNotification(kind));
        return kind >= 0;
    }
    case DISTRIBUTE:
    {
        const int kind = IndexOfName(Directions, std::size(Directions), name);
        if (kind >= 0)
            Post(new BVDistributeNotification(kind));
        return kind >= 0;
    }
    case EDIT:
        if (name == "undo")
            Post(new z::UndoNotification());
        else if (name == "redo")
            Post(new z::RedoNotification());
        else if (name == "cut")
            Post(new z::ClipboardNotification(2, ""));
        else if (name == "copy")
            Post(new z::ClipboardNotification(0, ""));
        else if (name == "paste")
        {
            // Paste carries the system clipboard's text, read now rather than when the
            // notification is handled.
            std::string text;
            z::GetClipboardText(text);
            Post(new z::ClipboardNotification(1, text));
        }
        else if (name == "delete")
            Post(new z::DeleteNotification());
        else if (name == "select_all")
            Post(new z::SelectAllNotification());
        else if (name == "select_none")
            Post(new BVSelectNoneNotification());
        else if (name == "group")
            Post(new BVGroupNotification());
        else if (name == "ungroup")
            Post(new BVUngroupNotification());
        else if (name == "editor_network")
            Post(new BVEditorNetworkDialogNotification());
        else if (name == "connections")
            Post(new BVConnectionsDialogNotification());
        else if (name == "preferences")
            Post(new z::PreferencesNotification(""));
        else
            return false;
        return true;
    case VIEW:
        // Editor, log and full screen change at once through Operations; the two dialogs go
        // through the queue.
        if (name == "editor")
            operations.ToggleEditor();
        else if (name == "log")
            operations.ToggleLogView();
        else if (name == "messages")
            Post(new BVMappingOverviewDialogNotification());
        else if (name == "fonts")
            Post(new BVFontViewerDialogNotification());
        else if (name == "fullscreen")
            operations.ToggleFullscreen();
        else
            return false;
        return true;
    case EXAMPLES:
        if (name.empty())
            return false;
        operations.LoadStock(name);
        return true;
    case HELP:
        if (name == "help")
            Post(new z::HelpNotification());
        else if (name == "script")
            operations.OpenURL(ScriptingURL);
        else if (name == "contact")
            Post(new z::ContactNotification(""));
        else if (name == "update")
            operations.CheckForUpdates(false);
        else if (name == "releases")
            operations.OpenURL(ReleasesURL);
        else if (name == "about")
            Post(new z::AboutNotification());
        else
            return false;
        return true;
    default:
        return false;
    }
}

// ---- Item states ----

void BVMenubar::Unlink()
{
    // Handlers come off the linked document before the link is cleared, so a document change never
    // leaves this bar listening to two documents.
    if (BVDocument* linked = document.Get())
    {
        linked->undoManager.RemoveHandler(
            z::EventHandler<BVMenubar, BVUndoAction::Type>(this, &BVMenubar::OnUndoAction));
        linked->selection.RemoveHandler(MenubarVoidHandler(this, &BVMenubar::OnSelectionChanged));
    }
    document.Set(nullptr);
}

bool BVMenubar::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // Runs on every document change and once from the constructor. It relinks to the shell's
    // current document, which may be null, and refreshes both groups of items.
    Unlink();
    BVDocument* current = BVEditorShell::Get().GetDocument().get();
    document.Set(current);
    if (current != nullptr)
    {
        current->undoManager.AddHandler(z::EventHandler<BVMenubar, BVUndoAction::Type>(this, &BVMenubar::OnUndoAction));
        current->selection.AddHandler(MenubarVoidHandler(this, &BVMenubar::OnSelectionChanged));
    }
    UpdateSelectionItems();
    UpdateUndoItems();
    return false;
}

bool BVMenubar::OnClipboardChanged(const void*, const z::VoidEventArg&)
{
    // Paste is enabled only while the control clipboard holds controls; system clipboard text does
    // not count here.
    menus[EDIT]->SetItemEnabled("paste", !BVEditorShell::Get().GetControlClipboard().GetControls().empty());
    return false;
}

bool BVMenubar::OnSelectionChanged(const void*, const z::VoidEventArg&)
{
    UpdateSelectionItems();
    return false;
}

bool BVMenubar::OnUndoAction(const void*, const BVUndoAction::Type&)
{
    UpdateUndoItems();
    return false;
}

void BVMenubar::UpdateSelectionItems()
{
    z::GUIMenu& edit = *menus[EDIT];
    const BVDocument* current = document.Get();
    // With no document the count is 0, and every selection item is disabled.
    const std::size_t count = current != nullptr ? current->selection.GetControls().size() : 0;
    for (const char* name : {"cut", "copy", "delete", "select_none", "messages", "arrange", "align", "distribute"})
        edit.SetItemEnabled(name, count > 0);
    edit.SetItemEnabled("group", count >= 2);
    // Ungroup needs exactly one selected control that is a group or pager. The count test comes
    // first, so current is dereferenced only when a document exists.
    edit.SetItemEnabled("ungroup", count == 1 && current->selection.GetControls()[0]->IsGroupOrPager());
}

void BVMenubar::UpdateUndoItems()
{
    z::GUIMenu& edit = *menus[EDIT];
    const BVDocument* current = document.Get();
    // Undo needs an index of 0 or more, and redo needs an entry after the index. With three
    // entries and index 2 only undo is enabled; with index -1 only redo is. A missing or disabled
    // stack disables both.
    const z::UndoStack* stack = current != nullptr ? &current->undoManager.GetStack() : nullptr;
    const bool enabled = stack != nullptr && stack->IsEnabled();
    edit.SetItemEnabled("undo", enabled && stack->GetIndex() >= 0);
    edit.SetItemEnabled("redo", enabled && static_cast<std::size_t>(stack->GetIndex() + 1) < stack->GetCount());
}

bool BVMenubar::OnUpdateButton(const void*, const bool& pressed)
{
    // Acts on release, not on press.
    if (!pressed)
    {
        updateButton->SetVisible(false);
        operations.CheckForUpdates(false);
    }
    return true;
}
