// ES3's device on drivers older than this machine's ES 3.2.
#include "z_RenderDevice_GLTest.h"

// ES3 needs an ES 3.0 context (GL3's half of this case is in its own program).
TEST_F(PdrRenderDevice, OlderDriverFailsTheProbesThatNeedMore)
{
    quorbel::test::ScopedEnvironment version("MESA_GLES_VERSION_OVERRIDE", "2.0");
    EXPECT_FALSE(z::ZGL::CheckAndRegisterRenderDevice());
}

TEST_F(PdrRenderDevice, Es3OnAnEs30DriverHasNoComputeFlags)
{
    quorbel::test::ScopedEnvironment version("MESA_GLES_VERSION_OVERRIDE", "3.0");
    ASSERT_NE(MakeDevice(), nullptr);

    EXPECT_EQ(device->GetIntProperty("minorversion", -1), 0);
    EXPECT_FALSE(device->capabilities.SHADER_COMPUTE);
    EXPECT_FALSE(device->capabilities.BUFFER_SHADER_STORE);
    EXPECT_FALSE(device->capabilities.TEXTURE_SHADER_STORE);
}
