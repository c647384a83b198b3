/*
 * Turns the exception currently being handled into text by rethrowing it into typed catches, and
 * logs that text at error level after the caller's context.
 */
#include "z_ExceptionGuard.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <exception>

namespace z
{

std::string CurrentExceptionText()
{
    try
    {
        throw;
    }
    catch (const Poco::Exception& e)
    {
        return e.displayText();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

void LogCurrentException(Poco::Logger& logger, std::string_view context)
{
    LogError(logger, std::string(context) + ": " + CurrentExceptionText());
}

}
