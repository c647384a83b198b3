#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVDialogComments : public z::GUIDialog
{
public:
    BVDialogComments()
    {
        SetTitle("Comments");
        SetSize(420.0f, 220.0f);
    }
};
