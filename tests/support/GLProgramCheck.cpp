/*
 * Compiles and links a vertex and fragment shader pair against a real driver to check that shader
 * text builds for one of four API kinds. The constructor needs a private X server, asks GLFW for a
 * hidden context of the chosen kind and makes it current. If GLFW or the window fails, it returns
 * before setting window, and CompileAndLink then reports "no window". CompileAndLink adds a
 * version header where the text has none and gathers both compile logs and the link log into one
 * text. The destructor shuts GLFW down on every path.
 */
#include "GLProgramCheck.h"

#include "PrivateXServer.h"

#include <GLFW/glfw3.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quorbel::test
{
namespace
{

// The few entry points the check needs, loaded through GLFW as the back ends load theirs.
using CreateShader = GLuint (*)(GLenum);
using ShaderSource = void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*);
using CompileShader = void (*)(GLuint);
using GetShaderiv = void (*)(GLuint, GLenum, GLint*);
using GetShaderInfoLog = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);
using CreateProgram = GLuint (*)();
using AttachShader = void (*)(GLuint, GLuint);
using LinkProgram = void (*)(GLuint);
using GetProgramiv = void (*)(GLuint, GLenum, GLint*);
using GetProgramInfoLog = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);
using DeleteShader = void (*)(GLuint);
using DeleteProgram = void (*)(GLuint);

// OpenGL's fixed values for the two shader stages and the two status queries.
constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;

// glfwGetProcAddress answers only for the current context, so Load is meant for use after the
// constructor has made one current.
template <class F>
F Load(const char* name)
{
    return reinterpret_cast<F>(glfwGetProcAddress(name));
}

}

GLProgramCheck::GLProgramCheck(Kind k)
    : kind(k)
{
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps allocations of its own (driver strings, compiler caches) until the process ends.
    __lsan_disable();
#endif
    // Required before glfwInit, since GLFW on X11 opens its display there.
    RequirePrivateXServer();
    if (glfwInit() != GLFW_TRUE)
        return;
    // Hints are reset first, so nothing set by an earlier check carries over; each kind then sets
    // only what it needs, and GL2 keeps the desktop API.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    switch (kind)
    {
    case Kind::GL2:
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
        break;
    case Kind::GL3:
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
        // A 3.2 core, forward-compatible context, which is why Prefixed never adds a version to
        // GL3 text: GL3 shaders must carry their own.
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        break;
    case Kind::ES2:
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        break;
    case Kind::ES3:
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        break;
    }
    // Invisible and 2 by 2, because only the context is used and nothing is drawn.
    GLFWwindow* made = glfwCreateWindow(2, 2, "shader check", nullptr, nullptr);
    if (made == nullptr)
        return;
    glfwMakeContextCurrent(made);
    window = made;
}

GLProgramCheck::~GLProgramCheck()
{
    if (window != nullptr)
        glfwDestroyWindow(static_cast<GLFWwindow*>(window));
    // Runs even when glfwInit failed, which GLFW permits.
    glfwTerminate();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

// Text that starts with #version is left alone, and so is any GL3 text. ES2 and ES3 both get
// version 100 with the derivatives extension; desktop GL2 gets 120. Example: "void main(){}"
// checked as ES3 becomes "#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid
// main(){}".
std::string GLProgramCheck::Prefixed(const std::string& text) const
{
    if (text.compare(0, 8, "#version") == 0 || kind == Kind::GL3)
        return text;
    if (kind == Kind::ES2 || kind == Kind::ES3)
        return "#version 100\n#extension GL_OES_standard_derivatives : enable\n" + text;
    return "#version 120\n" + text;
}

bool GLProgramCheck::CompileAndLink(const std::string& vertex, const std::string& fragment, std::string& log)
{
    // Cleared first, so the log holds only this call's messages, including on the no-window path.
    log.clear();
    if (window == nullptr)
    {
        log = "no window";
        return false;
    }
    // Loaded after the window check, because lookups need the context the constructor made
    // current.
    const auto createShader = Load<CreateShader>("glCreateShader");
    const auto shaderSource = Load<ShaderSource>("glShaderSource");
    const auto compileShader = Load<CompileShader>("glCompileShader");
    const auto getShaderiv = Load<GetShaderiv>("glGetShaderiv");
    const auto getShaderInfoLog = Load<GetShaderInfoLog>("glGetShaderInfoLog");
    const auto createProgram = Load<CreateProgram>("glCreateProgram");
    const auto attachShader = Load<AttachShader>("glAttachShader");
    const auto linkProgram = Load<LinkProgram>("glLinkProgram");
    const auto getProgramiv = Load<GetProgramiv>("glGetProgramiv");
    const auto getProgramInfoLog = Load<GetProgramInfoLog>("glGetProgramInfoLog");
    const auto deleteShader = Load<DeleteShader>("glDeleteShader");
    const auto deleteProgram = Load<DeleteProgram>("glDeleteProgram");

    bool ok = true;
    GLuint shaders[2] = {0, 0};
    const std::string texts[2] = {Prefixed(vertex), Prefixed(fragment)};
    const GLenum stages[2] = {kVertexShader, kFragmentShader};
    // Both stages are compiled even if the first fails, so the log carries errors from both.
    for (int i = 0; i < 2; ++i)
    {
        shaders[i] = createShader(stages[i]);
        const GLchar* text = texts[i].c_str();
        shaderSource(shaders[i], 1, &text, nullptr);
        compileShader(shaders[i]);
        GLint status = 0;
        getShaderiv(shaders[i], kCompileStatus, &status);
        // Zero-filled, so an empty driver log appends nothing; GL truncates longer logs to 4095
        // characters plus the terminator.
        char buffer[4096] = {};
        getShaderInfoLog(shaders[i], sizeof buffer, nullptr, buffer);
        log += buffer;
        ok = ok && status != 0;
    }
    // The program is created even when a stage failed, so the same cleanup runs on every path.
    GLuint program = createProgram();
    if (ok)
    {
        attachShader(program, shaders[0]);
        attachShader(program, shaders[1]);
        linkProgram(program);
        GLint status = 0;
        getProgramiv(program, kLinkStatus, &status);
        char buffer[4096] = {};
        getProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        log += buffer;
        // Assigned rather than combined, since ok was already true to reach this point.
        ok = status != 0;
    }
    // The program is deleted before its shaders; a shader name of 0 from a failed create is
    // ignored by glDeleteShader.
    deleteProgram(program);
    deleteShader(shaders[0]);
    deleteShader(shaders[1]);
    return ok;
}

}
