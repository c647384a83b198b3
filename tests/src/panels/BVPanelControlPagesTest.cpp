/*
 * Tests the page sections of the control panel. BVPanelControlPages shows one row per page of the
 * selected pager: header buttons for select and remove, a name field, color choosers, drag
 * reordering, and a confirmation menu for deleting. BVPanelControlPager edits the tab bar size
 * shared by every selected pager. Each test builds a PanelTestScope, refreshes the section after
 * changing the selection or the pages, fires the widgets' events directly, and counts undo steps
 * through scope.Steps. When the section is made with true, the tested case shows that selecting a
 * page also moves the document's edit container into it.
 */
#include "BVPanelControlPages.h"

#include "BVPanelControlPager.h"
#include "PanelTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUIColorChooser.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

z::GUIButton* HeaderButton(const BVPanelControlPages& section, std::size_t row, const char* name)
{
    // Returns null at any missing level, whether header, button container or button type, so
    // callers can assert instead of crashing.
    z::GUIView* header = section.GetRowList()->GetPanelHeader(row);
    z::GUIView* buttons = header ? header->FindView("buttonContainer") : nullptr;
    return buttons ? dynamic_cast<z::GUIButton*>(buttons->FindView(name)) : nullptr;
}

// A pager with three pages named "1" to "3", selected.
Poco::AutoPtr<BVControl> ThreePages(PanelTestScope& scope)
{
    auto pager = scope.Add(BVControlType::PAGER, "p");
    // A new pager may already have pages, so pages are added only until there are three.
    while (pager->GetChildren().size() < 3)
        scope.view->AddPage(pager);
    for (std::size_t i = 0; i < 3; ++i)
        Poco::AutoPtr<BVControl>(pager->GetChildren()[i])->SetName(std::to_string(i + 1));
    // Clearing the history means the setup's own edits are not counted by Steps in the tests.
    scope.document->undoManager.Clear();
    pager->SetPage(0, -1);
    scope.Select({pager});
    return pager;
}

}

TEST(BVPanelControlPages, SelectingAPageIsNotUndoable)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlPages> section(new BVPanelControlPages(EditorHost(), false));
    auto pager = ThreePages(scope);
    section->Refresh();
    z::GUIButton* select = HeaderButton(*section, 2, "sel");
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->GetFlag(z::GUIViewFlag::ENABLED));
    // A press alone changes nothing; the page is chosen on release.
    select->pressedEvent.Notify(select, true);
    EXPECT_EQ(pager->GetValueInt("page"), 0) << "presses do nothing";
    select->pressedEvent.Notify(select, false);
    EXPECT_EQ(pager->GetValueInt("page"), 2);
    // Changing the shown page is view state and records no step.
    EXPECT_EQ(scope.Steps(), 0u);
}

TEST(BVPanelControlPages, FollowingSectionMovesTheEditorIntoTheChosenPage)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlPages> section(new BVPanelControlPages(EditorHost(), true));
    auto pager = ThreePages(scope);
    scope.document->SetEditContainer(pager->GetChildren()[0]);
    section->Refresh();
    ASSERT_EQ(section->GetControl().get(), pager.get());
    z::GUIButton* select = HeaderButton(*section, 1, "sel");
    select->pressedEvent.Notify(select, false);
    // The edit container follows from page 0 to page 1.
    EXPECT_EQ(scope.document->editContainer.get(), pager->GetChildren()[1].get());
}

