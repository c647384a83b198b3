#include "GLTestSupport.h"

#include "z_App.h"
#include "z_Color.h"
#include "z_GUI.h"
#include "z_GUIView.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_PdrDisplay.h"
#include "z_PdrWindowCalls.h"
#include "z_RenderContext.h"

#include "Picture.h"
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

    // Set to have the next frame read back before it is presented.
    quorbel::test::Picture* capture = nullptr;

protected:
    void OnRender(z::PdrDisplay* display) override
    {
        display->GetGUI()->Render();
        if (capture == nullptr)
            return;
        capture->width = display->size.width;
        capture->height = display->size.height;
        std::vector<std::uint8_t> bottomUp(std::size_t(capture->width) * capture->height * 4);
        // Through GLFW: each back end has its own loader table, and this program links only one.
        using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
        using PixelStore = void (*)(unsigned, int);
        reinterpret_cast<PixelStore>(glfwGetProcAddress("glPixelStorei"))(0x0D05 /* GL_PACK_ALIGNMENT */, 1);
        reinterpret_cast<ReadPixels>(glfwGetProcAddress("glReadPixels"))(
            0, 0, capture->width, capture->height, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */,
            bottomUp.data());
        const std::size_t row = std::size_t(capture->width) * 4;
        capture->pixels.resize(bottomUp.size());
        for (int y = 0; y < capture->height; ++y)
            std::copy_n(&bottomUp[(std::size_t(capture->height) - 1 - y) * row], row,
                        &capture->pixels[std::size_t(y) * row]);
        capture = nullptr;
    }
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

// Shapes, gradients and text that every back end draws alike.
class SwitchScene : public z::GUIView
{
public:
    SwitchScene() : z::GUIView(z::Rectangle<float>(0, 0, 200, 150), z::ColorRGBA(0.1f, 0.1f, 0.2f, 1)) {}

    void DrawContent(z::Graphics2D& g) override
    {
        z::GUIView::DrawContent(g);
        g.FillRect(z::Rectangle<float>(10, 10, 50, 40), z::ColorRGBA(1, 0, 0, 1));
        g.FillRectGradient(z::Rectangle<float>(70, 10, 120, 40), z::ColorRGBA(0, 0, 1, 1), z::ColorRGBA(0, 1, 0, 1),
                           z::ColorRGBA(0, 0, 1, 1), z::ColorRGBA(0, 1, 0, 1));
        g.FillRoundedRect(z::Rectangle<float>(10, 60, 80, 40), z::ColorRGBA(1, 1, 0, 0.5f), 10);
        g.FillCircle({140, 80}, z::ColorRGBA(0, 1, 1, 1), 32, 0, 18);
        g.DrawLine({10, 140}, {190, 110}, z::ColorRGBA(1, 1, 1, 1), 0, 3);
        g.DrawText({20, 118}, 16, z::ColorRGBA(1, 1, 1, 1), "Quorbel", font, 0.0f, 0);
    }

    int font = 0;
};

TEST_F(PdrDisplayGL, RendererSwitchReplacesTheContextWithOneOfTheNewBackEnd)
{
    if (!quorbel::test::IsMember("GL3"))
        GTEST_SKIP() << "one run goes through every back end";
    quorbel::ProbeRenderBackEnds();
    z::RenderDevice::PreferredNames = {"GL3"};
    z::PdrDisplay* display = App().CreateDisplay(200, 150);
    ASSERT_NE(display, nullptr);
    display->SetTitle("Switch");
    display->GetGUI()->SetFrame(z::Rectangle<float>(0, 0, 200, 150)); // the application sizes the root
    auto* drawn = new SwitchScene();
    drawn->font = z::Graphics2DResources::GetInstance()->OpenFontFromFile(
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GT(drawn->font, 0);
    display->GetGUI()->AddView(drawn);
    drawn->release();
    display->Show();
    // A few frames for the window system to map the window before the one read back.
    const auto frames = [](quorbel::test::Picture& picture) {
        for (int i = 0; i < 3; ++i)
        {
            App().Update();
            App().capture = i == 2 ? &picture : nullptr;
            App().Render();
        }
    };
    quorbel::test::Picture first;
    frames(first);
    ASSERT_EQ(first.width, 200);
    // The scene is there, not a cleared window: the red square and the cyan disc.
    EXPECT_GT(first.At(30, 30).r, 0.9f);
    EXPECT_GT(first.At(140, 80).g, 0.9f);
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
        quorbel::test::Picture picture;
        frames(picture);
        EXPECT_TRUE(quorbel::test::PicturesMatch(picture, first, std::string("renderer-switch-") + name,
                                                 QUORBEL_TEST_ARTIFACTS_DIR, 8));
    }
}
