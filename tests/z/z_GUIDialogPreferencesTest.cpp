/*
 * Tests the preferences dialog: a fixed 550 x 500 frame, a lone "Done" button, and a tab panel
 * under a one-unit strip that fills the content. Pages given to AddPage are wrapped in scroll
 * panels and returned by GetPage. SelectPage picks the first page whose view has the given name
 * and leaves the selection alone otherwise. The AddPage helper names a new view and hands it to
 * the dialog.
 */
#include "z_GUIDialogPreferences.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIScrollPanel.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"

#include "GUIDialogTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using z::GUIDialogButton;

class GUIDialogPreferencesTest : public quorbel::test::GUIDialogFixture
{
protected:
    // A page view named as given, owned by the dialog once added.
    z::GUIView* AddPage(const std::string& title, const std::string& name)
    {
        auto* view = new z::GUIView();
        view->name = name;
        dialog->AddPage(title, view);
        // Releasing after AddPage leaves the dialog's reference as the one that keeps the page
        // alive.
        view->release();
        return view;
    }

    Poco::AutoPtr<z::GUIDialogPreferences> dialog{new z::GUIDialogPreferences()};
};

TEST_F(GUIDialogPreferencesTest, KeepsItsSizeWithPagesUnderTheHeaderAndDoneAloneAtTheRight)
{
    Centre(dialog->okButton);
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(0, 0, 550, 500));
    EXPECT_EQ(dialog->title->GetText(), "Preferences");
    EXPECT_EQ(dialog->title->frame.x, (550 - dialog->title->frame.w) / 2);
    EXPECT_FALSE(dialog->cancelButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(dialog->otherButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(dialog->okButton->label->GetText(), "Done");
    // The button ends at 465 + 65 = 530, on the right.
    EXPECT_EQ(dialog->okButton->frame, z::Rectangle<float>(465, 0, 65, 25));
    // The pages touch the header and span the dialog.
    EXPECT_EQ(dialog->content->frame, z::Rectangle<float>(0, 30, 550, 410));
    EXPECT_EQ(dialog->buttons->frame.y, 460.0f);

    ASSERT_EQ(dialog->content->children.size(), 1u);
    z::GUIView* container = dialog->content->children[0];
    ASSERT_EQ(container->children.size(), 2u);
    // A one-unit strip comes first, and the tab panel fills the remaining 410 - 1 = 409.
    EXPECT_EQ(container->children[0]->frame, z::Rectangle<float>(0, 0, 550, 1)); // the strip
    EXPECT_EQ(container->children[1], dialog->tabPanel);
    EXPECT_EQ(dialog->tabPanel->name, "tabPanel");
    EXPECT_EQ(dialog->tabPanel->frame, z::Rectangle<float>(0, 1, 550, 409));
    EXPECT_EQ(dialog->tabPanel->GetTabBarPosition(), 3);
    EXPECT_EQ(dialog->tabPanel->GetTabBar()->backgroundColor, z::ColorRGBA(0.17f, 0.17f, 0.17f, 1));
}

TEST_F(GUIDialogPreferencesTest, PagesAreTheViewsGivenInsideScrollPanels)
{
    EXPECT_EQ(dialog->GetPage(0), nullptr);
    z::GUIView* general = AddPage("General", "general");
    z::GUIView* network = AddPage("Network", "network");
    // Indices below zero or past the last page return null.
    for (const int index : {-1, 2})
        EXPECT_EQ(dialog->GetPage(index), nullptr) << index;
    EXPECT_EQ(dialog->GetPage(0), general);
    EXPECT_EQ(dialog->GetPage(1), network);
    auto* scrollPanel = dynamic_cast<z::GUIScrollPanel*>(dialog->tabPanel->GetPage(0));
    ASSERT_NE(scrollPanel, nullptr);
    EXPECT_EQ(scrollPanel->name, "scrollView");
    EXPECT_EQ(scrollPanel->GetDocumentView(), general);
    EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), -1); // adding selects nothing
}

TEST_F(GUIDialogPreferencesTest, SelectPageTakesTheFirstPageOfThatNameAndIgnoresOthers)
{
    AddPage("A", "first");
    AddPage("B", "twin");
    AddPage("C", "twin");
    struct Case
    {
        std::string name;
        int selected;
    };
    // The cases run in order on one selection. "twin" picks the first match, index 1. "",
    // "unknown" and the wrongly cased "Twin" match nothing and leave whatever was selected before,
    // 1 and then 0.
    for (const Case& c : std::vector<Case>{{"twin", 1}, {"", 1}, {"unknown", 1}, {"first", 0}, {"Twin", 0}})
    {
        dialog->SelectPage(c.name);
        EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), c.selected) << "'" << c.name << "'";
    }
}

TEST_F(GUIDialogPreferencesTest, DoneEndsItWithOK)
{
    quorbel::test::Collector<GUIDialogButton::Type> fired(dialog->buttonEvent);
    dialog->Show();
    Click(Centre(dialog->okButton));
    // Done fires OK exactly once and ends the modal.
    EXPECT_EQ(fired.items, std::vector<GUIDialogButton::Type>{GUIDialogButton::OK});
    EXPECT_EQ(gui->GetModal(), nullptr);
}

}
