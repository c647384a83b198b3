#include "z_GUIPanelList.h"

#include "z_Factory.h"
#include "z_GUIAnimator.h"
#include "z_GUIClock.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIRootHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using quorbel::test::Collector;
using z::GUIViewFlag;

// A content view that reports its destruction.
class TrackedView : public z::GUIView
{
public:
    explicit TrackedView(bool& destroyed) : destroyed(destroyed) { destroyed = false; }
    ~TrackedView() override { destroyed = true; }

private:
    bool& destroyed;
};

// Ends whatever the animator still runs, so no test leaves a view in it.
class AnimatorDrain
{
public:
    ~AnimatorDrain()
    {
        z::GUIClock::Scope later(1e12);
        z::GUIAnimator::GetInstance()->Update(0);
        z::GUIAnimator::GetInstance()->Update(0);
    }
};

}

// A 200 x 600 list at (0, 0) under the root with three open panels "A", "B", "C" whose contents
// are 100 high; after layout each panel is 25 + 1 + 100 high with 1 between panels.
class GUIPanelList : public ::testing::Test
{
protected:
    GUIPanelList()
    {
        root.gui->SetSize(400, 700);
        list = root.Add(new z::GUIPanelList());
        list->SetFrame({0, 0, 200, 600});
        for (const char* title : {"A", "B", "C"})
            list->AddPanel(title, MakeContent(100));
        Layout();
    }

    // The creation reference: once the list took its own, the test's goes with the pointer.
    static Poco::AutoPtr<z::GUIView> MakeContent(float height)
    {
        Poco::AutoPtr<z::GUIView> content(new z::GUIView());
        content->SetHeight(height);
        content->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1, 1});
        return content;
    }

    // Children are laid out before their parents, so a size the list gives its container
    // reaches the panels at the second pass, as at the program's next frame.
    void Layout()
    {
        root.gui->UpdateLayout();
        root.gui->UpdateLayout();
    }
    z::GUIPanelHeader* Header(std::uint64_t i) const
    {
        return static_cast<z::GUIPanelHeader*>(list->GetPanelHeader(i));
    }
    z::GUIView* Panel(std::uint64_t i) const { return list->GetPanelContainer()->children[i]; }
    // The middle of a header in root coordinates.
    glm::vec2 HeaderMiddle(std::uint64_t i) const
    {
        return Header(i)->ConvertToRoot({Header(i)->frame.x + 100, Header(i)->frame.y + 12});
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (std::uint64_t i = 0; i < list->GetPanelCount(); ++i)
            titles.push_back(Header(i)->titleLabel->GetText());
        return titles;
    }

    AnimatorDrain drain; // last: views the animator holds go before the root
    quorbel::test::GUIRootHarness root;
    Poco::AutoPtr<z::GUIPanelList> list;
};

TEST_F(GUIPanelList, PanelsAreBuiltFromTheThemeWithTheirContentsVisibility)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_TRUE(list->GetFlag(GUIViewFlag::TAB_SCOPE));
    EXPECT_EQ(theme->GetColor("panelList.background"), list->backgroundColor);
    ASSERT_EQ(1u, list->children.size());
    EXPECT_EQ(list->GetPanelContainer(), list->children[0]);
    ASSERT_EQ(3u, list->GetPanelCount());

    z::GUIPanelHeader* header = Header(1);
    ASSERT_EQ(header, Panel(1)->FindView("header"));
    EXPECT_EQ(Panel(1)->children[1], list->GetPanelContent(1));
    EXPECT_EQ("content", list->GetPanelContent(1)->name);
    EXPECT_EQ(theme->GetColor("panelList.header.background"), header->backgroundColor);
    EXPECT_EQ(theme->GetColor("panelList.header.hover"), header->hoverColor);
    EXPECT_EQ(theme->GetColor("panelList.header.text"), header->GetTextColor());
    EXPECT_EQ(theme->GetColor("panelList.header.icon"), header->GetIconColor());
    for (const unsigned bit : {GUIViewFlag::GLOSS, GUIViewFlag::POINTER, GUIViewFlag::HOVER})
        EXPECT_TRUE(header->GetFlag(bit)) << bit;
    EXPECT_EQ(header->closedIcon, header->FindView("iconClosed"));
    EXPECT_EQ(header->openIcon, header->FindView("iconOpen"));
    EXPECT_EQ(header->panelIcon, header->FindView("iconIcon"));
    EXPECT_EQ(header->titleLabel, header->FindView("label"));
    EXPECT_TRUE(header->titleLabel->textShadow);
    EXPECT_EQ(7.0f, header->layout->padding.left);
    EXPECT_EQ(25.0f, header->frame.h);
    EXPECT_EQ((z::Rectangle<float>(0, 127, 200, 126)), Panel(1)->frame);

    // Open exactly when the content was visible.
    EXPECT_TRUE(list->IsPanelExpanded(0));
    EXPECT_FALSE(header->closedIcon->GetFlag(GUIViewFlag::VISIBLE));
    auto hidden = MakeContent(50);
    hidden->SetVisible(false);
    list->InsertPanel(1, "hidden", hidden);
    EXPECT_FALSE(list->IsPanelExpanded(1));
    EXPECT_TRUE(Header(1)->closedIcon->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_EQ((std::vector<std::string>{"A", "hidden", "B", "C"}), Titles());
    list->InsertPanel(99, "end", MakeContent(10));
    EXPECT_EQ("end", Titles().back());

    Poco::AutoPtr<z::GUIPanelList> indented(new z::GUIPanelList(2));
    indented->AddPanel("x", MakeContent(10));
    EXPECT_EQ(31.0f, static_cast<z::GUIPanelHeader*>(indented->GetPanelHeader(0))->layout->padding.left);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("panelList");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    auto* madeList = dynamic_cast<z::GUIPanelList*>(made.get());
    ASSERT_NE(nullptr, madeList);
    EXPECT_EQ(0, madeList->indentLevel);
}

