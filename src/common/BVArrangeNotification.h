#pragma once
#include "z_Notification.h"

// Restacks the selection: 0 bring to front, 1 move forward, 2 move backward, 3 send to back.
class BVArrangeNotification : public z::Notification
{
public:
    explicit BVArrangeNotification(int kind) : kind(kind) {}

    int GetKind() const { return kind; }

protected:
    ~BVArrangeNotification() override = default;

private:
    int kind;
};
