/*
 * Colours one Metal shading language line. "#" and "//" tails are cut out first, the rules colour
 * numbers, keywords, types, separators, functions and attribute names, and the tails come back in
 * the cut colour.
 */
#include "z_SyntaxHighlightingMTLSL.h"

namespace z
{

SyntaxHighlightingMTLSL::SyntaxHighlightingMTLSL()
    : SyntaxHighlighting("MTLSL")
    , cutPattern(R"((\#|//)(.*)$)", 0, true)
{
    Add(rules, R"(\b([0-9]*\.[0-9]+|[0-9]+)\b)", Wrap("AE81FFFF", "$0"));
    Add(rules, R"(\b(vertex|fragment|kernel|const|constant|struct|continue|do|for|while|switch|case|break|default|if|else|true|false|discard|return|device|thread|threadgroup)\b)", Wrap("ffff00ff", "$1"));
    // The closing \b means texture2d does not match the start of texture2d_array, so both
    // spellings are listed.
    Add(rules, R"(\b(using|namespace|void|bool[234]*|int[234]*|uint[234]*|float[234]*|float[234]x[234]|sampler|texture[123]d|texture[123]d_array|texturecube|texturecube_array)\b)", Wrap("ee61c9ff", "$1"));
    Add(rules, R"((;|,))", Wrap("ffff00ff", "$1"));
    Add(rules, R"(\b(sin|cos|tan|main|atan|atan2|abs|fmod|fract|step|saturate|mix|dot|cross|radians|degrees|asin|acos|pow|exp|log|log2|exp2|sqrt|inversesqrt|sign|floor|ceil|min|max|clamp|smoothstep|length|distance|normalize|reflect|refract|any|all|not|dFdx|dFdy|fwidth)\b)", Wrap("66D9EFFF", "$0"));
    // These are names written inside Metal's [[...]] attributes, plus the access qualifiers. ":"
    // is a non-word character, so \b still bounds access::read_write at both ends.
    Add(rules, R"(\b(stage_in|position|color|buffer|texture|sampler|patch|function_constant|attribute|raster_order_group|viewport_array_index|thread_position_in_grid|thread_position_in_threadgroup|threads_per_threadgroup|threads_per_simdgroup|thread_index_in_simdgroup|simdgroup_index_in_threadgroup|access::read|access::write|access::read_write)\b)", Wrap("66D9EFFF", "$0"));
}

void SyntaxHighlightingMTLSL::Highlight(std::string& line)
{
    std::vector<std::string> cut;
    ExtractMatches(line, cutPattern, cut);
    Apply(line, rules);
    RestoreMatches(line, cut, kCutPrefix, kCutSuffix);
}

}
