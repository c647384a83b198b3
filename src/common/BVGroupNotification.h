#pragma once
#include "z_Notification.h"

// Groups the selected controls of the current document view in editor mode; application queue.
class BVGroupNotification : public z::Notification
{
public:
    BVGroupNotification() = default;

protected:
    ~BVGroupNotification() override = default;
};
