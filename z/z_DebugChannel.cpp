/*
 * Writes each message's text alone to std::clog, one per line.
 */
#include "z_DebugChannel.h"

#include <Poco/Message.h>

#include <iostream>

namespace z
{

void DebugChannel::log(const Poco::Message& msg)
{
    std::clog << msg.getText() << std::endl;
}

}
