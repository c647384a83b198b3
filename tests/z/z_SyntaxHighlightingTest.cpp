/*
 * Tests the shared markup helpers and each language highlighter by turning the produced markup
 * into readable tags. ExtractMatches cuts regex matches out of a line and leaves one SUB byte for
 * each. RestoreMatches puts them back in order with a prefix and suffix; the Lua cases show a
 * comment cut out before other rules run. Check highlights each case line in place, runs Readable
 * on the result and compares it with the expected tagged text.
 */
#include "z_SyntaxHighlighting.h"
#include "z_SyntaxHighlightingGLSL.h"
#include "z_SyntaxHighlightingHLSL.h"
#include "z_SyntaxHighlightingLua.h"
#include "z_SyntaxHighlightingMTLSL.h"
#include "z_SyntaxHighlightingSPV.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Markup made readable: ESC c RRGGBBAA ESC -> <RRGGBBAA>, ESC c ESC -> </>.
std::string Readable(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        // The close marker is tested first: it also begins with ESC "c", and the opening test only
        // looks at byte i + 10, which after a close marker can be some later ESC.
        if (text.compare(i, 3, "\x1b" "c" "\x1b") == 0)
        {
            out += "</>";
            i += 3;
        }
        else if (text.compare(i, 2, "\x1b" "c") == 0 && i + 10 < text.size() && text[i + 10] == '\x1b')
        {
            out += "<" + text.substr(i + 2, 8) + ">";
            i += 11;
        }
        else
            out += text[i++];
    }
    return out;
}

struct Case
{
    const char* line;
    const char* expected;
};

void Check(z::SyntaxHighlighting& highlighter, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        highlighter.Highlight(line);
        EXPECT_EQ(Readable(line), c.expected);
    }
}

TEST(SyntaxHighlighting, WrapAndCutMarkupAreExact)
{
    EXPECT_EQ(z::SyntaxHighlighting::Wrap("ffff00ff", "$1"), "\x1b" "cffff00ff" "\x1b" "$1" "\x1b" "c" "\x1b");
    // 16 is 2 + 8 + 1 for the opening marker, 2 for "$1" and 3 for the closing ESC "c" ESC. The
    // cut prefix and suffix below have the same 11 and 3 byte sizes.
    EXPECT_EQ(z::SyntaxHighlighting::Wrap("ffff00ff", "$1").size(), 16u);
    EXPECT_EQ(z::SyntaxHighlighting::kCutPrefix.size(), 11u);
    EXPECT_EQ(z::SyntaxHighlighting::kCutSuffix.size(), 3u);
}

TEST(SyntaxHighlighting, ExtractAndRestoreRoundTrip)
{
    const Poco::RegularExpression word("[a-z]+", 0, true);
    std::string line = "ab 12 cd";
    std::vector<std::string> cut;
    z::SyntaxHighlighting::ExtractMatches(line, word, cut);
    // Each match becomes one SUB byte and its text is appended to cut in order. RestoreMatches
    // then fills the SUBs left to right with prefix, item and suffix.
    EXPECT_EQ(line, "\x1A 12 \x1A");
    EXPECT_EQ(cut, (std::vector<std::string>{"ab", "cd"}));
    z::SyntaxHighlighting::RestoreMatches(line, cut, "[", "]");
    EXPECT_EQ(line, "[ab] 12 [cd]");

    std::string empty;
    // cut still holds "ab" and "cd" here; the check is only that an empty line stays empty.
    z::SyntaxHighlighting::ExtractMatches(empty, word, cut);
    EXPECT_TRUE(empty.empty());
    // More items than placeholders: the surplus is dropped, nothing else changes.
    std::string one = "x\x1A";
    z::SyntaxHighlighting::RestoreMatches(one, {"a", "b"}, "", "");
    EXPECT_EQ(one, "xa");
}

TEST(SyntaxHighlighting, NamesAndEmptyLines)
{
    std::vector<std::unique_ptr<z::SyntaxHighlighting>> all;
    all.push_back(std::make_unique<z::SyntaxHighlightingGLSL>());
    all.push_back(std::make_unique<z::SyntaxHighlightingMTLSL>());
    all.push_back(std::make_unique<z::SyntaxHighlightingHLSL>());
    all.push_back(std::make_unique<z::SyntaxHighlightingSPV>());
    all.push_back(std::make_unique<z::SyntaxHighlightingLua>());
    const char* names[] = {"GLSL", "MTLSL", "HLSL", "SPV", "Lua"};
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ(all[i]->GetName(), names[i]);
        std::string line;
        // An empty line must stay empty for every language, with no stray markup.
        all[i]->Highlight(line);
        EXPECT_TRUE(line.empty()) << names[i];
    }
}

