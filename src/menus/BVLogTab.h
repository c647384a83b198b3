#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <memory>
#include <string>

namespace z
{
class GUILogView;
class SyntaxHighlighting;
}

// One tab of the log view: a log coloured by its tab's rules, taking lines only while the tab is
// enabled. Disabled after construction, and it disables itself when it goes. Owns its log (a child
// view) and the rules. Main thread only.
class BVLogTab : public z::GUIView
{
public:
    ~BVLogTab() override;
    BVLogTab(const BVLogTab&) = delete;
    BVLogTab& operator=(const BVLogTab&) = delete;

    // Affects only lines appended afterwards.
    void SetShowTimestamps(bool show);
    z::GUILogView* GetLogView() const { return log; }

    // A real change raises enabledEvent with the new state.
    void SetEnabled(bool value);
    bool IsEnabled() const { return on; }

    z::Event<bool> enabledEvent;

protected:
    explicit BVLogTab(std::unique_ptr<z::SyntaxHighlighting> rules);

    // One line stamped now, dropped while the tab is disabled.
    void Append(const std::string& line);

private:
    std::unique_ptr<z::SyntaxHighlighting> rules;
    z::GUILogView* log = nullptr;
    bool on = false;
};
