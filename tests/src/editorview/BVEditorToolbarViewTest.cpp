/*
 * Tests of the editor toolbar inside a full editor view. They cover buttons enabled by the current
 * document's undo stack, selection and edit container, and the zoom stepper tied both ways to the
 * document's zoom. They also cover the view menu bound to the rulers setting, the create menu, and
 * rebinding when another document becomes current. SetUp turns rulers on and dispatches
 * notifications before building the editor; TearDown clears the current document and releases the
 * editor, and the config guard puts the setting back.
 */
#include "BVEditorToolbarView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "Brev.h"

#include "../editor/EditorTestSupport.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUIMenu.h"
#include "z_GUIStepper.h"
#include "z_GUITabPanel.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::AddControl;
using quorbel::test::ConfigGuard;
using Rect = z::Rectangle<float>;

class BVEditorToolbarViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rulers are switched on and the queue dispatched before the editor exists, so it starts
        // with the setting already delivered.
        Brev::GetConfig().Set<bool>("editor.rulers", true);
        Brev::GetNotificationQueue().Dispatch();
        editor = new BVEditorView();
        toolbar = editor->GetToolbar();
    }

    void TearDown() override
    {
        // The current document is cleared before the editor is released.
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
        editor->release();
    }

    // Opens a document in a tab of its own and makes it current.
    Poco::AutoPtr<BVDocument> Open()
    {
        Poco::AutoPtr<BVDocument> document = new BVDocument();
        editor->AddDocumentView(document);
        // The new tab is the last one, so selecting count minus one shows it; the document is then
        // also made current.
        editor->SelectDocumentView(editor->GetTabPanel()->GetTabCount() - 1);
        Brev::SetDocument(document);
        return document;
    }

    bool Enabled(const char* name) const { return toolbar->GetButton(name)->GetFlag(z::GUIViewFlag::ENABLED); }
    // Clicks by notifying the button's pressed event with false.
    void Click(const char* name) { toolbar->GetButton(name)->pressedEvent.Notify(toolbar->GetButton(name), false); }

    // Records the rulers setting when the fixture is built and restores it when the fixture goes.
    ConfigGuard guard{"editor.rulers"};
    BVEditorView* editor = nullptr;
    BVEditorToolbarView* toolbar = nullptr;
};

TEST_F(BVEditorToolbarViewTest, ButtonsFollowTheDocumentState)
{
    for (const char* name : {"undo", "redo", "copy", "delete", "descend", "ascend"})
        EXPECT_FALSE(Enabled(name)) << name;
    // With no document open, actual size leaves the stepper's 250 alone.
    toolbar->GetZoomStepper()->SetValue(250);
    Click("actual_size");
    EXPECT_EQ(toolbar->GetZoomStepper()->value, 250);

    Poco::AutoPtr<BVDocument> document = Open();
    Poco::AutoPtr<BVControl> group = AddControl(*document->root, BVControlType::GROUP, Rect(10, 10, 100, 100));
    document->selection.Add(group);
    EXPECT_TRUE(Enabled("copy"));
    EXPECT_TRUE(Enabled("descend"));
    EXPECT_FALSE(Enabled("ascend"));
    BVEditorDocumentView* view = editor->GetDocumentView();
    // Two moves and then two undos leave nothing to undo and two steps to redo.
    view->MoveSelection(20.0f, 20.0f);
    view->MoveSelection(30.0f, 30.0f);
    view->Undo();
    view->Undo();
    EXPECT_FALSE(Enabled("undo"));
    EXPECT_TRUE(Enabled("redo"));
    Click("redo");
    EXPECT_TRUE(Enabled("undo"));

    // Descend enters the selected group; ascend is enabled only once the selection lies inside it,
    // and it takes the edit container back to the root.
    Click("descend");
    EXPECT_EQ(document->editContainer, group);
    AddControl(*group, BVControlType::FADER, Rect(0, 0, 20, 20));
    document->selection.Add(group->GetChildren().front());
    EXPECT_TRUE(Enabled("ascend"));
    Click("ascend");
    EXPECT_EQ(document->editContainer, document->root);
}

