/*
 * Tests a popup menu whose items are rows of a mark, a label, a shortcut and a submenu arrow, with
 * separators as one-unit rows. Covered here are lookup by name and text, setters and getters that
 * ignore bad indices, a highlight moved by the pointer, choosing on release, submenu placement,
 * row heights scaled by font size, and scrolling when the menu is taller than the root. The
 * fixture builds the same five items before each test and closes every popup after it. In these
 * tests Pointer phases 1, 2 and 3 act as press, drag and release.
 */
#include "z_GUIMenu.h"

#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUIScrollbar.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIMenuTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>

// A menu of "Open" (shortcut "Ctrl+O"), a separator, "Save", "Close" and "More" (with a
// submenu of two items), shown at the root's origin: rows at y 0, 25, 26, 51 and 76.
class GUIMenu : public quorbel::test::MenuRootTest
{
protected:
    void SetUp() override
    {
        MenuRootTest::SetUp();
        // The submenu is filled before it is attached to "More". The items are added in order, so
        // indices 0 to 4 are open, sep, save, close and more.
        submenu->AddItem("Sub 1", nullptr, "sub1");
        submenu->AddItem("Sub 2", nullptr, "sub2");
        menu->AddItemWithShortcut("Open", "Ctrl+O", "open");
        menu->AddSeparator("sep");
        menu->AddItem("Save", nullptr, "save");
        menu->AddItem("Close", nullptr, "close");
        menu->AddItem("More", submenu, "more");
    }

    // Closing every popup keeps a failing test from leaving menus open for the next one.
    void TearDown() override { gui->CloseAllPopups(); }

    void Show() { gui->ShowPopup(menu, nullptr, {0, 0, 0, 0}, 2, false); }

    const z::GUIMenu::Item& ItemAt(std::size_t i) const { return menu->GetItems()[i]; }

    quorbel::test::GUIDefaultFontGuard fontGuard;
    Poco::AutoPtr<z::GUIMenu> submenu{new z::GUIMenu()};
    Poco::AutoPtr<z::GUIMenu> menu{new z::GUIMenu()};
};