TEST_F(GUIPanelList, OperationsByIndexIgnoreIndexesOutOfRange)
{
    EXPECT_EQ(nullptr, list->GetPanelHeader(3));
    EXPECT_EQ(nullptr, list->GetPanelContent(3));
    EXPECT_FALSE(list->IsPanelExpanded(3));
    list->ExpandPanel(3, false, false);
    list->TogglePanel(3, false);
    list->SetPanelTitle(3, "x");
    list->SetPanelVisible(3, false);
    list->RemovePanel(3);
    EXPECT_EQ(3u, list->GetPanelCount());

    EXPECT_EQ(2, list->FindPanel("C"));
    EXPECT_EQ(-1, list->FindPanel("c"));
    list->SetPanelTitle(2, "Z");
    EXPECT_EQ(2, list->FindPanel("Z"));
    EXPECT_EQ(1, list->GetPanelIndex(Panel(1)));
    EXPECT_EQ(-1, list->GetPanelIndex(list.get()));
    list->SetPanelIcon(0, z::GUIStandardIcon::Type::CIRCLE_FILLED);
    EXPECT_EQ(z::GUIStandardIcon::Type::CIRCLE_FILLED, Header(0)->panelIcon->type);
    EXPECT_TRUE(Header(0)->panelIcon->GetFlag(GUIViewFlag::VISIBLE));
    list->SetPanelIcon(0, 0);
    EXPECT_FALSE(Header(0)->panelIcon->GetFlag(GUIViewFlag::VISIBLE));
    list->SetPanelVisible(1, false);
    EXPECT_FALSE(Panel(1)->GetFlag(GUIViewFlag::VISIBLE));

    // New content: its visibility sets the triangles.
    auto closed = MakeContent(30);
    closed->SetVisible(false);
    list->SetPanelContent(0, closed);
    EXPECT_EQ(closed, list->GetPanelContent(0));
    EXPECT_EQ(2u, Panel(0)->children.size());
    EXPECT_FALSE(list->IsPanelExpanded(0));

    // A view that already has a parent is refused either way.
    list->InsertPanel(0, "taken", list->GetPanelContent(1));
    list->SetPanelContent(0, list->GetPanelContent(1));
    EXPECT_EQ(3u, list->GetPanelCount());
    EXPECT_EQ(closed, list->GetPanelContent(0));

    list->RemovePanel(0);
    EXPECT_EQ((std::vector<std::string>{"B", "Z"}), Titles());
    list->RemoveAllPanels();
    EXPECT_EQ(0u, list->GetPanelCount());
}

TEST_F(GUIPanelList, HeaderClickTogglesItsPanelOnce)
{
    list->animated = false;
    Collector<z::VoidEventArg> toggled(list->toggledEvent);
    const glm::vec2 b = HeaderMiddle(1);
    root.Click(b.x, b.y);
    EXPECT_EQ(1u, toggled.items.size());
    EXPECT_EQ(1u, list->lastToggledPanel);
    EXPECT_FALSE(list->IsPanelExpanded(1));
    EXPECT_FALSE(list->GetPanelContent(1)->GetFlag(GUIViewFlag::VISIBLE));
    Layout();
    EXPECT_EQ(25.0f, Panel(1)->frame.h);

    // Released outside the header (edges count as inside): nothing.
    root.Down(b.x, b.y);
    root.Up(b.x, Header(1)->ConvertToRoot({0, Header(1)->frame.y + 25.5f}).y);
    EXPECT_EQ(1u, toggled.items.size());
    const glm::vec2 edge = Header(1)->ConvertToRoot({Header(1)->frame.x, Header(1)->frame.y + 25});
    root.Down(b.x, b.y);
    root.Up(edge.x, edge.y);
    EXPECT_EQ(2u, toggled.items.size());
    EXPECT_TRUE(list->IsPanelExpanded(1));

    // Without reordering a vertical move of any length still ends as a click.
    root.Down(b.x, b.y);
    root.Move(b.x, b.y + 300);
    root.Up(b.x, b.y);
    EXPECT_EQ(3u, toggled.items.size());
}

