#pragma once
#include <string>

namespace Poco
{
class Channel;
class Logger;
}

// The framework's logging set-up: every logger writes through one formatting channel
// ("[%L%H:%M:%S.%i][%q][%s] %t") to a splitter whose first channel writes to std::clog.
// Built once by the first GetLogger call and kept until the process ends; callable from any thread.
namespace z
{

// The logger of that name (Poco::Logger::get), after building the set-up when it is missing.
Poco::Logger& GetLogger(const std::string& name);

// The framework's general channel "z".
Poco::Logger& GetFrameworkLogger();

// Adds a further destination after the ones already there. The splitter takes over the
// caller's reference: create, configure and open the channel, then do not release it.
// Lines logged before the call do not reach it.
void AddLogChannel(Poco::Channel* channel);

}
