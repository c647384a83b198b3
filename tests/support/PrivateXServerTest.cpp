#include "PrivateXServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Orphans of this test's children become this process's children, so the test can reap them.
class SubreaperScope
{
public:
    SubreaperScope()
    {
        prctl(PR_GET_CHILD_SUBREAPER, &previous);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~SubreaperScope() { prctl(PR_SET_CHILD_SUBREAPER, previous); }

private:
    int previous = 0;
};

// Everything the child writes until every holder of the pipe's write end has closed it; false
// when that takes longer than the deadline.
bool ReadUntilClosed(int fd, Clock::time_point deadline, std::string& text)
{
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
}

// True once the process has ended and been reaped here, within the deadline.
bool Reaped(pid_t pid, Clock::time_point deadline)
{
    while (Clock::now() < deadline)
    {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(PrivateXServer, EndsWithATestProcessThatCrashes)
{
    ASSERT_EQ(quorbel::test::PrivateXServerProcessID(), 0) << "the child must start a server of its own";
    SubreaperScope subreaper;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Like a test run by CTest: both streams go to a pipe that the runner reads to its end.
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        quorbel::test::RequirePrivateXServer();
        const std::string line = std::to_string(quorbel::test::PrivateXServerProcessID()) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
            _exit(3);
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    close(fds[1]);

    // Generous for a loaded machine; the runner's own limit is what a held pipe used to reach.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string output;
    const bool closed = ReadUntilClosed(fds[0], deadline, output);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << output;
    EXPECT_TRUE(closed) << "the server still holds the test's output pipe";

    const pid_t server = static_cast<pid_t>(std::atoi(output.c_str()));
    ASSERT_GT(server, 0) << output;
    const bool ended = Reaped(server, Clock::now() + std::chrono::seconds(10));
    if (!ended)
    {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the server outlived the test process";
}

}
