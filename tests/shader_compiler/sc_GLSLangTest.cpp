/*
 * Checks the glslang wrapper singleton in three uses: compiling Vulkan GLSL to SPIR-V words,
 * validating a single stage, and linking a program from a fixed array of six sources. A compiled
 * module is judged by the external spirv-val tool. The other cases are judged by the return value
 * and, on failure, by an ERROR line in the returned log.
 */
#include "sc_GLSLang.h"

#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace
{

const char* const kVertex = R"(#version 450
layout(push_constant) uniform PCS { mat4 mvp; } vs_pcs;
layout(location = 0) in vec2 a_position;
layout(location = 0) out vec2 v_texcoord;
void main()
{
    v_texcoord = a_position;
    gl_Position = vs_pcs.mvp * vec4(a_position, 0.0, 1.0);
}
)";

}

TEST(GLSLang, CompilesVulkanGLSLToValidSPIRV)
{
    std::vector<std::uint32_t> words;
    std::string messages;
    ASSERT_TRUE(sc::GLSLang::Instance().CompileToSPIRV(sc::Stage::VERTEX, kVertex, words, messages)) << messages;
    ASSERT_GT(words.size(), 5u);
    EXPECT_EQ(0x07230203u, words[0]); // SPIR-V magic
    quorbel::test::TemporaryDirectory dir;
    const std::string path = dir.File("vertex.spv");
    // The words are written in host byte order, four bytes each, so spirv-val reads the same
    // module.
    quorbel::test::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4));
    const quorbel::test::ToolResult validation = quorbel::test::RunTool("spirv-val", {path});
    EXPECT_EQ(0, validation.status) << validation.output;
}

TEST(GLSLang, SyntaxErrorGivesTheLogAndNoWords)
{
    // Filled in advance so the check below proves that a failed compile clears the output rather
    // than leaving it alone.
    std::vector<std::uint32_t> words{1, 2};
    std::string messages;
    EXPECT_FALSE(sc::GLSLang::Instance().CompileToSPIRV(sc::Stage::FRAGMENT, "#version 450\nvoid main() { oops }",
                                                        words, messages));
    EXPECT_TRUE(words.empty());
    EXPECT_NE(std::string::npos, messages.find("ERROR"));
    // A stage of NONE fails even for a source that compiles as a vertex shader.
    EXPECT_FALSE(sc::GLSLang::Instance().CompileToSPIRV(sc::Stage::NONE, kVertex, words, messages));
}

TEST(GLSLang, ValidateAndLinkUseTheDefaultRules)
{
    std::string log;
    EXPECT_TRUE(sc::GLSLang::Instance().Validate(sc::Stage::VERTEX, "#version 120\nvoid main() { gl_Position = vec4(0.0); }", log));
    EXPECT_FALSE(sc::GLSLang::Instance().Validate(sc::Stage::VERTEX, "#version 120\nvoid main() { x; }", log));
    EXPECT_NE(std::string::npos, log.find("ERROR"));

    std::array<std::string, 6> sources;
    std::array<std::string, 6> logs;
    std::string linkLog;
    // Only the first two entries are filled, and the four empty ones don't stop the link from
    // succeeding.
    sources[0] = "#version 150\nin vec4 p; out vec4 c; void main() { c = p; gl_Position = p; }";
    sources[1] = "#version 150\nin vec4 c; out vec4 o; void main() { o = c; }";
    EXPECT_TRUE(sc::GLSLang::Instance().LinkProgram(sources, logs, linkLog)) << linkLog;
    // Now two entries are broken, and logs gets an ERROR at the index of each.
    sources[1] = "#version 150\nin vec4 c; out vec4 o; void main() { o = ; }";
    sources[2] = "#version 150\nbroken";
    EXPECT_FALSE(sc::GLSLang::Instance().LinkProgram(sources, logs, linkLog));
    EXPECT_NE(std::string::npos, logs[1].find("ERROR"));
    EXPECT_NE(std::string::npos, logs[2].find("ERROR")); // every present source is parsed
}
