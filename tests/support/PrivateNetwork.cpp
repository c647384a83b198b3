/*
 * Gives tests a network and IPC namespace of their own in two ways. A PrivateNetwork object
 * launches unshare with a shell that brings loopback up, prints "up", then blocks reading its
 * input pipe. Run moves a fresh thread into that holder's namespaces through /proc/<pid>/ns.
 * InPrivateNetwork instead reruns the current gtest case under unshare with a marker variable set.
 * The constructor, Run and the destructor share the holder handle, the input pipe and the ready
 * flag: Run needs a ready object, and the destructor closes the pipe before it kills and reaps the
 * holder.
 */
#include "PrivateNetwork.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace quorbel::test
{
namespace
{

void Enter(int pid, const char* kind, int type)
{
    // For pid 1234 and kind "net" this is /proc/1234/ns/net.
    const std::string path = "/proc/" + std::to_string(pid) + "/ns/" + kind;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Poco::SystemException("cannot open " + path);
    const int result = setns(fd, type);
    // The descriptor is closed before the result is checked, so a failing setns does not leave it
    // open.
    close(fd);
    if (result != 0)
        throw Poco::SystemException("cannot enter " + path);
}

}

PrivateNetwork::PrivateNetwork() : input(std::make_unique<Poco::Pipe>())
{
    Poco::Pipe output;
    try
    {
        // The holder waits on its input, which closes when this process ends, however it ends.
        holder = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(
            "/usr/bin/unshare",
            {"--net", "--ipc", "/bin/sh", "-c", "ip link set lo up && echo up && exec cat >/dev/null"}, input.get(),
            &output, &output));
    }
    catch (const Poco::Exception& e)
    {
        // On a failed launch holder stays null and ready stays false; Run and the destructor
        // depend on that.
        error = e.displayText();
        return;
    }
    // Programs this process starts later (an X server, say) must not hold the holder's input open.
    fcntl(input->writeHandle(), F_SETFD, FD_CLOEXEC);
    // Blocks until the shell prints its first line or the pipe closes; the holder's standard error
    // shares this pipe, so an unshare failure message becomes the line read.
    Poco::PipeInputStream stream(output);
    std::string line;
    std::getline(stream, line);
    // Only the exact line "up" counts; an empty line from a closed pipe leaves the object not
    // ready.
    ready = line == "up";
    if (!ready)
        error = "unshare --net --ipc failed: " + line;
}

PrivateNetwork::~PrivateNetwork()
{
    // Closing the write end gives cat end of input; the kill below handles a holder still running.
    input->close();
    if (!holder)
        return;
    try
    {
        Poco::Process::kill(*holder);
    }
    catch (const Poco::Exception&)
    {
        // Already gone.
    }
    // Reaps the holder so it does not remain as a zombie.
    holder->wait();
}

void PrivateNetwork::Run(const std::function<void()>& job) const
{
    if (!ready)
        throw Poco::IllegalStateException("no private network: " + error);
    std::exception_ptr failure;
    // Network and IPC namespaces belong to a thread, so only this worker moves into them.
    std::thread worker([&] {
        try
        {
            // Net is entered before IPC, and both before the job runs; holder is non-null here
            // because ready implies a launch.
            Enter(holder->id(), "net", CLONE_NEWNET);
            Enter(holder->id(), "ipc", CLONE_NEWIPC);
            job();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    });
    // failure is captured by reference, so the worker must finish before it is read.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

namespace
{
constexpr const char* kMark = "QUORBEL_TEST_PRIVATE_NETWORK";
}

bool InPrivateNetwork()
{
    // In the rerun child the marker is set, so the test body continues there.
    if (std::getenv(kMark) != nullptr)
        return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For suite PrivateNetwork and test X this gives "--gtest_filter=PrivateNetwork.X", which runs
    // only the current test.
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // readlink adds no terminator, so the size minus one keeps the zeroed last byte as one.
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
    {
        ADD_FAILURE() << "cannot find this test program";
        return false;
    }
    // The path and the filter reach the shell as "$0" and "$1", so they are passed as single
    // arguments without being parsed into the command text.
    const ToolResult child =
        RunTool("unshare", {"--net", "--ipc", "sh", "-c",
                            std::string("ip link set lo up && exec env ") + kMark + "=1 \"$0\" \"$1\"", self, filter});
    // Passed, and not by running nothing or skipping.
    const bool passed = child.status == 0 && child.output.find("[  PASSED  ] 1 test.") != std::string::npos &&
                        child.output.find("[  SKIPPED ]") == std::string::npos;
    EXPECT_TRUE(passed) << "in a private network, status " << child.status << ":\n" << child.output;
    // The caller always gets false here, so it returns and leaves the check to the child's result.
    return false;
}

}
