#pragma once
#include <Poco/Channel.h>

#include <memory>
#include <string>

namespace z
{

class TCPClientSocket;

// A log destination that sends each line, followed by a line feed, over its own TCP connection.
// Connects once at construction; while unconnected (or after a failed write) lines are dropped,
// never queued or retried. Logged to from any thread.
class NetworkChannel : public Poco::Channel
{
public:
    NetworkChannel(const std::string& host, int port);

    void log(const Poco::Message& msg) override;

protected:
    ~NetworkChannel() override;

private:
    std::unique_ptr<TCPClientSocket> socket;
};

}
