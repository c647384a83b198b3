#pragma once
#include "z_Event.h"
#include "z_GUIDialog.h"

namespace z
{
class GUICheckbox;
class GUITextArea;
class GUITextField;
}

// The modal "Comments" dialog: the current document's creator and comments texts, written back
// on OK (trailing white space trimmed; not an undo step), and "Show after loading", written to
// its setting the moment it is toggled. Built once by the application; main thread only.
class BVDialogComments : public z::GUIDialog
{
public:
    BVDialogComments();
    ~BVDialogComments() override;

    // Loads the texts and the setting.
    void OnAdded() override;
    bool OnButtonClicked(const void* sender, const bool& pressed) override;
    bool OnShowAfterLoadingChanged(const void* sender, const z::VoidEventArg& arg);

    z::GUITextField* GetCreatorField() const { return creatorField; }
    z::GUITextArea* GetCommentsArea() const { return commentsArea; }
    z::GUICheckbox* GetShowCheckbox() const { return showCheckbox; }

private:
    // Non-owning pointers into the view tree.
    z::GUITextField* creatorField = nullptr;
    z::GUITextArea* commentsArea = nullptr;
    z::GUICheckbox* showCheckbox = nullptr;
};
