/*
 * Records the GL calls a test makes by swapping each listed loader function pointer for a GLShim
 * wrapper. The constructor installs shims for the common entry points and for the member's
 * Z_GL_MEMBER_CALLS, then sets the static active pointer. Each shim's Call hands its arguments to
 * Record, which appends text to the active recorder, then forwards to the saved driver function;
 * calls made while active is null pass through unrecorded. The destructor clears active and runs
 * the saved restore steps in reverse.
 */
#pragma once
// Puts recording shims in front of the member's GL entry points for the scope: every call is
// written down as text ("glBindBuffer(34962, 3)") and then forwarded. Install after the device
// has loaded its entry points; the originals come back when the recorder ends. Header only,
// compiled once per member: the member's own entry points come from GLRecordedCalls_<member>.h.
#include "z_GLLoader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace quorbel::test
{

class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    void Clear() { calls.clear(); }
    const std::vector<std::string>& Calls() const { return calls; }
    // Just the names, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const std::string& call : calls)
            names.push_back(call.substr(0, call.find('(')));
        return names;
    }
    // How many recorded calls start with text ("glEnable(3089" counts glEnable(GL_SCISSOR_TEST)).
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call.rfind(text, 0) == 0 ? 1 : 0;
        return n;
    }

    // Shared by every shim; set last in the constructor, after all slots are swapped.
    static GLCallRecorder* active;

    template <class T>
    static std::string Text(T value)
    {
        // Pointers print as integer addresses, floats through %g (1.0 gives "1", 0.5 gives "0.5"),
        // and char types as numbers, so a GLboolean true shows as "1".
        if constexpr (std::is_pointer_v<T>)
            return std::to_string(reinterpret_cast<std::uintptr_t>(value));
        else if constexpr (std::is_floating_point_v<T>)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            return text;
        }
        else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>)
            return std::to_string(static_cast<int>(value));
        else
            return std::to_string(value);
    }

    template <class... A>
    static void Record(const char* name, A... args)
    {
        if (active == nullptr)
            return;
        std::string call = std::string(name) + "(";
        bool first = true;
        ((call += (first ? "" : ", ") + Text(args), first = false), ...);
        active->calls.push_back(call + ")");
    }

private:
    std::vector<std::string> calls;
    // Restore steps are captureless lambdas stored as plain function pointers.
    std::vector<void (*)()> restore;
};

inline GLCallRecorder* GLCallRecorder::active = nullptr;

template <class Fn, Fn* Slot>
struct GLShim;

template <class R, class... A, R (**Slot)(A...)>
struct GLShim<R (*)(A...), Slot>
{
    // Static per Slot, so each entry point has exactly one shim and one saved original, whichever
    // recorder installed it.
    static inline R (*original)(A...) = nullptr;
    static inline const char* name = "";

    static R Call(A... args)
    {
        GLCallRecorder::Record(name, args...);
        return original(args...);
    }
    static void Install(const char* callName, std::vector<void (*)()>& restore)
    {
        // Null slots, for entries the driver lacks, are skipped. Already shimmed slots are skipped
        // too, because saving Call as original would make Call forward to itself.
        if (*Slot == nullptr || *Slot == &Call)
            return;
        name = callName;
        original = *Slot;
        *Slot = &Call;
        // The lambda captures nothing because Slot is a template argument.
        restore.push_back([] { *Slot = original; });
    }
};

}

// The two-level macros expand ZGL before pasting and quoting, giving a header name such as
// GLRecordedCalls_es3.h.
#define Z_GL_TEST_STR2(x) #x
#define Z_GL_TEST_STR(x) Z_GL_TEST_STR2(x)
#define Z_GL_TEST_CAT2(a, b) a##b
#define Z_GL_TEST_CAT(a, b) Z_GL_TEST_CAT2(a, b)
#include Z_GL_TEST_STR(Z_GL_TEST_CAT(GLRecordedCalls_, ZGL).h)

// Entry points every member has.
#define Z_GL_COMMON_CALLS(X)                                                                                           \
    X(glActiveTexture) X(glFlush)                                                                                      \
    X(glBindBuffer) X(glBindTexture) X(glBlendEquationSeparate) X(glBlendFuncSeparate) X(glBufferData)                 \
        X(glBufferSubData) X(glClear) X(glClearColor) X(glClearStencil) X(glColorMask) X(glCullFace)                   \
            X(glDeleteBuffers) X(glDeleteTextures) X(glDepthFunc) X(glDepthMask) X(glDisable)                          \
                X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawElements) X(glEnable)                            \
                    X(glEnableVertexAttribArray) X(glGenBuffers) X(glGenTextures) X(glPixelStorei) X(glPolygonOffset)  \
                        X(glScissor) X(glStencilFuncSeparate) X(glStencilOpSeparate) X(glTexImage2D)                   \
                            X(glTexParameteri) X(glTexSubImage2D) X(glUniform1iv) X(glUniform1fv) X(glUniform2fv)      \
                                X(glUniform3fv) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram)                  \
                                    X(glVertexAttribPointer) X(glViewport)

inline quorbel::test::GLCallRecorder::GLCallRecorder()
{
    using namespace z::ZGL::gl;
// decltype(fn) is the pointer type and &fn is the slot's address, which selects the matching
// GLShim.
#define Z_GL_INSTALL(fn) GLShim<decltype(fn), &fn>::Install(#fn, restore);
    Z_GL_COMMON_CALLS(Z_GL_INSTALL)
    Z_GL_MEMBER_CALLS(Z_GL_INSTALL)
#undef Z_GL_INSTALL
    active = this;
}

inline quorbel::test::GLCallRecorder::~GLCallRecorder()
{
    // Clearing active first stops recording before the slots go back to the driver.
    active = nullptr;
    // Reverse order undoes the installs last-first.
    for (auto it = restore.rbegin(); it != restore.rend(); ++it)
        (*it)();
}
