#include "z_GamePadRawEventAdapter.h"

#include "z_GamePad.h"
#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cmath>

namespace z
{
namespace
{

// Resizes the buffer to the reported count (zeroed when the count changed) and says whether
// the data is there to compare.
template <class T>
bool Prepare(const T* data, int& n, int& count, std::vector<T>& stored)
{
    if (n < 0)
        n = 0;
    if (n != count)
    {
        stored.clear();
        count = n;
    }
    if (!data || n == 0)
        return false;
    if (stored.empty())
        stored.assign(static_cast<std::size_t>(n), T(0));
    return true;
}

}

GamePadRawEventAdapter::GamePadRawEventAdapter(int slot) : GamePadEventAdapter(slot)
{
}

unsigned char GamePadRawEventAdapter::GetRawButton(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= buttons.size())
        return 0;
    return buttons[static_cast<std::size_t>(index)];
}

float GamePadRawEventAdapter::GetRawAxis(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= axes.size())
        return 0.0f;
    return axes[static_cast<std::size_t>(index)];
}

void GamePadRawEventAdapter::Update(double interval)
{
    // In the frame of a connect the base has not yet seen the joystick: raw values start a
    // frame later. In the frame of a disconnect the back end reports no data, so the counts drop.
    if (IsConnected())
    {
        FollowAxes();
        FollowButtons();
    }
    GamePadEventAdapter::Update(interval);
}

void GamePadRawEventAdapter::FollowAxes()
{
    int n = 0;
    const float* data = GetGamePad()->GetRawAxes(n);
    if (!Prepare(data, n, axisCount, axes))
        return;
    for (int j = 0; j < n; ++j)
    {
        const float value = data[j];
        if (std::isnan(value))
        {
            // Skipped: NaN never equals itself and would fire every frame.
            if (!reportedBadAxis)
            {
                reportedBadAxis = true;
                Poco::Logger& logger = GetFrameworkLogger();
                LogWarning(logger, "GamePadRawEventAdapter: axis %d of '%s' is not a number", j, GetName());
            }
            continue;
        }
        float& stored = axes[static_cast<std::size_t>(j)];
        if (value != stored)
        {
            stored = value;
            rawAxisEvent.Notify(this, static_cast<unsigned long>(j));
        }
    }
}

void GamePadRawEventAdapter::FollowButtons()
{
    int n = 0;
    const unsigned char* data = GetGamePad()->GetRawButtons(n);
    if (!Prepare(data, n, buttonCount, buttons))
        return;
    for (int j = 0; j < n; ++j)
    {
        const unsigned char value = data[j] != 0 ? 1 : 0;
        unsigned char& stored = buttons[static_cast<std::size_t>(j)];
        if (value != stored)
        {
            stored = value;
            rawButtonEvent.Notify(this, static_cast<unsigned long>(j));
        }
    }
}

}
