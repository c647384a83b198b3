/*
 * Tests the editor panel, which stacks its sections in a GUIPanelList indexed by BVEditorPanel
 * constants, with the selection-dependent ones running from EDITED_PAGES up to COUNT. The helpers
 * read which section headers are shown, read a header's title label, and choose a menu item by
 * highlighting it and then notifying itemChosenEvent. Tests select controls through PanelTestScope
 * and check the shown sections, the title suffixes, expand states written to and read from config
 * keys, and the undo steps for added messages and pages. StubPanelHost lets a test offer a
 * document view or withhold one, to check that edits go through the host's view.
 */
#include "BVEditorPanel.h"

#include "BVEditorPanelControl.h"
#include "BVMIDIMessageDesc.h"
#include "BVPanelHost.h"
#include "BVSelection.h"
#include "PanelTestSupport.h"

#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;
using P = BVEditorPanel;

// Only indexes from EDITED_PAGES up to COUNT are checked. A section counts as shown when its
// header exists, has a parent, and that parent is shown.
std::set<std::size_t> ShownAmongSections(const BVEditorPanel& panel)
{
    std::set<std::size_t> shown;
    z::GUIPanelList* list = panel.GetPanelList();
    for (std::size_t i = P::EDITED_PAGES; i < P::COUNT; ++i)
        if (list->GetPanelHeader(i) && list->GetPanelHeader(i)->parent && list->GetPanelHeader(i)->parent->IsShown())
            shown.insert(i);
    return shown;
}

std::string Title(const BVEditorPanel& panel, std::size_t index)
{
    // The cast yields null for a header that is not a GUIPanelHeader, and the title is then empty.
    auto* header = dynamic_cast<z::GUIPanelHeader*>(panel.GetPanelList()->GetPanelHeader(index));
    return header ? header->titleLabel->GetText() : std::string();
}

// Chooses the named item of a menu as a release on it would.
void Choose(z::GUIMenu* menu, const std::string& name)
{
    // The highlighted item is set first, and the notification then runs the chosen-item handlers.
    menu->SetHighlightedItem(menu->IndexOfItem(name));
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
}

// An editor as the panel sees it: the document view it offers.
class StubPanelHost : public BVPanelHost
{
public:
    // The view may be null, which stands for a host that offers no document view.
    explicit StubPanelHost(BVEditorDocumentView* view) : view(view) {}
    BVEditorDocumentView* GetDocumentView() const override { return view; }
    void UpdatePanel() override {}

private:
    BVEditorDocumentView* view;
};

}

TEST(BVEditorPanel, ShowsTheSectionsTheSelectionCanUse)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    auto button = scope.Add(BVControlType::BUTTON, "b");
    auto gridA = scope.Add(BVControlType::GRID, "ga");
    auto gridB = scope.Add(BVControlType::GRID, "gb");
    // Setting gridType to BUTTON makes both grids grids of buttons, so their case also shows the
    // BUTTON section next to GRID.
    for (Poco::AutoPtr<BVControl> grid : {gridA, gridB})
        grid->SetProperty("gridType", static_cast<int>(BVControlType::BUTTON));
    auto pagerA = scope.Add(BVControlType::PAGER, "pa");
    auto pagerB = scope.Add(BVControlType::PAGER, "pb");
    auto group = scope.Add(BVControlType::GROUP, "g");

    struct Case
    {
        const char* name;
        std::vector<Poco::AutoPtr<BVControl>> selection;
        std::set<std::size_t> shown;
        bool localEnabled;
    };
    // Each case lists the sections expected to be shown and whether the "local" message item is
    // enabled. For example, one fader shows CONTROL, FADER, VALUES, MESSAGES and SCRIPT, while
    // adding a button leaves only the shared CONTROL section. Only the grid case disables "local".
    const Case cases[] = {
        {"nothing, editing the root", {}, {P::SCRIPT}, true},
        {"one fader", {fader}, {P::CONTROL, P::FADER, P::VALUES, P::MESSAGES, P::SCRIPT}, true},
        {"fader and button", {fader, button}, {P::CONTROL}, true},
        {"two grids of buttons", {gridA, gridB}, {P::CONTROL, P::GRID, P::BUTTON}, false},
        {"one pager", {pagerA}, {P::CONTROL, P::PAGER, P::PAGES, P::VALUES, P::MESSAGES, P::SCRIPT}, true},
        {"two pagers", {pagerA, pagerB}, {P::CONTROL, P::PAGER}, true},
        {"one group", {group}, {P::CONTROL, P::VALUES, P::MESSAGES, P::SCRIPT}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the selection changes here and no Refresh is called, so the panel must follow
        // selection changes by itself.
        scope.Select(c.selection);
        EXPECT_EQ(ShownAmongSections(*panel), c.shown);
        z::GUIMenu* menu = panel->GetMessageMenu();
        EXPECT_EQ(menu->IsItemEnabled(static_cast<std::size_t>(menu->IndexOfItem("local"))), c.localEnabled);
    }
}