TEST_F(BVEditorToolbarViewTest, ZoomStepperAndButtonsSetTheDocumentsZoom)
{
    Poco::AutoPtr<BVDocument> document = Open();
    // A zoom of 2.5 shows as 250, so the stepper counts percent.
    document->SetZoom(2.5f);
    EXPECT_EQ(toolbar->GetZoomStepper()->value, 250);
    Click("actual_size");
    EXPECT_FLOAT_EQ(document->zoom, 1.0f);
    EXPECT_EQ(toolbar->GetZoomStepper()->value, 100);
    z::GUIStepper<int>* stepper = toolbar->GetZoomStepper();
    // At the stepper's ends, 10 gives a zoom of 0.1 and 1000 gives 10.
    for (const auto& [value, zoom] : {std::pair{10, 0.1f}, std::pair{1000, 10.0f}})
    {
        stepper->SetValue(value);
        stepper->valueChangedEvent.Notify(stepper, z::VoidEventArg());
        EXPECT_FLOAT_EQ(document->zoom, zoom);
    }

    // Fit in a canvas 80 pixels wide or less gives 0, clamped to 0.1.
    editor->GetDocumentView()->GetCanvas()->SetSize(80.0f, 600.0f);
    Click("fit");
    EXPECT_FLOAT_EQ(document->zoom, 0.1f);
    // The clamped 0.1 shows on the stepper as 10.
    EXPECT_EQ(stepper->value, 10);
}

TEST_F(BVEditorToolbarViewTest, ViewMenuWritesTheSettingAndFollowsIt)
{
    z::GUIMenu* menu = toolbar->GetViewMenu();
    // The rulers item starts checked because SetUp turned the setting on.
    const int rulers = menu->IndexOfItem("rulers_show");
    ASSERT_GE(rulers, 0);
    EXPECT_TRUE(menu->IsItemChecked(std::size_t(rulers)));
    for (bool expected : {false, true})
    {
        // Choosing the item flips the setting each time, first off and then on.
        menu->SetHighlightedItem(rulers);
        menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
        EXPECT_EQ(Brev::GetConfig().Get<bool>("editor.rulers", !expected), expected);
        // The mark changes when the setting's notification arrives.
        EXPECT_NE(menu->IsItemChecked(std::size_t(rulers)), expected);
        Brev::GetNotificationQueue().Dispatch();
        EXPECT_EQ(menu->IsItemChecked(std::size_t(rulers)), expected);
    }
}

TEST_F(BVEditorToolbarViewTest, CreateMenuInsertsAtTenTenWithoutAscend)
{
    Poco::AutoPtr<BVDocument> document = Open();
    Poco::AutoPtr<BVControl> group = AddControl(*document->root, BVControlType::GROUP, Rect(10, 10, 100, 100));
    // With the group as edit container, the create menu hides ascend; items 2 to 14 list the
    // thirteen types in menu order.
    document->SetEditContainer(group);
    Click("create");
    z::GUIMenu* create = editor->GetCreateMenu();
    EXPECT_FALSE(create->IsItemVisible(std::size_t(create->IndexOfItem("ascend"))));
    std::vector<std::string> types;
    for (std::size_t i = 2; i < 15; ++i)
        types.push_back(create->GetItemText(i));
    EXPECT_EQ(types, (std::vector<std::string>{"BOX", "BUTTON", "LABEL", "TEXT", "FADER", "XY", "RADIAL", "ENCODER",
                                               "RADAR", "RADIO", "GROUP", "PAGER", "GRID"}));
    create->SetHighlightedItem(create->IndexOfItemText("BUTTON"));
    // Choosing BUTTON inserts a button into the edit container at 10, 10.
    create->itemChosenEvent.Notify(create, z::VoidEventArg());
    ASSERT_EQ(group->GetChildren().size(), 1u);
    EXPECT_EQ(group->GetChildren().front()->GetType(), BVControlType::BUTTON);
    EXPECT_FLOAT_EQ(group->GetChildren().front()->GetFrame().x, 10.0f);
    EXPECT_FLOAT_EQ(group->GetChildren().front()->GetFrame().y, 10.0f);
}

TEST_F(BVEditorToolbarViewTest, SwitchingDocumentsMovesTheBindings)
{
    Poco::AutoPtr<BVDocument> first = Open();
    Poco::AutoPtr<BVControl> a = AddControl(*first->root, BVControlType::FADER, Rect(10, 10, 50, 50));
    first->selection.Add(a);
    editor->GetDocumentView()->MoveSelection(20.0f, 20.0f);
    EXPECT_TRUE(Enabled("undo"));

    // Opening a second document rebinds the toolbar, whose buttons now follow the new, empty
    // document.
    Poco::AutoPtr<BVDocument> second = Open();
    EXPECT_EQ(toolbar->GetDocument(), second.get());
    EXPECT_FALSE(Enabled("undo"));
    EXPECT_FALSE(Enabled("copy"));
    // Changes in the first document no longer reach the buttons.
    first->selection.Add(a);
    first->undoManager.Undo();
    EXPECT_FALSE(Enabled("copy"));
    EXPECT_FALSE(Enabled("redo"));
    first->SetZoom(3.0f);
    // Zoom set on the first document does not reach the stepper, which stays at 100.
    EXPECT_EQ(toolbar->GetZoomStepper()->value, 100);
}

}
