#pragma once
#include "z_Notification.h"

// Shows the mapping overview dialog; application queue.
class BVMappingOverviewDialogNotification : public z::Notification
{
public:
    BVMappingOverviewDialogNotification() = default;

protected:
    ~BVMappingOverviewDialogNotification() override = default;
};
