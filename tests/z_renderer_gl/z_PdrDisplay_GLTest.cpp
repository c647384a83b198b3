#include "z_PdrDisplay_GLTest.h"

#include "z_Color.h"
#include "z_GUI.h"
#include "z_GUIView.h"
#include "z_PdrDisplay.h"

#include <vector>

using quorbel::test::App;
using quorbel::test::WindowOf;

TEST_F(PdrDisplayGL, DisplayTakesItsContextsWindowAndOnlyTheFirstWaitsForTheBlank)
{
    if (z::Display::displayCount.load() != 0)
        GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    z::PdrDisplay* first = App().CreateDisplay(320, 240);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWindow(), WindowOf(first->GetRenderContext()));
    EXPECT_NE(glfwGetWindowAttrib(first->GetWindow(), GLFW_CLIENT_API), GLFW_NO_API);
    EXPECT_EQ(glfwGetCurrentContext(), first->GetWindow());
    z::PdrDisplay* second = App().CreateDisplay(100, 100);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), second->GetWindow());
    EXPECT_EQ(swaps.intervals, (std::vector<int>{1, 0}));
    int width = 0;
    int height = 0;
    glfwGetWindowSize(first->GetWindow(), &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

// GL buffer objects alive in the share group of the window's context, asked by name: a buffer
// deleted while no context was current stays alive.
std::size_t LiveBufferNames(GLFWwindow* window)
{
    glfwMakeContextCurrent(window);
    using IsBuffer = unsigned char (*)(unsigned int);
    const auto isBuffer = reinterpret_cast<IsBuffer>(glfwGetProcAddress("glIsBuffer"));
    std::size_t count = 0;
    for (unsigned int name = 1; name <= 1024; ++name)
        count += isBuffer(name) ? 1 : 0;
    return count;
}

TEST_F(PdrDisplayGL, ClosingADisplayLeavesNoGLBuffersBehind)
{
    z::PdrDisplay* kept = App().CreateDisplay(100, 100);
    z::PdrDisplay* closing = App().CreateDisplay(200, 150);
    ASSERT_NE(closing, nullptr);
    App().Render(); // both GUI roots made; nothing drawn yet
    const std::size_t before = LiveBufferNames(kept->GetWindow());
    auto* drawn = new z::GUIView(z::Rectangle<float>(10, 10, 50, 40), z::ColorRGBA(1, 1, 1, 1));
    closing->GetGUI()->AddView(drawn);
    drawn->release();
    App().Render();
    ASSERT_GT(LiveBufferNames(kept->GetWindow()), before);

    App().Render(); // as in the program: the last display drawn leaves its context current
    App().CloseDisplay(closing);
    App().DispatchPendingEvents();
    EXPECT_EQ(LiveBufferNames(kept->GetWindow()), before);
    App().Render(); // the remaining display still draws
    EXPECT_EQ(App().GetDisplays(), std::vector<z::PdrDisplay*>{kept});
}
