/*
 * Tests the application menubar by driving its menus the way a click would (highlight a row, then
 * fire itemChosenEvent) and reading back what a MenubarRecorder captured, one Take() per action.
 * The cases cover what each item posts or calls, the message submenu pair, enabled states that
 * follow the current document's selection, undo history and control clipboard, and the
 * recent-files list with its config keys. The bar and the document both reach global state through
 * Brev (current document, clipboard, config), so tests clear it first or hold it in
 * MenubarDocumentScope or ConfigScope, which put it back on exit.
 */
#include "BVMenubar.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVSelection.h"
#include "BVStockLayouts.h"
#include "BVTranslationTable.h"
#include "Brev.h"
#include "DocumentTestSupport.h"
#include "MenubarTestSupport.h"
#include "MenusTestSupport.h"
#include "TemporaryDirectory.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUIMenu.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::ConfigScope;
using quorbel::test::MenubarRecorder;
using Texts = std::vector<std::string>;

// Finds the row by name and ends the calling function through ASSERT if the name is absent, so an
// unknown name never highlights index -1. The event argument is empty, so the handler can only
// learn the chosen row from the highlight set just before.
void ChooseMenubarItem(z::GUIMenu& menu, const std::string& name)
{
    const int index = menu.IndexOfItem(name);
    ASSERT_GE(index, 0) << name;
    menu.SetHighlightedItem(index);
    menu.itemChosenEvent.Notify(&menu, {});
}

// Same as ChooseMenubarItem but by position, for rows without a name such as separators.
void ChooseAt(z::GUIMenu& menu, int index)
{
    menu.SetHighlightedItem(index);
    menu.itemChosenEvent.Notify(&menu, {});
}

// The current document for the test's duration; none afterwards.
struct MenubarDocumentScope
{
    // Passing true makes the AutoPtr take its own reference instead of adopting the pointer, so
    // the caller's AutoPtr keeps its reference and the document outlives the scope.
    explicit MenubarDocumentScope(BVDocument* document)
    {
        Brev::SetDocument(Poco::AutoPtr<BVDocument>(document, true));
    }
    // An empty AutoPtr leaves no current document for the checks that follow the scope.
    ~MenubarDocumentScope() { Brev::SetDocument(Poco::AutoPtr<BVDocument>()); }
};

// An undo step with no effect, used only to give an undo manager a history so that undo and redo
// become enabled.
class NoOpStep : public z::UndoableAction
{
public:
    bool Undo() override { return true; }
    bool Redo() override { return true; }
};

} // namespace

