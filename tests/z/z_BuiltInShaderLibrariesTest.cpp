// The built-in shader libraries built from z/shaders and src/player/shaders.
#include "z_Codec.h"
#include "z_Resources.h"
#include "z_ShaderResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace
{

// The shared Resources singleton; every test here loads into the same instance.
z::Resources& BuiltInResources()
{
    return *z::Resources::GetInstance();
}

// One shader the framework library must contain: its id, its stage, and its parameters as (name,
// type) pairs in the order the resource reports them.
struct Expected
{
    const char* id;
    int stage;
    std::vector<std::pair<std::string, int>> parameters;
};

const std::vector<Expected>& FrameworkShaders()
{
    using T = z::ShaderParameterType;
    // Built once on first use. The order inside each parameter list is checked, not just
    // membership.
    static const std::vector<Expected> shaders = {
        {"z.Internal.G2D.Shader.Vertex", z::ShaderStage::VERTEX, {{"vs_pcs.mvp", T::FLOAT_MAT44}}},
        {"z.Internal.G2D.Shader.Fragment", z::ShaderStage::FRAGMENT, {{"texture0", T::SAMPLER}}},
        {"z.Internal.G2D.Shader.Fragment.Image", z::ShaderStage::FRAGMENT, {{"texture0", T::SAMPLER}}},
        {"z.Internal.G2D.Shader.Fragment.Image.Depth", z::ShaderStage::FRAGMENT, {{"texture0", T::SAMPLER}}},
        {"z.Internal.G2D.Shader.Fragment.Image.Alpha", z::ShaderStage::FRAGMENT, {{"texture0", T::SAMPLER}}},
        {"z.Internal.G2D.Shader.Fragment.ColorSpace", z::ShaderStage::FRAGMENT, {}},
        {"z.Internal.G2D.Shader.Fragment.CheckerBoard", z::ShaderStage::FRAGMENT, {{"fs_pcs.res_size", T::FLOAT3}}},
        {"z.Internal.G2D.Shader.Fragment.Grid",
         z::ShaderStage::FRAGMENT,
         {{"fs_pcs.res_offset", T::FLOAT4},
          {"fs_pcs.minor_size_space", T::FLOAT4},
          {"fs_pcs.minor_color", T::FLOAT4},
          {"fs_pcs.major_size_space", T::FLOAT4},
          {"fs_pcs.major_color", T::FLOAT4}}},
        {"z.Internal.TextureUtil.Shader.Vertex.Copy", z::ShaderStage::VERTEX, {{"vs_pcs.mvp", T::FLOAT_MAT44}}},
        {"z.Internal.TextureUtil.Shader.Fragment.Copy", z::ShaderStage::FRAGMENT, {{"texture0", T::SAMPLER}}},
        {"z.Internal.TextureUtil.Shader.Fragment.CopyRect",
         z::ShaderStage::FRAGMENT,
         {{"texture0", T::SAMPLER}, {"size", T::FLOAT2}}},
        {"z.Internal.AVPlayer.Shader.Fragment.YUV2RGB",
         z::ShaderStage::FRAGMENT,
         {{"texture0", T::SAMPLER}, {"texture1", T::SAMPLER}}},
    };
    return shaders;
}

void LoadFramework()
{
    // The first byte is checked before loading, so a library stored in another form fails here and
    // not inside the loader.
    ASSERT_EQ('x', z::kFrameworkShaderLibrary[0]); // one zlib stream
    BuiltInResources().LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
}

}

TEST(BuiltInShaderLibraries, FrameworkLibraryHoldsEveryShaderWithItsParameters)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    LoadFramework();
    // Loading must log nothing at error level.
    EXPECT_TRUE(log.Lines().empty());
    for (const Expected& expected : FrameworkShaders())
    {
        SCOPED_TRACE(expected.id);
        const z::ShaderResource* shader = BuiltInResources().GetShaderResource(expected.id);
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(expected.stage, shader->stage);
        // The count is asserted so the index loop below never asks for a parameter the resource
        // does not report.
        ASSERT_EQ(static_cast<int>(expected.parameters.size()), shader->GetParameterCount());
        for (size_t i = 0; i < expected.parameters.size(); ++i)
        {
            EXPECT_EQ(expected.parameters[i].first, shader->GetParameter(static_cast<int>(i))->id);
            EXPECT_EQ(expected.parameters[i].second, shader->GetParameter(static_cast<int>(i))->type);
        }
        const bool rect = std::string(expected.id).find("CopyRect") != std::string::npos;
        // Every shader except CopyRect has SPIR-V and DX9 sources, CopyRect has neither, and no
        // shader has a V source.
        EXPECT_EQ(!rect, BuiltInResources().HasShaderSource(expected.id, "SPV"));
        EXPECT_EQ(!rect, !BuiltInResources().GetStoredShaderSource(expected.id, "DX9").empty());
        EXPECT_FALSE(BuiltInResources().HasShaderSource(expected.id, "V"));
    }
    // These sources are stored for particular profiles and are the exceptions that the resolution
    // test below skips.
    EXPECT_TRUE(BuiltInResources().HasShaderSource("z.Internal.G2D.Shader.Fragment", "GL3-150"));
    EXPECT_TRUE(BuiltInResources().HasShaderSource("z.Internal.AVPlayer.Shader.Fragment.YUV2RGB", "GL2"));
    for (const char* profile : {"GL2", "GL3", "MTL"})
        EXPECT_TRUE(BuiltInResources().HasShaderSource("z.Internal.TextureUtil.Shader.Fragment.CopyRect", profile));
}

