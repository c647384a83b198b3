/*
 * Destructor of the event base, and the "z" logger for failed queued handlers.
 */
#include "z_AbstractEvent.h"

#include <Poco/Logger.h>

namespace z
{

AbstractEvent::~AbstractEvent() = default;

Poco::Logger& AbstractEvent::GetFailureLogger()
{
    return Poco::Logger::get("z");
}

}
