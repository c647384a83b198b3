/*
 * Keeps one XServerProcess for the test process in a function-local static. RequirePrivateXServer
 * starts it under call_once and points DISPLAY at it; PrivateXServerProcessID reads the same
 * static and gives 0 before the first start.
 */
#include "PrivateXServer.h"

#include "XServerProcess.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace quorbel::test
{
namespace
{

std::unique_ptr<XServerProcess>& Server()
{
    static std::unique_ptr<XServerProcess> server;
    return server;
}

}

void RequirePrivateXServer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Server() = std::make_unique<XServerProcess>(std::vector<std::string>{
            "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "+extension", "GLX", "-noreset"});
        setenv("DISPLAY", Server()->GetDisplay().c_str(), 1);
    });
}

int PrivateXServerProcessID()
{
    return Server() ? Server()->GetProcessID() : 0;
}

}
