#pragma once
#include "z_Notification.h"

// Ungroups the selected groups of the current document view in editor mode; application queue.
class BVUngroupNotification : public z::Notification
{
public:
    BVUngroupNotification() = default;

protected:
    ~BVUngroupNotification() override = default;
};
