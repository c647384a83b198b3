/*
 * Carries one fixed int, the direction, to its handler; the protected destructor keeps instances
 * off the stack.
 */
#pragma once
#include "z_Notification.h"

// Spaces the selection evenly: 0 horizontal, 1 vertical.
class BVDistributeNotification : public z::Notification
{
public:
    explicit BVDistributeNotification(int kind) : kind(kind) {}

    int GetKind() const { return kind; }

protected:
    ~BVDistributeNotification() override = default;

private:
    int kind;
};
