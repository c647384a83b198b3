#pragma once
#include "z_Notification.h"

// Aligns the selection: 0 left, 1 center, 2 right, 3 top, 4 middle, 5 bottom.
class BVAlignNotification : public z::Notification
{
public:
    explicit BVAlignNotification(int kind) : kind(kind) {}

    int GetKind() const { return kind; }

protected:
    ~BVAlignNotification() override = default;

private:
    int kind;
};
