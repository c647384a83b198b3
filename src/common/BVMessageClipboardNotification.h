#pragma once
#include "z_Notification.h"

// A command on the copied messages of the selected controls, posted by the messages menus to the
// application queue. Operation 0 copy, 1 paste, 2 cut, 3 delete; message kind 0 all, 1 MIDI,
// 2 OSC, 3 local, 4 gamepad.
class BVMessageClipboardNotification : public z::Notification
{
public:
    BVMessageClipboardNotification(unsigned operation, int messageKind) : operation(operation), messageKind(messageKind)
    {
    }

    unsigned GetOperation() const { return operation; }

    int GetMessageKind() const { return messageKind; }

protected:
    ~BVMessageClipboardNotification() override = default;

private:
    unsigned operation;
    int messageKind;
};
