#pragma once
#include "z_GUIDialog.h"

#include <string>

namespace z
{

class GUITabPanel;

// A fixed-size dialog of scrollable pages behind a tab bar on the left, ended by its one
// "Done" button. Settings dialogs derive from it and act on buttonEvent. Each page's view is
// owned by the scroll panel wrapping it; the tab panel owns the scroll panels. Main thread only.
class GUIDialogPreferences : public GUIDialog
{
public:
    GUIDialogPreferences();
    ~GUIDialogPreferences() override;

    // Keeps the dialog's size as set: nothing to adjust after its layout.
    void OnLayout() override;

    // Appends a tab showing the view inside a new scroll panel; selects nothing.
    void AddPage(const std::string& title, GUIView* view);
    // The view given to AddPage for that tab, or null out of range.
    GUIView* GetPage(int index) const;
    // Selects the first page whose view carries exactly that name; an empty or unknown name
    // changes nothing.
    void SelectPage(const std::string& name);

    // Named "tabPanel"; non-owning.
    GUITabPanel* tabPanel = nullptr;
};

}
