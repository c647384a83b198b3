#pragma once
#include "z_Notification.h"

// The request to switch between editor and play mode, posted by the player's toggle button to
// the application's notification queue; the application handles it on the main thread.
class BVToggleEditorNotification : public z::Notification
{
public:
    BVToggleEditorNotification() = default;

protected:
    ~BVToggleEditorNotification() override = default;
};
