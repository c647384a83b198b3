#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVConnectionsView : public z::GUIDialog
{
public:
    BVConnectionsView()
    {
        SetTitle("Connections");
        SetSize(420.0f, 220.0f);
    }

    // Nothing is edited in the stand-in, so there is nothing to hand over.
    void ApplySettings() {}
};