TEST(BVMenubar, EveryItemPostsItsNotificationOrCallsItsOperation)
{
    MenubarRecorder recorder;
    // The bar reports to the recorder, so posted notifications and direct calls land in one list
    // in the order they happened.
    Poco::AutoPtr<BVMenubar> bar(new BVMenubar(recorder));
    struct Case
    {
        BVMenubar::Menu menu;
        const char* name;
        Texts expected;
    };
    // The examples menu is built from the stock layouts list, so the expected row name and
    // recorded text come from its first entry.
    const std::string firstStock = BVStockLayouts::GetList().at(0).second;
    // Each case lists exactly what one choice records; an empty list, as for the edit menu's
    // "messages" row, means choosing that row records nothing.
    const Case cases[] = {
        {BVMenubar::FILE, "new", {"New"}},
        {BVMenubar::FILE, "open", {"helper BVFile 0 '' 0"}},
        {BVMenubar::FILE, "close", {"BVFile 1 '' 0"}},
        {BVMenubar::FILE, "save", {"FileMenu 2"}},
        {BVMenubar::FILE, "save_as", {"FileMenu 3"}},
        {BVMenubar::FILE, "quit", {"Quit 1"}},
        {BVMenubar::EXPORT, "export_xml", {"Export 1"}},
        {BVMenubar::EXPORT, "export_img", {"Export 0"}},
        {BVMenubar::EDIT, "undo", {"Undo"}},
        {BVMenubar::EDIT, "redo", {"Redo"}},
        {BVMenubar::EDIT, "cut", {"Clipboard 2 ''"}},
        {BVMenubar::EDIT, "copy", {"Clipboard 0 ''"}},
        {BVMenubar::EDIT, "delete", {"Delete"}},
        {BVMenubar::EDIT, "select_all", {"SelectAll"}},
        {BVMenubar::EDIT, "select_none", {"SelectNone"}},
        {BVMenubar::EDIT, "group", {"Group"}},
        {BVMenubar::EDIT, "ungroup", {"Ungroup"}},
        {BVMenubar::EDIT, "editor_network", {"EditorNetworkDialog"}},
        {BVMenubar::EDIT, "connections", {"ConnectionsDialog"}},
        {BVMenubar::EDIT, "preferences", {"Preferences"}},
        {BVMenubar::EDIT, "messages", {}},
        {BVMenubar::ARRANGE, "bring_to_front", {"Arrange 0"}},
        {BVMenubar::ARRANGE, "send_to_back", {"Arrange 3"}},
        {BVMenubar::ALIGN, "center", {"Align 1"}},
        {BVMenubar::ALIGN, "top", {"Align 3"}},
        {BVMenubar::ALIGN, "bottom", {"Align 5"}},
        {BVMenubar::DISTRIBUTE, "horizontal", {"Distribute 0"}},
        {BVMenubar::DISTRIBUTE, "vertical", {"Distribute 1"}},
        {BVMenubar::VIEW, "editor", {"call ToggleEditor"}},
        {BVMenubar::VIEW, "log", {"call ToggleLogView"}},
        {BVMenubar::VIEW, "messages", {"MappingOverviewDialog"}},
        {BVMenubar::VIEW, "fonts", {"FontViewerDialog"}},
        {BVMenubar::VIEW, "fullscreen", {"call ToggleFullscreen"}},
        {BVMenubar::HELP, "help", {"Help"}},
        {BVMenubar::HELP, "script", {"call OpenURL https://quorbel.invalid/scripting/"}},
        {BVMenubar::HELP, "contact", {"Contact ''"}},
        {BVMenubar::HELP, "update", {"call CheckForUpdates false"}},
        {BVMenubar::HELP, "releases", {"call OpenURL https://quorbel.invalid/releases/"}},
        {BVMenubar::HELP, "about", {"About"}},
        {BVMenubar::EXAMPLES, firstStock.c_str(), {"call LoadStock " + firstStock}},
    };
    // Take() empties the recorder, so each case sees only what its own choice produced.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChooseMenubarItem(*bar->GetMenu(c.menu), c.name);
        EXPECT_EQ(recorder.Take(), c.expected);
    }
    // A separator names nothing.
    ChooseAt(*bar->GetMenu(BVMenubar::EDIT), 2);
    EXPECT_EQ(recorder.Take(), Texts());
    // One examples row per stock layout, with no separator or extra row added.
    EXPECT_EQ(bar->GetMenu(BVMenubar::EXAMPLES)->GetItemCount(), BVStockLayouts::GetList().size());

    // The bar itself: File, Edit, View and Help, then the spacer and the hidden update button.
    EXPECT_EQ(bar->GetMenuCount(), 4u);
    // The size_t overload indexes the bar's own menus, so position 1 is the edit menu; menus such
    // as EXPORT or ALIGN are reached only through the enum and are not among the four counted.
    EXPECT_EQ(bar->GetMenu(std::size_t(1)), bar->GetMenu(BVMenubar::EDIT));
    // The update button is the bar's last child.
    EXPECT_EQ(bar->children.back(), bar->GetUpdateButton());
    EXPECT_FALSE(bar->GetUpdateButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    // The button is made visible first; a press (true) records nothing, and only the release
    // (false) calls CheckForUpdates and hides the button again.
    bar->GetUpdateButton()->SetVisible(true);
    bar->GetUpdateButton()->pressedEvent.Notify(bar->GetUpdateButton(), true);
    EXPECT_EQ(recorder.Take(), Texts());
    bar->GetUpdateButton()->pressedEvent.Notify(bar->GetUpdateButton(), false);
    EXPECT_EQ(recorder.Take(), Texts({"call CheckForUpdates false"}));
    EXPECT_FALSE(bar->GetUpdateButton()->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST(BVMenubar, MessagesSubmenuPostsTheHighlightedOperationAndTheChosenKind)
{
    MenubarRecorder recorder;
    Poco::AutoPtr<BVMenubar> bar(new BVMenubar(recorder));
    z::GUIMenu& operations = *bar->GetMenu(BVMenubar::MESSAGE_OPERATIONS);
    z::GUIMenu& kinds = *bar->GetMenu(BVMenubar::MESSAGE_KINDS);
    // One kinds menu hangs under several operation rows (0 and 3 here), so which operation applies
    // must come from the operations menu's highlight.
    EXPECT_EQ(operations.GetItemSubmenu(0), &kinds);
    EXPECT_EQ(operations.GetItemSubmenu(3), &kinds);
    struct Case
    {
        const char* operation;
        const char* kind;
        const char* expected;
    };
    // Across these cases the first number follows the operation and the second the kind: copy
    // gives 0 with both all and gamepad, and osc gives 2 only with paste.
    for (const Case& c : {Case{"paste", "osc", "MessageClipboard 1 2"}, Case{"copy", "all", "MessageClipboard 0 0"},
                          Case{"cut", "midi", "MessageClipboard 2 1"}, Case{"delete", "local", "MessageClipboard 3 3"},
                          Case{"copy", "gamepad", "MessageClipboard 0 4"}})
    {
        SCOPED_TRACE(c.expected);
        operations.SetHighlightedItem(operations.IndexOfItem(c.operation));
        ChooseMenubarItem(kinds, c.kind);
        EXPECT_EQ(recorder.Take(), Texts({c.expected}));
    }
    // No operation row open: nothing.
    operations.SetHighlightedItem(-1);
    ChooseMenubarItem(kinds, "osc");
    EXPECT_EQ(recorder.Take(), Texts());
    // Choosing an operation row itself does nothing either.
    ChooseMenubarItem(operations, "paste");
    EXPECT_EQ(recorder.Take(), Texts());
}

TEST(BVMenubar, EditItemsFollowSelectionUndoHistoryAndClipboard)
{
    MenubarRecorder recorder;
    // No document and an empty control clipboard, so the first checks see the bar with nothing
    // open.
    Brev::SetDocument(Poco::AutoPtr<BVDocument>());
    Brev::GetControlClipboard().Clear();
    Poco::AutoPtr<BVMenubar> bar(new BVMenubar(recorder));
    z::GUIMenu& edit = *bar->GetMenu(BVMenubar::EDIT);
    // Every name here must exist: IndexOfItem gives -1 for a missing one, which the cast would
    // turn into a very large index.
    auto enabled = [&](const char* name) { return edit.IsItemEnabled(static_cast<std::size_t>(edit.IndexOfItem(name))); };
    // Rows that need a non-empty selection; arrange, align and distribute are the rows that open
    // submenus.
    const Texts selectionItems = {"cut", "copy", "delete", "select_none", "messages", "arrange", "align", "distribute"};
    auto expectSelectionItems = [&](bool on) {
        for (const std::string& name : selectionItems)
            EXPECT_EQ(enabled(name.c_str()), on) << name;
    };

    // No document.
    expectSelectionItems(false);
    // With no document, paste is also off because the control clipboard is empty.
    for (const char* name : {"undo", "redo", "group", "ungroup", "paste"})
        EXPECT_FALSE(enabled(name)) << name;
    // Paste follows the clipboard of controls alone.
    Poco::AutoPtr<BVControl> copied = quorbel::test::NewControl(BVControlType::BOX);
    // Each clipboard change is followed by the clipboard-changed event so the bar reads the
    // clipboard again.
    Brev::GetControlClipboard().AddAll({copied});
    Brev::GetClipboardChangedEvent().Notify(nullptr, {});
    EXPECT_TRUE(enabled("paste"));
    Brev::GetControlClipboard().Clear();
    Brev::GetClipboardChangedEvent().Notify(nullptr, {});
    EXPECT_FALSE(enabled("paste"));

    // Three children at the root: a group, a pager and a fader, each to be selected alone or
    // together below.
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    Poco::AutoPtr<BVControl> group = quorbel::test::NewControl(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> pager = quorbel::test::NewControl(BVControlType::PAGER);
    Poco::AutoPtr<BVControl> fader = quorbel::test::NewControl(BVControlType::FADER);
    for (auto* c : {&group, &pager, &fader})
        document->root->AddChild(*c);
    {
        // While the scope lives this document is current and the bar follows its selection and
        // undo manager.
        MenubarDocumentScope scope(document.get());
        struct Case
        {
            const char* name;
            std::vector<Poco::AutoPtr<BVControl>> selected;
            bool group;
            bool ungroup;
        };
        // A single group or pager enables ungroup, a single fader enables neither, two controls
        // enable group, and no selection turns every selection row off.
        for (const Case& c : {Case{"none", {}, false, false}, Case{"group", {group}, false, true},
                              Case{"pager", {pager}, false, true}, Case{"fader", {fader}, false, false},
                              Case{"two", {fader, group}, true, false}})
        {
            SCOPED_TRACE(c.name);
            // Cleared first so each case's selection stands alone.
            document->selection.Clear();
            document->selection.AddAll(c.selected);
            expectSelectionItems(!c.selected.empty());
            EXPECT_EQ(enabled("group"), c.group);
            EXPECT_EQ(enabled("ungroup"), c.ungroup);
        }

        EXPECT_FALSE(enabled("undo"));
        EXPECT_FALSE(enabled("redo"));
        // Adding a step enables undo; undoing it moves it over, so only redo stays on.
        document->undoManager.Add(Poco::AutoPtr<z::UndoableAction>(new NoOpStep()));
        EXPECT_TRUE(enabled("undo"));
        EXPECT_FALSE(enabled("redo"));
        document->undoManager.Undo();
        EXPECT_FALSE(enabled("undo"));
        EXPECT_TRUE(enabled("redo"));
    }
    // The document went: everything off again, and its events no longer reach the bar.
    expectSelectionItems(false);
    // Redo is off again even though the old document still has its undone step.
    EXPECT_FALSE(enabled("redo"));
    // Selecting in the old document must leave the rows off and record nothing, which shows the
    // bar no longer follows that document.
    document->selection.AddAll({fader});
    expectSelectionItems(false);
    EXPECT_EQ(recorder.Take(), Texts());
}

TEST(BVMenubar, RecentFilesKeepTenNewestFirstAndDropMissingOnes)
{
    // Holds the config for the test and restores it afterwards, since SaveRecentFiles writes the
    // general.recent keys.
    ConfigScope config;
    quorbel::test::TemporaryDirectory folder;
    // Real files are needed because loading drops entries whose file does not exist.
    auto makeFile = [&](const std::string& name) {
        const std::string path = folder.Path() + "/" + name;
        Poco::FileOutputStream(path) << "x";
        return path;
    };
    MenubarRecorder recorder;
    Poco::AutoPtr<BVMenubar> bar(new BVMenubar(recorder));
    z::GUIMenu& recent = *bar->GetMenu(BVMenubar::OPEN_RECENT);
    auto texts = [&] {
        Texts t;
        for (std::size_t i = 0; i < recent.GetItemCount(); ++i)
            t.push_back(recent.GetItemText(i));
        return t;
    };
    // Empty: only a disabled "Clear Menu", no separator.
    EXPECT_EQ(texts(), Texts({BVTranslate(5)}));
    // Off while the list is empty, since there is nothing to clear.
    EXPECT_FALSE(recent.IsItemEnabled(0));

    std::vector<std::string> paths;
    // Eleven files added oldest first; the list keeps ten with the newest first, so doc10 leads,
    // doc0 is dropped and doc1 is last.
    for (int i = 0; i < 11; ++i)
    {
        paths.push_back(makeFile("doc" + std::to_string(i) + ".qrbl"));
        bar->AddRecentFile(paths.back());
    }
    ASSERT_EQ(bar->GetRecentFiles().size(), 10u);
    EXPECT_EQ(bar->GetRecentFiles().front(), paths[10]);
    EXPECT_EQ(bar->GetRecentFiles().back(), paths[1]) << "the oldest dropped";
    // Adding a path already listed moves it to the front without growing the list.
    bar->AddRecentFile(paths[5]);
    EXPECT_EQ(bar->GetRecentFiles().front(), paths[5]);
    EXPECT_EQ(bar->GetRecentFiles().size(), 10u);
    // The same file through another spelling is another entry.
    const std::string other = folder.Path() + "/./doc5.qrbl";
    bar->AddRecentFile(other);
    EXPECT_EQ(bar->GetRecentFiles()[0], other);
    EXPECT_EQ(bar->GetRecentFiles()[1], paths[5]);
    // Rows show only the file name, so both spellings read doc5.qrbl.
    EXPECT_EQ(recent.GetItemText(0), "doc5.qrbl");
    EXPECT_EQ(recent.GetItemText(1), "doc5.qrbl");
    // Ten file rows, then the separator at 10 and Clear Menu at 11, which is now enabled.
    EXPECT_EQ(recent.GetItemCount(), 12u);
    EXPECT_TRUE(recent.IsItemEnabled(11));

    // Row 1 holds the original doc5 path; choosing it records a File request with that full path.
    ChooseAt(recent, 1);
    EXPECT_EQ(recorder.Take(), Texts({"File 0 '" + paths[5] + "'"}));
    // The separator and "Clear Menu" open nothing.
    ChooseAt(recent, 10);
    // Row 10 is the separator.
    EXPECT_EQ(recorder.Take(), Texts());

    // Entry i is written to general.recent.i, newest in key 0.
    bar->SaveRecentFiles();
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("general.recent.0", ""), other);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("general.recent.9", ""), bar->GetRecentFiles()[9]);

    // At load: missing and empty entries drop out without a gap, unreadable ones are skipped.
    for (int i = 0; i < 10; ++i)
        config.Set<std::string>("general.recent." + std::to_string(i), "");
    // Keys 1 and 5 to 8 are empty, key 2 names a missing file and key 3 holds a number; only keys
    // 0, 4 and 9 survive, packed into three entries in key order.
    config.Set<std::string>("general.recent.0", paths[0]);
    config.Set<std::string>("general.recent.2", folder.Path() + "/gone.qrbl");
    config.Set<int>("general.recent.3", 7);
    config.Set<std::string>("general.recent.4", paths[1]);
    config.Set<std::string>("general.recent.9", paths[2]);
    bar->LoadRecentFiles();
    EXPECT_EQ(bar->GetRecentFiles(), Texts({paths[0], paths[1], paths[2]}));
    // The empty text is the separator between the files and Clear Menu.
    EXPECT_EQ(texts(), Texts({"doc0.qrbl", "doc1.qrbl", "doc2.qrbl", "", BVTranslate(5)}));

    ChooseMenubarItem(recent, "clear");
    // Clear Menu empties the list and leaves only itself in the menu.
    EXPECT_TRUE(bar->GetRecentFiles().empty());
    EXPECT_EQ(texts(), Texts({BVTranslate(5)}));
    // The keys change only when saved.
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("general.recent.0", ""), paths[0]);
    // Saving an empty list writes an empty text to all ten keys; reading with "x" as fallback
    // shows each key is present, not removed.
    bar->SaveRecentFiles();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Brev::GetConfig().Get<std::string>("general.recent." + std::to_string(i), "x"), "");
}
