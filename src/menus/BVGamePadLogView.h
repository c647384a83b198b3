#pragma once
#include "BVLogTab.h"

#include "z_Event.h"

#include <string>

// The log view's GAMEPAD tab: one timed line per gamepad event the connection manager reports,
// coloured by the gamepad log rules. Starts disabled; while disabled, lines are dropped. Main
// thread only.
class BVGamePadLogView : public BVLogTab
{
public:
    BVGamePadLogView();
    ~BVGamePadLogView() override;

    // Appends the text as one line stamped now, unless disabled.
    void Log(const std::string& text) { Append(text); }
    // A real change raises enabledEvent with the new state.
    void SetEnabled(bool value) { Switch(value, enabledEvent); }
    bool IsEnabled() const { return IsOn(); }

    z::Event<bool> enabledEvent;
};
