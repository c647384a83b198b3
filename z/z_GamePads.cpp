/*
 * Owns one gamepad record per slot and raises slot events for connects and disconnects. The
 * constructor creates the records indexed 0 to 3 and registers with the application's updateables;
 * the destructor drops them and deregisters unless the application is exiting.
 */
#include "z_GamePads.h"

#include "z_App.h"
#include "z_Log.h"

#include <Poco/Bugcheck.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

namespace z
{

GamePads::GamePads()
{
    for (std::size_t i = 0; i < pads.size(); ++i)
        pads[i] = std::make_unique<GamePad>(static_cast<std::uint32_t>(i));
    App* app = App::GetInstance();
    poco_check_ptr(app);
    app->AddUpdateable(this);
}

GamePads::~GamePads()
{
    for (auto& pad : pads)
        pad.reset();
    App* app = App::GetInstance();
    if (app && !app->IsExiting())
        app->RemoveUpdateable(this);
}

const unsigned char* GamePads::GetRawButtons(int slot, int& count)
{
    return nullptr;
}

const float* GamePads::GetRawAxes(int slot, int& count)
{
    return nullptr;
}

GamePad* GamePads::GetGamePad(int slot) const
{
    if (slot < 0 || slot >= GamePadSlot::COUNT)
        return nullptr;
    return pads[static_cast<std::size_t>(slot)].get();
}

void GamePads::NotifyConnected(int slot)
{
    NotifySlot(connectedEvent, slot);
}

void GamePads::NotifyDisconnected(int slot)
{
    NotifySlot(disconnectedEvent, slot);
}

void GamePads::NotifyAllConnected()
{
    for (int slot = 0; slot < GamePadSlot::COUNT; ++slot)
    {
        // Only present slots are announced: pads in slots 0 and 2 give two connected events.
        if (pads[static_cast<std::size_t>(slot)]->present)
            NotifySlot(connectedEvent, slot);
    }
}

void GamePads::NotifySlot(Event<GamePadSlot::Type>& event, int slot)
{
    // A bad slot is logged and dropped instead of raising an event.
    if (slot < 0 || slot >= GamePadSlot::COUNT)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogWarning(logger, "GamePads: no slot %d", slot);
        return;
    }
    event.Notify(this, static_cast<GamePadSlot::Type>(slot));
}

}
