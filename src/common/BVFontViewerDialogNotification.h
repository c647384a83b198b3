#pragma once
#include "z_Notification.h"

// Shows the font viewer dialog; application queue.
class BVFontViewerDialogNotification : public z::Notification
{
public:
    BVFontViewerDialogNotification() = default;

protected:
    ~BVFontViewerDialogNotification() override = default;
};
