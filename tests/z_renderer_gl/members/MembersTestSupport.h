#pragma once
// For the tests that see the four GL back ends together, through their public entry points.
#include "LogCapture.h"
#include "PrivateXServer.h"

#include "z_RenderDevice.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quorbel::test
{

// A private X server and GLFW with default hints; the process device and the preferred names
// are put back when the scope ends.
class MembersSession
{
public:
    MembersSession() : savedNames(z::RenderDevice::PreferredNames)
    {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps allocations of its own (driver strings, compiler caches) until the process ends.
        __lsan_disable();
#endif
        RequirePrivateXServer();
        ok = glfwInit() == GLFW_TRUE;
        glfwDefaultWindowHints();
    }

    ~MembersSession()
    {
        z::RenderDevice::ReleaseInstance();
        z::RenderDevice::PreferredNames = savedNames;
        glfwDefaultWindowHints();
        glfwTerminate();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    MembersSession(const MembersSession&) = delete;
    MembersSession& operator=(const MembersSession&) = delete;

    bool ok = false;

private:
    std::vector<std::string> savedNames;
};

// Counts GLFW's error reports while it lives (each failed context request is one).
class GLFWErrorCount
{
public:
    GLFWErrorCount() : previous(glfwSetErrorCallback(&GLFWErrorCount::Report)) { codes().clear(); }

    ~GLFWErrorCount() { glfwSetErrorCallback(previous); }

    GLFWErrorCount(const GLFWErrorCount&) = delete;
    GLFWErrorCount& operator=(const GLFWErrorCount&) = delete;

    std::size_t Count(int code) const
    {
        return static_cast<std::size_t>(std::count(codes().begin(), codes().end(), code));
    }

private:
    static std::vector<int>& codes()
    {
        static std::vector<int> seen;
        return seen;
    }

    static void Report(int code, const char*) { codes().push_back(code); }

    GLFWerrorfun previous;
};

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The capability record is logged one labelled line per field.
inline long CapabilityLineCount(const std::vector<std::string>& lines)
{
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.size() > 33 && line.compare(31, 2, ": ") == 0 && line.find("VERSION ") != 0;
    });
}

// The extensions of the current desktop GL context, read straight from the driver.
inline bool CurrentContextHasExtension(const std::string& name)
{
    using GetIntegerv = void (*)(unsigned int, int*);
    using GetStringi = const unsigned char* (*)(unsigned int, unsigned int);
    constexpr unsigned int kNumExtensions = 0x821D;
    constexpr unsigned int kExtensions = 0x1F03;
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(glfwGetProcAddress("glGetIntegerv"));
    const auto getStringi = reinterpret_cast<GetStringi>(glfwGetProcAddress("glGetStringi"));
    if (getIntegerv == nullptr || getStringi == nullptr)
        return false;
    int count = 0;
    getIntegerv(kNumExtensions, &count);
    for (int i = 0; i < count; ++i)
    {
        const unsigned char* text = getStringi(kExtensions, static_cast<unsigned int>(i));
        if (text != nullptr && name == reinterpret_cast<const char*>(text))
            return true;
    }
    return false;
}

}
