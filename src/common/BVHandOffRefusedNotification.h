#pragma once
#include "z_Notification.h"

// A path handed over by a second start was refused: the application shows the open error as a
// failed open does. Posted by the program's loop onto the application queue.
class BVHandOffRefusedNotification : public z::Notification
{
public:
    BVHandOffRefusedNotification() = default;

protected:
    ~BVHandOffRefusedNotification() override = default;
};
