#pragma once
#include "z_Notification.h"

// Shows the editor network dialog; application queue.
class BVEditorNetworkDialogNotification : public z::Notification
{
public:
    BVEditorNetworkDialogNotification() = default;

protected:
    ~BVEditorNetworkDialogNotification() override = default;
};
