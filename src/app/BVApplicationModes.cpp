/*
 * Switches the application between editor and play mode through a Host interface and keeps the
 * editorActive flag, mirrored into the config and the platform. ToggleEditor can refuse: a network
 * client still connected is asked first and nothing changes. OnDisconnectConfirmed turns the
 * network off and toggles again, which then gets past that check. OnConnectingCancel does the same
 * from the connecting alert. The network callbacks act only in client mode. The file also keeps
 * the log window's placement in the config and creates the MIDI and gamepad back ends on demand
 * when the config enables them.
 */
#include "BVApplicationModes.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVScriptTimeout.h"

#include "z_Config.h"
#include "z_GamePad_GLFW.h"
#include "z_Log.h"
#include "z_MIDI.h"
#include "z_Platform.h"

#include <algorithm>

namespace
{

const z::Rectangle<int> kDefaultLogWindow(100, 200, 700, 400);

// The comparisons are strict, so edges that only touch do not count: x 100 w 700 ends at 800, and
// a monitor starting at 800 fails 800 < 800.
bool Overlaps(const z::Rectangle<int>& a, const z::Rectangle<int>& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}

BVApplicationModes::BVApplicationModes(Host& host, z::Config& config)
    : host(host), config(config), logger(Poco::Logger::get("bv"))
{
}

// --- modes

bool BVApplicationModes::ToggleEditor()
{
    // Runs before either direction so no modal or popup stays over the switched interface.
    host.CloseModalAndPopups();
    const bool client = host.GetNetworkMode() == BVEditorNetworkState::CLIENT;
    if (editorActive)
    {
        // Leaving the editor restores the play-mode timeout from the config, "short" when it is
        // unset, after the editor's own timeout.
        const int timeout = BVScriptTimeout::Parse(config.Get<std::string>("script.runtime.timeout", "short"));
        BVScriptTimeout::Set(timeout);
        z::LogDebug(logger, "Setting script timeout to: '%s'",
                    std::string(timeout == BVScriptTimeout::kLong ? "LONG" : "SHORT"));
        host.ShowMode(false);
        if (BVDocument* document = host.GetDocument())
        {
            // Routes are rebuilt and scripts initialised only on the way into play mode, after any
            // editing.
            document->RebuildRoutes();
            if (document->root)
                document->root->InitScripts();
        }
        // A client without a connection shows the connecting alert; cancelling it turns the
        // network off and toggles back into the editor.
        if (client && !host.IsNetworkConnected())
            host.ShowConnectingAlert(kConnectingText);
    }
    else
    {
        if (client)
        {
            // Leaving play mode would cut the editor off from its server: ask first.
            if (host.IsNetworkConnected())
            {
                host.ShowDisconnectQuestion(kDisconnectText);
                return false;
            }
            // A client that has lost its connection is switched off before the editor opens.
            host.SetNetworkMode(BVEditorNetworkState::OFF);
        }
        BVScriptTimeout::Set(BVScriptTimeout::kEditor);
        z::LogDebug(logger, "Setting script timeout to: '%s'", std::string("EDITOR"));
        host.ShowMode(true);
        host.DocumentChanged();
    }
    // Reached only when a switch happened; the early return above leaves the flag, config and
    // platform unchanged.
    editorActive = !editorActive;
    config.Set("general.ui.editor", editorActive);
    z::SetPlatformEditMode(editorActive);
    return true;
}

void BVApplicationModes::OnConnectingCancel()
{
    host.SetNetworkMode(BVEditorNetworkState::OFF);
    ToggleEditor();
}

void BVApplicationModes::OnDisconnectConfirmed()
{
    host.SetNetworkMode(BVEditorNetworkState::OFF);
    ToggleEditor();
}

void BVApplicationModes::OnNetworkConnection(bool connected)
{
    if (host.GetNetworkMode() != BVEditorNetworkState::CLIENT)
        return;
    if (connected)
        host.CloseConnectingAlert();
    else
        host.ShowConnectingAlert(kConnectingText);
}

void BVApplicationModes::OnNetworkError(const std::string& text)
{
    if (host.GetNetworkMode() != BVEditorNetworkState::CLIENT)
        return;
    host.SetNetworkMode(BVEditorNetworkState::OFF);
    host.SetConnectingAlertText("Connection Error!\n" + text);
}

// --- log window

z::Rectangle<int> BVApplicationModes::ChooseLogWindowRect(const z::Config& config,
                                                          const std::vector<z::Rectangle<int>>& monitors)
{
    // Only the size is clamped, the width to 600..8000 and the height to 300..8000. A stored width
    // of 200 becomes 600, while the position stays as stored.
    const z::Rectangle<int> stored(config.Get<int>("log.window.position.x", kDefaultLogWindow.x),
                                   config.Get<int>("log.window.position.y", kDefaultLogWindow.y),
                                   std::clamp(config.Get<int>("log.window.size.width", kDefaultLogWindow.w), 600, 8000),
                                   std::clamp(config.Get<int>("log.window.size.height", kDefaultLogWindow.h), 300, 8000));
    for (const z::Rectangle<int>& monitor : monitors)
        if (Overlaps(stored, monitor))
            return stored;
    // The default is used when no monitor overlaps, which includes an empty monitor list.
    return kDefaultLogWindow;
}

void BVApplicationModes::StoreLogWindowRect(z::Config& config, const z::Rectangle<int>& rect)
{
    config.Set("log.window.position.x", rect.x);
    config.Set("log.window.position.y", rect.y);
    config.Set("log.window.size.width", rect.w);
    config.Set("log.window.size.height", rect.h);
}

// --- device back ends

z::MIDI* BVApplicationModes::GetMIDI(bool create)
{
    // Created once; afterwards the stored pointer is returned even if the setting changes. With
    // create false it stays null until a creating call.
    if (!midi && create && config.Get<bool>("general.midi.enable", true))
        midi = z::MIDI::GetInstance();
    return midi;
}

z::GamePads* BVApplicationModes::GetGamePads(bool create)
{
    if (!gamePads && create && config.Get<bool>("general.gamepad.enable", true))
        gamePads = z::PdrGamePads::GetInstance();
    return gamePads;
}
