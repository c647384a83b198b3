#pragma once

class BVControl;

// The "messages" view of a control for scripts: the control's own four message lists, by kind
// ("MIDI", "OSC", "LOCAL", "GAMEPAD") or by index 1 to 4, handed out as live lists by the
// script binding (BVScriptBindCollections.cpp). A member of its control; main thread only.
class BVMessagesProxy
{
public:
    explicit BVMessagesProxy(BVControl* control) : control(control)
    {
    }

    BVControl* GetControl() const
    {
        return control;
    }

private:
    BVControl* control;
};
