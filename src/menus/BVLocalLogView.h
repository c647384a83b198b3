#pragma once
#include "BVLogTab.h"

#include "z_Event.h"

#include <string>

// The log view's LOCAL tab: the router's line for every local message sent, stamped with the
// time. Inactive after construction; while inactive, lines are dropped. Main thread only.
class BVLocalLogView : public BVLogTab
{
public:
    BVLocalLogView();
    ~BVLocalLogView() override;

    void Log(const std::string& line) { Append(line); }
    // A real change raises activeEvent with the new state.
    void SetActive(bool value) { Switch(value, activeEvent); }
    bool IsActive() const { return IsOn(); }

    z::Event<bool> activeEvent;
};
