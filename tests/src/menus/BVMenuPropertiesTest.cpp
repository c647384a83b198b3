/*
 * Tests the properties menu and the values menu against a small control tree. A properties menu
 * built with depth 2 chains three menus (its parent, then that one's parent), and SetControl fills
 * each level from a control and its ancestors. Every level keeps the same fixed rows, adding
 * PARENT and a type row only when they apply. A choice in any submenu is reported on the outermost
 * menu's propertyChosenEvent as a path prefixed with "parent." once per level. The values menu
 * lists a control's value keys and reports the chosen key the same way.
 */
#include "BVMenuProperties.h"
#include "BVMenuValues.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "DocumentTestSupport.h"

#include "z_EventHandler.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::NewControl;

// Hears a menu's text event as one opener would.
struct Opener
{
    bool OnKey(const void* sender, const std::string& key)
    {
        // Records the sender and key of each notification, in arrival order.
        senders.push_back(sender);
        keys.push_back(key);
        return false;
    }
    std::vector<const void*> senders;
    std::vector<std::string> keys;
};

void Open(z::Event<std::string>& event, Opener& opener)
{
    // Clearing first means each Open replaces the previous opener, which the last-opener test
    // relies on.
    event.RemoveAllHandlers();
    event.AddHandler(z::EventHandler<Opener, std::string>(&opener, &Opener::OnKey));
}

// What a release on the item does: highlight it, then raise the chosen event of its menu.
void Choose(z::GUIMenu& menu, const std::string& text)
{
    const int index = menu.IndexOfItemText(text);
    // A negative index means no item has this text. The ASSERT then leaves only this helper, and
    // the test goes on with a failure recorded.
    ASSERT_GE(index, 0) << text;
    menu.SetHighlightedItem(index);
    // The argument is empty: the key reported comes from the highlighted item.
    menu.itemChosenEvent.Notify(&menu, {});
}

std::vector<std::string> PropertyTexts(const z::GUIMenu& menu)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < menu.GetItemCount(); ++i)
        texts.push_back(menu.GetItemText(i));
    return texts;
}

// Thirteen rows, so index 13 is the first row SetControl adds. Index 5, Corner, carries the name
// cornerRadius and shortcut INT.
const std::vector<std::string> Fixed = {"Color",       "Frame",   "Name",          "Tag",    "Background",
                                        "Corner",      "Grab Focus", "Pointer",    "Interactive",
                                        "Orientation", "Outline", "Outline Style", "Visible"};

std::vector<std::string> FixedAnd(std::vector<std::string> extra)
{
    std::vector<std::string> texts = Fixed;
    texts.insert(texts.end(), extra.begin(), extra.end());
    return texts;
}

// root > fader; root > group > box; root > pager > page1 > xy
struct Tree
{
    Tree()
    {
        document = new BVDocument();
        fader = NewControl(BVControlType::FADER);
        group = NewControl(BVControlType::GROUP);
        box = NewControl(BVControlType::BOX);
        pager = NewControl(BVControlType::PAGER);
        page = NewControl(BVControlType::GROUP);
        xy = NewControl(BVControlType::XY);
        document->root->AddChild(fader);
        document->root->AddChild(group);
        group->AddChild(box);
        document->root->AddChild(pager);
        pager->AddChild(page);
        page->AddChild(xy);
    }
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVControl> fader, group, box, pager, page, xy;
};

} // namespace

TEST(BVMenuProperties, FixedEntriesAndSubmenusAreBuiltOnce)
{
    // Depth 2 gives a menu, a parent and a grandparent; the grandparent's parent is null, as the
    // last check shows.
    Poco::AutoPtr<BVMenuProperties> menu(new BVMenuProperties(2));
    EXPECT_EQ(PropertyTexts(*menu), Fixed);
    EXPECT_EQ(menu->frame.w, 140.0f);
    EXPECT_EQ(menu->GetItemSubmenu(0), menu->GetColorMenu());
    EXPECT_EQ(menu->GetItemSubmenu(1), menu->GetFrameMenu());
    EXPECT_EQ(menu->GetItemName(0), "");
    EXPECT_EQ(menu->GetItemShortcut(5), "INT");
    EXPECT_EQ(menu->GetItemName(5), "cornerRadius");
    EXPECT_EQ(menu->GetFrameMenu()->frame.w, 100.0f);
    EXPECT_EQ(PropertyTexts(*menu->GetFrameMenu()), std::vector<std::string>({"Frame", "X", "Y", "W", "H"}));
    EXPECT_EQ(menu->GetFrameMenu()->GetItemShortcut(0), "RECT");
    EXPECT_EQ(menu->GetColorMenu()->GetItemName(4), "color.a");

    struct Case
    {
        BVControlType::Type type;
        float width;
        std::size_t count;
    };
    // Each type's submenu has its own width and row count; GROUP and GRID get none, checked below.
    for (const Case& c : {Case{BVControlType::BOX, 100, 1}, Case{BVControlType::BUTTON, 120, 5},
                          Case{BVControlType::LABEL, 120, 11}, Case{BVControlType::TEXT, 120, 11},
                          Case{BVControlType::FADER, 120, 14}, Case{BVControlType::XY, 120, 17},
                          Case{BVControlType::RADIAL, 120, 11}, Case{BVControlType::ENCODER, 120, 11},
                          Case{BVControlType::RADAR, 120, 15}, Case{BVControlType::RADIO, 120, 2},
                          Case{BVControlType::PAGER, 130, 6}})
    {
        SCOPED_TRACE(c.type);
        z::GUIMenu* sub = menu->GetTypeMenu(c.type);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->frame.w, c.width);
        EXPECT_EQ(sub->GetItemCount(), c.count);
    }
    EXPECT_EQ(menu->GetTypeMenu(BVControlType::GROUP), nullptr);
    EXPECT_EQ(menu->GetTypeMenu(BVControlType::GRID), nullptr);
    ASSERT_NE(menu->GetParentMenu(), nullptr);
    ASSERT_NE(menu->GetParentMenu()->GetParentMenu(), nullptr);
    EXPECT_EQ(menu->GetParentMenu()->GetParentMenu()->GetParentMenu(), nullptr);
}

