#pragma once
// The windowed GUI tests' fixture: a private X server, Mesa's llvmpipe behind the GL3 back end,
// one application object per process with one titled display whose render hook runs the GUI
// root, input raised through the display's own window-system entry points, and the presented
// frame read back for probes and small reference pictures. Header only: the test programs that
// include it link the GL3 back end and libpng. Each test program process starts its own
// server, so keep windowed tests few and table-driven.
#include "z_App.h"
#include "z_Color.h"
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_PdrDisplay.h"
#include "z_PdrWindowCalls.h"
#include "z_RenderDevice.h"
#include "z_RenderDevice_GL3.h"
#include "z_Resources.h"

#include "Picture.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <Poco/Process.h>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef QUORBEL_TEST_ARTIFACTS_DIR
#define QUORBEL_TEST_ARTIFACTS_DIR "test-artifacts"
#endif

namespace quorbel::test
{

// One per test process, made under the private X server with a private home.
class GUIWindowApp : public z::App
{
public:
    GUIWindowApp() : z::App(z::AppIdentity{"org.quorbel.guitests", "QuorbelGUITests", z::Version(1, 0, 0, 0)}) {}

    void OnRender(z::PdrDisplay* display) override
    {
        z::GUI* gui = display->GetGUI();
        if (drawFirst)
            drawFirst(*gui->GetGraphics2D());
        gui->Render();
        if (capture != nullptr)
        {
            // The back buffer before it is presented.
            capture->width = display->size.width;
            capture->height = display->size.height;
            std::vector<std::uint8_t> bottomUp(std::size_t(capture->width) * capture->height * 4);
            // Through GLFW: the context may not be the one libGL's own dispatch knows.
            using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
            using PixelStore = void (*)(GLenum, GLint);
            const auto readPixels = reinterpret_cast<ReadPixels>(glfwGetProcAddress("glReadPixels"));
            const auto pixelStore = reinterpret_cast<PixelStore>(glfwGetProcAddress("glPixelStorei"));
            pixelStore(GL_PACK_ALIGNMENT, 1);
            readPixels(0, 0, capture->width, capture->height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
            capture->pixels.resize(bottomUp.size());
            const std::size_t row = std::size_t(capture->width) * 4;
            for (int y = 0; y < capture->height; ++y)
                std::copy_n(&bottomUp[(std::size_t(capture->height) - 1 - y) * row], row,
                            &capture->pixels[std::size_t(y) * row]);
            capture = nullptr;
        }
    }

    // The application's own drawing before the root's pass, as a real render hook does.
    std::function<void(z::Graphics2D&)> drawFirst;
    Picture* capture = nullptr;
};

inline GUIWindowApp& TheGUIWindowApp()
{
    static TemporaryDirectory home;
    static GUIWindowApp* app = [] {
        RequirePrivateXServer();
        // A layout with a key for "é" before the window system connects: xdotool then types it
        // with that key instead of a mapping it makes and takes back before the window reads it.
        RunTool("setxkbmap", {"fr"});
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("HOME", home.Path().c_str(), 1);
        return new GUIWindowApp();
    }();
    return *app;
}

// Presents the cursor position the test last moved to, so that a button callback builds its
// record where the test pointed.
class GUIWindowCalls : public z::PdrWindowCalls
{
public:
    GUIWindowCalls() { z::PdrDisplay::SetWindowCalls(this); }
    ~GUIWindowCalls() override { z::PdrDisplay::SetWindowCalls(nullptr); }
    GUIWindowCalls(const GUIWindowCalls&) = delete;
    GUIWindowCalls& operator=(const GUIWindowCalls&) = delete;

    void GetCursorPos(GLFWwindow*, double& px, double& py) override
    {
        px = x;
        py = y;
    }

    double x = 0.0;
    double y = 0.0;
};

class GUIWindowTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        app = &TheGUIWindowApp();
        ASSERT_TRUE(z::gl3::CheckAndRegisterRenderDevice());
        z::RenderDevice::PreferredNames = {"GL3"};
        ASSERT_NE(z::RenderDevice::GetInstance(true), nullptr);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        display = app->CreateDisplay(kWidth, kHeight);
        ASSERT_NE(display, nullptr);
        display->SetTitle("Quorbel GUI test");
        display->Show();
        gui = display->GetGUI();
        // The application sizes the root from the display.
        display->resizeEvent.AddHandler(
            z::EventHandler<GUIWindowTest, z::Display::ResizeEventData>(this, &GUIWindowTest::OnResize));
        Frame(2);
    }

    void TearDown() override
    {
        app->drawFirst = nullptr;
        if (display != nullptr)
        {
            display->resizeEvent.RemoveHandler(
                z::EventHandler<GUIWindowTest, z::Display::ResizeEventData>(this, &GUIWindowTest::OnResize));
            app->CloseDisplay(display);
        }
        app->DispatchPendingEvents();
        z::GUIView::hoveredView = nullptr;
    }

