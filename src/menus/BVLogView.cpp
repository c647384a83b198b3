/*
 * Builds the log window: a tab panel with MIDI, OSC, LOCAL, GAMEPAD and SCRIPT tabs, a hidden
 * activity dot on each tab button, and a toolbar of pause, timestamps, mark and clear buttons.
 * Font size, line limit and timestamps are read from the configuration at construction and again
 * whenever a configuration notification names their key. Traffic reaches the tabs through seams
 * installed at the end of construction and removed first in the destructor: the connection
 * manager's log interface, the router's local-log callback and the script output sink. Each draw
 * refreshes the dots from the logs' last append times.
 */
#include "BVLogView.h"

#include "BVConfigRead.h"
#include "BVConnections.h"
#include "BVControl.h"
#include "BVEditorShell.h"
#include "BVGamePadLogView.h"
#include "BVLocalLogView.h"
#include "BVRouter.h"
#include "BVScriptLogView.h"
#include "BVScriptOutput.h"

#include "z_Config.h"
#include "z_EventHandler.h"
#include "z_File.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_GUIMIDILogView.h"
#include "z_GUIOSCLogView.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_GUITheme.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/Timestamp.h>

#include <algorithm>
#include <climits>

namespace
{

// Keys read at construction and matched against each configuration notification's key.
const char* FontSizeKey = "log.font.size";
const char* LinesKey = "log.lines";
const char* TimestampsKey = "log.timestamps";

using LogViewConfigHandler = z::NotificationHandler<BVLogView, z::ConfigNotification>;
using LogViewButtonHandler = z::EventHandler<BVLogView, bool>;

// An absent or unreadable key counts as 0; what reaches the logs is always in range.
int ReadFontSize()
{
    // For example, a stored value above kMaxFontSize reaches the logs as kMaxFontSize.
    return std::clamp(ReadConfigOr<int>(BVEditorShell::Get().GetConfig(), FontSizeKey, 0), BVLogView::kMinFontSize,
                      BVLogView::kMaxFontSize);
}

int ReadMaxLines()
{
    // At least one line is kept: an absent key (0) or a negative value becomes 1, so the size_t
    // cast in ApplyMaxLines never sees a negative number.
    return std::max(ReadConfigOr<int>(BVEditorShell::Get().GetConfig(), LinesKey, 0), 1);
}

bool ReadTimestamps()
{
    // Timestamps stay off when the key is absent or unreadable.
    return ReadConfigOr<bool>(BVEditorShell::Get().GetConfig(), TimestampsKey, false);
}

// Drops the creation reference after the panel has taken the tab, the same new/add/release pattern
// used for every view here.
template <class Tab>
Tab* AddTab(z::GUITabPanel& panel, const char* title, Tab* tab)
{
    panel.AddTab(title, tab);
    tab->release();
    return tab;
}

}

// Hands the connection manager's traffic to the tabs.
class BVLogView::ConnectionsLog : public BVConnections::LogView
{
public:
    // The view owns this object and, in RemoveSeams, unregisters it from the manager before
    // destroying it.
    explicit ConnectionsLog(BVLogView& view) : view(view) {}

    void LogOSCMessage(const z::OSCReceivedMessage& message, bool received) override
    {
        view.osc->LogMessage(message, received);
    }
    void LogOSCPacket(const Poco::Net::SocketAddress& peer, const z::OSCOutboundPacket& packet, bool received) override
    {
        view.osc->LogPacket(peer, packet, received);
    }
    void LogMIDIMessage(const std::string& port, const z::MIDIMessage& message, bool received) override
    {
        view.midi->LogMessage(port, message, received);
    }
    void AppendMIDILine(const std::string& line) override
    {
        // A warning of the manager's own: dropped while paused like the traffic around it.
        if (view.midi->IsEnabled())
            view.midi->GetLogView()->AppendLine(line, Poco::Timestamp());
    }
    // Reports whether the line was kept: false while the OSC tab is paused.
    bool AppendOSCLine(const std::string& line) override
    {
        if (!view.osc->IsEnabled())
            return false;
        view.osc->GetLogView()->AppendLine(line, Poco::Timestamp());
        return true;
    }
    // BVGamePadLogView::Log drops the line itself while that tab is disabled.
    void LogGamePad(const std::string& line) override { view.gamePad->Log(line); }

private:
    BVLogView& view;
};

