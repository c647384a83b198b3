#pragma once
#include "z_App.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include <cstdlib>
#include <string>

namespace quorbel::test
{

// The application object of the gamepad tests: made once per process under the private X
// server (the back end needs GLFW initialised), with its folders in a private home, and kept
// until the process ends, like the gamepad back end that registers with it.
inline z::App& GamePadTestApp()
{
    static TemporaryDirectory home;
    static z::App* app = [] {
        RequirePrivateXServer();
        const char* saved = std::getenv("HOME");
        const std::string savedHome = saved ? saved : "";
        setenv("HOME", home.Path().c_str(), 1);
        auto* made = new z::App(z::AppIdentity{"org.quorbel.gamepadtests", "QuorbelGamePadTests", z::Version(1, 0, 0, 0)});
        if (saved)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        return made;
    }();
    return *app;
}

// The configuration folder where the back end looks for its mapping file.
inline void SetTestConfPath(const std::string& path)
{
    GamePadTestApp().SetProperty("confPath", path);
}

}
