#pragma once
#include "z_Notification.h"

// Shows the routing dialog of the current document; application queue.
class BVRoutingDialogNotification : public z::Notification
{
public:
    BVRoutingDialogNotification() = default;

protected:
    ~BVRoutingDialogNotification() override = default;
};
