/*
 * Reads a log view's shown lines, dropping empty ones, so that tests can check for one exact line.
 */
#pragma once
#include "z_GUILogView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quorbel::test
{

// The log view's non-empty lines, as shown.
inline std::vector<std::string> Lines(const z::GUILogView& log)
{
    std::vector<std::string> lines;
    for (const z::GUITextLine& line : log.GetLines())
        if (!line.text.empty())
            lines.push_back(line.text);
    return lines;
}

// Compares whole lines, not fragments; an empty line is never found because Lines drops it.
inline bool Has(const z::GUILogView& log, const std::string& line)
{
    const std::vector<std::string> lines = Lines(log);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}
