#pragma once
#include "BVLogTab.h"

#include "z_Event.h"

#include <string>

class BVControl;

namespace z
{
class ConfigNotification;
}

// The log view's SCRIPT tab: one line "CONTROL(label) text" per script print or error, the
// label being ROOT for the document's root, else the control's name or, with
// "log.control.path", its slash-joined path. Inactive after construction; while inactive, lines
// are dropped. Main thread only.
class BVScriptLogView : public BVLogTab
{
public:
    BVScriptLogView();
    ~BVScriptLogView() override;

    void Log(BVControl& control, const std::string& text);
    // A real change raises activeEvent with the new state.
    void SetActive(bool value) { Switch(value, activeEvent); }
    bool IsActive() const { return IsOn(); }

    // Follows "log.control.path".
    void OnConfigNotification(z::ConfigNotification* notification);

    z::Event<bool> activeEvent;

private:
    bool controlPath = false;
};
