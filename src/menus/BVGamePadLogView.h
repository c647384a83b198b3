#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <memory>
#include <string>

namespace z
{
class GUILogView;
class SyntaxHighlightingGamePadLog;
}

// The log view's GAMEPAD tab: one timed line per gamepad event the connection manager reports,
// coloured by the gamepad log rules. Starts disabled; while disabled, lines are dropped. Owns
// its log (a child view) and the highlighter. Main thread only.
class BVGamePadLogView : public z::GUIView
{
public:
    BVGamePadLogView();
    ~BVGamePadLogView() override;

    // Appends the text as one line stamped now, unless disabled.
    void Log(const std::string& text);
    // A real change raises enabledEvent with the new state.
    void SetEnabled(bool value);
    bool IsEnabled() const { return enabled; }
    // Affects only lines appended afterwards.
    void SetShowTimestamps(bool show);
    z::GUILogView* GetLogView() const { return log; }

    z::Event<bool> enabledEvent;

private:
    std::unique_ptr<z::SyntaxHighlightingGamePadLog> highlighter;
    z::GUILogView* log = nullptr;
    bool enabled = false;
};
