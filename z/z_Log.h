#pragma once
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>

#include <string>

namespace Poco
{
class Channel;
}

// The framework's logging set-up: every logger writes through one formatting channel
// ("[%L%H:%M:%S.%i][%q][%s] %t") to a splitter whose first channel writes to std::clog.
// The formatter escapes each message's text and source (EscapeForLog), so callers may log
// outside text as it is: every record stays on one line.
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

// ---- Writing a line ----
// The one way to log: LogError(logger, text) writes the text as it is; with further arguments
// the text is a Poco::format string, formatted only when the logger admits the level. Unlike
// Poco's poco_debug macros, debug lines stay in release builds.

template <Poco::Message::Priority priority>
struct LogAt
{
    template <class... Args>
    void operator()(Poco::Logger& logger, const std::string& format, const Args&... args) const
    {
        if (!logger.is(priority))
            return;
        if constexpr (sizeof...(Args) == 0)
            logger.log(Poco::Message(logger.name(), format, priority));
        else
            logger.log(Poco::Message(logger.name(), Poco::format(format, args...), priority));
    }
};

inline constexpr LogAt<Poco::Message::PRIO_FATAL> LogFatal;
inline constexpr LogAt<Poco::Message::PRIO_CRITICAL> LogCritical;
inline constexpr LogAt<Poco::Message::PRIO_ERROR> LogError;
inline constexpr LogAt<Poco::Message::PRIO_WARNING> LogWarning;
inline constexpr LogAt<Poco::Message::PRIO_NOTICE> LogNotice;
inline constexpr LogAt<Poco::Message::PRIO_INFORMATION> LogInformation;
inline constexpr LogAt<Poco::Message::PRIO_DEBUG> LogDebug;
inline constexpr LogAt<Poco::Message::PRIO_TRACE> LogTrace;

}