TEST(BVPanelControlPages, DeleteDragAndEditsAreOneStepEach)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlPages> section(new BVPanelControlPages(EditorHost(), false));
    auto pager = ThreePages(scope);
    section->Refresh();

    // Dragging row 0 to 2 turns the pages 1,2,3 into 2,3,1 in one step.
    section->OnPanelMoved(section->GetRowList(), {0, 2});
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_EQ(pager->GetChildren()[2]->GetName(), "1");

    section->Refresh();
    z::GUIMenu* menu = section->GetConfirmationMenu();
    // The confirmation menu learns which page to delete from its "index" property. Index 0 removes
    // "2" from 2,3,1, leaving 3,1.
    menu->properties["index"] = 0;
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 2u);
    ASSERT_EQ(pager->GetChildren().size(), 2u);
    EXPECT_EQ(pager->GetChildren()[0]->GetName(), "3");

    section->Refresh();
    // The rows are rebuilt by Refresh, so the row is fetched again after the deletion.
    BVEditorPanelPage* row = section->GetRow(0);
    ASSERT_NE(row, nullptr);
    row->nameField->SetText("Mixer");
    row->nameField->changedEvent.Notify(row->nameField, z::VoidEventArg());
    EXPECT_EQ(pager->GetChildren()[0]->GetName(), "Mixer");
    EXPECT_EQ(scope.Steps(), 3u);

    // The second chooser edits tabColorOff.
    z::GUIColorChooser* tab = row->choosers[1];
    const z::ColorRGBA before = pager->GetChildren()[0]->GetPropertyColor("tabColorOff", {});
    for (float red : {0.2f, 0.7f})
    {
        tab->SetColor({red, 0.0f, 0.0f, 1.0f});
        tab->changed.Notify(tab, z::VoidEventArg());
    }
    EXPECT_EQ(pager->GetChildren()[0]->GetPropertyColor("tabColorOff", {}), z::ColorRGBA(0.7f, 0.0f, 0.0f, 1.0f));
    // Each color change previews at once without a step, and closing the chooser records the
    // result as one step.
    EXPECT_EQ(scope.Steps(), 3u) << "the preview records nothing";
    tab->closed.Notify(tab, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 4u);
    scope.document->undoManager.Undo();
    // Undo returns to the color from before the preview, not to the first preview color of 0.2.
    EXPECT_EQ(pager->GetChildren()[0]->GetPropertyColor("tabColorOff", {}), before);

    section->Refresh();
    // The header rows are kept and hidden rather than removed when the pager loses a page.
    EXPECT_FALSE(section->GetRowList()->GetPanelHeader(2)->parent->GetFlag(z::GUIViewFlag::VISIBLE))
        << "the third row is hidden once the pager has two pages";
}

TEST(BVPanelControlPages, ASinglePageCannotBeSelectedOrDeleted)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlPages> section(new BVPanelControlPages(EditorHost(), false));
    auto pager = scope.Add(BVControlType::PAGER, "p");
    scope.view->AddPage(pager);
    ASSERT_EQ(pager->GetChildren().size(), 1u);
    scope.Select({pager});
    section->Refresh();
    ASSERT_NE(HeaderButton(*section, 0, "sel"), nullptr);
    // With only one page, both select and remove are disabled.
    EXPECT_FALSE(HeaderButton(*section, 0, "sel")->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_FALSE(HeaderButton(*section, 0, "rem")->GetFlag(z::GUIViewFlag::ENABLED));
}

TEST(BVPanelControlPager, SharedTabBarSizeFallsBackAndOneEditSetsAll)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlPager> section(new BVPanelControlPager(EditorHost()));
    auto a = scope.Add(BVControlType::PAGER, "a");
    auto b = scope.Add(BVControlType::PAGER, "b");
    a->SetProperty("tabbarSize", 40);
    b->SetProperty("tabbarSize", 60);
    scope.Select({a, b});
    section->Refresh();
    // The two pagers disagree, 40 against 60, so the stepper shows 10 instead of either value.
    EXPECT_EQ(section->barSizeStepper->value, 10);
    section->barSizeStepper->value = 50;
    section->barSizeStepper->valueChangedEvent.Notify(section->barSizeStepper, z::VoidEventArg());
    // One edit writes 50 to both pagers as a single step.
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_EQ(a->GetPropertyInt("tabbarSize", 0), 50);
    EXPECT_EQ(b->GetPropertyInt("tabbarSize", 0), 50);
}