TEST(BVMenuProperties, DynamicEntriesFollowTheControlAndNeverAccumulate)
{
    Tree t;
    Poco::AutoPtr<BVMenuProperties> menu(new BVMenuProperties(2));
    BVMenuProperties* parent = menu->GetParentMenu();
    BVMenuProperties* grandparent = parent->GetParentMenu();

    // Repeated calls and changes of control: at most one PARENT and one type entry.
    for (int round = 0; round < 2; ++round)
    {
        menu->SetControl(t.fader.get());
        EXPECT_EQ(PropertyTexts(*menu), FixedAnd({"FADER"}));
        EXPECT_EQ(menu->GetItemSubmenu(13), menu->GetTypeMenu(BVControlType::FADER));
        EXPECT_EQ(menu->GetItemName(13), "type");

        menu->SetControl(t.box.get());
        EXPECT_EQ(PropertyTexts(*menu), FixedAnd({"PARENT", "BOX"}));
        // The PARENT row opens the parent menu, which box's group fills with fixed rows only,
        // since the group has no type row and no PARENT of its own.
        EXPECT_EQ(menu->GetItemSubmenu(13), parent);
        EXPECT_EQ(PropertyTexts(*parent), Fixed) << "a group has no type entry and lies in the root";

        menu->SetControl(t.xy.get());
        EXPECT_EQ(PropertyTexts(*menu), FixedAnd({"PARENT", "XY"}));
        EXPECT_EQ(PropertyTexts(*parent), FixedAnd({"PARENT"}));
        EXPECT_EQ(PropertyTexts(*grandparent), FixedAnd({"PAGER"})) << "the innermost menu has no PARENT";

        menu->SetControl(t.group.get());
        EXPECT_EQ(PropertyTexts(*menu), Fixed);
        menu->SetControl(nullptr);
        EXPECT_EQ(PropertyTexts(*menu), Fixed);
    }
}

TEST(BVMenuProperties, ChoicesReportPathsAndReachOnlyTheLastOpener)
{
    Tree t;
    Poco::AutoPtr<BVMenuProperties> menu(new BVMenuProperties(2));
    menu->SetControl(t.xy.get());
    Opener first, second;
    Open(menu->propertyChosenEvent, first);
    Open(menu->propertyChosenEvent, second);

    Choose(*menu->GetTypeMenu(BVControlType::XY), "Grid Y");
    Choose(*menu->GetFrameMenu(), "Frame");
    Choose(*menu, "Visible");
    Choose(*menu->GetParentMenu()->GetFrameMenu(), "X");
    Choose(*menu->GetParentMenu()->GetParentMenu()->GetTypeMenu(BVControlType::PAGER), "Bar Size");
    // Submenu rows carry no path: choosing one reports nothing.
    Choose(*menu, "Color");
    // Color and PARENT open submenus, so only five of the seven choices produce a key.
    Choose(*menu, "PARENT");

    EXPECT_TRUE(first.keys.empty());
    EXPECT_EQ(second.keys, std::vector<std::string>({"gridY", "frame", "visible", "parent.frame.x",
                                                     "parent.parent.tabbarSize"}));
    for (const void* sender : second.senders)
        EXPECT_EQ(sender, menu.get());
}

TEST(BVMenuValues, ListsTheControlsKeysAndReportsTheChosenOne)
{
    Tree t;
    Poco::AutoPtr<BVMenuValues> menu(new BVMenuValues());
    // The values menu is empty until it is given a control.
    EXPECT_EQ(menu->GetItemCount(), 0u);

    menu->SetControl(t.xy.get());
    const std::vector<std::string> keys = t.xy->GetValueKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(PropertyTexts(*menu), keys);
    EXPECT_EQ(menu->GetItemName(0), "");
    EXPECT_EQ(menu->GetItemShortcut(0), "");
    EXPECT_EQ(keys.back(), "touch");

    // A group has no values; null empties the menu.
    menu->SetControl(t.group.get());
    EXPECT_EQ(PropertyTexts(*menu), t.group->GetValueKeys());
    menu->SetControl(t.fader.get());
    menu->SetControl(nullptr);
    EXPECT_EQ(menu->GetItemCount(), 0u);

    // A grid lists the value keys of its first child rather than its own.
    Poco::AutoPtr<BVControl> grid = NewControl(BVControlType::GRID);
    t.document->root->AddChild(grid);
    grid->AddChild(NewControl(BVControlType::BUTTON));
    menu->SetControl(grid.get());
    EXPECT_EQ(PropertyTexts(*menu), grid->GetChildren()[0]->GetValueKeys());

    Opener first, second;
    Open(menu->valueChosenEvent, first);
    Open(menu->valueChosenEvent, second);
    // Changing the control after Open keeps the handler attached.
    menu->SetControl(t.fader.get());
    Choose(*menu, "touch");
    EXPECT_TRUE(first.keys.empty());
    EXPECT_EQ(second.keys, std::vector<std::string>({"touch"}));
    EXPECT_EQ(second.senders, std::vector<const void*>({menu.get()}));
}
