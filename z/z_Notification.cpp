/*
 * Holds a notification's free-form named properties and returns them by reference, so callers edit
 * them in place.
 */
#include "z_Notification.h"

namespace z
{

Notification::Notification() = default;

Notification::~Notification() = default;

Notification::Properties& Notification::GetProperties()
{
    return properties;
}

const Notification::Properties& Notification::GetProperties() const
{
    return properties;
}

}
