#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace quorbel::test
{

// An Xvfb on a display whose lock file this process holds, as X servers lock theirs. Xvfb's own
// pick of a free display (-displayfd without one) takes no lock and only sees servers of its own
// network namespace: a server started in another namespace could take the same display and, on
// leaving, remove the socket through which the first one's clients in yet another namespace
// connect. The server ends with the object, or with the thread that started it.
class XServerProcess
{
public:
    // options: Xvfb's arguments after the display and -displayfd.
    explicit XServerProcess(const std::vector<std::string>& options);
    ~XServerProcess();
    XServerProcess(const XServerProcess&) = delete;
    XServerProcess& operator=(const XServerProcess&) = delete;

    // ":N", for DISPLAY.
    std::string GetDisplay() const;
    pid_t GetProcessID() const { return pid; }

private:
    // False when Xvfb ended before it reported being ready.
    bool Launch(int number, const std::vector<std::string>& options);
    void Stop();

    int display = -1;
    pid_t pid = 0;
    std::string lockPath;
};

}
