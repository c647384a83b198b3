// A bubble view in a real window, its bubbles measured by their first draw: a drag reorders
// them, and a right click opens the context menu below the bubble whose "OK" asks to delete it.
#include "GUIWindowTestSupport.h"
#include "z_GUIBubbleView.h"
#include "z_GUIMenu.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

using Texts = std::vector<std::string>;

class GUIBubbleViewWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        view = new z::GUIBubbleView();
        view->SetFrame({10, 10, 300, 40});
        view->dragReordering = true;
        gui->AddView(view);
        view->release();
        view->SetBubbles({"Alpha", "Beta", "Gamma"});
        view->movedEvent.AddHandler(
            z::EventHandler<GUIBubbleViewWindow, std::pair<int, int>>(this, &GUIBubbleViewWindow::OnMoved));
        view->deleteEvent.AddHandler(z::EventHandler<GUIBubbleViewWindow, int>(this, &GUIBubbleViewWindow::OnDelete));
        Frame(3);
    }
    void TearDown() override
    {
        view->movedEvent.RemoveHandler(
            z::EventHandler<GUIBubbleViewWindow, std::pair<int, int>>(this, &GUIBubbleViewWindow::OnMoved));
        view->deleteEvent.RemoveHandler(
            z::EventHandler<GUIBubbleViewWindow, int>(this, &GUIBubbleViewWindow::OnDelete));
        GUIWindowTest::TearDown();
    }
    bool OnMoved(const void*, const std::pair<int, int>& move)
    {
        lines.push_back("moved " + std::to_string(move.first) + " " + std::to_string(move.second));
        return false;
    }
    bool OnDelete(const void*, const int& index)
    {
        lines.push_back("delete " + std::to_string(index));
        return false;
    }
    // A point inside bubble i at the fraction of its width, in window coordinates.
    glm::vec2 At(int i, float fraction) const
    {
        const z::GUIView* bubble = view->children[std::size_t(i)];
        return bubble->ConvertToRoot(
            {bubble->frame.x + fraction * bubble->frame.w, bubble->frame.y + bubble->frame.h / 2});
    }

    z::GUIBubbleView* view = nullptr;
    Texts lines;
};

TEST_F(GUIBubbleViewWindow, DragReordersAndTheMenusOkAsksToDelete)
{
    // Measured: wider than the 5 units a bubble has before its first draw.
    ASSERT_GT(view->children[0]->frame.w, 20.0f);
    const glm::vec2 start = At(0, 0.5f);
    Press(start.x, start.y);
    const glm::vec2 target = At(2, 0.8f);
    MoveTo(target.x, target.y);
    Release(target.x, target.y);
    Frame(2);
    EXPECT_EQ((Texts{"Beta", "Gamma", "Alpha"}), view->GetBubbles());
    EXPECT_EQ((Texts{"moved 0 2"}), lines);

    const glm::vec2 beta = At(0, 0.5f);
    Press(beta.x, beta.y, GLFW_MOUSE_BUTTON_RIGHT);
    Release(beta.x, beta.y, GLFW_MOUSE_BUTTON_RIGHT);
    Frame();
    z::GUIMenu* menu = view->GetContextMenu();
    ASSERT_EQ(1u, gui->GetPopups().size());
    const z::GUIView* bubble = view->children[0];
    EXPECT_EQ(bubble->ConvertToRoot({bubble->frame.x, bubble->frame.y + bubble->frame.h}).y, menu->frame.y);
    const z::GUIView* ok = menu->GetItems()[2].row;
    const glm::vec2 p = ok->ConvertToRoot({ok->frame.x + 20, ok->frame.y + ok->frame.h / 2});
    Click(p.x, p.y);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ((Texts{"moved 0 2", "delete 0"}), lines);
}

}
