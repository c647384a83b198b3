#pragma once
#include "z_Notification.h"

// An export command: 0 image of the surface, 1 XML, 2 CSV of the mapping overview; application
// queue. Other kinds are ignored.
class BVExportNotification : public z::Notification
{
public:
    explicit BVExportNotification(int kind) : kind(kind) {}

    int GetKind() const { return kind; }

protected:
    ~BVExportNotification() override = default;

private:
    int kind;
};
