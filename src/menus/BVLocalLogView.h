#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <memory>
#include <string>

class BVSyntaxHighlightingLocalLog;

namespace z
{
class GUILogView;
}

// The log view's LOCAL tab: the router's line for every local message sent, stamped with the
// time. Inactive after construction; while inactive, lines are dropped. Owns its log (a child
// view) and the highlighter. Main thread only.
class BVLocalLogView : public z::GUIView
{
public:
    BVLocalLogView();
    ~BVLocalLogView() override;

    void Log(const std::string& line);
    // A real change raises activeEvent with the new state.
    void SetActive(bool value);
    bool IsActive() const { return active; }
    // Affects only lines appended afterwards.
    void SetShowTimestamps(bool show);
    z::GUILogView* GetLogView() const { return log; }

    z::Event<bool> activeEvent;

private:
    bool active = false;
    std::unique_ptr<BVSyntaxHighlightingLocalLog> highlighter;
    z::GUILogView* log = nullptr;
};
