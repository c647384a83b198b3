#pragma once
#include "z_GUIDialog.h"

#include <string>

// Stand-in until the real dialog lands: an empty dialog with its title.
class BVDialogMappingOverview : public z::GUIDialog
{
public:
    BVDialogMappingOverview()
    {
        SetTitle("Mapping Overview");
        SetSize(420.0f, 220.0f);
    }

    // No list is shown in the stand-in: no tab, and no CSV to export.
    int GetTabIndex() const { return -1; }
    std::string GetCSV() const { return {}; }
};
