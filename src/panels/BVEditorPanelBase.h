#pragma once
#include "z_EventHandler.h"
#include "z_GUIView.h"

#include <string>

class BVPanelHost;

namespace z
{
template <typename T>
class GUIStepper;
}

// Base of the inspector sections that follow the selection. The editor panel builds each once,
// puts it in its panel and calls Refresh on every panel update, shown or not.
// A section reads the current document itself (nothing to do without one), shows the values the
// selected controls share without firing its widgets' events, and sends every edit to the
// editor's document view, which records it as one undo step. The editor that builds the panel is
// handed to every section when it is built. Main thread only.
class BVEditorPanelBase : public z::GUIView
{
public:
    explicit BVEditorPanelBase(BVPanelHost& host) : host(host) {}
    ~BVEditorPanelBase() override = default;

    // Sets every widget from the current document's selection.
    virtual void Refresh() = 0;

    // An int stepper from min to max in steps of 1, added as a property row; owned by the tree.
    z::GUIStepper<int>* AddIntStepperRow(const std::string& label, int min, int max);

    // The editor that built the section: its selected tab's document view records the edits.
    BVPanelHost& GetHost() const { return host; }

private:
    BVPanelHost& host;
};

// The handler of an event for a member function of a view.
template <class Owner, class Arg>
z::EventHandler<Owner, Arg> PanelHandler(Owner* owner, bool (Owner::*method)(const void*, const Arg&))
{
    return z::EventHandler<Owner, Arg>(owner, method);
}
