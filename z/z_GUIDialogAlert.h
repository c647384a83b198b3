#pragma once
#include "z_GUIDialog.h"

namespace z
{

class GUIStandardIcon;
class GUITextArea;

// A dialog that shows a read-only message beside the warning sign, titled "Warning". Owners
// set the message through textArea, may retitle it and hide buttons, and typically keep one
// alert and show it again for each message. Main thread only.
class GUIDialogAlert : public GUIDialog
{
public:
    GUIDialogAlert();
    ~GUIDialogAlert() override;

    // Non-owning: the view tree owns both. The warning sign sits beside the message; the
    // dialog's header icon stays hidden.
    GUIStandardIcon* warningIcon = nullptr;
    GUITextArea* textArea = nullptr;
};

}
