// Every built-in vertex and fragment pair compiles and links under the machine's OpenGL.
#include "z_Resources.h"

#include "GLProgramCheck.h"
#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

namespace
{

using Kind = quorbel::test::GLProgramCheck::Kind;

const char* const kG2DVertex = "z.Internal.G2D.Shader.Vertex";
// Each of these fragment stages, the YUV-to-RGB one included, is linked against the single G2D
// vertex stage.
const char* const kG2DFragments[] = {
    "z.Internal.G2D.Shader.Fragment",
    "z.Internal.G2D.Shader.Fragment.Image",
    "z.Internal.G2D.Shader.Fragment.Image.Depth",
    "z.Internal.G2D.Shader.Fragment.Image.Alpha",
    "z.Internal.G2D.Shader.Fragment.ColorSpace",
    "z.Internal.G2D.Shader.Fragment.CheckerBoard",
    "z.Internal.G2D.Shader.Fragment.Grid",
    "z.Internal.AVPlayer.Shader.Fragment.YUV2RGB",
};

// The source a back end of this kind would get: its device name and shading version.
void MakeDevice(Kind kind, int shadingVersion)
{
    // ES2 gets no shading version; the other kinds pass the one the caller chose.
    switch (kind)
    {
    case Kind::GL2: quorbel::test::MakeRecordingDevice("GL2", {{"shadingversion", shadingVersion}}); break;
    case Kind::GL3: quorbel::test::MakeRecordingDevice("GL3", {{"shadingversion", shadingVersion}}); break;
    case Kind::ES2: quorbel::test::MakeRecordingDevice("ES2"); break;
    case Kind::ES3: quorbel::test::MakeRecordingDevice("ES3", {{"shadingversion", shadingVersion}}); break;
    }
}

void CheckAllPairs(Kind kind, int shadingVersion = 0)
{
    quorbel::test::RenderDeviceGuard guard;
    MakeDevice(kind, shadingVersion);
    z::Resources& resources = *z::Resources::GetInstance();
    // Both libraries are loaded after the device exists, so the sources found below are the ones
    // resolved for that device.
    resources.LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
    resources.LoadShaderLibraryFromMemory(z::kTestShaderLibrary, z::kTestShaderLibrarySize);
    quorbel::test::GLProgramCheck check(kind);
    // If no context of this kind can be made on the machine, the test stops here instead of
    // reporting compile failures.
    ASSERT_TRUE(check.Ready());

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* fragment : kG2DFragments)
        pairs.emplace_back(kG2DVertex, fragment);
    pairs.emplace_back("z.Internal.TextureUtil.Shader.Vertex.Copy", "z.Internal.TextureUtil.Shader.Fragment.Copy");
    // The rectangle-texture copy is paired only on the desktop GL kinds.
    if (kind == Kind::GL2 || kind == Kind::GL3)
        pairs.emplace_back("z.Internal.TextureUtil.Shader.Vertex.Copy", "z.Internal.TextureUtil.Shader.Fragment.CopyRect");
    pairs.emplace_back("zTEST.Shader.Vertex.Position", "zTEST.Shader.Fragment.Color");
    for (const auto& [vertex, fragment] : pairs)
    {
        SCOPED_TRACE(vertex + " + " + fragment);
        // An empty profile asks for the source resolved for the current device. An empty result
        // means a missing shader, not a compile failure.
        const std::string vs = resources.FindShaderSource(vertex, "");
        const std::string fs = resources.FindShaderSource(fragment, "");
        ASSERT_FALSE(vs.empty());
        ASSERT_FALSE(fs.empty());
        std::string log;
        // On failure, the driver log and both sources are printed so the rejected line can be
        // found.
        EXPECT_TRUE(check.CompileAndLink(vs, fs, log)) << log << "\n--- vertex\n" << vs << "\n--- fragment\n" << fs;
    }
    // The check itself sees a broken stage.
    std::string log;
    // A deliberately invalid fragment must fail with a non-empty log. This shows that a passing
    // loop above does not come from a check that accepts everything.
    EXPECT_FALSE(check.CompileAndLink(resources.FindShaderSource(kG2DVertex, ""), "void main() { nonsense; }", log));
    EXPECT_FALSE(log.empty());
}

}

TEST(BuiltInShaderLibraries, PairsCompileAndLinkOnGL2)
{
    CheckAllPairs(Kind::GL2, 120);
}

TEST(BuiltInShaderLibraries, PairsCompileAndLinkOnGL3Core)
{
    CheckAllPairs(Kind::GL3, 150);
}

TEST(BuiltInShaderLibraries, PairsCompileAndLinkOnES2)
{
    CheckAllPairs(Kind::ES2);
}

TEST(BuiltInShaderLibraries, PairsCompileAndLinkOnES3)
{
    // ES3 is checked at both 300 and 320, each with its own device and freshly loaded libraries.
    for (const int version : {300, 320})
    {
        SCOPED_TRACE(version);
        CheckAllPairs(Kind::ES3, version);
    }
}
