#include "PrivateNetwork.h"

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace quorbel::test
{

namespace
{
constexpr const char* kMark = "QUORBEL_TEST_PRIVATE_NETWORK";
}

bool InPrivateNetwork()
{
    if (std::getenv(kMark) != nullptr)
        return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
    {
        ADD_FAILURE() << "cannot find this test program";
        return false;
    }
    const ToolResult child =
        RunTool("unshare", {"--net", "--ipc", "sh", "-c",
                            std::string("ip link set lo up && exec env ") + kMark + "=1 \"$0\" \"$1\"", self, filter});
    // Passed, and not by running nothing or skipping.
    const bool passed = child.status == 0 && child.output.find("[  PASSED  ] 1 test.") != std::string::npos &&
                        child.output.find("[  SKIPPED ]") == std::string::npos;
    EXPECT_TRUE(passed) << "in a private network, status " << child.status << ":\n" << child.output;
    return false;
}

}