// UpdateActivity subtracts each log's last append time from this clock's reading.
BVLogView::BVLogView() : activityClock(&z::GetMilliseconds)
{
    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(stack);

    // Read before the tabs exist and applied once all five logs are made, since the Apply methods
    // walk GetLogs.
    const int fontSize = ReadFontSize();
    const bool timestamps = ReadTimestamps();
    const int maxLines = ReadMaxLines();

    tabPanel = new z::GUITabPanel();
    AddView(tabPanel);
    tabPanel->release();

    // The order of these tabs fixes their indexes: GetLogs lists the logs in the same order,
    // UpdateActivity pairs tab i with GetLogs()[i], and ShowScriptTab relies on SCRIPT being index
    // 4.
    midi = AddTab(*tabPanel, "MIDI", new z::GUIMIDILogView(false));
    osc = AddTab(*tabPanel, "OSC", new z::GUIOSCLogView(false));
    local = AddTab(*tabPanel, "LOCAL", new BVLocalLogView());
    gamePad = AddTab(*tabPanel, "GAMEPAD", new BVGamePadLogView());
    script = AddTab(*tabPanel, "SCRIPT", new BVScriptLogView());
    for (z::GUILogView* log : GetLogs())
        log->SetFont(BVEditorShell::Get().GetMonospacedFontId());
    ApplyFontSize(fontSize);
    ApplyTimestamps(timestamps);
    ApplyMaxLines(maxLines);
    // Tabs start disabled, so they take no lines until fonts, timestamps and limits are applied.
    midi->SetEnabled(true);
    osc->SetEnabled(true);
    local->SetEnabled(true);
    gamePad->SetEnabled(true);
    script->SetEnabled(true);

    z::GUITabBar* tabBar = tabPanel->GetTabBar();
    // One hidden dot per tab button, keyed by the tab's page so GetActivityDot can find it by
    // index.
    for (std::size_t i = 0; i < tabBar->GetTabCount(); ++i)
    {
        auto* dot = new z::GUIStandardIcon(z::GUIStandardIcon::CIRCLE_FILLED);
        dot->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        dot->SetSize(4.0f, 4.0f);
        dot->SetAlignment(z::GUIAlignment{3, 2});
        dot->SetMargins(z::GUIMargins{0.0f, 0.0f, 0.0f, 8.0f});
        dot->SetVisible(false);
        tabBar->GetTabButton(i)->AddView(dot);
        dot->release();
        activityDots[tabPanel->GetPage(i)] = dot;
    }
    tabPanel->SelectTab(0);

    toolbar = new z::GUIView();
    toolbar->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIT, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    toolbar->SetAlignment(z::GUIAlignment{3, 1});
    // Before the first layout the bar's frame height is 0, so the tab height is used instead.
    const float barHeight = tabBar->frame.h > 0.0f ? tabBar->frame.h : tabBar->GetTabHeight();
    toolbar->SetHeight(barHeight);
    auto* row = new z::GUILayoutHorizontal();
    row->SetSpacing(1.0f, 0.0f);
    row->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    toolbar->SetLayout(row);
    AddView(toolbar);
    toolbar->release();

    z::GUITheme* theme = z::GUITheme::GetInstance();
    // Toggle buttons hold their state and take the tab header's on colours; every button reports
    // to OnButton, which tells them apart by sender.
    auto makeButton = [&](const char* glyph, bool toggle) {
        auto* button = new z::GUIButton();
        button->SetWidth(30.0f);
        button->label->SetFontId(BVEditorShell::Get().GetIconFontId());
        button->label->SetText(glyph);
        if (toggle)
        {
            button->holdState = true;
            button->backgroundOn = theme->GetColor("tabPanel.header.background.on");
            button->foregroundOn = theme->GetColor("tabPanel.header.text.on");
            button->UpdateColors();
        }
        button->pressedEvent.AddHandler(LogViewButtonHandler(this, &BVLogView::OnButton));
        toolbar->AddView(button);
        button->release();
        return button;
    };
    pauseButton = makeButton("\xEE\xA8\x9D", true);      // U+EA1D
    timestampsButton = makeButton("\xEE\xA5\x8E", true); // U+E94E
    markButton = makeButton("\xEE\xA4\xB5", false);      // U+E935
    clearButton = makeButton("\xEE\xA6\xAD", false);     // U+E9AD
    // The earlier ApplyTimestamps ran before this button existed and skipped it, so the button is
    // set here to match the setting.
    timestampsButton->SetOn(ReadTimestamps());

    // Removed in the destructor with an equal handler.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        LogViewConfigHandler(this, &BVLogView::OnConfigNotification));
    InstallSeams();
}

BVLogView::~BVLogView()
{
    // Seams go first so no traffic reaches the tabs while the view is torn down.
    RemoveSeams();
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        LogViewConfigHandler(this, &BVLogView::OnConfigNotification));
}

void BVLogView::InstallSeams()
{
    // The lambdas below capture the tab pointers, not this view.
    connectionsLog = std::make_unique<ConnectionsLog>(*this);
    BVConnections::GetInstance().SetLogView(connectionsLog.get());
    BVLocalLogView* localTab = local;
    BVRouter::SetLocalLog([localTab](const std::string& line) { localTab->Log(line); });
    BVScriptLogView* scriptTab = script;
    BVScriptOutput::SetSink([scriptTab](BVControl* control, const std::string& text) {
        // Output without a control is dropped, since the script tab logs per control.
        if (control != nullptr)
            scriptTab->Log(*control, text);
    });
}

