/*
 * Colours one line of SPIR-V assembly. "#" and "//" tails are cut out, the rules colour numbers,
 * keywords, enumerants and Op instructions in that order, and the tails return in the cut colour.
 */
#include "z_SyntaxHighlightingSPV.h"

namespace z
{

SyntaxHighlightingSPV::SyntaxHighlightingSPV()
    : SyntaxHighlighting("SPV")
    , cutPattern(R"((\#|//)(.*)$)", 0, true)
{
    // In "%2 = OpTypeInt 32 1" this rule colours 2, 32 and 1: "%" is a non-word character, so \b
    // falls before the digits of an id.
    Add(rules, R"(\b([0-9]*\.[0-9]+|[0-9]+)\b)", Wrap("AE81FFFF", "$0"));
    Add(rules, R"(\b(Shader|GLSL|GLSL450|Position|PointSize|ClipDistance)\b)", Wrap("ffff00ff", "$1"));
    Add(rules, R"(\b(Fragment|Vertex|Logical|Function|Unknown|UniformConstant|Location|DescriptorSet|OriginUpperLeft|Input|Output|None|Normalize|BuiltIn|ColMajor|Offset|MatrixStride|Block|PushConstant)\b)", Wrap("ee61c9ff", "$1"));
    // Not \S: an instruction name must stop at the markup the earlier rules put in.
    Add(rules, R"(\b(Op[^\s\x1b]+)\b)", Wrap("66D9EFFF", "$0"));
}

void SyntaxHighlightingSPV::Highlight(std::string& line)
{
    std::vector<std::string> cut;
    ExtractMatches(line, cutPattern, cut);
    Apply(line, rules);
    RestoreMatches(line, cut, kCutPrefix, kCutSuffix);
}

}
