// Feeds arbitrary bytes as one line to every language, monitor and log highlighter. A line holding neither ESC
// nor the placeholder must come back unchanged once its markup is taken out: the rules only
// ever wrap text, never drop or reorder it.
#include "BVSyntaxHighlightingLocalLog.h"
#include "BVSyntaxHighlightingLua.h"
#include "BVSyntaxHighlightingScriptLog.h"

#include "z_SyntaxHighlightingGLSL.h"
#include "z_SyntaxHighlightingGamePadLog.h"
#include "z_SyntaxHighlightingHLSL.h"
#include "z_SyntaxHighlightingLua.h"
#include "z_SyntaxHighlightingMIDILog.h"
#include "z_SyntaxHighlightingMTLSL.h"
#include "z_SyntaxHighlightingOSCLog.h"
#include "z_SyntaxHighlightingSPV.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string StripMarkup(const std::string& text)
{
    std::string out;
    bool inside = false;
    for (const char c : text)
    {
        if (c == '\x1b')
            inside = !inside;
        else if (!inside)
            out += c;
    }
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::unique_ptr<z::SyntaxHighlighting>> highlighters = [] {
        std::vector<std::unique_ptr<z::SyntaxHighlighting>> all;
        all.push_back(std::make_unique<z::SyntaxHighlightingGLSL>());
        all.push_back(std::make_unique<z::SyntaxHighlightingMTLSL>());
        all.push_back(std::make_unique<z::SyntaxHighlightingHLSL>());
        all.push_back(std::make_unique<z::SyntaxHighlightingSPV>());
        all.push_back(std::make_unique<z::SyntaxHighlightingLua>());
        all.push_back(std::make_unique<z::SyntaxHighlightingMIDILog>());
        all.push_back(std::make_unique<z::SyntaxHighlightingOSCLog>());
        all.push_back(std::make_unique<z::SyntaxHighlightingGamePadLog>());
        all.push_back(std::make_unique<BVSyntaxHighlightingLua>());
        all.push_back(std::make_unique<BVSyntaxHighlightingScriptLog>());
        all.push_back(std::make_unique<BVSyntaxHighlightingLocalLog>());
        return all;
    }();
    if (size > 4096)
        return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    // Lines never hold a line break when a text view draws them.
    if (line.find('\n') != std::string::npos)
        return 0;
    const bool plain = line.find('\x1b') == std::string::npos && line.find('\x1a') == std::string::npos;
    for (const auto& highlighter : highlighters)
    {
        std::string copy = line;
        highlighter->Highlight(copy);
        if (plain && StripMarkup(copy) != line)
            std::abort();
    }
    return 0;
}
