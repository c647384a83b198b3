#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVEditorNetworkView : public z::GUIDialog
{
public:
    BVEditorNetworkView()
    {
        SetTitle("Editor Network");
        SetSize(420.0f, 220.0f);
    }
};
