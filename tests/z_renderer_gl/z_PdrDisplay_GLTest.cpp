#include "GLTestSupport.h"

#include "z_App.h"
#include "z_Color.h"
#include "z_GUI.h"
#include "z_Graphics2D.h"
#include "z_PdrDisplay.h"
#include "z_PdrWindowCalls.h"
#include "z_RenderContext.h"

#include "RecordingRenderDevice.h"
#include "RenderBackEnds.h"
#include "TemporaryDirectory.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

// The application of these tests, made once per process with a private home; its render hook
// lets each display's GUI root draw.
class DisplayGLApp : public z::App
{
public:
    DisplayGLApp() : z::App({"org.quorbel.displayGLtests", "QuorbelDisplayGLTests", z::Version(1, 0, 0, 0)}) {}

protected:
    void OnRender(z::PdrDisplay* display) override { display->GetGUI()->Render(); }
};

DisplayGLApp& App()
{
    static quorbel::test::TemporaryDirectory home;
    static DisplayGLApp* app = [] {
        quorbel::test::RequirePrivateXServer();
        const char* saved = std::getenv("HOME");
        const std::string savedHome = saved ? saved : "";
        setenv("HOME", home.Path().c_str(), 1);
        auto* made = new DisplayGLApp();
        made->Init({}); // the framework's shaders, which the 2D renderer draws with
        if (saved)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        return made;
    }();
    return *app;
}

class SwapIntervals : public z::PdrWindowCalls
{
public:
    SwapIntervals() { z::PdrDisplay::SetWindowCalls(this); }
    ~SwapIntervals() override { z::PdrDisplay::SetWindowCalls(nullptr); }
    void SwapInterval(int interval) override
    {
        intervals.push_back(interval);
        z::PdrWindowCalls::SwapInterval(interval);
    }
    std::vector<int> intervals;
};

GLFWwindow* WindowOf(z::RenderContext* context)
{
    return reinterpret_cast<GLFWwindow*>(context->properties.at("window").convert<Poco::Int64>());
}

}

// Displays over this member's render contexts; every test runs in a process of its own.
class PdrDisplayGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
        z::RenderDevice::PreferredNames = {z::ZGL::member::kRegistryName};
    }

    void TearDown() override
    {
        for (z::PdrDisplay* display : App().GetDisplays())
            App().CloseDisplay(display);
        App().DispatchPendingEvents();
    }

    quorbel::test::RenderDeviceGuard guard;
    SwapIntervals swaps;
};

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
    closing->GetGUI()->drawViews = [](z::Graphics2D& g) { g.FillRect({10, 10, 50, 40}, z::ColorRGBA(1, 1, 1, 1)); };
    App().Render();
    ASSERT_GT(LiveBufferNames(kept->GetWindow()), before);

    App().Render(); // as in the program: the last display drawn leaves its context current
    App().CloseDisplay(closing);
    App().DispatchPendingEvents();
    EXPECT_EQ(LiveBufferNames(kept->GetWindow()), before);
    App().Render(); // the remaining display still draws
    EXPECT_EQ(App().GetDisplays(), std::vector<z::PdrDisplay*>{kept});
}

TEST_F(PdrDisplayGL, RendererSwitchReplacesTheContextWithOneOfTheNewBackEnd)
{
    if (!quorbel::test::IsMember("GL3"))
        GTEST_SKIP() << "one run goes through every back end";
    quorbel::ProbeRenderBackEnds();
    z::RenderDevice::PreferredNames = {"GL3"};
    z::PdrDisplay* display = App().CreateDisplay(200, 150);
    ASSERT_NE(display, nullptr);
    display->SetTitle("Switch");
    display->GetGUI()->drawViews = [](z::Graphics2D& g) { g.FillRect({10, 10, 50, 40}, z::ColorRGBA(1, 0, 0, 1)); };
    display->Show();
    App().Render();
    for (const char* name : {"ES2", "GL2", "ES3"})
    {
        SCOPED_TRACE(name);
        display->Hide();
        z::RenderDevice::ReleaseInstance();
        z::RenderDevice::PreferredNames = {name};
        display->ResetRenderContext();
        display->Show();
        ASSERT_NE(display->GetWindow(), nullptr);
        EXPECT_EQ(display->GetRenderContext()->device->name, name);
        EXPECT_EQ(display->GetWindow(), WindowOf(display->GetRenderContext()));
        EXPECT_EQ(glfwGetWindowAttrib(display->GetWindow(), GLFW_CLIENT_API),
                  name[0] == 'E' ? GLFW_OPENGL_ES_API : GLFW_OPENGL_API);
        EXPECT_EQ(glfwGetWindowUserPointer(display->GetWindow()), display);
        EXPECT_TRUE(display->IsVisible());
        App().Render();
    }
}
