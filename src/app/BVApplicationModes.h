#pragma once
#include "BVEditorNetworkState.h"

#include "z_Rectangle.h"

#include <Poco/Logger.h>

#include <string>
#include <vector>

class BVDocument;

namespace z
{
class Config;
class GamePads;
class MIDI;
}

// The application's modes: editor or play, the script time limit that goes with each, the
// editor-network client's side of a switch (the connecting alert, the disconnect question), the
// log window's place and the device back ends made on first request. Owned by the application
// object, which answers the Host with its views and alerts. Main thread only.
class BVApplicationModes
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;

        // The main GUI's modal view and its popups close.
        virtual void CloseModalAndPopups() = 0;
        // Play: cursor reset, focus cleared, menu bar and editor hidden, player shown.
        // Editor: menu bar and editor shown, player hidden, its pointers forgotten.
        virtual void ShowMode(bool editor) = 0;
        virtual void DocumentChanged() = 0;
        // The current document; null when none is open.
        virtual BVDocument* GetDocument() = 0;

        // --- the editor network
        virtual BVEditorNetworkState::Type GetNetworkMode() const = 0;
        virtual bool IsNetworkConnected() const = 0;
        virtual void SetNetworkMode(BVEditorNetworkState::Type mode) = 0;
        // The "Connecting..." alert, made on first use; its Cancel answers OnConnectingCancel.
        virtual void ShowConnectingAlert(const std::string& text) = 0;
        // False while the alert was never made.
        virtual bool SetConnectingAlertText(const std::string& text) = 0;
        virtual void CloseConnectingAlert() = 0;
        // The "Warning" alert; its OK answers OnDisconnectConfirmed.
        virtual void ShowDisconnectQuestion(const std::string& text) = 0;
    };

    static constexpr const char* kConnectingText = "Connecting to editor network server...";
    static constexpr const char* kDisconnectText =
        "You are connected to an editor server.\nAre you sure you want to disconnect?";

    BVApplicationModes(Host& host, z::Config& config);
    BVApplicationModes(const BVApplicationModes&) = delete;
    BVApplicationModes& operator=(const BVApplicationModes&) = delete;

    // --- modes
    bool IsEditorActive() const { return editorActive; }
    // False when leaving play mode waits for the user to confirm the disconnect.
    bool ToggleEditor();
    void OnConnectingCancel();
    void OnDisconnectConfirmed();
    // The editor network's events, while this program is its client.
    void OnNetworkConnection(bool connected);
    void OnNetworkError(const std::string& text);

    // --- log window
    // The stored geometry of the log window, clamped, when it overlaps a monitor; otherwise
    // (100, 200) with 700 x 400.
    static z::Rectangle<int> ChooseLogWindowRect(const z::Config& config,
                                                 const std::vector<z::Rectangle<int>>& monitors);
    static void StoreLogWindowRect(z::Config& config, const z::Rectangle<int>& rect);

    // --- device back ends: made on the first request with create while enabled, kept to the
    // end of the process; null otherwise.
    z::MIDI* GetMIDI(bool create);
    z::GamePads* GetGamePads(bool create);

private:
    Host& host;
    z::Config& config;
    bool editorActive = true;
    z::MIDI* midi = nullptr;
    z::GamePads* gamePads = nullptr;
    Poco::Logger& logger;
};