void BVLogView::RemoveSeams()
{
    // Reverse order of InstallSeams: the manager stops using the ConnectionsLog before it is
    // destroyed.
    BVScriptOutput::SetSink({});
    BVRouter::SetLocalLog({});
    BVConnections::GetInstance().SetLogView(nullptr);
    connectionsLog.reset();
}

// Same order as the tabs were added, so index i here is tab i.
std::array<z::GUILogView*, 5> BVLogView::GetLogs() const
{
    return {midi->GetLogView(), osc->GetLogView(), local->GetLogView(), gamePad->GetLogView(), script->GetLogView()};
}

z::GUIStandardIcon* BVLogView::GetActivityDot(std::size_t index) const
{
    // An out-of-range index or a page with no dot gives null.
    if (index >= tabPanel->GetTabCount())
        return nullptr;
    auto it = activityDots.find(tabPanel->GetPage(index));
    return it == activityDots.end() ? nullptr : it->second;
}

void BVLogView::ShowScriptTab()
{
    tabPanel->SelectTab(4);
}

bool BVLogView::IsPaused() const
{
    // Only the MIDI tab is read; OnButton switches all five tabs together, so they agree.
    return !midi->IsEnabled();
}

void BVLogView::ApplyFontSize(int size)
{
    for (z::GUILogView* log : GetLogs())
        log->SetFontSize(size);
}

void BVLogView::ApplyMaxLines(int lines)
{
    for (z::GUILogView* log : GetLogs())
        log->SetMaxLines(static_cast<std::size_t>(lines));
}

void BVLogView::ApplyTimestamps(bool show)
{
    // Null during construction, before the toolbar is built.
    if (timestampsButton)
        timestampsButton->SetOn(show);
    midi->SetShowTimestamps(show);
    osc->SetShowTimestamps(show);
    local->SetShowTimestamps(show);
    gamePad->SetShowTimestamps(show);
    script->SetShowTimestamps(show);
}

void BVLogView::OnLayout()
{
    z::GUIView::OnLayout();
    // Reserves the toolbar's width plus 1 on the tab bar so its buttons leave room for the toolbar
    // that shares the stack with it.
    tabPanel->GetTabBar()->SetMargins(z::GUIMargins{0.0f, 0.0f, 0.0f, toolbar->frame.w + 1.0f});
}

void BVLogView::DrawContent(z::Graphics2D& graphics)
{
    // Dots are refreshed only here, so they change only when the view is drawn.
    UpdateActivity();
    z::GUIView::DrawContent(graphics);
}

void BVLogView::UpdateActivity()
{
    const double now = activityClock();
    for (std::size_t i = 0; i < tabPanel->GetTabCount(); ++i)
    {
        z::GUIStandardIcon* dot = GetActivityDot(i);
        if (dot == nullptr)
            continue;
        const double last = GetLogs()[i]->GetLastAppendTime();
        // A log never appended to reports 0 and shows no dot; with a kActivityTime of 500, a line
        // appended 200 before now lights the dot and one appended 600 before does not.
        const bool active = last > 0.0 && now - last < kActivityTime;
        // SetVisible is called only when the state changes.
        if (dot->GetFlag(z::GUIViewFlag::VISIBLE) != active)
            dot->SetVisible(active);
    }
}

bool BVLogView::OnButton(const void* sender, const bool& pressed)
{
    // Acts on release only; the press is consumed without effect.
    if (pressed)
        return true;
    if (sender == pauseButton)
    {
        // running is the state before the click: the button shows on while paused, and all five
        // tabs flip together.
        const bool running = !IsPaused();
        pauseButton->SetOn(running);
        midi->SetEnabled(!running);
        osc->SetEnabled(!running);
        local->SetEnabled(!running);
        gamePad->SetEnabled(!running);
        script->SetEnabled(!running);
    }
    else if (sender == timestampsButton)
    {
        // The tabs and the button follow through the configuration's notification.
        BVEditorShell::Get().GetConfig().Set<bool>(TimestampsKey, !midi->GetLogView()->GetShowTimestamps());
    }
    else if (sender == markButton)
    {
        // One timestamp for all five markers, so they line up across the tabs.
        const Poco::Timestamp now;
        for (z::GUILogView* log : GetLogs())
            log->AppendLine("MARKER", now);
    }
    else if (sender == clearButton)
    {
        for (z::GUILogView* log : GetLogs())
            log->Clear();
    }
    return true;
}

void BVLogView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    // Other keys are ignored; each branch re-reads through the same helpers, so the same clamping
    // applies as at construction.
    if (key == FontSizeKey)
        ApplyFontSize(ReadFontSize());
    else if (key == LinesKey)
        ApplyMaxLines(ReadMaxLines());
    else if (key == TimestampsKey)
        ApplyTimestamps(ReadTimestamps());
}
