// z::Resources: resolving a shader's source for a render profile.
#include "z_Resources.h"
#include "z_ShaderResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

namespace
{

// The V text each test starts from: a GLSL 450 fragment shader that compiles, so SPV, GL, ES and
// MTL texts can be derived from it.
const char* const kFragmentV = R"(#version 450
layout(binding = 1) uniform sampler2D texture0;
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_texcoord;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color * texture(texture0, v_texcoord); }
)";

// All tests share this one registry instance, so each test must release the ids it creates.
z::Resources& SourceResources()
{
    return *z::Resources::GetInstance();
}

class ResourcesShaderSource : public ::testing::Test
{
protected:
    // Stores only the V text. Releasing the id in TearDown drops every stored profile text, so
    // each test begins from V alone.
    void SetUp() override
    {
        SourceResources().CreateShaderResource("src.Fragment", z::ShaderStage::FRAGMENT);
        SourceResources().SetShaderSource("src.Fragment", kFragmentV, "V");
    }
    void TearDown() override { SourceResources().ReleaseResource("src.Fragment"); }

    // Counts captured lines that begin with prefix, since rfind at position 0 can only match
    // there.
    int Count(const quorbel::test::LogCapture& log, const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : log.Lines())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    quorbel::test::RenderDeviceGuard guard;
};

}

// With shading version 150 an empty profile means "GL3-150", so the text stored under that key
// answers. A stored GL2 text then answers ES2. Once plain GL3 is stored as well, the pointer
// overload returns it for an empty profile.
TEST_F(ResourcesShaderSource, StoredTextsAnswerFirst)
{
    quorbel::test::MakeRecordingDevice("GL3", {{"shadingversion", 150}});
    SourceResources().SetShaderSource("src.Fragment", "stored 150", "GL3-150");
    EXPECT_EQ("stored 150", SourceResources().FindShaderSource("src.Fragment", ""));
    SourceResources().SetShaderSource("src.Fragment", "gl2 text", "GL2");
    EXPECT_EQ("gl2 text", SourceResources().FindShaderSource("src.Fragment", "ES2")); // before any translation
    SourceResources().SetShaderSource("src.Fragment", "plain GL3", "GL3");
    EXPECT_EQ("plain GL3", SourceResources().GetShaderSource(SourceResources().GetShaderResource("src.Fragment"), ""));
}

// The first request compiles V to SPV and generates GL3 text at the device's version 460. Both
// results are stored, under "SPV" and "GL3-460", so later requests, ES3 included, log no second
// compile.
TEST_F(ResourcesShaderSource, VIsCompiledOnceAndEachTranslationCached)
{
    quorbel::test::MakeRecordingDevice("GL3", {{"shadingversion", 460}});
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    const std::string first = SourceResources().FindShaderSource("src.Fragment", "");
    EXPECT_EQ(0u, first.find("#version 460"));
    EXPECT_TRUE(SourceResources().HasShaderSource("src.Fragment", "SPV"));
    EXPECT_EQ(first, SourceResources().GetStoredShaderSource("src.Fragment", "GL3-460"));
    EXPECT_EQ(first, SourceResources().FindShaderSource("src.Fragment", ""));
    EXPECT_EQ(1, Count(log, "Compiling [src.Fragment]: V -> SPV"));
    EXPECT_EQ(1, Count(log, "Generating source for [src.Fragment]: SPV -> GL3 (460)"));
    const std::string es = SourceResources().FindShaderSource("src.Fragment", "ES3");
    EXPECT_EQ(0u, es.find("#version 460 es")); // the device's version, whatever the profile
    // This prefix matches any compile message for the shader, so recompiling V for ES3 would make
    // the count 2.
    EXPECT_EQ(1, Count(log, "Compiling [src.Fragment]"));
}

// An SPV request returns the binary module itself: at least 20 bytes, in whole 4-byte words,
// starting with the four bytes checked below.
TEST_F(ResourcesShaderSource, SPVRequestReturnsTheModule)
{
    quorbel::test::MakeRecordingDevice("ES2");
    const std::string bytes = SourceResources().FindShaderSource("src.Fragment", "SPV");
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(0u, bytes.size() % 4);
    EXPECT_EQ(std::string("\x03\x02\x23\x07", 4), bytes.substr(0, 4));
    EXPECT_EQ(0u, SourceResources().FindShaderSource("src.Fragment", "").find("#version 100"));
}

// The failed compile of the broken V is remembered, so the second request compiles nothing. Each
// request still logs its own "No source found" line.
TEST_F(ResourcesShaderSource, BrokenVIsCompiledOnlyOnce)
{
    quorbel::test::MakeRecordingDevice("GL2");
    SourceResources().SetShaderSource("src.Fragment", "#version 450\nvoid main() { broken }", "V");
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Fragment", ""));
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Fragment", ""));
    EXPECT_EQ(1, Count(log, "Compiling [src.Fragment]"));
    EXPECT_EQ(2, Count(log, "No source found for Profile/Shader: ['GL2'/'src.Fragment']"));
}

// XYZ cannot be derived, yet the request logs no error and records an entry under "XYZ-0". The
// version is 0 because this device was given none. MTL, by contrast, is derived from V.
TEST_F(ResourcesShaderSource, UnknownProfileIsEmptyWithoutAnError)
{
    quorbel::test::MakeRecordingDevice("GL3");
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Fragment", "XYZ"));
    EXPECT_TRUE(SourceResources().HasShaderSource("src.Fragment", "XYZ-0"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_NE(std::string::npos, SourceResources().FindShaderSource("src.Fragment", "MTL").find("[[texture(0)]]"));
}

// A missing id and a shader holding only DX9 text each log one error, in call order.
TEST_F(ResourcesShaderSource, NothingToResolveIsAnError)
{
    quorbel::test::MakeRecordingDevice("GL3");
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Missing", "GL3"));
    SourceResources().CreateShaderResource("src.Empty", z::ShaderStage::VERTEX);
    SourceResources().SetShaderSource("src.Empty", "dx9 only", "DX9");
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Empty", "GL3"));
    EXPECT_EQ((std::vector<std::string>{"No source found for Profile/Shader: ['GL3'/'src.Missing']",
                                        "No source found for Profile/Shader: ['GL3'/'src.Empty']"}),
              log.Lines());
    SourceResources().ReleaseResource("src.Empty");
}

// No device is made here, so an empty profile names nothing and logs one error.
TEST_F(ResourcesShaderSource, WithoutADeviceAnEmptyProfileFindsNothing)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    EXPECT_EQ("", SourceResources().FindShaderSource("src.Fragment", ""));
    EXPECT_EQ(1u, log.Lines().size());
    // A named profile still resolves, with shading version 0.
    EXPECT_EQ(0u, SourceResources().FindShaderSource("src.Fragment", "GL3").find("#version 150"));
    // The key carries that version 0 even though the text starts with "#version 150".
    EXPECT_TRUE(SourceResources().HasShaderSource("src.Fragment", "GL3-0"));
}