TEST(BVEditorPanel, TitlesCarryTheDimmedCountBulletAndPagerName)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    fader->SetProperty("script", std::string("x = 1"));
    scope.Select({fader});
    // The messages title ends in the count of messages in parentheses, here none. The script title
    // ends in the bullet because the fader has a script.
    EXPECT_EQ(Title(*panel, P::MESSAGES), "Messages \33cffffff77\33(0)\33c\33");
    EXPECT_EQ(Title(*panel, P::SCRIPT), "Script \33cffffff77\33\xE2\x80\xA2\33c\33");

    auto pager = scope.Add(BVControlType::PAGER, "Main");
    // AddPage gives the pager a child page, and making that page the edit container places the
    // editor inside a page.
    scope.view->AddPage(pager);
    ASSERT_FALSE(pager->GetChildren().empty());
    scope.document->SetEditContainer(pager->GetChildren().front());
    // The pages title names the pager that holds the edited page.
    EXPECT_EQ(Title(*panel, P::EDITED_PAGES), "Pages \33cffffff77\33- Main\33c\33");
    EXPECT_TRUE(ShownAmongSections(*panel).count(P::EDITED_PAGES));
    EXPECT_FALSE(ShownAmongSections(*panel).count(P::SCRIPT)) << "no root script while inside a page";
}

TEST(BVEditorPanel, ReadsExpandKeysAtStartAndWritesThemAtExit)
{
    PanelTestScope scope;
    z::Config& config = Brev::GetConfig();
    {
        Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
        z::GUIPanelList* list = panel->GetPanelList();
        // With the keys as the scope leaves them, every section starts expanded except SCRIPT.
        for (std::size_t i = 0; i < P::COUNT; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(list->IsPanelExpanded(i), i != P::SCRIPT);
        }
        list->ExpandPanel(P::VALUES, false, false);
        list->ExpandPanel(P::SCRIPT, true, false);
        // SaveExpandStates writes each section's state to its key. The panel is then destroyed at
        // the end of the block, before the keys are read.
        panel->SaveExpandStates();
    }
    // The defaults given are the opposite of the expected values, so a key that was never written
    // fails the check.
    EXPECT_FALSE(config.Get<bool>(BVConfigKeys::EditorPanelExpandValues, true));
    EXPECT_TRUE(config.Get<bool>(BVConfigKeys::EditorPanelExpandScript, false));
    for (const char* key : {BVConfigKeys::EditorPanelExpandNavigator, BVConfigKeys::EditorPanelExpandDocument,
                            BVConfigKeys::EditorPanelExpandDocumentTree, BVConfigKeys::EditorPanelExpandProperties,
                            BVConfigKeys::EditorPanelExpandPropertiesControl, BVConfigKeys::EditorPanelExpandPages,
                            BVConfigKeys::EditorPanelExpandMessages})
        EXPECT_TRUE(config.Get<bool>(key, false)) << key;

    // The properties-control key sets the shared expanded state of the type sections, and the tree
    // key hides the document tree section.
    config.Set<bool>(BVConfigKeys::EditorPanelExpandPropertiesControl, false);
    config.Set<bool>(BVConfigKeys::EditorPanelTree, false);
    Poco::AutoPtr<BVEditorPanel> again(new BVEditorPanel(EditorHost()));
    EXPECT_FALSE(again->GetPanelList()->IsPanelExpanded(P::VALUES));
    EXPECT_TRUE(again->GetPanelList()->IsPanelExpanded(P::SCRIPT));
    EXPECT_FALSE(again->AreTypeSectionsExpanded());
    EXPECT_FALSE(again->GetPanelList()->GetPanelHeader(P::DOCUMENT_TREE)->parent->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST(BVEditorPanel, AddingAMessageIsOneStepAndOpensTheList)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    scope.Select({fader});
    // Messages is collapsed first so the test can see that adding a message expands it again.
    panel->GetPanelList()->ExpandPanel(P::MESSAGES, false, false);

    Choose(panel->GetMessageMenu(), "midi");
    // Choosing "midi" adds one MIDI message to the fader as a single undo step and updates the
    // count in the title to (1).
    EXPECT_EQ(fader->GetMIDIMessages().size(), 1u);
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_TRUE(panel->GetPanelList()->IsPanelExpanded(P::MESSAGES));
    EXPECT_EQ(Title(*panel, P::MESSAGES), "Messages \33cffffff77\33(1)\33c\33");

    scope.document->undoManager.Undo();
    EXPECT_TRUE(fader->GetMIDIMessages().empty());

    // With nothing selected, choosing "osc" must add nothing to the fader.
    scope.Select({});
    Choose(panel->GetMessageMenu(), "osc");
    EXPECT_TRUE(fader->GetOSCMessages().empty()) << "no selection, no message";
}

TEST(BVEditorPanel, PageMenuAddsToTheSelectedOrTheEditedPager)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
    auto pager = scope.Add(BVControlType::PAGER, "p");
    scope.view->AddPage(pager);
    // The undo history is cleared so Steps counts only the two page additions that follow.
    scope.document->undoManager.Clear();
    const std::size_t pages = pager->GetChildren().size();
    scope.Select({pager});
    // The menu's name selects the action: "page_add" adds to the selected pager, while
    // "pages_add", once a page is being edited, adds to the pager of that page.
    panel->GetPageMenu()->name = "page_add";
    panel->GetPageMenu()->SetHighlightedItem(2);
    panel->GetPageMenu()->itemChosenEvent.Notify(panel->GetPageMenu(), z::VoidEventArg());
    EXPECT_EQ(pager->GetChildren().size(), pages + 1);

    scope.document->SetEditContainer(pager->GetChildren().front());
    panel->GetPageMenu()->name = "pages_add";
    panel->GetPageMenu()->SetHighlightedItem(2);
    panel->GetPageMenu()->itemChosenEvent.Notify(panel->GetPageMenu(), z::VoidEventArg());
    EXPECT_EQ(pager->GetChildren().size(), pages + 2);
    EXPECT_EQ(scope.Steps(), 2u);
}

