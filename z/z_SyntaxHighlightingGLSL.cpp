/*
 * Colours one GLSL line. Text from a "#" or "//" to the end of the line is cut out first, the
 * substitution rules colour numbers, keywords, types, separators and built-ins in what remains,
 * and the cut text is put back in the cut colour.
 */
#include "z_SyntaxHighlightingGLSL.h"

namespace z
{

SyntaxHighlightingGLSL::SyntaxHighlightingGLSL()
    : SyntaxHighlighting("GLSL")
    , cutPattern(R"((\#|//)(.*)$)", 0, true)
{
    Add(rules, R"(\b([0-9]*\.[0-9]+|[0-9]+)\b)", Wrap("AE81FFFF", "$0"));
    // \b on both sides keeps "in" from matching inside "int".
    Add(rules, R"(\b(attribute|const|uniform|varying|continue|do|for|while|switch|case|break|default|if|else|true|false|discard|return|lowp|mediump|highp|precision|in|out|layout|struct)\b)", Wrap("ffff00ff", "$1"));
    Add(rules, R"(\b(void|int|float|bool|vec[234]|[ib]vec[234]|mat[234]|mat[234]x[234]|sampler[123]D|sampler[12]DShadow|samplerCube|image[123]D)\b)", Wrap("ee61c9ff", "$1"));
    Add(rules, R"((;|,))", Wrap("ffff00ff", "$1"));
    Add(rules, R"(\b(sin|cos|tan|main|atan|atan2|abs|mod|fract|step|saturate|mix|dot|cross|radians|degrees|asin|acos|pow|exp|log|log2|exp2|sqrt|inversesqrt|sign|floor|ceil|min|max|clamp|smoothstep|length|distance|normalize|reflect|refract|any|all|not|dFdx|dFdy|fwidth|texture|texture[123]D|texelFetch|imageLoad|imageStore|gl_Position|gl_PointSize|gl_ClipVertex|gl_FragColor|gl_FragCoord|gl_FragData|gl_FragDepth|gl_VertexID|gl_InstanceID|gl_DrawID|gl_BaseVertex|gl_BaseInstance|gl_InvocationID|gl_GlobalInvocationID|gl_TessLevelInner|gl_TessLevelOuter|gl_TessCoord|push_constant|binding|location|readonly|writeonly|coherent|volatile|restrict|local_size_x|local_size_y|local_size_z|EmitVertex|EndPrimitive)\b)", Wrap("66D9EFFF", "$0"));
}

void SyntaxHighlightingGLSL::Highlight(std::string& line)
{
    std::vector<std::string> cut;
    // Cutting first keeps the rules out of comments and directives: in "#version 450" the whole
    // line is cut, so 450 is not coloured as a number.
    ExtractMatches(line, cutPattern, cut);
    Apply(line, rules);
    RestoreMatches(line, cut, kCutPrefix, kCutSuffix);
}

}
