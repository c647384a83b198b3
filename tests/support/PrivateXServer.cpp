#include "PrivateXServer.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorbel::test
{
namespace
{

// Only async-signal-safe calls between fork and exec: the test process may have threads.
[[noreturn]] void ExecServer(const std::string& program, char* const* argv, int displayFD, pid_t testProcess)
{
    // The server dies with the thread that started it: a crashing test takes it along.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != testProcess)
        _exit(127);
    // The display number goes to our pipe on stdout; nothing else reaches the test's streams,
    // which a test runner may be reading through a pipe until every writer has gone.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(displayFD, STDOUT_FILENO) < 0 ||
        dup2(devNull, STDERR_FILENO) < 0)
        _exit(127);
    execv(program.c_str(), argv);
    _exit(127);
}

class XServer
{
public:
    XServer()
    {
        Poco::Path found;
        if (!Poco::Path::find(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin", "Xvfb", found))
            throw Poco::FileNotFoundException("Xvfb is not installed");
        const std::string program = found.toString();
        // -displayfd makes Xvfb pick a free display and write its number to our pipe.
        std::vector<std::string> args = {program,     "-displayfd", "1",          "-screen", "0",       "1280x1024x24",
                                         "-nolisten", "tcp",        "+extension", "GLX",     "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw Poco::SystemException("cannot make a pipe for Xvfb");
        const pid_t self = getpid();
        pid = fork();
        if (pid == 0)
            ExecServer(program, argv.data(), fds[1], self);
        close(fds[1]);
        if (pid < 0)
        {
            close(fds[0]);
            throw Poco::SystemException("cannot start Xvfb");
        }
        std::string number;
        char c = 0;
        ssize_t n = 0;
        while ((n = read(fds[0], &c, 1)) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
        {
            Stop();
            throw Poco::SystemException("Xvfb did not report its display");
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    ~XServer() { Stop(); }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    int GetProcessID() const { return pid; }

private:
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        pid = 0;
    }

    pid_t pid = 0;
};

std::unique_ptr<XServer>& Server()
{
    static std::unique_ptr<XServer> server;
    return server;
}

}

void RequirePrivateXServer()
{
    static std::once_flag once;
    std::call_once(once, [] { Server() = std::make_unique<XServer>(); });
}

int PrivateXServerProcessID()
{
    return Server() ? Server()->GetProcessID() : 0;
}

}