TEST_F(GUIPanelList, HeaderDragStartsBeyondTenUnitsVerticallyAndExchangesPanels)
{
    list->dragReordering = true;
    list->animated = false;
    Collector<z::VoidEventArg> toggled(list->toggledEvent);
    Collector<std::pair<int, int>> moved(list->movedEvent);
    const glm::vec2 b = HeaderMiddle(1);

    struct Case
    {
        float dx, dy;
        bool drags;
    };
    for (const Case c : {Case{0, 10, false}, Case{0, -10, false}, Case{300, 0, false}, Case{0, 10.5f, true}})
    {
        SCOPED_TRACE(c.dy);
        root.Down(b.x, b.y);
        root.Move(b.x + c.dx, b.y + c.dy);
        EXPECT_EQ(c.drags, Header(1)->IsDragging());
        EXPECT_EQ(!c.drags, Header(1)->GetFlag(GUIViewFlag::ENABLED));
        // Back to the start: a drag ends with no move and no click, an undragged press clicks.
        root.Up(b.x, b.y);
        EXPECT_FALSE(Header(1)->IsDragging());
        EXPECT_TRUE(Header(1)->GetFlag(GUIViewFlag::ENABLED));
        Layout();
    }
    EXPECT_EQ(3u, toggled.items.size()); // the three short moves, toggling B each time
    EXPECT_TRUE(moved.items.empty());
    list->ExpandPanel(1, true, false);
    Layout();

    // Up above the bottom of A's header: B and A change places.
    z::GUIView* panelB = Panel(1);
    root.Down(b.x, b.y);
    root.Move(b.x, b.y - 11);
    root.Move(b.x, 24);
    EXPECT_EQ(0, list->GetPanelIndex(panelB));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), Titles());
    root.Up(b.x, 24);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), moved.items);
    EXPECT_EQ(3u, toggled.items.size());

    // C up to the top: the first panel it passed is A's place at 0, the two exchange in place
    // and the middle one stays.
    Layout();
    const glm::vec2 c = HeaderMiddle(2);
    root.Down(c.x, c.y);
    root.Move(c.x, c.y - 20);
    root.Move(c.x, 5);
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), Titles());
    root.Up(c.x, 5);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}), moved.items);

    // Down: past the bottom of the dragged panel and the top of the next.
    Layout();
    const glm::vec2 top = HeaderMiddle(0);
    root.Down(top.x, top.y);
    root.Move(top.x, top.y + 20);
    root.Move(top.x, Panel(0)->frame.h + 2);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), Titles());
    root.Up(top.x, 599);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 1}}), moved.items);
}

TEST_F(GUIPanelList, CancelledHeaderDragEndsTheDragAndReportsAMove)
{
    list->dragReordering = true;
    Collector<z::VoidEventArg> toggled(list->toggledEvent);
    Collector<std::pair<int, int>> moved(list->movedEvent);
    const glm::vec2 b = HeaderMiddle(1);
    root.Down(b.x, b.y);
    root.Move(b.x, b.y - 11);
    root.Move(b.x, 5);
    ASSERT_EQ((std::vector<std::string>{"B", "A", "C"}), Titles());
    root.gui->CancelAllPointers();
    z::GUIPanelHeader* header = Header(0);
    EXPECT_FALSE(header->IsDragging());
    EXPECT_TRUE(header->GetFlag(GUIViewFlag::ENABLED));
    EXPECT_TRUE(header->titleLabel->GetFlag(GUIViewFlag::ENABLED));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), moved.items);
    EXPECT_TRUE(toggled.items.empty());

    // A cancel without a change of place reports nothing; the header takes presses again.
    Layout();
    const glm::vec2 a = HeaderMiddle(0);
    root.Down(a.x, a.y);
    root.Move(a.x, a.y + 11);
    root.gui->CancelAllPointers();
    EXPECT_EQ(1u, moved.items.size());
    EXPECT_EQ(header, root.gui->HitTest(a, GUIViewFlag::POINTER));
}

