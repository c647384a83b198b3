#pragma once
#include <string>

namespace quorbel::test
{

// Compiles and links shader pairs under the machine's OpenGL (Mesa llvmpipe here) in a hidden
// GLFW window on the private X server, as the back ends would. Texts without "#version" get
// the prefix the back end of that kind adds.
class GLProgramCheck
{
public:
    enum class Kind
    {
        GL2, // OpenGL 2.1
        GL3, // OpenGL 3.2 core
        ES2, // OpenGL ES 2.0
        ES3  // OpenGL ES 3.0 (Mesa gives 3.2, which takes "300 es" and "320 es" texts)
    };

    // Starts the X server and GLFW and opens the window; Ready() tells whether it worked.
    explicit GLProgramCheck(Kind kind);
    ~GLProgramCheck();
    GLProgramCheck(const GLProgramCheck&) = delete;
    GLProgramCheck& operator=(const GLProgramCheck&) = delete;

    bool Ready() const { return window != nullptr; }
    // True when both stages compile and the program links; log holds the driver's messages.
    bool CompileAndLink(const std::string& vertex, const std::string& fragment, std::string& log);

private:
    std::string Prefixed(const std::string& text) const;

    Kind kind;
    void* window = nullptr;
};

}
