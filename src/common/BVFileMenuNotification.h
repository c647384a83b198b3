#pragma once
#include "z_Notification.h"

// The menu's save (2) and save-as (3) commands; application queue. Other kinds are ignored.
class BVFileMenuNotification : public z::Notification
{
public:
    explicit BVFileMenuNotification(int kind) : kind(kind) {}

    int GetKind() const { return kind; }

protected:
    ~BVFileMenuNotification() override = default;

private:
    int kind;
};
