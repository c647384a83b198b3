#include "ToolRun.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

namespace quorbel::test
{

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments)
{
    ToolResult result;
    Poco::Pipe output;
    // Bounded: a tool that waits for ever (xdotool --sync on a window that never takes the
    // focus) must end the call, not the test run.
    std::vector<std::string> bounded = {"--kill-after=5", "60", program};
    bounded.insert(bounded.end(), arguments.begin(), arguments.end());
    Poco::ProcessHandle handle = Poco::Process::launch("timeout", bounded, nullptr, &output, &output);
    Poco::PipeInputStream stream(output);
    Poco::StreamCopier::copyToString(stream, result.output);
    result.status = handle.wait();
    return result;
}

}
