/*
 * Watches one gamepad slot's record each update and raises connect, disconnect and per-input
 * events when it changes. The constructor checks the slot, takes the record from PdrGamePads and
 * registers with the application; Update compares the record with the values kept from the
 * previous frame.
 */
#include "z_GamePadEventAdapter.h"

#include "z_App.h"
#include "z_GamePad_GLFW.h"

#include <Poco/Bugcheck.h>
#include <Poco/Exception.h>
#include <Poco/NumberFormatter.h>

namespace z
{
namespace
{

const GamePad* FindPad(int slot)
{
    if (slot < 0 || slot >= GamePadSlot::COUNT)
        throw Poco::InvalidArgumentException("GamePadEventAdapter: no slot " + Poco::NumberFormatter::format(slot));
    return PdrGamePads::GetInstance()->GetGamePad(slot);
}

}

// pad is declared before name and GUID, so it is set before they copy its texts.
GamePadEventAdapter::GamePadEventAdapter(int slot) : pad(FindPad(slot)), name(pad->name), GUID(pad->GUID)
{
    App* app = App::GetInstance();
    poco_check_ptr(app);
    app->AddUpdateable(this);
}

GamePadEventAdapter::~GamePadEventAdapter()
{
    App* app = App::GetInstance();
    // Deregistration is skipped while the application is exiting.
    if (app && !app->IsExiting())
        app->RemoveUpdateable(this);
}

float GamePadEventAdapter::GetValue(GamePadInput::Type input) const
{
    const int i = static_cast<int>(input);
    if (i < 0 || i >= GamePadInput::COUNT)
        return 0.0f;
    return values[static_cast<std::size_t>(i)];
}

void GamePadEventAdapter::Update(double interval)
{
    const bool present = pad->present;
    if (present != connected)
    {
        connected = present;
        if (!present)
        {
            // Nothing is compared in the frame of a disconnect; the old values stay readable.
            disconnectedEvent.Notify(this, VoidEventArg());
            return;
        }
        name = pad->name;
        GUID = pad->GUID;
        connectedEvent.Notify(this, VoidEventArg());
    }
    if (!connected)
        return;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Any change counts, however small: no dead zone.
        if (pad->values[i] != values[i])
        {
            // Stored before the event, so handlers reading GetValue see the new value.
            values[i] = pad->values[i];
            inputEvent.Notify(this, static_cast<GamePadInput::Type>(i));
        }
    }
}

}
