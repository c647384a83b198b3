#include "z_AbstractEvent.h"

#include <Poco/Logger.h>

namespace z
{

AbstractEvent::~AbstractEvent() = default;

void AbstractEvent::LogHandlerFailure(const std::string& what)
{
    Poco::Logger& logger = Poco::Logger::get("z");
    if (logger.error())
        logger.error("Event handler failed: " + what);
}

}