TEST_F(GUIPanelList, OpeningAnimatesThePanelsHeightOverTheContentsHeight)
{
    z::GUIClock::Scope clock(1000);
    auto content = MakeContent(250);
    content->SetVisible(false);
    list->AddPanel("D", content);
    Layout();
    content->SetHeight(250); // a hidden view keeps the frame it was given
    z::GUIView* panel = Panel(3);
    const z::GUISizeMode sizing = panel->sizeMode;
    const z::Rectangle<float> closedFrame = panel->frame;
    ASSERT_EQ(25.0f, closedFrame.h);

    list->ExpandPanel(3, true, true);
    EXPECT_TRUE(list->IsPanelExpanded(3));
    EXPECT_TRUE(content->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_TRUE(panel->GetFlag(GUIViewFlag::CLIP));
    EXPECT_EQ(z::GUISizeMode::FIXED, panel->sizeMode.heightMode);
    const z::GUIAnimator::AnimationInfo* info = z::GUIAnimator::GetInstance()->FindAnimation(panel);
    ASSERT_NE(nullptr, info);
    EXPECT_DOUBLE_EQ(60.0, info->duration);
    EXPECT_EQ(25.0f, info->startFrame.h);
    EXPECT_EQ(275.0f, info->targetFrame.h);

    clock.Advance(30);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_FLOAT_EQ(150.0f, panel->frame.h);
    clock.Advance(30);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_EQ(nullptr, z::GUIAnimator::GetInstance()->FindAnimation(panel));
    EXPECT_EQ(sizing, panel->sizeMode);
    EXPECT_FALSE(panel->GetFlag(GUIViewFlag::CLIP));
    EXPECT_TRUE(content->GetFlag(GUIViewFlag::VISIBLE));
    Layout();
    EXPECT_EQ(25.0f + 1.0f + 250.0f, panel->frame.h);

    // An empty content animates for 50 ms; without the list's animated flag nothing animates.
    list->SetPanelContent(3, MakeContent(0));
    list->ExpandPanel(3, false, true);
    EXPECT_DOUBLE_EQ(50.0, z::GUIAnimator::GetInstance()->FindAnimation(panel)->duration);
    clock.Advance(50);
    z::GUIAnimator::GetInstance()->Update(0);
    list->animated = false;
    list->ExpandPanel(3, true, true);
    EXPECT_EQ(nullptr, z::GUIAnimator::GetInstance()->FindAnimation(panel));
    EXPECT_TRUE(list->GetPanelContent(3)->GetFlag(GUIViewFlag::VISIBLE));
}

TEST_F(GUIPanelList, TogglingDuringItsAnimationEndsItAtTheRightSize)
{
    z::GUIClock::Scope clock(1000);
    z::GUIView* panel = Panel(0);
    const z::GUISizeMode sizing = panel->sizeMode;
    const glm::vec2 a = HeaderMiddle(0);
    // A quick double click: close, then open again while the closing runs.
    root.Click(a.x, a.y);
    clock.Advance(20);
    z::GUIAnimator::GetInstance()->Update(0);
    root.Click(a.x, a.y);
    EXPECT_TRUE(list->IsPanelExpanded(0));
    clock.Advance(100);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_EQ(sizing, panel->sizeMode);
    EXPECT_FALSE(panel->GetFlag(GUIViewFlag::CLIP));
    EXPECT_TRUE(list->GetPanelContent(0)->GetFlag(GUIViewFlag::VISIBLE));
    Layout();
    EXPECT_EQ(126.0f, panel->frame.h);

    // Closed at once while an opening runs: it stays closed.
    list->ExpandPanel(0, false, true);
    list->ExpandPanel(0, true, true);
    list->ExpandPanel(0, false, false);
    clock.Advance(100);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_FALSE(list->GetPanelContent(0)->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_EQ(sizing, panel->sizeMode);
    Layout();
    EXPECT_EQ(25.0f, panel->frame.h);
}

TEST_F(GUIPanelList, AnimationKeepsWhatItRestoresAliveWhenThePanelChanges)
{
    z::GUIClock::Scope clock(1000);
    bool destroyed = false;
    auto* tracked = new TrackedView(destroyed);
    tracked->SetHeight(80);
    list->SetPanelContent(0, tracked);
    tracked->release();
    Layout();

    list->ExpandPanel(0, false, true);
    // The content is replaced, then the panel removed, while the closing runs.
    auto replacement = MakeContent(40);
    list->SetPanelContent(0, replacement);
    EXPECT_FALSE(destroyed);
    list->RemovePanel(0);
    clock.Advance(1000);
    z::GUIAnimator::GetInstance()->Update(0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(2u, list->GetPanelCount());
}
