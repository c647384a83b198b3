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
    Poco::ProcessHandle handle = Poco::Process::launch(program, arguments, nullptr, &output, &output);
    Poco::PipeInputStream stream(output);
    Poco::StreamCopier::copyToString(stream, result.output);
    result.status = handle.wait();
    return result;
}

}
