#include "z_GUIPopup.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIMenuTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

// A selector at (20, 20, 100, 20) in the root with the entries "Red", "Green" and "Blue"; its
// menu opens at (20, 40) with rows 25 high.
class GUIPopup : public quorbel::test::MenuRootTest
{
protected:
    void SetUp() override
    {
        MenuRootTest::SetUp();
        selector = new z::GUIPopup();
        selector->SetFrame({20, 20, 100, 20});
        gui->AddView(selector);
        selector->release();
        for (const char* text : {"Red", "Green", "Blue"})
            selector->AddItem(text);
        Layout();
    }

    void TearDown() override { gui->CloseAllPopups(); }

    bool MenuOpen() const { return !gui->GetPopups().empty() && gui->GetPopups().back() == selector->GetMenu(); }

    z::GUIPopup* selector = nullptr;
};

TEST_F(GUIPopup, NewSelectorShowsNothingSelected)
{
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("popup");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    auto* fresh = dynamic_cast<z::GUIPopup*>(made.get());
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(fresh->GetSelectedIndex(), -1);
    EXPECT_EQ(fresh->GetSelectedText(), "");
    EXPECT_EQ(fresh->GetLabel()->GetText(), "");
    EXPECT_EQ(fresh->GetLabel(), fresh->FindView("label"));
    EXPECT_EQ(fresh->GetArrow(), fresh->FindView("arrow"));
    EXPECT_EQ(fresh->GetArrow()->type, z::GUIStandardIcon::TRIANGLE_DOWN);
    EXPECT_EQ(fresh->GetTextColor(), z::GUITheme::GetInstance()->GetColor("popup.text"));
    EXPECT_EQ(fresh->backgroundColor, z::GUITheme::GetInstance()->GetColor("popup.background"));
    EXPECT_EQ(fresh->GetMenu()->parent, nullptr);

    // An empty selector does not open.
    fresh->SetFrame({150, 20, 100, 20});
    gui->AddView(fresh);
    Click(160, 30);
    EXPECT_TRUE(gui->GetPopups().empty());

    Layout();
    EXPECT_EQ(selector->GetArrow()->frame, z::Rectangle<float>(92, 8.5f, 4, 3));
}

TEST_F(GUIPopup, SettersSelectAndMarkWithoutFiringTheEvent)
{
    quorbel::test::VoidRecorder changed(selector->selectionChangedEvent);
    z::GUIMenu* menu = selector->GetMenu();
    selector->SetSelectedIndex(2);
    EXPECT_EQ(selector->GetSelectedText(), "Blue");
    EXPECT_EQ(selector->GetLabel()->GetText(), "Blue");
    EXPECT_TRUE(menu->IsItemChecked(2));
    EXPECT_EQ(menu->GetItems()[2].mark->type, z::GUIStandardIcon::CHECK_MARK);

    selector->SetCheckIcon(z::GUIStandardIcon::SPINNER);
    EXPECT_EQ(menu->GetItems()[2].mark->type, z::GUIStandardIcon::SPINNER);

    selector->SetSelectedText("Purple");
    EXPECT_EQ(selector->GetSelectedIndex(), 2);
    selector->SetSelectedText("Red");
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
    EXPECT_FALSE(menu->IsItemChecked(2));

    for (int bad : {3, -1, -100})
    {
        selector->SetSelectedIndex(0);
        selector->SetSelectedIndex(bad);
        EXPECT_EQ(selector->GetSelectedIndex(), -1) << bad;
        EXPECT_EQ(selector->GetLabel()->GetText(), "") << bad;
        EXPECT_FALSE(menu->IsItemChecked(0)) << bad;
    }
    selector->SetSelectedIndex(1);
    selector->RemoveAllItems();
    EXPECT_EQ(selector->GetSelectedIndex(), -1);
    EXPECT_EQ(selector->GetLabel()->GetText(), "");
    EXPECT_EQ(menu->GetItemCount(), 0u);
    EXPECT_TRUE(changed.seen.empty());
}

TEST_F(GUIPopup, PickingAnotherEntryFiresOnceAfterTheLabelShowsIt)
{
    quorbel::test::VoidRecorder changed(selector->selectionChangedEvent, [this] {
        EXPECT_EQ(selector->GetLabel()->GetText(), selector->GetSelectedText());
        return selector->GetSelectedIndex();
    });
    quorbel::test::VoidRecorder reselected(selector->reselectedEvent, [this] { return selector->GetSelectedIndex(); });
    // Press, release on the selector: the menu stays open below it, as wide as it.
    Click(30, 30);
    ASSERT_TRUE(MenuOpen());
    EXPECT_EQ(selector->GetMenu()->frame, z::Rectangle<float>(20, 40, 100, 75));
    Click(30, 100);
    EXPECT_EQ(changed.seen, std::vector<int>{2});
    EXPECT_EQ(selector->GetSelectedText(), "Blue");
    EXPECT_EQ(changed.senders, std::vector<const void*>{selector});
    EXPECT_FALSE(MenuOpen());

    EXPECT_TRUE(reselected.seen.empty());

    // The same entry again: closed, no change fired, only the re-pick. Dragging from the press
    // picks too.
    Click(30, 30);
    EXPECT_TRUE(selector->GetMenu()->IsItemChecked(2));
    Click(30, 100);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(changed.seen.size(), 1u);
    EXPECT_EQ(reselected.seen, std::vector<int>{2});
    EXPECT_EQ(reselected.senders, std::vector<const void*>{selector});
    Pointer(1, 30, 30);
    Pointer(2, 30, 60);
    Pointer(3, 30, 60);
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
    EXPECT_EQ(changed.seen.size(), 2u);

    // A press outside, the selector included, closes without a change or a re-pick.
    Click(30, 30);
    Click(30, 30);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
    EXPECT_EQ(reselected.seen.size(), 1u);
}

TEST_F(GUIPopup, WideningTheSelectorWidensItsMenu)
{
    selector->SetWidth(160);
    Layout();
    EXPECT_EQ(selector->GetMenu()->frame.w, 160.0f);
}

TEST_F(GUIPopup, DestroyedWhileItsMenuIsOpenClosesItFirst)
{
    // Inside a panel that is itself a popup, the panel stays the stack's owner: nothing else
    // keeps the selector alive while its menu is open.
    Poco::AutoPtr<z::GUIView> panel(new z::GUIView({0, 0, 200, 60}, {}));
    Poco::AutoPtr<z::GUIMenu> menu(selector->GetMenu(), true);
    selector->duplicate();
    gui->RemoveView(selector);
    panel->AddView(selector);
    selector->release();
    gui->ShowPopup(panel, nullptr, {0, 0, 0, 0}, 2, false);
    Click(30, 30);
    ASSERT_TRUE(MenuOpen());
    gui->SetFocus(nullptr); // the press gave it the focus, which holds it
    EXPECT_EQ(gui->GetCapture(0), nullptr) << "the release on the selector ended its capture";
    panel->RemoveView(selector);
    EXPECT_EQ(gui->GetPopups(), std::vector<z::GUIView*>{panel.get()});
    EXPECT_EQ(menu->parent, nullptr);
    // The menu no longer calls back into the freed selector.
    menu->SetHighlightedItem(1);
    menu->itemChosenEvent.Notify(menu.get(), z::VoidEventArg());
}
