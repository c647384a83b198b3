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
#include <tuple>
#include <type_traits>
#include <vector>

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

// A GLFW session for each test, and the member's device made through its registered factory on
// request, deleted at the end. Test suites derive from it under their class's name.
class GLFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ok); }

    void TearDown() override { z::RenderDevice::ReleaseInstance(); }

    // Probes, registers and creates the member's device; null on failure.
    z::ZGL::PdrRenderDevice* MakeDevice()
    {
        if (!z::ZGL::CheckAndRegisterRenderDevice())
            return nullptr;
        device =
            dynamic_cast<z::ZGL::PdrRenderDevice*>(z::RenderDevice::GetInstanceByName(z::ZGL::member::kRegistryName));
        return device;
    }

    GLFWSession session;
    z::ZGL::PdrRenderDevice* device = nullptr;
};

// Puts a recording shim in front of one loader entry for the scope; the shim forwards to the
// driver. Slot is the address of the entry, as in RecordCalls<&gl::glTexImage2D>.
template <auto* Slot, class F = std::remove_pointer_t<decltype(Slot)>>
class RecordCalls;

template <auto* Slot, class R, class... A>
class RecordCalls<Slot, R (*)(A...)>
{
public:
    RecordCalls()
    {
        original = *Slot;
        calls.clear();
        *Slot = &Call;
    }

    ~RecordCalls() { *Slot = original; }

    RecordCalls(const RecordCalls&) = delete;
    RecordCalls& operator=(const RecordCalls&) = delete;

    std::size_t Count() const { return calls.size(); }
    const std::vector<std::tuple<std::decay_t<A>...>>& Calls() const { return calls; }
    void Clear() { calls.clear(); }

private:
    static R Call(A... args)
    {
        calls.emplace_back(args...);
        return original(args...);
    }

    static inline R (*original)(A...) = nullptr;
    static inline std::vector<std::tuple<std::decay_t<A>...>> calls;
};

}
