#pragma once
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <string>

// The poco_debug macros vanish from release builds; these lines must not.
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
