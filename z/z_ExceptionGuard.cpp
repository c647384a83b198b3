#include "z_ExceptionGuard.h"
#include "z_Log.h"
#include "z_LogEscape.h"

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
    // Messages often quote what came from outside (a path, a peer's text).
    LogError(logger, std::string(context) + ": " + EscapeForLog(CurrentExceptionText()));
}

}
