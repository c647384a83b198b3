#pragma once
#include "z_Notification.h"

// Clears the selection of the current document view in editor mode; application queue.
class BVSelectNoneNotification : public z::Notification
{
public:
    BVSelectNoneNotification() = default;

protected:
    ~BVSelectNoneNotification() override = default;
};
