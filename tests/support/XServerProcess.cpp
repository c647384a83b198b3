#include "XServerProcess.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorbel::test
{
namespace
{

// Below this, displays a desktop or a developer's own servers are likely to use.
constexpr int kFirstDisplay = 20;
constexpr int kDisplays = 2000;
// Servers that end before they are ready (a display taken in this namespace without a lock)
// move the search on; this many in a row means Xvfb cannot start at all.
constexpr int kFailedStarts = 5;

std::string LockPath(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

bool IsAlive(pid_t process)
{
    return process > 0 && (kill(process, 0) == 0 || errno == EPERM);
}

// The process a lock file names; 0 when it names none.
pid_t LockHolder(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return 0;
    long holder = 0;
    const bool read = std::fscanf(file, "%ld", &holder) == 1;
    std::fclose(file);
    return read ? static_cast<pid_t>(holder) : 0;
}

bool SocketAnswers(int number)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "/tmp/.X11-unix/X%d", number);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return answers;
}

// Test processes take display locks one at a time, so that two of them never both find a lock
// of a process that died and both take it over.
class TakersGuard
{
public:
    TakersGuard() : fd(open("/tmp/.quorbel-test-displays", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (fd >= 0)
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }
    ~TakersGuard()
    {
        if (fd >= 0)
            close(fd);
    }
    TakersGuard(const TakersGuard&) = delete;
    TakersGuard& operator=(const TakersGuard&) = delete;

    bool Held() const { return fd >= 0; }

private:
    int fd;
};

// Writes this process into the display's lock file, as X servers do; false when a live process
// holds it, or a server answers there without holding it.
bool TakeLock(int number)
{
    const TakersGuard guard;
    const std::string path = LockPath(number);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0 && errno == EEXIST && guard.Held())
    {
        const pid_t holder = LockHolder(path);
        // Left by a process that died: taken over, as an X server would.
        if (holder > 0 && !IsAlive(holder) && unlink(path.c_str()) == 0)
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    }
    if (fd < 0)
        return false;
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
    close(fd);
    if (!written || SocketAnswers(number))
    {
        unlink(path.c_str());
        return false;
    }
    return true;
}

// Only async-signal-safe calls between fork and exec: the test process may have threads.
[[noreturn]] void ExecServer(const char* program, char* const* argv, int displayFD, pid_t testProcess)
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
    execv(program, argv);
    _exit(127);
}

}

XServerProcess::XServerProcess(const std::vector<std::string>& options)
{
    int failedStarts = 0;
    for (int number = kFirstDisplay; number < kFirstDisplay + kDisplays && failedStarts < kFailedStarts; ++number)
    {
        if (!TakeLock(number))
            continue;
        lockPath = LockPath(number);
        bool started = false;
        try
        {
            started = Launch(number, options);
        }
        catch (...)
        {
            Stop();
            throw;
        }
        if (started)
        {
            display = number;
            return;
        }
        Stop();
        ++failedStarts;
    }
    throw Poco::SystemException(failedStarts > 0 ? "Xvfb did not report its display" : "no free X display");
}

XServerProcess::~XServerProcess()
{
    Stop();
}

std::string XServerProcess::GetDisplay() const
{
    return ":" + std::to_string(display);
}

bool XServerProcess::Launch(int number, const std::vector<std::string>& options)
{
    Poco::Path found;
    if (!Poco::Path::find(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin", "Xvfb", found))
        throw Poco::FileNotFoundException("Xvfb is not installed");
    const std::string program = found.toString();
    // -displayfd writes the number to our pipe once the server takes connections.
    std::vector<std::string> args = {program, ":" + std::to_string(number), "-displayfd", "1"};
    args.insert(args.end(), options.begin(), options.end());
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
        ExecServer(program.c_str(), argv.data(), fds[1], self);
    close(fds[1]);
    if (pid < 0)
    {
        pid = 0;
        close(fds[0]);
        throw Poco::SystemException("cannot start Xvfb");
    }
    std::string reported;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        reported += c;
    close(fds[0]);
    return reported == std::to_string(number);
}

void XServerProcess::Stop()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        pid = 0;
    }
    if (!lockPath.empty())
        unlink(lockPath.c_str());
    lockPath.clear();
}

}
