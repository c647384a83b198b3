/*
 * Supplies ready-made completion lists for GLSL and Lua. Each word table is one "|"-separated
 * string. CreateBuiltIn makes a list named after the language, picks a table by that name, splits
 * the table and inserts every piece into the list's trie. Both tables are function-local statics,
 * built on first use and kept for the program's life.
 */
#include "z_CompletionList.h"

#include <Poco/StringTokenizer.h>

namespace z
{

namespace
{

// A function-local static, so the string is built once on the first call; the language makes that
// first initialisation race-free.
const std::string& GLSLWords()
{
    static const std::string words =
        "attribute|const|uniform|varying|layout|centroid|flat|smooth|noperspective|break|continue|do|"
        "for|while|switch|case|default|if|else|in|out|inout|float|double|int|void|bool|true|false|"
        "discard|return|mat2|mat3|mat4|mat2x2|mat2x3|mat2x4|mat3x2|mat3x3|mat3x4|mat4x2|mat4x3|"
        "mat4x4|vec2|vec3|vec4|ivec2|ivec3|ivec4|bvec2|bvec3|bvec4|uint|uvec2|uvec3|uvec4|lowp|"
        "mediump|highp|precision|sampler1D|sampler2D|sampler3D|samplerCube|sampler1DShadow|"
        "sampler2DShadow|samplerCubeShadow|sampler1DArray|sampler2DArray|sampler1DArrayShadow|"
        "sampler2DArrayShadow|sampler2DRect|sampler2DRectShadow|samplerCubeArray|"
        "samplerCubeArrayShadow|struct|gl_VertexID|gl_InstanceID|gl_DrawID|gl_BaseVertex|"
        "gl_BaseInstance|gl_PerVertex|gl_Position|gl_PointSize|gl_ClipDistance|gl_CullDistance|"
        "gl_PrimitiveIDIn|gl_InvocationID|gl_PrimitiveID|gl_Layer|gl_ViewportIndex|"
        "gl_PatchVerticesIn|gl_TessLevelOuter|gl_TessLevelInner|gl_TessCoord|gl_FragCoord|"
        "gl_FrontFacing|gl_PointCoord|gl_SampleID|gl_SamplePosition|gl_SampleMaskIn|"
        "gl_HelperInvocation|gl_FragDepth|gl_SampleMask|radians|degrees|sin|cos|tan|asin|acos|atan|"
        "sinh|cosh|tanh|asinh|acosh|atanh|pow|exp|log|exp2|log2|sqrt|inversesqrt|abs|sign|floor|"
        "trunc|round|roundEven|ceil|fract|mod|modf|min|max|clamp|mix|step|smoothstep|isnan|isinf|"
        "floatBitsToInt|floatBitsToUint|intBitsToFloat|uintBitsToFloat|fma|frexp|ldexp|length|"
        "distance|dot|cross|normalize|ftransform|faceforward|reflect|refract|matrixCompMult|"
        "outerProduct|transpose|determinant|inverse|lessThan|lessThanEqual|greaterThan|"
        "greaterThanEqual|equal|notEqual|any|all|not|textureSize|textureQueryLod|textureQueryLevels|"
        "textureSamples|texture|textureProj|textureLod|textureOffset|texelFetch|texelFetchOffset|"
        "textureProjOffset|textureLodOffset|textureProjLod|textureProjLodOffset|textureGrad|"
        "textureGradOffset|textureProjGrad|textureProjGradOffset|textureGather|textureGatherOffset|"
        "textureGatherOffsets|texture1D|texture1DProj|texture1DLod|texture1DProjLod|texture2D|"
        "texture2DProj|texture2DLod|texture2DProjLod|texture3D|texture3DProj|texture3DLod|"
        "texture3DProjLod|textureCube|textureCubeLod|shadow1D|shadow2D|shadow1DProj|shadow2DProj|"
        "shadow1DLod|shadow2DLod|shadow1DProjLod|shadow2DProjLod|dFdx|dFdy|fwidth|EmitVertex|"
        "EndPrimitive|EmitStreamVertex|EndStreamPrimitive|location|push_constant";
    return words;
}

const std::string& LuaWords()
{
    // Entries ending in a dot ("table.", "math.", "string.") are inserted with the dot. The names
    // listed after each one are inserted as bare words, not joined to it.
    static const std::string words =
        "local|nil|function|end|do|for|while|break|if|else|elseif|then|true|false|return|not|or|and|"
        "repeat|until|print|tonumber|tostring|type|assert|error|ipairs|pairs|next|select|unpack|"
        "require|table.|concat|insert|maxn|remove|sort|math.|abs|acos|asin|atan|atan2|ceil|cos|cosh|"
        "deg|exp|floor|fmod|frexp|huge|ldexp|log|log10|max|min|modf|pi|pow|rad|random|randomseed|sin|"
        "sinh|sqrt|tan|tanh|string.|byte|char|dump|find|format|gmatch|gsub|len|lower|match|rep|"
        "reverse|sub|upper";
    return words;
}

void InsertAll(KeywordTrie& trie, const std::string& words)
{
    // TOK_TRIM strips blanks around each piece, and TOK_IGNORE_EMPTY drops empty pieces such as
    // the one between "||", so neither reaches the trie.
    const Poco::StringTokenizer pieces(words, "|", Poco::StringTokenizer::TOK_TRIM | Poco::StringTokenizer::TOK_IGNORE_EMPTY);
    for (const std::string& word : pieces)
        trie.Insert(word);
}

}

std::unique_ptr<CompletionList> CompletionList::CreateBuiltIn(const std::string& language)
{
    auto list = std::make_unique<CompletionList>(language);
    // A case-sensitive prefix test: "GLSL" and "GLES" get the GLSL words, while "glsl" gets none.
    if (language.size() >= 2 && language.compare(0, 2, "GL") == 0)
        InsertAll(list->words, GLSLWords());
    else if (language == "Lua")
        InsertAll(list->words, LuaWords());
    // For an unrecognised language the list still carries the name, but its trie stays empty.
    return list;
}

}
