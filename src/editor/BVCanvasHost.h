#pragma once
#include "z_Event.h"

namespace z
{
class GUIMenu;
class GUIView;
}

// What the editing canvas asks of the editor that shows it: the "Create..." menu it shows over
// empty space, and a rebuild of the editor panel after a live change. The editor view is one; it
// sits above the panels, which sit above the canvas, so the canvas sees it only through this.
// Main thread only.
class BVCanvasHost
{
public:
    virtual ~BVCanvasHost() = default;

    // The host holding the view: its nearest ancestor that is one, else the application's editor
    // (a canvas shown on its own).
    static BVCanvasHost& Of(const z::GUIView& view);

    virtual z::GUIMenu* GetCreateMenu() const = 0;
    // Makes the handler the Create menu's only one (whoever shows the menu last owns it).
    virtual void TakeCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler) = 0;
    // Removes the handler when it still owns the menu (its owner is going away).
    virtual void ReleaseCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler) = 0;
    // Makes the editor panel rebuild its sections from the current selection.
    virtual void UpdatePanel() = 0;
};
