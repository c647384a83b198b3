#pragma once
#include "BVEditorPanelBase.h"

#include "z_Event.h"

class BVPanelHost;

namespace z
{
class GUICheckbox;
}

// The "Pager" section: the tab bar settings of the selected pagers, each edit one undo step for
// all of them. Built once by the editor panel; main thread only.
class BVPanelControlPager : public BVEditorPanelBase
{
public:
    explicit BVPanelControlPager(BVPanelHost& host);
    ~BVPanelControlPager() override = default;

    void Refresh() override;
    bool OnEdit(const void* sender, const z::VoidEventArg& arg);

    z::GUICheckbox* barBox = nullptr;
    z::GUIStepper<int>* barSizeStepper = nullptr;
    z::GUICheckbox* doubleTapBox = nullptr;
    z::GUICheckbox* labelsBox = nullptr;
    z::GUIStepper<int>* textSizeOffStepper = nullptr;
    z::GUIStepper<int>* textSizeOnStepper = nullptr;
};