TEST(BuiltInShaderLibraries, EveryModulePassesSpirvVal)
{
    LoadFramework();
    quorbel::test::TemporaryDirectory dir;
    for (const Expected& expected : FrameworkShaders())
    {
        const std::string spv = BuiltInResources().GetStoredShaderSource(expected.id, "SPV");
        // Shaders without SPIR-V, such as CopyRect, are skipped.
        if (spv.empty())
            continue;
        SCOPED_TRACE(expected.id);
        // Each module overwrites the same file, and spirv-val must exit with 0; its output is
        // shown otherwise.
        const std::string path = dir.File("module.spv");
        quorbel::test::WriteWholeFile(path, spv);
        const quorbel::test::ToolResult result = quorbel::test::RunTool("spirv-val", {path});
        EXPECT_EQ(0, result.status) << result.output;
    }
}

TEST(BuiltInShaderLibraries, EveryShaderResolvesForEachDeviceFamily)
{
    // Each device family and shading version is listed with the #version line its resolved source
    // should start with; a version of 0 leaves the option unset.
    const struct
    {
        const char* device;
        int version;
        const char* firstLine;
    } devices[] = {{"GL2", 120, "#version 120"}, {"GL2", 450, "#version 450"}, {"GL3", 150, "#version 150"},
                   {"GL3", 450, "#version 450"}, {"ES2", 0, "#version 100"},  {"ES3", 300, "#version 300 es"},
                   {"ES3", 320, "#version 320 es"}};
    for (const auto& d : devices)
    {
        SCOPED_TRACE(std::string(d.device) + " " + std::to_string(d.version));
        // Each case gets a fresh device, and the framework library is loaded again for it.
        quorbel::test::RenderDeviceGuard guard;
        z::RenderDevice::Options properties;
        if (d.version != 0)
            properties["shadingversion"] = d.version;
        quorbel::test::MakeRecordingDevice(d.device, properties);
        LoadFramework();
        for (const Expected& expected : FrameworkShaders())
        {
            SCOPED_TRACE(expected.id);
            const std::string id = expected.id;
            const bool rect = id.find("CopyRect") != std::string::npos;
            if (rect && std::string(d.device).rfind("ES3", 0) == 0)
                continue; // rectangle textures: GL only (ES2 takes the GL2 text and never draws it)
            const std::string source = BuiltInResources().FindShaderSource(id, "");
            ASSERT_FALSE(source.empty());
            // These combinations are served from a stored source rather than one built for the
            // device's version, so their first line is not checked.
            const bool stored = (id == "z.Internal.G2D.Shader.Fragment" && std::string(d.device) == "GL3" && d.version == 150) ||
                                (id.find("YUV2RGB") != std::string::npos && (std::string(d.device) == "GL2" || std::string(d.device) == "ES2")) ||
                                rect;
            if (!stored)
            {
                // The #version line must sit at offset 0, not merely appear somewhere. The first
                // 40 characters are printed on failure.
                EXPECT_EQ(0u, source.find(d.firstLine)) << source.substr(0, 40);
            }
        }
    }
}

TEST(BuiltInShaderLibraries, ApplicationAndTestLibrariesLoad)
{
    BuiltInResources().LoadShaderLibraryFromMemory(z::kTestShaderLibrary, z::kTestShaderLibrarySize);
    // Checked after loading; this library is plain XML, unlike the zlib framework library.
    ASSERT_EQ('<', z::kTestShaderLibrary[0]); // plain XML
    const z::ShaderResource* vertex = BuiltInResources().GetShaderResource("zTEST.Shader.Vertex.Position");
    ASSERT_NE(nullptr, vertex);
    EXPECT_EQ(2, vertex->GetParameterCount());
    // The position stage's V source targets #version 410, while the colour fragment has a DX9
    // source and no SPIR-V.
    EXPECT_EQ(0u, BuiltInResources().GetStoredShaderSource("zTEST.Shader.Vertex.Position", "V").find("#version 410"));
    EXPECT_FALSE(BuiltInResources().GetStoredShaderSource("zTEST.Shader.Fragment.Color", "DX9").empty());
    EXPECT_FALSE(BuiltInResources().HasShaderSource("zTEST.Shader.Fragment.Color", "SPV"));
}
