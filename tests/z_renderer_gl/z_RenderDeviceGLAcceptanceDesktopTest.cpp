// Shader pairs of the desktop members (GL3 and GL2): the ES members generate every text.
#include "z_RenderDeviceGLAcceptanceTest.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using Stage = z::RenderDevice::Stage;
}

// The stored desktop texts of the rectangle copy ("GL2", "GL3") and of the YUV conversion
// ("GL2") declare v_texcoord without a location; the generated vertex texts must match them by
// name even at shading version 410 and above.
TEST_F(PdrRenderDeviceShaders, CheckProgramPassesThePairsWithStoredDesktopTexts)
{
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"z.Internal.TextureUtil.Shader.Vertex.Copy", "z.Internal.TextureUtil.Shader.Fragment.CopyRect"}};
    if (quorbel::test::IsMember("GL2"))
        pairs.emplace_back("z.Internal.G2D.Shader.Vertex", "z.Internal.AVPlayer.Shader.Fragment.YUV2RGB");
    for (const auto& [vertex, fragment] : pairs)
    {
        SCOPED_TRACE(vertex + " + " + fragment);
        z::RenderDevice::StageSources errors;
        std::string linkError;
        EXPECT_TRUE(device->CheckProgram(Pair(vertex, fragment), errors, linkError))
            << errors[Stage::STAGE_VERTEX] << errors[Stage::STAGE_FRAGMENT] << linkError;
    }
}
