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

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <png.h>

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

// RGBA rows from the top.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    z::ColorRGBA At(int x, int y) const
    {
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
        return z::ColorRGBA(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }

    bool Save(const std::string& path) const
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    }

    static Picture Load(const std::string& path)
    {
        Picture picture;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
            return picture;
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
            return picture;
        picture.width = int(image.width);
        picture.height = int(image.height);
        picture.pixels = std::move(pixels);
        return picture;
    }
};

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
        const Picture expected = Picture::Load(expectedPath);
        std::string problem;
        if (expected.width != actual.width || expected.height != actual.height)
            problem = "size differs from " + expectedPath;
        else
        {
            int worst = 0;
            std::size_t count = 0;
            for (std::size_t i = 0; i < actual.pixels.size(); ++i)
            {
                const int d = std::abs(int(actual.pixels[i]) - int(expected.pixels[i]));
                worst = std::max(worst, d);
                count += d > tolerance ? 1 : 0;
            }
            if (count > 0)
                problem = std::to_string(count) + " channels differ by more than " + std::to_string(tolerance) +
                          " (worst " + std::to_string(worst) + ")";
        }
        if (problem.empty())
            return ::testing::AssertionSuccess();
        std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
        const std::string base = std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/" + name;
        actual.Save(base + ".actual.png");
        if (expected.width > 0)
            expected.Save(base + ".expected.png");
        return ::testing::AssertionFailure() << name << ": " << problem << "; pictures kept as " << base << ".*.png";
    }

    GUIWindowCalls calls;
    GUIWindowApp* app = nullptr;
    z::PdrDisplay* display = nullptr;
    z::GUI* gui = nullptr;
};

}
