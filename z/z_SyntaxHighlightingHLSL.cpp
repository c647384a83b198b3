/*
 * Colours one HLSL line. "#" and "//" tails are cut out, the rules colour numbers, keywords,
 * types, separators, intrinsics and semantics, and the tails return in the cut colour.
 */
#include "z_SyntaxHighlightingHLSL.h"

namespace z
{

SyntaxHighlightingHLSL::SyntaxHighlightingHLSL()
    : SyntaxHighlighting("HLSL")
    , cutPattern(R"((\#|//)(.*)$)", 0, true)
{
    Add(rules, R"(\b([0-9]*\.[0-9]+|[0-9]+)\b)", Wrap("AE81FFFF", "$0"));
    Add(rules, R"(\b(const|struct|continue|do|for|while|switch|case|break|default|if|else|true|false|discard|return|precision|in|out|inout|static)\b)", Wrap("ffff00ff", "$1"));
    // float[234]* takes float, float3 and float4 alike; matrix types such as float4x4 need the
    // separate float[234]x[234] alternative.
    Add(rules, R"(\b(void|bool[234]*|int[234]*|float[234]*|float[234]x[234]|sampler[123]D|sampler[12]DShadow|samplerCube)\b)", Wrap("ee61c9ff", "$1"));
    Add(rules, R"((;|,))", Wrap("ffff00ff", "$1"));
    Add(rules, R"(\b(sin|cos|tan|main|atan2|abs|fmod|fract|step|saturate|lerp|dot|cross|radians|degrees|asin|acos|atan|pow|exp|log|log2|exp2|sqrt|inversesqrt|sign|floor|ceil|min|max|clamp|smoothstep|length|distance|normalize|reflect|refract|any|all|not|frac|tex[123]D|POSITION|TEXCOORD[01234]|COLOR[01234]|NORMAL|BLENDWEIGHT)\b)", Wrap("66D9EFFF", "$0"));
}

void SyntaxHighlightingHLSL::Highlight(std::string& line)
{
    std::vector<std::string> cut;
    ExtractMatches(line, cutPattern, cut);
    Apply(line, rules);
    RestoreMatches(line, cut, kCutPrefix, kCutSuffix);
}

}
