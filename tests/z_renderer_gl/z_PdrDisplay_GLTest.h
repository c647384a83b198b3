#pragma once
// The display suite's application and fixture, shared by its cases of every member
// (z_PdrDisplay_GLTest.cpp) and GL3's renderer switch (tests/z_renderer_gl3/).
#include "GLTestSupport.h"

#include "z_App.h"
#include "z_GUI.h"
#include "z_PdrDisplay.h"
#include "z_PdrWindowCalls.h"
#include "z_RenderContext.h"

#include "Picture.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorbel::test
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

inline DisplayGLApp& App()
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

inline GLFWwindow* WindowOf(z::RenderContext* context)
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
        quorbel::test::App();
        ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
        z::RenderDevice::PreferredNames = {z::ZGL::member::kRegistryName};
    }

    void TearDown() override
    {
        for (z::PdrDisplay* display : quorbel::test::App().GetDisplays())
            quorbel::test::App().CloseDisplay(display);
        quorbel::test::App().DispatchPendingEvents();
    }

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::SwapIntervals swaps;
};
