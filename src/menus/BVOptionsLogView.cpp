/*
 * Builds the log page: a note on the log view's cost, an untitled section with font-size and
 * kept-lines steppers, and a Display section with three boxes. All of them report to
 * OnWidgetChanged, which matches the sender and writes its key. OnConfigNotification re-reads a
 * changed key into its widget. The shared lambdas set each widget from its stored value before
 * attaching the handler.
 */
#include "BVOptionsLogView.h"

#include "BVEditorShell.h"
#include "BVInfoTextView.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"

#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUISection.h"
#include "z_GUIStepper.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <limits>

namespace
{

// Keys used both ways: read in the constructor and on notifications, written in OnWidgetChanged.
constexpr const char* kFontSize = "log.font.size";
constexpr const char* kLines = "log.lines";
constexpr const char* kTimestamps = "log.timestamps";
constexpr const char* kControlPath = "log.control.path";
constexpr const char* kWindow = "log.window";

using OptionsLogViewConfigHandler = z::NotificationHandler<BVOptionsLogView, z::ConfigNotification>;

void ReadStepper(z::GUIStepper<int>* stepper, const char* key)
{
    // An unset key reads as 0.
    stepper->SetValue(ReadOptionSetting<int>(key, 0));
}

void ReadBox(z::GUICheckbox* box, const char* key)
{
    box->SetChecked(ReadOptionSetting<bool>(key, false));
}

}

BVOptionsLogView::BVOptionsLogView()
{
    SetupOptionsPage(*this);
    info = AddOptionsView(*this, new BVInfoTextView("help.options.log.general",
                                                    "Note: When the log view is active, the application will enable a "
                                                    "slower code path to format and display additional information. "
                                                    "This will result in reduced run-time performance. We advise to "
                                                    "only use the log view during development."));

    const z::EventHandler<BVOptionsLogView, z::VoidEventArg> changed(this, &BVOptionsLogView::OnWidgetChanged);
    z::GUISection* sizes = AddOptionsView(*this, MakeOptionsSection(""));
    // Each row holds a label 90 wide, then a 100 by 22 stepper, 10 apart.
    auto addStepper = [&](const char* label, int minimum, int maximum, const char* key) {
        z::GUIView* row = AddOptionsView(*sizes->content, MakeOptionsRow(10.0f));
        AddOptionsView(*row, MakeOptionsLabel(label, 90.0f, 20.0f));
        z::GUIStepper<int>* stepper = AddOptionsView(*row, MakeOptionsStepper(minimum, maximum, 100.0f, 22.0f));
        ReadStepper(stepper, key);
        stepper->valueChangedEvent.AddHandler(changed);
        return stepper;
    };
    fontSize = addStepper("Font Size:", 8, 48, kFontSize);
    // At least one line is kept; the maximum is the largest int, so there is no practical upper
    // bound.
    lines = addStepper("Keep log lines:", 1, std::numeric_limits<int>::max(), kLines);

    // Unlike sizes, this section joins the page after its boxes are built; either way it lands
    // below the steppers.
    z::GUISection* display = MakeOptionsSection("Display");
    auto addBox = [&](const char* text, const char* key) {
        z::GUICheckbox* box = AddOptionsView(*display->content, MakeOptionsCheckbox(text));
        ReadBox(box, key);
        box->clicked.AddHandler(changed);
        return box;
    };
    timestamps = addBox("Timestamps", kTimestamps);
    controlPath = addBox("Control name as path", kControlPath);
    window = addBox("Open in separate window", kWindow);
    AddOptionsView(*this, display);

    // Subscribed after all five widgets exist, since the handler dereferences them.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsLogViewConfigHandler(this, &BVOptionsLogView::OnConfigNotification));
}

BVOptionsLogView::~BVOptionsLogView()
{
    // Removes a handler built like the constructor's, from this page and the same method.
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsLogViewConfigHandler(this, &BVOptionsLogView::OnConfigNotification));
}

// Writes the value the widget holds now; other senders write nothing.
bool BVOptionsLogView::OnWidgetChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == fontSize)
        WriteOptionSetting<int>(kFontSize, fontSize->value);
    else if (sender == lines)
        WriteOptionSetting<int>(kLines, lines->value);
    else if (sender == timestamps)
        WriteOptionSetting<bool>(kTimestamps, timestamps->checked);
    else if (sender == controlPath)
        WriteOptionSetting<bool>(kControlPath, controlPath->checked);
    else if (sender == window)
        WriteOptionSetting<bool>(kWindow, window->checked);
    return true;
}

void BVOptionsLogView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    // Each key re-reads only its own widget; unrelated keys change nothing.
    if (key == kFontSize)
        ReadStepper(fontSize, kFontSize);
    else if (key == kLines)
        ReadStepper(lines, kLines);
    else if (key == kTimestamps)
        ReadBox(timestamps, kTimestamps);
    else if (key == kControlPath)
        ReadBox(controlPath, kControlPath);
    else if (key == kWindow)
        ReadBox(window, kWindow);
}
