#include "PrivateXServer.h"

#include <Poco/Exception.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace quorbel::test
{
namespace
{

class XServer
{
public:
    XServer()
    {
        Poco::Pipe displayPipe;
        // -displayfd makes Xvfb pick a free display and write its number to our pipe.
        const Poco::Process::Args args = {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                          "+extension", "GLX", "-noreset"};
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("Xvfb", args, nullptr, &displayPipe, nullptr));
        Poco::PipeInputStream in(displayPipe);
        std::string number;
        std::getline(in, number);
        if (number.empty())
            throw Poco::SystemException("Xvfb did not report its display");
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
    }

    ~XServer()
    {
        if (handle)
        {
            Poco::Process::kill(*handle);
            handle->wait();
        }
    }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    std::string display;
};

}

void RequirePrivateXServer()
{
    static std::once_flag once;
    static std::unique_ptr<XServer> server;
    std::call_once(once, [] { server = std::make_unique<XServer>(); });
}

}
