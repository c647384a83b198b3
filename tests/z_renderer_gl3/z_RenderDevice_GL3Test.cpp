// GL3's device on drivers older than this machine's: the core version ladder and what 3.2 and
// 2.1 drivers give.
#include "z_RenderDevice_GLTest.h"

#include "z_NativeRenderContext_GLFW.h"

#include <string>

// The Mesa overrides make the driver report GL 3.3 with GLSL 330; these variables are set only for
// this test's scope.
TEST_F(PdrRenderDevice, Gl3LadderTakesTheBestCoreVersionTheDriverAllows)
{
    quorbel::test::ScopedEnvironment version("MESA_GL_VERSION_OVERRIDE", "3.3");
    quorbel::test::ScopedEnvironment shading("MESA_GLSL_VERSION_OVERRIDE", "330");
    ASSERT_NE(MakeDevice(), nullptr);

    EXPECT_EQ(device->GetIntProperty("majorversion", -1), 3);
    EXPECT_EQ(device->GetIntProperty("minorversion", -1), 3);
    EXPECT_EQ(glfwGetWindowAttrib(device->GetFirstContext()->window, GLFW_CONTEXT_VERSION_MINOR), 3);
    // Texture swizzle is core in GL 3.3, so the capability holds without checking the extension.
    EXPECT_TRUE(device->capabilities.TEXTURE_SWIZZLE);
}

TEST_F(PdrRenderDevice, Gl3On32TakesSwizzleFromTheExtension)
{
    quorbel::test::ScopedEnvironment version("MESA_GL_VERSION_OVERRIDE", "3.2");
    quorbel::test::ScopedEnvironment shading("MESA_GLSL_VERSION_OVERRIDE", "150");
    ASSERT_NE(MakeDevice(), nullptr);

    EXPECT_EQ(device->GetIntProperty("minorversion", -1), 2);
    EXPECT_EQ(device->GetIntProperty("shadingversion", -1), 150);
    bool listed = false;
    // On 3.2 the capability has to follow the loader's GL_ARB_texture_swizzle flag; if that flag
    // is not in kFlags, listed stays false.
    for (const auto& flag : z::ZGL::gl::exts::kFlags)
    {
        if (std::string(flag.name) == "GL_ARB_texture_swizzle")
            listed = *flag.value;
    }
    EXPECT_EQ(device->capabilities.TEXTURE_SWIZZLE, listed);
    // Geometry shaders are core from GL 3.2.
    EXPECT_TRUE(device->capabilities.SHADER_GEOMETRY);
}

// GL3 needs a 3.2 core context (ES3's half of this case is in its own program).
TEST_F(PdrRenderDevice, OlderDriverFailsTheProbesThatNeedMore)
{
    quorbel::test::ScopedEnvironment version("MESA_GL_VERSION_OVERRIDE", "2.1");
    quorbel::test::ScopedEnvironment shading("MESA_GLSL_VERSION_OVERRIDE", "120");
    // A 2.1 driver cannot give the 3.2 core context that GL3 needs, so registration must fail.
    EXPECT_FALSE(z::ZGL::CheckAndRegisterRenderDevice());
}
