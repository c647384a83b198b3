#pragma once
#include "z_Event.h"
#include "z_GamePad.h"
#include "z_GamePadSlot.h"
#include "z_Updateable.h"

#include <array>
#include <memory>

namespace z
{

// The gamepad layer: four slot records, polled every frame by a back end, and the slot events.
// Registers itself with the application's updateables when built and leaves them when deleted.
// Main thread only; the slot events are not bound to the pending-event queue, so their handlers
// run inside the poll.
class GamePads : public Updateable
{
public:
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    virtual ~GamePads();

    // The back end's poll of the slots.
    void Update(double interval) override = 0;

    // ---- Raw joystick data (null and count unchanged when there is none) ----

    virtual const unsigned char* GetRawButtons(int slot, int& count);
    virtual const float* GetRawAxes(int slot, int& count);

    // ---- Slots ----

    // The record of a slot, null outside 0 to 3.
    GamePad* GetGamePad(int slot) const;

    // Fire the slot events; NotifyAllConnected once per present slot, in slot order, for a
    // listener that subscribes late. A slot outside 0 to 3 is logged and ignored.
    void NotifyConnected(int slot);
    void NotifyDisconnected(int slot);
    void NotifyAllConnected();

    Event<GamePadSlot::Type> connectedEvent;
    Event<GamePadSlot::Type> disconnectedEvent;

protected:
    // Needs the application object.
    GamePads();

private:
    void NotifySlot(Event<GamePadSlot::Type>& event, int slot);

    std::array<std::unique_ptr<GamePad>, GamePadSlot::COUNT> pads;
};

}
