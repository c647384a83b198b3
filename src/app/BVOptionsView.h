#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVOptionsView : public z::GUIDialog
{
public:
    BVOptionsView()
    {
        SetTitle("Preferences");
        SetSize(420.0f, 220.0f);
    }
};
