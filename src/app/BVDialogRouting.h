#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVDialogRouting : public z::GUIDialog
{
public:
    BVDialogRouting()
    {
        SetTitle("Routing");
        SetSize(420.0f, 220.0f);
    }
};
