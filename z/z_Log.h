#pragma once
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <string>

namespace Poco
{
class Channel;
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

// A debug line that stays in release builds (Poco's poco_debug macros vanish there); the text is
// formatted only when the logger admits debug lines.
template <class... Args>
void LogDebug(Poco::Logger& logger, const std::string& format, const Args&... args)
{
    if (logger.debug())
        logger.debug(Poco::format(format, args...));
}

inline void LogDebug(Poco::Logger& logger, const std::string& text)
{
    if (logger.debug())
        logger.debug(text);
}

}
