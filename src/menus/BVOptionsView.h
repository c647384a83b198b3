#pragma once
#include "z_GUIDialogPreferences.h"

// The preferences dialog: the seven option pages as tabs, General first. The application builds
// it on the first request and keeps it for the whole run, so a later showing opens on the tab
// last selected. Every page writes its settings as they change; closing applies nothing. Main
// thread only.
class BVOptionsView : public z::GUIDialogPreferences
{
public:
    BVOptionsView();
    ~BVOptionsView() override;
};
