#pragma once
#include "z_App.h"
#include "z_Event.h"
#include "z_EventHandler.h"
#include "z_PdrDisplay.h"
#include "z_PdrWindowCalls.h"

#include "PrivateXServer.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorbel::test
{

// The application object of the display tests: made once per process under the private X
// server, with its folders in a private home, and kept until the process ends.
inline z::App& DisplayTestApp()
{
    static TemporaryDirectory home;
    static z::App* app = [] {
        RequirePrivateXServer();
        const char* saved = std::getenv("HOME");
        const std::string savedHome = saved ? saved : "";
        setenv("HOME", home.Path().c_str(), 1);
        auto* made =
            new z::App(z::AppIdentity{"org.quorbel.displaytests", "QuorbelDisplayTests", z::Version(1, 0, 0, 0)});
        if (saved)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        return made;
    }();
    return *app;
}

// Writes down the display's calls that GLFW gives no getter for and forwards them; presents
// key states, a cursor position and a clock of the test's own once they are set, so that
// callbacks called directly see a consistent world. Installed for its lifetime.
class RecordingWindowCalls : public z::PdrWindowCalls
{
public:
    RecordingWindowCalls() { z::PdrDisplay::SetWindowCalls(this); }
    ~RecordingWindowCalls() override { z::PdrDisplay::SetWindowCalls(nullptr); }
    RecordingWindowCalls(const RecordingWindowCalls&) = delete;
    RecordingWindowCalls& operator=(const RecordingWindowCalls&) = delete;

    void SwapInterval(int interval) override
    {
        calls.push_back("SwapInterval " + std::to_string(interval));
        z::PdrWindowCalls::SwapInterval(interval);
    }
    void SetWindowTitle(GLFWwindow* window, const std::string& title) override
    {
        calls.push_back("SetWindowTitle '" + title + "'");
        z::PdrWindowCalls::SetWindowTitle(window, title);
    }
    void SetWindowSizeLimits(GLFWwindow* window, int minWidth, int minHeight, int maxWidth, int maxHeight) override
    {
        calls.push_back("SetWindowSizeLimits " + std::to_string(minWidth) + " " + std::to_string(minHeight) + " " +
                        std::to_string(maxWidth) + " " + std::to_string(maxHeight));
        z::PdrWindowCalls::SetWindowSizeLimits(window, minWidth, minHeight, maxWidth, maxHeight);
    }
    void SetCursor(GLFWwindow* window, GLFWcursor* cursor) override
    {
        calls.push_back(cursor != nullptr ? "SetCursor shape" : "SetCursor default");
        z::PdrWindowCalls::SetCursor(window, cursor);
    }
    int GetKey(GLFWwindow* window, int key) override
    {
        if (!keys)
            return z::PdrWindowCalls::GetKey(window, key);
        const auto it = keys->find(key);
        return it != keys->end() ? it->second : 0;
    }
    void GetCursorPos(GLFWwindow* window, double& x, double& y) override
    {
        if (!cursor)
            return z::PdrWindowCalls::GetCursorPos(window, x, y);
        x = cursor->first;
        y = cursor->second;
    }
    double GetTime() override { return time ? *time : z::PdrWindowCalls::GetTime(); }

    std::vector<std::string> calls;
    // GLFW key code -> GLFW_PRESS (1) or 0.
    std::optional<std::map<int, int>> keys;
    std::optional<std::pair<double, double>> cursor;
    std::optional<double> time;
};

// A display without a window: the shared logic alone, its events delivering at once even when
// another test of the process made an application object.
class TestDisplay : public z::Display
{
public:
    TestDisplay() : z::Display(300, 200)
    {
        focusEvent.SetQueue(nullptr);
        resizeEvent.SetQueue(nullptr);
        keyEvent.SetQueue(nullptr);
        scrollEvent.SetQueue(nullptr);
        textEvent.SetQueue(nullptr);
        textEditEvent.SetQueue(nullptr);
        pointerEvent.SetQueue(nullptr);
        orientationEvent.SetQueue(nullptr);
        closeEvent.SetQueue(nullptr);
    }

    void ResetRenderContext() override {}
    void ApplyCursor() override { applied.push_back(cursorShape); }
    void EndTextEdit() override { ++textEditsEnded; }

    std::size_t ShortcutEventCount() const { return shortcutEvents.size(); }

    std::vector<int> applied;
    int textEditsEnded = 0;
};

// Collects what an event delivers.
template <class Arg>
class Collector
{
public:
    explicit Collector(z::Event<Arg>& event) : event(event)
    {
        event.AddHandler(z::EventHandler<Collector, Arg>(this, &Collector::On));
    }
    ~Collector() { event.RemoveHandler(z::EventHandler<Collector, Arg>(this, &Collector::On)); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    bool On(const void*, const Arg& arg)
    {
        items.push_back(arg);
        return false;
    }

    std::vector<Arg> items;

private:
    z::Event<Arg>& event;
};

}
