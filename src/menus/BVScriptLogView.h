#pragma once
#include "BVLogTab.h"

#include <string>

class BVControl;

namespace z
{
class ConfigNotification;
}

// The log view's SCRIPT tab: one line "CONTROL(label) text" per script print or error, the
// label being ROOT for the document's root, else the control's name or, with
// "log.control.path", its slash-joined path. Main thread only.
class BVScriptLogView : public BVLogTab
{
public:
    BVScriptLogView();
    ~BVScriptLogView() override;

    // Nothing while disabled.
    void Log(BVControl& control, const std::string& text);

    // Follows "log.control.path".
    void OnConfigNotification(z::ConfigNotification* notification);

private:
    bool controlPath = false;
};
