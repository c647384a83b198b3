#pragma once
#include "z_Event.h"
#include "z_GamePadInput.h"
#include "z_Updateable.h"

#include <array>
#include <string>

namespace z
{

class GamePad;

// Turns the polled state of one gamepad slot into events: connected and disconnected at the
// edges, and one input event per changed input after the new value is stored. Registers itself
// with the application's updateables after the gamepad back end (creating the back end when
// needed), so each frame it compares what the back end has just polled. Main thread only; the
// events are not bound to the pending-event queue, so handlers run inside Update. The sender of
// every event is the adapter.
class GamePadEventAdapter : public Updateable
{
public:
    // Slot 0 to 3; another throws Poco::InvalidArgumentException.
    explicit GamePadEventAdapter(int slot);
    GamePadEventAdapter(const GamePadEventAdapter&) = delete;
    GamePadEventAdapter& operator=(const GamePadEventAdapter&) = delete;
    virtual ~GamePadEventAdapter();

    void Update(double interval) override;

    // ---- State as of the last update ----

    bool IsConnected() const { return connected; }
    // The back end's record of the slot: index, present, hasMapping.
    const GamePad* GetGamePad() const { return pad; }
    // The last joystick's texts ("Unknown" before any); a disconnect keeps them.
    const std::string& GetName() const { return name; }
    const std::string& GetGUID() const { return GUID; }
    // The value last seen, kept through a disconnect; 0 for a value outside 0 to 20.
    float GetValue(GamePadInput::Type input) const;

    Event<VoidEventArg> connectedEvent;
    Event<VoidEventArg> disconnectedEvent;
    Event<GamePadInput::Type> inputEvent;

private:
    const GamePad* pad;
    bool connected = false;
    std::string name;
    std::string GUID;
    std::array<float, GamePadInput::COUNT> values{};
};

}
