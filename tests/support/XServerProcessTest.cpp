#include "XServerProcess.h"
#include "PrivateNetwork.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using quorbel::test::RunTool;
using quorbel::test::XServerProcess;

std::string Geometry(const std::string& display)
{
    return RunTool("env", {"DISPLAY=" + display, "xdotool", "getdisplaygeometry"}).output;
}

// A client in a network namespace of its own reaches a server only through the socket file,
// which a server in a third namespace on the same display number would replace and then remove.
TEST(XServerProcess, ServersInOtherNetworksTakeOtherDisplaysAndLeaveThisOnesSocket)
{
    const quorbel::test::PrivateNetwork clients;
    const quorbel::test::PrivateNetwork others;
    if (!clients.IsReady() || !others.IsReady())
        GTEST_SKIP() << "needs network namespaces: " << clients.Error() << others.Error();

    const XServerProcess mine({"-screen", "0", "640x480x24", "-nolisten", "tcp"});
    others.Run([&] {
        const XServerProcess other({"-screen", "0", "320x240x24", "-nolisten", "tcp"});
        EXPECT_NE(other.GetDisplay(), mine.GetDisplay());
        EXPECT_EQ(Geometry(other.GetDisplay()), "320 240\n");
    });
    clients.Run([&] { EXPECT_EQ(Geometry(mine.GetDisplay()), "640 480\n"); });
}

}