TEST(SyntaxHighlighting, GLSLLines)
{
    z::SyntaxHighlightingGLSL glsl;
    // In "1.5e3 .5" only the digits 1 and 5 get the number colour, and "x1" stays plain, so a
    // digit inside a name is not coloured. The words if, in and return share one colour with ";"
    // and ",".
    Check(glsl, {
        {"float x = 1.5;", "<ee61c9ff>float</> x = <AE81FFFF>1.5</><ffff00ff>;</>"},
        {"#version 330", "<78c76aff>#version 330</>"},
        {"x, y; // a, 1", "x<ffff00ff>,</> y<ffff00ff>;</> <78c76aff>// a, 1</>"},
        {"1.5e3 .5 vec3 x1", "<AE81FFFF>1</>.5e3 .<AE81FFFF>5</> <ee61c9ff>vec3</> x1"},
        {"gl_Position = texture(s, uv);",
         "<66D9EFFF>gl_Position</> = <66D9EFFF>texture</>(s<ffff00ff>,</> uv)<ffff00ff>;</>"},
        {"if (in) return;", "<ffff00ff>if</> (<ffff00ff>in</>) <ffff00ff>return</><ffff00ff>;</>"},
    });
}

TEST(SyntaxHighlighting, HLSLLines)
{
    z::SyntaxHighlightingHLSL hlsl;
    Check(hlsl, {
        {"float4 main(float2 uv : TEXCOORD0) : COLOR0",
         "<ee61c9ff>float4</> <66D9EFFF>main</>(<ee61c9ff>float2</> uv : <66D9EFFF>TEXCOORD0</>) : <66D9EFFF>COLOR0</>"},
        {"static float x = lerp(a, b, 0.5); # x", "<ffff00ff>static</> <ee61c9ff>float</> x = <66D9EFFF>lerp</>(a<ffff00ff>,</> b<ffff00ff>,</> <AE81FFFF>0.5</>)<ffff00ff>;</> <78c76aff># x</>"},
    });
}

TEST(SyntaxHighlighting, MetalWrapsSamplerTwice)
{
    z::SyntaxHighlightingMTLSL metal;
    // sampler matches two rules, so the expected text nests one span inside another.
    Check(metal, {
        {"sampler s;", "<ee61c9ff><66D9EFFF>sampler</></> s<ffff00ff>;</>"},
        {"vertex float4 f(uint id [[thread_position_in_grid]])",
         "<ffff00ff>vertex</> <ee61c9ff>float4</> f(<ee61c9ff>uint</> id [[<66D9EFFF>thread_position_in_grid</>]])"},
    });
}

TEST(SyntaxHighlighting, SPIRVLines)
{
    z::SyntaxHighlightingSPV spv;
    // In "%1" the percent sign stays plain and only the digits are coloured, while "%x" stays
    // plain throughout. The ";" is not coloured here, unlike in the shader languages.
    Check(spv, {
        {"%1 = OpTypeFloat 32", "%<AE81FFFF>1</> = <66D9EFFF>OpTypeFloat</> <AE81FFFF>32</>"},
        {"OpDecorate %x BuiltIn Position ; // end",
         "<66D9EFFF>OpDecorate</> %x <ee61c9ff>BuiltIn</> <ffff00ff>Position</> ; <78c76aff>// end</>"},
        // An instruction name glued to a number stops where the number's colour starts.
        {"%1 = OpTypeFloat!32", "%<AE81FFFF>1</> = <66D9EFFF>OpTypeFloat</>!<AE81FFFF>32</>"},
    });
}

TEST(SyntaxHighlighting, LuaLines)
{
    z::SyntaxHighlightingLua lua;
    // "myprint" shows a built-in is matched inside a longer word, while a bare print with nothing
    // after it stays plain. math.floor is coloured as one name.
    Check(lua, {
        // The comment is cut first: the string loses its closing quote and stays uncoloured.
        {"print(\"a--b\") x", "<66D9EFFF>print</>(\"a<78c76aff>--b\") x</>"},
        {"local s = \"hi\" -- note", "<ffff00ff>local</> s = <78c76aff>\"hi\"</> <78c76aff>-- note</>"},
        {"myprint(1)", "my<66D9EFFF>print</>(<AE81FFFF>1</>)"},
        {"x = print", "x = print"},
        {"math.floor(2.5)", "<66D9EFFF>math.floor</>(<AE81FFFF>2.5</>)"},
        // A string right behind a built-in: the placeholder follows the name uncoloured.
        {"print'x' vec3", "<66D9EFFF>print</><78c76aff>'x'</> <ee61c9ff>vec3</>"},
        // A SUB already in the line counts as a placeholder, left to right.
        {"a\x1A" "b -- c", "a<78c76aff>-- c</>b \x1A"},
        // An ESC in the text is passed through untouched.
        {"if \x1b" "x then", "<ffff00ff>if</> \x1b" "x <ffff00ff>then</>"},
    });
}

}
