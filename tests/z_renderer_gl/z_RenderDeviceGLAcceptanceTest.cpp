// The rendering core's own objects through each GL back end: built-in shaders, the shader
// checks' refusals, drawing and compute with bad and good input, and the texture utilities.
#include "z_RenderDeviceGLAcceptanceTest.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using Stage = z::RenderDevice::Stage;
}

// Each pair is fetched by name through the fixture's Pair from the two loaded shader libraries and
// must pass CheckProgram on this member.
TEST_F(PdrRenderDeviceShaders, CheckProgramPassesEveryBuiltInShaderPair)
{
    const char* const g2dVertex = "z.Internal.G2D.Shader.Vertex";
    const char* const copyVertex = "z.Internal.TextureUtil.Shader.Vertex.Copy";
    // All G2D fragments share one vertex text, and both texture-copy texts share the copy vertex
    // text.
    std::vector<std::pair<std::string, std::string>> pairs = {
        {g2dVertex, "z.Internal.G2D.Shader.Fragment"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.Image"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.Image.Depth"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.Image.Alpha"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.ColorSpace"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.CheckerBoard"},
        {g2dVertex, "z.Internal.G2D.Shader.Fragment.Grid"},
        {copyVertex, "z.Internal.TextureUtil.Shader.Fragment.Copy"},
        {"zTEST.Shader.Vertex.Position", "zTEST.Shader.Fragment.Color"},
    };
    // GL2 takes its stored text, which the desktop members' case covers.
    if (!quorbel::test::IsMember("GL2"))
        pairs.emplace_back(g2dVertex, "z.Internal.AVPlayer.Shader.Fragment.YUV2RGB");
    for (const auto& [vertex, fragment] : pairs)
    {
        SCOPED_TRACE(vertex + " + " + fragment);
        const z::RenderDevice::StageSources sources = Pair(vertex, fragment);
        // An empty text stops the pair here, before CheckProgram would report it as an
        // empty-source refusal.
        ASSERT_FALSE(sources[Stage::STAGE_VERTEX].empty());
        ASSERT_FALSE(sources[Stage::STAGE_FRAGMENT].empty());
        z::RenderDevice::StageSources errors;
        std::string linkError;
        // The three texts are streamed into the failure message so the driver's compile or link
        // error shows in the log.
        EXPECT_TRUE(device->CheckProgram(sources, errors, linkError))
            << errors[Stage::STAGE_VERTEX] << errors[Stage::STAGE_FRAGMENT] << linkError;
    }
}

// Adds one stub stage at a time to a working pair and checks that the refusal depends only on the
// capability flag.
TEST_F(PdrRenderDeviceShaders, CheckProgramRefusesAStageTheDeviceCannotRun)
{
    struct Case
    {
        Stage stage;
        bool supported;
        const char* text;
    };
    const z::RenderDeviceCapabilities& caps = device->capabilities;
    // Both tessellation stages share one refusal text, and each stage is tied to the capability
    // flag that allows it.
    const Case cases[] = {
        {Stage::STAGE_TESS_CONTROL, caps.SHADER_TESSELLATION, "ERROR: 0:0: tessellation shader stages not supported!"},
        {Stage::STAGE_TESS_EVAL, caps.SHADER_TESSELLATION, "ERROR: 0:0: tessellation shader stages not supported!"},
        {Stage::STAGE_GEOMETRY, caps.SHADER_GEOMETRY, "ERROR: 0:0: geometry shader stage not supported!"},
        {Stage::STAGE_COMPUTE, caps.SHADER_COMPUTE, "ERROR: 0:0: compute shader stage not supported!"},
    };
    // Desktop 4.5 and ES 3.2 run every stage; the 2.x members only vertex and fragment.
    const bool twoStagesOnly = quorbel::test::IsMember("GL2") || quorbel::test::IsMember("ES2");
    // The test library's position and color pair is the known-good base that each case copies.
    const z::RenderDevice::StageSources pair = Pair("zTEST.Shader.Vertex.Position", "zTEST.Shader.Fragment.Color");

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        // Ties the flags to the member: every flag must be set exactly when the member is neither
        // GL2 nor ES2.
        EXPECT_EQ(c.supported, !twoStagesOnly);
        z::RenderDevice::StageSources sources = pair;
        sources[c.stage] = "void main() {}\n";
        z::RenderDevice::StageSources errors;
        // Pre-filled texts show which outputs CheckProgram wrote before it stopped.
        errors.fill("untouched");
        std::string linkError = "untouched";

        // False is expected on both branches; only the reason differs between an unsupported and a
        // supported stage.
        EXPECT_FALSE(device->CheckProgram(sources, errors, linkError));

        if (!c.supported)
        {
            // The loop index is an int so it can start one past the stage, and it is cast back to
            // index the array.
            EXPECT_EQ(errors[c.stage], c.text);
            // Stops at the refused stage: later texts and the link text keep their content.
            for (int later = c.stage + 1; later < z::RenderDevice::STAGE_COUNT; ++later)
                EXPECT_EQ(errors[static_cast<std::size_t>(later)], "untouched");
            EXPECT_EQ(linkError, "untouched");
        }
        else
        {
            // On a supported stage the failure comes from the driver or the link, never from the
            // capability refusal.
            EXPECT_NE(errors[c.stage], c.text);
        }
    }
}
