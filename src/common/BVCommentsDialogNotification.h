#pragma once
#include "z_Notification.h"

// Shows the comments dialog of the current document; application queue.
class BVCommentsDialogNotification : public z::Notification
{
public:
    BVCommentsDialogNotification() = default;

protected:
    ~BVCommentsDialogNotification() override = default;
};
