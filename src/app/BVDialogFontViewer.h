#pragma once
#include "z_GUIDialog.h"

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVDialogFontViewer : public z::GUIDialog
{
public:
    BVDialogFontViewer()
    {
        SetTitle("Fonts");
        SetSize(420.0f, 220.0f);
    }
};
