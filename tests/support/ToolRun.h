#pragma once
#include <string>
#include <vector>

namespace quorbel::test
{

struct ToolResult
{
    int status = -1;
    // Standard output and standard error, joined.
    std::string output;
};

// Runs a program (looked up on PATH) with the arguments and waits for it to end, at most a
// minute; a program stopped then ends with status 124.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments);

}