    bool OnResize(const void*, const z::Display::ResizeEventData& size)
    {
        gui->SetSize(float(size.width), float(size.height));
        return false;
    }

    // Update (window-system events, queued events) and render, n times.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            app->Update();
            app->Render();
        }
    }

    Picture Capture()
    {
        Picture picture;
        app->capture = &picture;
        Frame();
        return picture;
    }

    // ---- Input through the display's window-system entry points ----

    void MoveTo(float x, float y)
    {
        calls.x = x;
        calls.y = y;
        z::PdrDisplay::CursorPosCallback(display->GetWindow(), x, y);
    }
    void Press(float x, float y, int button = GLFW_MOUSE_BUTTON_LEFT)
    {
        MoveTo(x, y);
        z::PdrDisplay::MouseButtonCallback(display->GetWindow(), button, GLFW_PRESS, 0);
    }
    void Release(float x, float y, int button = GLFW_MOUSE_BUTTON_LEFT)
    {
        MoveTo(x, y);
        z::PdrDisplay::MouseButtonCallback(display->GetWindow(), button, GLFW_RELEASE, 0);
    }
    void Click(float x, float y)
    {
        Press(x, y);
        Release(x, y);
        Frame();
    }
    // Held modifiers are read from the window system, not from these records.
    void KeyPress(int key)
    {
        // The display drops keys without a scan code, as the window system sends for none.
        const int scancode = std::max(1, glfwGetKeyScancode(key));
        z::PdrDisplay::KeyCallback(display->GetWindow(), key, scancode, GLFW_PRESS, 0);
        z::PdrDisplay::KeyCallback(display->GetWindow(), key, scancode, GLFW_RELEASE, 0);
    }
    void Type(unsigned int codepoint) { z::PdrDisplay::CharModsCallback(display->GetWindow(), codepoint, 0); }
    // Hover is tracked only while the window has the input focus.
    void Hover(float x, float y)
    {
        z::PdrDisplay::FocusCallback(display->GetWindow(), GLFW_TRUE);
        MoveTo(x, y);
    }

    // ---- The real window through xdotool (there is no window manager: focus is given) ----

    // The X window of the display with that title, as xdotool names it; empty when not found.
    static std::string WindowID(const std::string& title)
    {
        const ToolResult found = RunTool("xdotool", {"search", "--name", "^" + title + "$"});
        if (found.status != 0)
            return {};
        return found.output.substr(0, found.output.find('\n'));
    }

    // Runs xdotool with the arguments while the frames take up what the window receives: a
    // typed character xdotool maps to a spare key is read while that mapping still holds.
    // Without frames only window-system events are read while it runs, each as it arrives.
    ::testing::AssertionResult XDoTool(const std::vector<std::string>& arguments, bool frames = true)
    {
        Poco::ProcessHandle process = Poco::Process::launch("xdotool", arguments);
        const double end = glfwGetTime() + 20.0;
        int status = -1;
        while (true)
        {
            int waited = 0;
            if (waitpid(process.id(), &waited, WNOHANG) == process.id())
            {
                status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
                break;
            }
            if (glfwGetTime() > end)
            {
                Poco::Process::kill(process);
                process.wait();
                break;
            }
            glfwWaitEventsTimeout(0.005);
            if (frames)
                Frame();
        }
        for (int i = 0; i < 5; ++i)
        {
            glfwWaitEventsTimeout(0.02);
            Frame();
        }
        if (status != 0)
            return ::testing::AssertionFailure() << "xdotool ended with status " << status;
        return ::testing::AssertionSuccess();
    }

    // ---- Pixels ----

    static bool Near(const z::ColorRGBA& a, const z::ColorRGBA& b, float tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // The window's colour where the colour c is blended over the opaque background b.
    static z::ColorRGBA Over(const z::ColorRGBA& c, const z::ColorRGBA& b)
    {
        return z::ColorRGBA(c.r * c.a + b.r * (1 - c.a), c.g * c.a + b.g * (1 - c.a), c.b * c.a + b.b * (1 - c.a), 1);
    }

    // Compares with tests/data/gui/<name>.png; on a difference keeps both pictures in the build
    // folder's test artifacts. Tolerance per channel, 0 to 255.
    static ::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& name,
                                                       int tolerance = 8)
    {
        const std::string expectedPath = std::string(QUORBEL_TEST_DATA_DIR) + "/gui/" + name + ".png";
        return PicturesMatch(actual, Picture::Load(expectedPath), name, QUORBEL_TEST_ARTIFACTS_DIR, tolerance);
    }

    GUIWindowCalls calls;
    GUIWindowApp* app = nullptr;
    z::PdrDisplay* display = nullptr;
    z::GUI* gui = nullptr;
};

}
