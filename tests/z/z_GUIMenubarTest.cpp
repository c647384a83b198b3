#include "z_GUIMenubar.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUITheme.h"

#include "GUIMenuTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

// A bar across the top of the root with the titles "File" (x 0 to 60), "Edit" (61 to 120,
// after a gap of one unit that belongs to no title) and "View" (120 to 180), each with a menu
// of three items.
class GUIMenubar : public quorbel::test::MenuRootTest
{
protected:
    void SetUp() override
    {
        MenuRootTest::SetUp();
        bar = new z::GUIMenubar();
        gui->AddView(bar);
        bar->release();
        const char* titles[] = {"File", "Edit", "View"};
        for (int i = 0; i < 3; ++i)
        {
            menus[i] = new z::GUIMenu();
            for (int j = 0; j < 3; ++j)
                menus[i]->AddItem(std::string(titles[i]) + " " + std::to_string(j), nullptr,
                                  "item" + std::to_string(j));
            bar->AddMenu(titles[i], menus[i]);
            // Headless titles are never measured: give them the widths their text would.
            bar->GetTitle(std::size_t(i))->fitWidth = false;
            bar->GetTitle(std::size_t(i))->SetWidth(i == 1 ? 59 : 60);
        }
        bar->SetFrame({0, 0, 300, 25});
        bar->GetTitle(1)->SetMargins(z::GUIMargins{0, 0, 1, 0});
        Layout();
    }

    void TearDown() override { gui->CloseAllPopups(); }

    // The open popups, as indices into menus (-1 for anything else).
    std::vector<int> Open() const
    {
        std::vector<int> open;
        for (z::GUIView* popup : gui->GetPopups())
        {
            int found = -1;
            for (int i = 0; i < 3; ++i)
                found = popup == menus[i].get() ? i : found;
            open.push_back(found);
        }
        return open;
    }

    z::GUIMenubar* bar = nullptr;
    Poco::AutoPtr<z::GUIMenu> menus[3];
};

TEST_F(GUIMenubar, BuildsTitlesThatFillItsHeight)
{
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("menubar");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    auto* fresh = dynamic_cast<z::GUIMenubar*>(made.get());
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(fresh->frame.h, 25.0f);
    EXPECT_EQ(fresh->sizeMode.widthMode, z::GUISizeMode::FILL);
    EXPECT_EQ(fresh->sizeMode.heightMode, z::GUISizeMode::FIXED);
    EXPECT_TRUE(fresh->GetFlag(z::GUIViewFlag::POINTER));
    EXPECT_EQ(fresh->backgroundColor, z::GUITheme::GetInstance()->GetColor("menubar.background"));
    EXPECT_EQ(fresh->foregroundColor, z::GUITheme::GetInstance()->GetColor("menubar.foreground"));
    fresh->OnPointerDown(0, 5, 5, 0); // no entries: nothing to open
    EXPECT_TRUE(gui->GetPopups().empty());

    const z::GUILabel* file = bar->GetTitle(0);
    EXPECT_EQ(file->GetText(), "File");
    EXPECT_TRUE((file->insets == z::GUIMargins{0, 0, 20, 20}));
    EXPECT_EQ(file->backgroundColor, z::ColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(file->frame, z::Rectangle<float>(0, 0, 60, 25));
    EXPECT_EQ(bar->GetMenu(2), menus[2].get());
    EXPECT_EQ(bar->GetMenu(3), nullptr);
    EXPECT_EQ(bar->GetTitle(3), nullptr);

    const std::pair<float, int> cases[] = {{0, 0},      {60, 0},  {60.5f, -1}, {61, 1}, {120, 1},
                                           {120.5f, 2}, {180, 2}, {181, -1},   {-1, -1}};
    for (const auto& [x, index] : cases)
        EXPECT_EQ(bar->TitleIndexAt(x), index) << x;
}

TEST_F(GUIMenubar, PressOpensTheTitlesMenuAndDraggingAcrossTitlesSwitches)
{
    Pointer(1, 70, 10);
    EXPECT_EQ(Open(), std::vector<int>{1});
    EXPECT_EQ(menus[1]->frame.x, 61.0f);
    EXPECT_EQ(menus[1]->frame.y, 25.0f);
    EXPECT_EQ(gui->GetCapture(0), nullptr) << "opening cancels the press's capture";

    Pointer(2, 150, 10);
    EXPECT_EQ(Open(), std::vector<int>{2});
    Pointer(2, 10, 10);
    EXPECT_EQ(Open(), std::vector<int>{0});
    // Released on the bar without having been over the menu: it stays open.
    Pointer(3, 10, 10);
    EXPECT_EQ(Open(), std::vector<int>{0});

    // Pressing the open title again re-opens it without its highlight.
    menus[0]->SetHighlightedItem(1);
    Pointer(1, 10, 10);
    Pointer(3, 10, 10);
    EXPECT_EQ(Open(), std::vector<int>{0});
    EXPECT_EQ(menus[0]->GetHighlightedItem(), -1);

    // Another title switches; empty bar space closes.
    Click(100, 10);
    EXPECT_EQ(Open(), std::vector<int>{1});
    Click(250, 10);
    EXPECT_TRUE(Open().empty());
    Click(60.5f, 10);
    EXPECT_TRUE(Open().empty());
}

TEST_F(GUIMenubar, DragIntoTheMenuAndReleaseOnAnItemChoosesIt)
{
    quorbel::test::VoidRecorder chosen(menus[0]->itemChosenEvent, [this] { return menus[0]->GetHighlightedItem(); });
    Pointer(1, 10, 10);
    Pointer(2, 20, 40);
    Pointer(2, 20, 60);
    EXPECT_EQ(menus[0]->GetHighlightedItem(), 1);
    Pointer(3, 20, 60);
    EXPECT_EQ(chosen.seen, std::vector<int>{1});
    EXPECT_TRUE(Open().empty());

    // Having been over the menu, a release outside menu and bar closes it.
    Pointer(1, 10, 10);
    Pointer(2, 20, 40);
    Pointer(3, 250, 150);
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(chosen.seen.size(), 1u);
}