TEST_F(GUIMenu, BuildsItsRowsAndFitsItsHeight)
{
    // The menu type is registered with the view factory under "menu".
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("menu");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIMenu*>(made.get()));

    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(menu->backgroundColor, theme->GetColor("menu.background"));
    EXPECT_TRUE(menu->GetFlag(z::GUIViewFlag::POINTER));
    EXPECT_TRUE(menu->GetFlag(z::GUIViewFlag::OUTLINE));
    EXPECT_TRUE(menu->IsPopupRoot());
    EXPECT_EQ(menu->GetPolicyH(), z::GUIScrollPanel::kPolicyNever);
    EXPECT_EQ(menu->GetItemsView(), menu->GetDocumentView());

    const z::GUIMenu::Item& open = ItemAt(0);
    // Every row has the same four children in this order; the arrow is shown only for an item with
    // a submenu.
    ASSERT_EQ(open.row->children.size(), 4u);
    EXPECT_EQ(open.row->children[0], open.row->FindView("dot"));
    EXPECT_EQ(open.row->children[1], open.row->FindView("label"));
    EXPECT_EQ(open.row->children[2], open.row->FindView("shortcut"));
    EXPECT_EQ(open.row->children[3], open.row->FindView("arrow"));
    EXPECT_EQ(open.shortcut->GetText(), "Ctrl+O");
    // The shortcut is drawn two sizes below the default font, at half the alpha of the off text
    // colour.
    EXPECT_EQ(open.shortcut->GetFontSize(), z::GUIDefaultFontSize - 2);
    EXPECT_EQ(open.shortcut->foregroundColor.a, theme->GetColor("menu.item.text.off").a * 0.5f);
    EXPECT_FALSE(open.arrow->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(ItemAt(4).arrow->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(ItemAt(4).arrow->type, z::GUIStandardIcon::TRIANGLE_RIGHT);
    EXPECT_EQ(ItemAt(1).row->backgroundColor, theme->GetColor("menu.item.separator"));
    EXPECT_EQ(ItemAt(1).label, nullptr);

    Show();
    // A height of 101 is four rows of 25 plus the one-unit separator.
    EXPECT_EQ(menu->frame, z::Rectangle<float>(0, 0, 150, 101));
    EXPECT_EQ(open.row->frame.h, 25.0f);
    EXPECT_EQ(ItemAt(1).row->frame.h, 1.0f);
    EXPECT_EQ(open.mark->frame.h, 5.0f);
    EXPECT_FALSE(menu->GetScrollbarV()->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(GUIMenu, ItemOperationsIgnoreBadIndicesAndNames)
{
    // IndexOfItem matches names, while IndexOfItemText matches shown text. "sep" is only a name,
    // so the text lookup returns -1.
    EXPECT_EQ(menu->IndexOfItem("sep"), 1);
    EXPECT_EQ(menu->IndexOfItem("nope"), -1);
    EXPECT_EQ(menu->IndexOfItemText("Save"), 2);
    EXPECT_EQ(menu->IndexOfItemText("sep"), -1);
    EXPECT_TRUE(menu->HasItemText("Close"));
    EXPECT_EQ(menu->GetItemText(1), "");
    EXPECT_EQ(menu->GetItemName(1), "sep");
    EXPECT_EQ(menu->GetItemShortcut(1), "");
    // A separator reports itself disabled and ignores checking. Checking Save stores mark type 8
    // on its mark.
    EXPECT_FALSE(menu->IsItemEnabled(1));
    menu->SetItemChecked(1, true, 8);
    EXPECT_FALSE(menu->IsItemChecked(1));
    menu->SetItemChecked(2, true, 8);
    EXPECT_TRUE(menu->IsItemChecked(2));
    EXPECT_EQ(ItemAt(2).mark->type, 8);
    menu->SetItemChecked(2, false, 8);
    EXPECT_FALSE(menu->IsItemChecked(2));
    EXPECT_EQ(menu->GetItemSubmenu(4), submenu.get());
    (*menu->GetItemUserData(3))["id"] = 7;
    EXPECT_TRUE((*menu->GetItemUserData(3))["id"] == 7);

    // Both one past the end and size_t(-1) are out of range. Every setter must leave the menu
    // untouched, shown by the counts staying 5, and every getter returns empty, null or false.
    for (std::size_t bad : {std::size_t(5), std::size_t(-1)})
    {
        SCOPED_TRACE(bad);
        menu->SetItemText(bad, "x");
        menu->SetItemName(bad, "x");
        menu->SetItemShortcut(bad, "x");
        menu->SetItemEnabled(bad, false);
        menu->SetItemVisible(bad, false);
        menu->SetItemChecked(bad, true, 8);
        menu->RemoveItem(bad);
        EXPECT_EQ(menu->GetItemText(bad), "");
        EXPECT_EQ(menu->GetItemName(bad), "");
        EXPECT_EQ(menu->GetItemShortcut(bad), "");
        EXPECT_EQ(menu->GetItemUserData(bad), nullptr);
        EXPECT_EQ(menu->GetItemSubmenu(bad), nullptr);
        EXPECT_FALSE(menu->IsItemEnabled(bad));
        EXPECT_FALSE(menu->IsItemVisible(bad));
        EXPECT_FALSE(menu->IsItemChecked(bad));
    }
    menu->SetItemEnabled("nope", false);
    menu->SetItemVisible("nope", false);
    EXPECT_EQ(menu->GetItemCount(), 5u);
    EXPECT_EQ(menu->GetItemsView()->children.size(), 5u);

    // Later items move down one index.
    menu->RemoveItem(0);
    EXPECT_EQ(menu->GetItemName(0), "sep");
    EXPECT_EQ(menu->GetItemsView()->children.size(), 4u);
    menu->RemoveAllItems();
    EXPECT_EQ(menu->GetItemCount(), 0u);
    EXPECT_TRUE(menu->GetItemsView()->children.empty());
}

TEST_F(GUIMenu, ReleaseOnAnItemChoosesItAndClosesEveryPopup)
{
    // A plain popup shown first lets the chosen handler see two open popups.
    Poco::AutoPtr<z::GUIView> below(new z::GUIView({0, 0, 10, 10}, {}));
    gui->ShowPopup(below, nullptr, {0, 0, 0, 0}, 2, false);
    gui->ShowPopup(menu, nullptr, {200, 0, 0, 0}, 2, false);
    // The lambda runs during the chosen event, and its return value is what seen records. Its
    // checks show that the popups are still open and that Save's label has its normal colour
    // again.
    quorbel::test::VoidRecorder chosen(menu->itemChosenEvent, [this] {
        EXPECT_EQ(gui->GetPopups().size(), 2u) << "handlers run before the popups close";
        EXPECT_EQ(ItemAt(2).label->foregroundColor, menu->GetItemTextColor());
        return menu->GetHighlightedItem();
    });

    // With the menu at the origin, y 30 lies in Save's row (26 to 51) and y 55 in Close's row (51
    // to 76).
    Pointer(1, 20, 30);
    EXPECT_EQ(menu->GetHighlightedItem(), 2);
    EXPECT_EQ(ItemAt(2).row->backgroundColor, menu->GetItemBackgroundOnColor());
    EXPECT_EQ(ItemAt(2).label->foregroundColor, menu->GetItemTextOnColor());
    Pointer(2, 20, 55);
    EXPECT_EQ(menu->GetHighlightedItem(), 3);
    // Leaving a row sets its background back to transparent.
    EXPECT_EQ(ItemAt(2).row->backgroundColor, z::ColorRGBA(0, 0, 0, 0));
    Pointer(3, 20, 55);

    EXPECT_EQ(chosen.seen, std::vector<int>{3});
    EXPECT_EQ(chosen.senders, std::vector<const void*>{menu.get()});
    EXPECT_TRUE(gui->GetPopups().empty());
    // After the choice the index stays highlighted, but its row has lost the highlight colour.
    EXPECT_EQ(menu->GetHighlightedItem(), 3);
    EXPECT_EQ(ItemAt(3).row->backgroundColor, z::ColorRGBA(0, 0, 0, 0));

    // The next opening starts without a highlight.
    Show();
    EXPECT_EQ(menu->GetHighlightedItem(), -1);
}

TEST_F(GUIMenu, DisabledItemsSeparatorsAndEmptySpaceChooseNothing)
{
    menu->SetItemEnabled("save", false);
    Show();
    quorbel::test::VoidRecorder chosen(menu->itemChosenEvent);
    struct Case
    {
        const char* what;
        float y;
    };
    // y 25.5 lies inside the separator (25 to 26) and y 30 inside the disabled Save. Both clear
    // the highlight, and a release there chooses nothing and leaves the menu open.
    const Case cases[] = {{"separator", 25.5f}, {"disabled item", 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pointer(1, 20, 5);
        EXPECT_EQ(menu->GetHighlightedItem(), 0);
        Pointer(2, 20, c.y);
        EXPECT_EQ(menu->GetHighlightedItem(), -1);
        Pointer(3, 20, c.y);
        EXPECT_TRUE(chosen.seen.empty());
        EXPECT_EQ(gui->GetPopups().size(), 1u);
    }

    // Dragged below the last row, out of the menu.
    Pointer(1, 20, 5);
    Pointer(2, 20, 150);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);
    // The rows end at 101, so 101 hits nothing and 100 still hits More (76 to 101).
    EXPECT_EQ(menu->ItemIndexAt(101), -1);
    EXPECT_EQ(menu->ItemIndexAt(100), 4);

    // A view added among the rows takes its room and highlights nothing.
    auto* extra = new z::GUIView({0, 0, 150, 30}, {});
    menu->AddItemView(extra);
    extra->release();
    menu->AddItem("Last", nullptr, "last");
    EXPECT_EQ(menu->ItemIndexAt(110), -1);
    EXPECT_EQ(menu->ItemIndexAt(136), 5);
    EXPECT_EQ(menu->GetItemCount(), 6u);

    // An empty menu highlights and chooses nothing.
    menu->RemoveAllItems();
    // With no rows, a click at a former row position neither highlights nor chooses.
    Click(20, 5);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);
    EXPECT_TRUE(chosen.seen.empty());
}

TEST_F(GUIMenu, HighlightFollowsEnablingRemovalAndTheSetter)
{
    const z::ColorRGBA disabled = menu->GetDisabledItemTextColor();
    // Disabling the highlighted item clears the highlight and its background. Its label takes the
    // disabled colour, and its shortcut takes half that alpha.
    menu->SetHighlightedItem(2);
    menu->SetItemEnabled(std::size_t(2), false);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);
    EXPECT_EQ(ItemAt(2).row->backgroundColor, z::ColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(ItemAt(2).label->foregroundColor, disabled);
    EXPECT_EQ(ItemAt(2).shortcut->foregroundColor.a, disabled.a * 0.5f);
    EXPECT_FALSE(ItemAt(2).row->GetFlag(z::GUIViewFlag::HOVER));
    menu->SetItemEnabled("save", true);
    EXPECT_EQ(ItemAt(2).label->foregroundColor, menu->GetItemTextColor());

    menu->SetHighlightedItem(3);
    menu->SetItemVisible("close", false);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);

    menu->SetHighlightedItem(4);
    // An index past the end is ignored and 4 stays highlighted, while any negative index clears
    // the highlight.
    menu->SetHighlightedItem(5); // one past the end
    EXPECT_EQ(menu->GetHighlightedItem(), 4);
    menu->SetHighlightedItem(-7);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);

    // The setter does not check what it highlights; clearing gives a separator its colour back.
    menu->SetHighlightedItem(1);
    menu->SetHighlightedItem(-1);
    EXPECT_EQ(ItemAt(1).row->backgroundColor, menu->GetSeparatorColor());

    menu->SetHighlightedItem(0);
    // Removing the highlighted item also clears the highlight.
    menu->RemoveItem(0);
    EXPECT_EQ(menu->GetHighlightedItem(), -1);
}

