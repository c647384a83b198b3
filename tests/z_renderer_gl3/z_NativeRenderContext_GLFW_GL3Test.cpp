// GL3's native context on a driver older than this machine's: the core version ladder.
#include "z_NativeRenderContext_GLFWTest.h"

#include "z_NativeRenderContext_GLFW.h"

namespace
{
int glfwErrors = 0;
}

TEST_F(PdrNativeRenderContext, Gl3LadderStepsDownToWhatTheDriverGives)
{
    quorbel::test::ScopedEnvironment version("MESA_GL_VERSION_OVERRIDE", "3.3");
    glfwErrors = 0;
    GLFWerrorfun previous = glfwSetErrorCallback([](int, const char*) { ++glfwErrors; });

    z::ZGL::PdrNativeRenderContext native({}, nullptr);
    glfwSetErrorCallback(previous);

    ASSERT_TRUE(native.Ok());
    EXPECT_EQ(glfwErrors, 7); // 4.6 down to 4.0
    EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_CONTEXT_VERSION_MAJOR), 3);
    EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_CONTEXT_VERSION_MINOR), 3);
}