TEST(BVEditorPanel, TypeSectionsShareOneExpandedState)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    auto button = scope.Add(BVControlType::BUTTON, "b");
    scope.Select({fader});
    z::GUIPanelList* list = panel->GetPanelList();
    // Toggling the list does not fire toggledEvent by itself. The test records FADER as the
    // toggled panel and notifies, as a click on its header would, so the collapsed state reaches
    // the panel.
    list->TogglePanel(P::FADER, false);
    list->lastToggledPanel = P::FADER;
    list->toggledEvent.Notify(list, z::VoidEventArg());
    scope.Select({button});
    // The type sections share one expanded state, so after FADER was collapsed, BUTTON is
    // collapsed too.
    EXPECT_FALSE(list->IsPanelExpanded(P::BUTTON));
}

TEST(BVEditorPanel, SectionsEditThroughTheEditorThatBuiltThePanel)
{
    // The application's editor shows the document in a selected tab all along.
    PanelTestScope scope;
    auto fader = scope.Add(BVControlType::FADER, "a");
    scope.Select({fader});
    // The loop runs once with a host that offers no view and once with the scope's view.
    for (const bool offersView : {false, true})
    {
        SCOPED_TRACE(offersView ? "the host offers the tab's document view" : "the host offers none");
        StubPanelHost host(offersView ? scope.view.get() : nullptr);
        Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(host));
        // GetSection returns a base pointer, and the cast reaches the control section's name
        // field.
        auto* section = dynamic_cast<BVEditorPanelControl*>(panel->GetSection(P::CONTROL));
        ASSERT_NE(section, nullptr);
        section->Refresh();
        const std::size_t before = scope.Steps();
        section->nameField->SetText("renamed");
        section->nameField->changedEvent.Notify(section->nameField, z::VoidEventArg());
        // A rename is applied to the fader as one undo step only when the host offers a view;
        // without one, the name stays "a" and no step is recorded.
        EXPECT_EQ(scope.Steps(), before + (offersView ? 1u : 0u));
        EXPECT_EQ(fader->GetName(), offersView ? "renamed" : "a");
    }
}
