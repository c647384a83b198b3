#include "z_WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// A window system that cannot start tells why in its own words, which the start-up failure logs.
// In a fresh process: the window system is process-wide.
TEST(WindowSystem, AStartThatFailsSaysWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // No X server listens on a display of that number.
            setenv("DISPLAY", ":64999", 1);
            unsetenv("WAYLAND_DISPLAY");
            if (z::InitWindowSystem())
                std::exit(1);
            std::fprintf(stderr, "reason: %s\n", z::DescribeWindowSystemFailure().c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "reason: .*Failed to open display :64999");
}
