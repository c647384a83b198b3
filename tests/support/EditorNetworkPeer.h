#pragma once
// A python3-zmq peer of the editor network on loopback, running beside the test for a bounded
// time: a fake client that announces itself with heartbeats, or a fake server that answers each
// heartbeat with 'h' under a chosen protocol version.
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <memory>
#include <string>

namespace quorbel::test
{

class EditorNetworkPeer
{
public:
    // A DEALER that sends ["bv", version] to the port every 300 ms.
    static std::unique_ptr<EditorNetworkPeer> Client(int port, const std::string& version = "15", double seconds = 30.0)
    {
        return std::unique_ptr<EditorNetworkPeer>(
            new EditorNetworkPeer(kClient, {std::to_string(port), version, std::to_string(seconds)}));
    }
    // A ROUTER on a free loopback port answering heartbeats, at most every 200 ms each.
    static std::unique_ptr<EditorNetworkPeer> Server(const std::string& version = "15", double seconds = 30.0)
    {
        return std::unique_ptr<EditorNetworkPeer>(new EditorNetworkPeer(kServer, {version, std::to_string(seconds)}));
    }

    ~EditorNetworkPeer()
    {
        if (Poco::Process::isRunning(*handle))
            Poco::Process::kill(*handle);
        handle->wait();
    }
    EditorNetworkPeer(const EditorNetworkPeer&) = delete;
    EditorNetworkPeer& operator=(const EditorNetworkPeer&) = delete;

    // The server's port, 0 for a client or when it could not start.
    int GetPort() const { return port; }

private:
    static constexpr const char* kClient = R"(
import sys, time, zmq
port, version, seconds = int(sys.argv[1]), sys.argv[2].encode(), float(sys.argv[3])
context = zmq.Context()
dealer = context.socket(zmq.DEALER)
dealer.setsockopt(zmq.LINGER, 0)
dealer.connect("tcp://127.0.0.1:%d" % port)
end = time.time() + seconds
while time.time() < end:
    dealer.send_multipart([b"bv", version])
    while dealer.poll(300):
        dealer.recv_multipart()
)";
    static constexpr const char* kServer = R"(
import sys, time, zmq
version, seconds = sys.argv[1].encode(), float(sys.argv[2])
context = zmq.Context()
router = context.socket(zmq.ROUTER)
router.setsockopt(zmq.LINGER, 0)
port = router.bind_to_random_port("tcp://127.0.0.1")
print(port, flush=True)
answered = {}
end = time.time() + seconds
while time.time() < end:
    if router.poll(100):
        frames = router.recv_multipart()
        now = time.time()
        if len(frames) == 3 and frames[1] == b"bv" and now - answered.get(frames[0], 0) > 0.2:
            answered[frames[0]] = now
            router.send_multipart([frames[0], b"bv", version, b"h"])
)";

    EditorNetworkPeer(const char* script, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"-c", script});
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("/usr/bin/python3", arguments, nullptr, &output, nullptr));
        if (script == kServer)
        {
            Poco::PipeInputStream stream(output);
            stream >> port;
        }
    }

    Poco::Pipe output;
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

}
