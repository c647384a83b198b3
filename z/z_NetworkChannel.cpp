/*
 * Sends the text of each log message, with a line feed added, to a TCP peer that the constructor
 * connects to once.
 */
#include "z_NetworkChannel.h"

#include "z_Log.h"
#include "z_TCPClientSocket.h"

#include <Poco/Logger.h>
#include <Poco/Message.h>

#include <exception>

namespace z
{

NetworkChannel::NetworkChannel(const std::string& host, int port) : socket(std::make_unique<TCPClientSocket>(0))
{
    try
    {
        socket->Connect(host, port);
    }
    catch (const std::exception& e)
    {
        // A failed connect is only logged, so construction still succeeds and log then drops every
        // line.
        Poco::Logger& logger = GetFrameworkLogger();
        LogInformation(logger, e.what());
    }
}

NetworkChannel::~NetworkChannel() = default;

void NetworkChannel::log(const Poco::Message& msg)
{
    if (!socket->IsConnected())
        return;
    std::string line = msg.getText();
    line.push_back('\n');
    socket->Send(line.data(), static_cast<unsigned>(line.size()));
}

}
