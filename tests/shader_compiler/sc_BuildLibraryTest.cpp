/*
 * Runs the library build tool as a separate process on a one-shader manifest written to a
 * temporary directory. It then checks the tool's exit status, its console output and the C++ file
 * it writes.
 */
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

// The build tool behind the built-in shader libraries.
TEST(BuildLibrary, ABrokenVFailsWithGlslangsLog)
{
    quorbel::test::TemporaryDirectory dir;
    const std::string manifest = dir.File("broken.xml");
    quorbel::test::WriteWholeFile(manifest, "<root><shader id='b.Broken' type='FRAGMENT'><source profile='V'>"
                                            "<![CDATA[#version 450\nvoid main() { nonsense }]]></source></shader></root>");
    // Arguments are manifest, output path, namespace z and symbol kBroken.
    const quorbel::test::ToolResult result =
        quorbel::test::RunTool(SC_BUILD_LIBRARY, {manifest, dir.File("out.cpp"), "z", "kBroken"});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.output.find("shader 'b.Broken' does not compile"));
    // The bad token sits on the second source line, after #version, so glslang reports it at 0:2,
    // and the tool must pass that log through.
    EXPECT_NE(std::string::npos, result.output.find("ERROR: 0:2"));
}

TEST(BuildLibrary, KeepsVForTheTestLibraryAndWritesTheBytes)
{
    quorbel::test::TemporaryDirectory dir;
    const std::string manifest = dir.File("ok.xml");
    quorbel::test::WriteWholeFile(manifest, "<root><shader id='b.Ok' type='FRAGMENT'><parameter id='p' type='FLOAT1' name=''/>"
                                            "<source profile='V'><![CDATA[\n#version 450\nlayout(location = 0) out vec4 o;\n"
                                            "void main() { o = vec4(1.0); }]]></source></shader></root>");
    const std::string output = dir.File("out.cpp");
    // A namespace of - asks for none, which the last check confirms.
    const quorbel::test::ToolResult result = quorbel::test::RunTool(SC_BUILD_LIBRARY, {manifest, output, "-", "kOk", "--keep-v"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string cpp = quorbel::test::ReadWholeFile(output);
    // The bytes are named after the symbol, so two libraries can share one compiler run.
    EXPECT_NE(std::string::npos, cpp.find("const unsigned char kOkBytes[] = {"));
    EXPECT_NE(std::string::npos, cpp.find("const char* const kOk = reinterpret_cast<const char*>(kOkBytes);"));
    EXPECT_EQ(std::string::npos, cpp.find("namespace -"));
}
