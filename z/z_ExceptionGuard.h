#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace Poco
{
class Logger;
}

namespace z
{

// The error boundary of a delivery or frame step: one failing handler, hook or callback is
// logged and the caller goes on with the next one. Any thread.

// Logs the exception being handled as RunGuarded does; call only inside a catch block.
void LogCurrentException(Poco::Logger& logger, std::string_view context);

// The text of the exception being handled: Poco's displayText, else what(), else
// "unknown exception". Call only inside a catch block.
std::string CurrentExceptionText();

// Runs the callable; whatever it throws is logged at error level as "<context>: <text>" and
// swallowed. True when the callable returned normally. The context is only read on failure:
// guarding a step costs no copy of it.
template <class Callable>
bool RunGuarded(Poco::Logger& logger, std::string_view context, Callable&& callable)
{
    try
    {
        std::forward<Callable>(callable)();
        return true;
    }
    catch (...)
    {
        LogCurrentException(logger, context);
        return false;
    }
}

}