TEST_F(GUIMenu, FontSizeScalesTheRows)
{
    // Row height follows font size, 12 giving 25 and 24 giving 50. The separator stays 1 and the
    // shortcut stays two sizes smaller. A zero font size and NaN or negative row heights are
    // ignored.
    menu->SetFontSize(12);
    EXPECT_EQ(menu->GetRowHeight(), 25.0f);
    menu->SetFontSize(24);
    EXPECT_EQ(menu->GetRowHeight(), 50.0f);
    EXPECT_EQ(ItemAt(0).row->frame.h, 50.0f);
    EXPECT_EQ(ItemAt(1).row->frame.h, 1.0f);
    EXPECT_EQ(ItemAt(0).label->GetFontSize(), 24);
    EXPECT_EQ(ItemAt(0).shortcut->GetFontSize(), 22);
    menu->SetFontSize(0);
    menu->SetRowHeight(std::nanf(""));
    menu->SetRowHeight(-3);
    EXPECT_EQ(menu->GetFontSize(), 24);
    EXPECT_EQ(menu->GetRowHeight(), 50.0f);
}

TEST_F(GUIMenu, SubmenuOpensBesideItsRowOrLeftOfTheMenu)
{
    quorbel::test::VoidRecorder chosen(menu->itemChosenEvent);
    struct Case
    {
        const char* what;
        float menuX;
        float submenuX;
    };
    // At x 0 the submenu opens at the menu's right edge, 150. At x 140 the right side has no room,
    // so it opens at x 0 instead.
    const Case cases[] = {{"right of the menu", 0, 150}, {"no room on the right", 140, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gui->ShowPopup(menu, nullptr, {c.menuX, 10, 0, 0}, 1, false);
        ASSERT_EQ(menu->frame.x, c.menuX);
        // With the menu top at 10, More's row spans 86 to 111, so y 90 opens the submenu level
        // with that row at 10 + 76.
        Pointer(1, c.menuX + 20, 90);
        ASSERT_EQ(gui->GetPopups().size(), 2u);
        EXPECT_EQ(submenu->frame.x, c.submenuX);
        EXPECT_EQ(submenu->frame.y, 10 + 76);
        // Releasing on the row keeps the submenu and chooses nothing.
        Pointer(3, c.menuX + 20, 90);
        EXPECT_EQ(gui->GetPopups().size(), 2u);
        EXPECT_TRUE(chosen.seen.empty());
        // Back over another row of the menu closes the submenu.
        Pointer(1, c.menuX + 20, 15);
        EXPECT_EQ(gui->GetPopups().size(), 1u);
        gui->CloseAllPopups();
    }
}

TEST_F(GUIMenu, MenuTallerThanTheRootScrollsAndFitsAgainWhenRefilled)
{
    // Fifteen items need 351 units, so the menu is held to a height of 200 and scrolls.
    for (int i = 0; i < 10; ++i)
        menu->AddItem("Item " + std::to_string(i), nullptr, "item" + std::to_string(i));
    Show();
    EXPECT_TRUE(menu->IsScrollable());
    EXPECT_EQ(menu->frame.h, 200.0f);
    Layout();
    EXPECT_TRUE(menu->GetScrollbarV()->GetFlag(z::GUIViewFlag::VISIBLE));

    // A row partly below the bottom edge scrolls up until its bottom meets the menu's.
    const int last = int(menu->GetItemCount()) - 1;
    menu->SetHighlightedItem(last);
    Layout();
    const z::GUIView* row = ItemAt(std::size_t(last)).row;
    // Highlighting the last row scrolls the items so that its bottom meets the menu's bottom
    // within one unit.
    EXPECT_NEAR(row->frame.y + row->frame.h + menu->GetItemsView()->frame.y, 200.0f, 1.0f);
    gui->CloseAllPopups();

    menu->RemoveAllItems();
    menu->AddItem("One", nullptr, "one");
    menu->AddItem("Two", nullptr, "two");
    Show();
    EXPECT_FALSE(menu->IsScrollable());
    // Refilled with two rows, the menu fits at 50 and no longer scrolls.
    EXPECT_EQ(menu->frame.h, 50.0f);
    Layout();
    EXPECT_FALSE(menu->GetScrollbarV()->GetFlag(z::GUIViewFlag::VISIBLE));
}
