#pragma once
#include "z_GamePadEventAdapter.h"

#include <vector>

namespace z
{

// A gamepad event adapter that also follows the joystick's raw buttons and axes, with one event
// per changed raw button or axis carrying its index. A change in the number of raw buttons or
// axes (a new joystick included) starts again from zeroes, so every raw value that is not 0 fires
// once. Main thread only, like its base.
class GamePadRawEventAdapter final : public GamePadEventAdapter
{
public:
    explicit GamePadRawEventAdapter(int slot);

    void Update(double interval) override;

    // The counts last reported; a value outside them reads 0.
    int GetRawButtonCount() const { return buttonCount; }
    unsigned char GetRawButton(int index) const;
    int GetRawAxisCount() const { return axisCount; }
    float GetRawAxis(int index) const;

    Event<unsigned long> rawButtonEvent;
    Event<unsigned long> rawAxisEvent;

private:
    void FollowAxes();
    void FollowButtons();

    int axisCount = 0;
    std::vector<float> axes;
    int buttonCount = 0;
    std::vector<unsigned char> buttons;
    bool reportedBadAxis = false;
};

}
