#pragma once
// Shared by the GL back-end tests, which are compiled once per member (ZGL names it).
#include "LogCapture.h"
#include "PrivateXServer.h"
#include "z_GLMember.h"
#include "z_RenderDevice_GL.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quorbel::test
{

// What Mesa llvmpipe gives each member under Xvfb.
struct MesaMember
{
    std::string name;
    int major;
    int minor;
    std::optional<int> shading;
};

inline MesaMember ThisMember()
{
    const std::string name = z::ZGL::member::kRegistryName;
    if (name == "GL3" || name == "GL2")
        return {name, 4, 5, 450};
    if (name == "ES3")
        return {name, 3, 2, 320};
    return {name, 3, 2, std::nullopt};
}

inline bool IsMember(const char* name)
{
    return std::string(z::ZGL::member::kRegistryName) == name;
}

inline bool IsES()
{
    return std::string(z::ZGL::member::kApi) == "ES";
}

// A private X server and GLFW for the test; GLFW's process-wide hints are put back to their
// defaults before and after, so no test sees another's hints.
class GLFWSession
{
public:
    GLFWSession()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps allocations of its own (driver strings, compiler caches) until the process ends.
        __lsan_disable();
#endif
        RequirePrivateXServer();
        ok = glfwInit() == GLFW_TRUE;
        glfwDefaultWindowHints();
    }

    ~GLFWSession()
    {
        glfwDefaultWindowHints();
        glfwTerminate();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    GLFWSession(const GLFWSession&) = delete;
    GLFWSession& operator=(const GLFWSession&) = delete;

    bool ok = false;
};

// Sets an environment variable for the scope (Mesa reads its overrides when a context is made).
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        const char* old = std::getenv(name);
        if (old != nullptr)
            saved = old;
        setenv(name, value, 1);
    }

    ~ScopedEnvironment()
    {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};

// The member's device made through its registered factory, deleted at the end of the scope.
class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ok);
        ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
        device = dynamic_cast<z::ZGL::PdrRenderDevice*>(z::RenderDevice::GetInstanceByName(z::ZGL::member::kRegistryName));
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        z::RenderDevice::ReleaseInstance();
    }

    GLFWSession session;
    z::ZGL::PdrRenderDevice* device = nullptr;
};

}
