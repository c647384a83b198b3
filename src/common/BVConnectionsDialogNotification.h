#pragma once
#include "z_Notification.h"

// Shows the connections dialog; application queue.
class BVConnectionsDialogNotification : public z::Notification
{
public:
    BVConnectionsDialogNotification() = default;

protected:
    ~BVConnectionsDialogNotification() override = default;
};
