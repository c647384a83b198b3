#pragma once
#include "z_GUIView.h"

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>

class BVGamePadLogView;
class BVLocalLogView;
class BVScriptLogView;

namespace z
{
class ConfigNotification;
class GUIButton;
class GUILogView;
class GUIMIDILogView;
class GUIOSCLogView;
class GUIStandardIcon;
class GUITabPanel;
}

// The application's traffic log: tabs MIDI, OSC, LOCAL, GAMEPAD and SCRIPT and a toolbar of
// pause, timestamps, mark and clear. While it exists it is where the connection manager, the
// router and the script output write; its destructor takes those seams back. Created and
// destroyed by the application when the log is shown and hidden. Main thread only.
class BVLogView : public z::GUIView
{
public:
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 48;
    // How long a tab's dot shows after a line, in milliseconds.
    static constexpr double kActivityTime = 100.0;

    BVLogView();
    ~BVLogView() override;
    BVLogView(const BVLogView&) = delete;
    BVLogView& operator=(const BVLogView&) = delete;

    // ---- Tabs ----

    z::GUIMIDILogView* GetMIDILogView() const { return midi; }
    z::GUIOSCLogView* GetOSCLogView() const { return osc; }
    BVLocalLogView* GetLocalLogView() const { return local; }
    BVGamePadLogView* GetGamePadLogView() const { return gamePad; }
    BVScriptLogView* GetScriptLogView() const { return script; }
    z::GUITabPanel* GetTabPanel() const { return tabPanel; }
    void ShowScriptTab();

    // ---- Toolbar ----

    z::GUIButton* GetPauseButton() const { return pauseButton; }
    z::GUIButton* GetTimestampsButton() const { return timestampsButton; }
    z::GUIButton* GetMarkButton() const { return markButton; }
    z::GUIButton* GetClearButton() const { return clearButton; }
    // The activity dot of tab index (0 to 4); null past the end.
    z::GUIStandardIcon* GetActivityDot(std::size_t index) const;

    // ---- View operations and handlers ----

    void OnLayout() override;
    // Updates the activity dots, then draws nothing of its own.
    void DrawContent(z::Graphics2D& graphics) override;
    // Shows each tab's dot exactly while its last line is younger than kActivityTime at the
    // clock's time.
    void UpdateActivity();
    void OnConfigNotification(z::ConfigNotification* notification);
    bool OnButton(const void* sender, const bool& pressed);

    // The clock of the activity dots; the logs stamp their lines with z::GetMilliseconds.
    double (*activityClock)();

private:
    class ConnectionsLog;

    // The five logs in tab order.
    std::array<z::GUILogView*, 5> GetLogs() const;
    bool IsPaused() const;
    void ApplyFontSize(int size);
    void ApplyMaxLines(int lines);
    void ApplyTimestamps(bool show);
    void InstallSeams();
    void RemoveSeams();

    z::GUITabPanel* tabPanel = nullptr;
    z::GUIMIDILogView* midi = nullptr;
    z::GUIOSCLogView* osc = nullptr;
    BVLocalLogView* local = nullptr;
    BVGamePadLogView* gamePad = nullptr;
    BVScriptLogView* script = nullptr;
    z::GUIView* toolbar = nullptr;
    z::GUIButton* pauseButton = nullptr;
    z::GUIButton* timestampsButton = nullptr;
    z::GUIButton* markButton = nullptr;
    z::GUIButton* clearButton = nullptr;
    std::unordered_map<z::GUIView*, z::GUIStandardIcon*> activityDots;
    std::unique_ptr<ConnectionsLog> connectionsLog;
};
