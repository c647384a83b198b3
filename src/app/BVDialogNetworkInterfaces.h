#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVDialogNetworkInterfaces : public z::GUIDialog
{
public:
    BVDialogNetworkInterfaces()
    {
        SetTitle("Network Interfaces");
        SetSize(420.0f, 220.0f);
    }
};
