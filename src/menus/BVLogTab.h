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
// switched on. Owns its log (a child view) and the rules. Main thread only.
class BVLogTab : public z::GUIView
{
public:
    ~BVLogTab() override;
    BVLogTab(const BVLogTab&) = delete;
    BVLogTab& operator=(const BVLogTab&) = delete;

    // Affects only lines appended afterwards.
    void SetShowTimestamps(bool show);
    z::GUILogView* GetLogView() const { return log; }

protected:
    explicit BVLogTab(std::unique_ptr<z::SyntaxHighlighting> rules);

    // Stores a real change and raises the event with the new state.
    void Switch(bool value, z::Event<bool>& event);
    bool IsOn() const { return on; }
    // One line stamped now, dropped while the tab is off.
    void Append(const std::string& line);

private:
    std::unique_ptr<z::SyntaxHighlighting> rules;
    z::GUILogView* log = nullptr;
    bool on = false;
};
