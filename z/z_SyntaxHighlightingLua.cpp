/*
 * Colours one Lua line. Comments, then quoted strings, are cut out behind placeholders, the rules
 * colour numbers, keywords, framework types and library calls, and both kinds of cut text return
 * in the cut colour.
 */
#include "z_SyntaxHighlightingLua.h"

namespace z
{

SyntaxHighlightingLua::SyntaxHighlightingLua()
    : SyntaxHighlighting("Lua")
    , commentPattern(R"((--.*)$)", 0, true)
    , stringPattern(R"((\'.*?\'|\".*?\"))", 0, true)
{
    Add(rules, R"(\b([0-9]*\.[0-9]+|[0-9]+)\b)", Wrap("AE81FFFF", "$0"));
    Add(rules, R"(\b(local|nil|function|end|do|for|while|break|if|else|elseif|then|true|false|return|not|or|and|repeat|until)\b)",
        Wrap("ffff00ff", "$1"));
    Add(rules,
        R"(\b(vec[234]|mat[234]|ColorRGBA|Colors|Rectangle[fi]|Point[234][fi]|VertexBuffer|VertexFormat|VertexAttribute|VertexAttributeType|IndexBuffer|BufferUsage|ClearState|RenderState|DrawState|BlendState|DepthState|CullState|TextureWrap|TextureMinFilter|TextureMagFilter|PrimitiveType)\b)",
        Wrap("ee61c9ff", "$1"));
    // No leading word boundary, and the one character behind the name follows it uncoloured.
    Add(rules,
        R"((print|tonumber|tostring|type|assert|error|ipairs|pairs|next|select|unpack|require|\:sub|\:len|math\..*?|table\..*?|string\..*?)(\W))",
        Wrap("66D9EFFF", "$1") + "$2");
}

void SyntaxHighlightingLua::Highlight(std::string& line)
{
    std::vector<std::string> comments;
    std::vector<std::string> strings;
    ExtractMatches(line, commentPattern, comments);
    // This runs on a line whose comment is already a placeholder, so quotes inside a comment are
    // never taken as strings.
    ExtractMatches(line, stringPattern, strings);
    Apply(line, rules);
    RestoreMatches(line, strings, kCutPrefix, kCutSuffix);
    RestoreMatches(line, comments, kCutPrefix, kCutSuffix);
}

}
