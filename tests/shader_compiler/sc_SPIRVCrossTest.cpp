/*
 * Compiles GLSL to SPIR-V with the glslang wrapper, translates it back through the SPIRV-Cross
 * wrapper and checks the resulting text. Compile takes the words, a profile name, a version where
 * 0 picks the profile's default, and an optional flag that drops varying locations. Reflect maps
 * names to locations or sampler numbers. The GLSL results are compared with the spirv-cross
 * command line tool run on the same module.
 */
#include "sc_GLSLang.h"
#include "sc_SPIRVCross.h"

#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace
{

const char* const kFragment = R"(#version 450
layout(push_constant) uniform PCS { layout(offset = 64) vec4 color; } fs_pcs;
layout(binding = 1) uniform sampler2D texture0;
layout(binding = 2) uniform sampler2D texture1;
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_texcoord;
layout(location = 0) out vec4 o_color;
void main()
{
    o_color = fs_pcs.color * v_color * texture(texture0, v_texcoord) * texture(texture1, v_texcoord);
}
)";

// Uses EXPECT rather than ASSERT because the helper returns a value; on failure the vector comes
// back empty and the calling test fails later.
std::vector<std::uint32_t> Compile(sc::Stage stage, const char* source)
{
    std::vector<std::uint32_t> words;
    std::string messages;
    EXPECT_TRUE(sc::GLSLang::Instance().CompileToSPIRV(stage, source, words, messages)) << messages;
    return words;
}

}

// Our translation equals the command line tool's with the same options.
TEST(SPIRVCross, GLSLTextsMatchTheCommandLineTool)
{
    const std::vector<std::uint32_t> words = Compile(sc::Stage::FRAGMENT, kFragment);
    quorbel::test::TemporaryDirectory dir;
    const std::string path = dir.File("fragment.spv");
    quorbel::test::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4));
    // Version 0 means the profile's default, which the options show as 120 for GL2, 150 for GL3,
    // 100 for ES2 and 300 for ES3.
    const struct
    {
        const char* profile;
        int version;
        std::vector<std::string> options;
    } cases[] = {{"GL2", 0, {"--version", "120", "--no-420pack-extension"}},
                 {"GL3", 0, {"--version", "150", "--no-420pack-extension"}},
                 {"GL3", 450, {"--version", "450", "--no-420pack-extension"}},
                 {"ES2", 0, {"--version", "100", "--es"}},
                 {"ES3", 0, {"--version", "300", "--es"}},
                 {"ES3", 320, {"--version", "320", "--es"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.version));
        std::vector<std::string> arguments = c.options;
        arguments.push_back(path);
        // The tool prints the translated source, which must equal the wrapper's string exactly.
        const quorbel::test::ToolResult cli = quorbel::test::RunTool("spirv-cross", arguments);
        ASSERT_EQ(0, cli.status) << cli.output;
        EXPECT_EQ(cli.output, sc::SPIRVCross::Instance().Compile(words, c.profile, c.version));
    }
}

TEST(SPIRVCross, MetalBindsSamplersByTheirNumberAndPushConstantsToBuffer16)
{
    const std::string msl = sc::SPIRVCross::Instance().Compile(Compile(sc::Stage::FRAGMENT, kFragment), "MTL", 0);
    // texture0 and texture1 have bindings 1 and 2 but come out as 0 and 1, the numbers in their
    // names.
    for (const char* expected : {"[[texture(0)]]", "[[sampler(0)]]", "[[texture(1)]]", "[[sampler(1)]]", "[[buffer(16)]]"})
        EXPECT_NE(std::string::npos, msl.find(expected)) << expected << "\n" << msl;
}

TEST(SPIRVCross, OtherLanguagesAndUnknownProfiles)
{
    const std::vector<std::uint32_t> words = Compile(sc::Stage::FRAGMENT, kFragment);
    EXPECT_FALSE(sc::SPIRVCross::Instance().Compile(words, "CPP", 0).empty());
    EXPECT_NE(std::string::npos, sc::SPIRVCross::Instance().Compile(words, "V", 0).find("#version 420"));
    // An unknown profile gives an empty string, not an exception.
    EXPECT_EQ("", sc::SPIRVCross::Instance().Compile(words, "XYZ", 0));
    // A module of only the magic word and one more word is malformed and makes Compile throw.
    EXPECT_ANY_THROW(sc::SPIRVCross::Instance().Compile({0x07230203u, 1u}, "GL3", 0));
}

TEST(SPIRVCross, ReflectNamesLocationsAndSamplerNumbers)
{
    const std::map<std::string, int> names =
        sc::SPIRVCross::Instance().Reflect(Compile(sc::Stage::FRAGMENT, kFragment));
    // v_color and o_color both map to 0 because inputs and outputs have separate locations;
    // samplers map to the number in their name, not to their binding.
    EXPECT_EQ(0, names.at("v_color"));
    EXPECT_EQ(1, names.at("v_texcoord"));
    EXPECT_EQ(0, names.at("o_color"));
    EXPECT_EQ(0, names.at("texture0"));
    EXPECT_EQ(1, names.at("texture1"));
}

// A derived 450 stage must link with a hand-written 150 one, which matches varyings by name.
TEST(SPIRVCross, VaryingsByNameDropOnlyTheLocationsBetweenStages)
{
    const std::vector<std::uint32_t> words = Compile(sc::Stage::FRAGMENT, kFragment);
    const std::string located = sc::SPIRVCross::Instance().Compile(words, "GL3", 450);
    EXPECT_NE(std::string::npos, located.find("layout(location = 1) in vec2 v_texcoord;")) << located;

    // The fourth argument drops locations from the inputs only; the output keeps location 0.
    const std::string byName = sc::SPIRVCross::Instance().Compile(words, "GL3", 450, true);
    EXPECT_NE(std::string::npos, byName.find("\nin vec2 v_texcoord;")) << byName;
    EXPECT_NE(std::string::npos, byName.find("\nin vec4 v_color;")) << byName;
    EXPECT_NE(std::string::npos, byName.find("layout(location = 0) out vec4 o_color;")) << byName;
    // The words are the caller's: the next translation still sees the locations.
    EXPECT_EQ(located, sc::SPIRVCross::Instance().Compile(words, "GL3", 450));
}
