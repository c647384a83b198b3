#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Poco
{
class Pipe;
class ProcessHandle;
}

namespace quorbel::test
{

// A network and IPC namespace of the test's own, loopback up, held by a small process: programs
// started in it bind fixed ports and take named locks without meeting anything else on the
// machine, and the test's own peers reach them there. The holder ends with the object, or with
// the test process, as its input pipe closes. Needs root; IsReady says whether it stands.
class PrivateNetwork
{
public:
    PrivateNetwork();
    ~PrivateNetwork();
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    bool IsReady() const { return ready; }
    // What went wrong when it is not ready.
    const std::string& Error() const { return error; }

    // Runs the job on a thread that has entered the namespaces and waits for it: sockets it
    // opens and processes it launches live there. What the job throws is thrown here.
    void Run(const std::function<void()>& job) const;

private:
    std::unique_ptr<Poco::Pipe> input;
    std::unique_ptr<Poco::ProcessHandle> holder;
    bool ready = false;
    std::string error;
};

// For a test that needs fixed ports in its own process: runs the current test again in a child
// process with network and IPC namespaces of its own (only loopback, up), as root. Returns true
// in that child, where the test goes on; in the calling process, fails the test with the child's
// output unless the child ran it and it passed, and returns false:
//     if (!quorbel::test::InPrivateNetwork())
//         return;
bool InPrivateNetwork();

}
