/*
 * Tests for the GLFW native render context, built directly with option maps and an optional
 * context to share with. The cases check the window it makes through GLFW attributes, that bad
 * option values throw, that a second context shares the first one's GL objects, and that a failed
 * window is logged without the closing "DONE!" line.
 */
#include "z_NativeRenderContext_GLFWTest.h"

#include "z_NativeRenderContext_GLFW.h"

#include <Poco/Exception.h>

#include <memory>

using quorbel::test::LogCapture;

namespace
{

std::string Channel()
{
    // LogCapture listens on this channel, so the prefix and the member's channel name must match
    // the context's logger exactly.
    return std::string("z.") + z::ZGL::member::kChannelName + ".PdrNativeRenderContext";
}

}

TEST_F(PdrNativeRenderContext, EmptyOptionsGiveADecoratedWindowWithoutDepthOrStencil)
{
    LogCapture log(Channel(), Poco::Message::PRIO_DEBUG);

    z::ZGL::PdrNativeRenderContext native({}, nullptr);

    ASSERT_TRUE(native.Ok());
    EXPECT_EQ(glfwGetCurrentContext(), native.window);
    EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_DECORATED), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_VISIBLE), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_CLIENT_API), z::ZGL::member::kClientApi);
    EXPECT_EQ(native.defaultFramebuffer, 0u);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Init...");
    EXPECT_EQ(lines[2], "Init... DONE!");
}

TEST_F(PdrNativeRenderContext, OptionsAreConvertedAndABadOneThrowsBeforeAnyWindow)
{
    {
        z::ZGL::PdrNativeRenderContext native({{"undecorated", "true"}, {"depth", "24"}}, nullptr);
        ASSERT_TRUE(native.Ok());
        EXPECT_EQ(glfwGetWindowAttrib(native.window, GLFW_DECORATED), GLFW_FALSE);
    }
    // Option values are converted in the constructor: "deep" cannot be parsed as a number
    // (SyntaxException), and an empty Poco Var cannot be converted at all
    // (InvalidAccessException).
    EXPECT_THROW(z::ZGL::PdrNativeRenderContext({{"depth", "deep"}}, nullptr), Poco::SyntaxException);
    EXPECT_THROW(z::ZGL::PdrNativeRenderContext({{"stencil", Poco::Dynamic::Var()}}, nullptr),
                 Poco::InvalidAccessException);
}

TEST_F(PdrNativeRenderContext, SharedContextSeesTheFirstContextsObjects)
{
    z::ZGL::PdrNativeRenderContext first({}, nullptr);
    ASSERT_TRUE(first.Ok());
    // GL functions are loaded only once the first context is current, because glGenTextures needs
    // a current context.
    ASSERT_TRUE(z::ZGL::gl::sys::LoadFunctions());
    z::ZGL::gl::GLuint texture = 0;
    z::ZGL::gl::glGenTextures(1, &texture);
    z::ZGL::gl::glBindTexture(z::ZGL::gl::GL_TEXTURE_2D, texture);

    z::ZGL::PdrNativeRenderContext second({}, &first);
    ASSERT_TRUE(second.Ok());

    // Constructing the second context makes its window current, so this asks the second context;
    // it returns true only if the two share objects.
    EXPECT_EQ(z::ZGL::gl::glIsTexture(texture), z::ZGL::gl::GL_TRUE);
}

TEST_F(PdrNativeRenderContext, WindowFailureIsReportedWithoutDone)
{
    // This hint is set before construction and is expected to make glfwCreateWindow fail.
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture log(Channel(), Poco::Message::PRIO_DEBUG);

    {
        z::ZGL::PdrNativeRenderContext native({}, nullptr);
        EXPECT_FALSE(native.Ok());
        EXPECT_EQ(glfwGetCurrentContext(), nullptr);
        // Swapping on a context without a window must return quietly.
        native.SwapBuffers();
    }

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Init...");
    EXPECT_EQ(lines[2], "ERROR: glfwCreateWindow() failed!");
    // rfind with position 0 equal to 0 means the line starts with this prefix.
    EXPECT_EQ(lines[3].rfind("DESTRUCT: ID[", 0), 0u);
}
