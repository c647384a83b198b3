#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <memory>
#include <string>

class BVControl;
class BVSyntaxHighlightingScriptLog;

namespace z
{
class ConfigNotification;
class GUILogView;
}

// The log view's SCRIPT tab: one line "CONTROL(label) text" per script print or error, the
// label being ROOT for the document's root, else the control's name or, with
// "log.control.path", its slash-joined path. Inactive after construction; while inactive, lines
// are dropped. Owns its log (a child view) and the highlighter. Main thread only.
class BVScriptLogView : public z::GUIView
{
public:
    BVScriptLogView();
    ~BVScriptLogView() override;

    void Log(BVControl& control, const std::string& text);
    // A real change raises activeEvent with the new state.
    void SetActive(bool value);
    bool IsActive() const { return active; }
    // Affects only lines appended afterwards.
    void SetShowTimestamps(bool show);
    z::GUILogView* GetLogView() const { return log; }

    // Follows "log.control.path".
    void OnConfigNotification(z::ConfigNotification* notification);

    z::Event<bool> activeEvent;

private:
    bool active = false;
    bool controlPath = false;
    std::unique_ptr<BVSyntaxHighlightingScriptLog> highlighter;
    z::GUILogView* log = nullptr;
};
