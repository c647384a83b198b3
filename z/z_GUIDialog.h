#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <cstdint>
#include <string>

namespace z
{

class GUIButton;
class GUILabel;
class GUIStandardIcon;

// The button that ended a dialog: the argument of z::GUIDialog::buttonEvent.
struct GUIDialogButton
{
    enum Type : std::int32_t
    {
        OK = 0,
        CANCEL = 1,
        OTHER = 2
    };
};

// A modal dialog: a header (icon and title), a content area the owner fills, and a bar of
// Cancel, Other and OK buttons, each of which fires buttonEvent and closes the dialog. Shown as
// the modal view of the current display's GUI root; Escape gives Cancel (the root fires it).
// Owners keep one dialog and show it again and again; the view tree owns the parts the
// pointers below reach. Main thread only.
class GUIDialog : public GUIView
{
public:
    GUIDialog();
    ~GUIDialog() override;

    // ---- View operations ----

    // A soft shadow around the frame when dropShadow is set.
    void DrawContent(Graphics2D& graphics) override;

    // ---- Dialog operations ----

    // Replaces whatever the content area held.
    virtual void SetContentView(GUIView* view);
    virtual void SetTitle(const std::string& text);
    // 0 hides the header icon; any other z::GUIStandardIcon::Type shows it.
    virtual void SetIcon(std::int32_t iconType);
    // The three buttons' pressed handler: a release inside a button fires buttonEvent with its
    // type and closes the dialog while it is the current modal; the press half does nothing.
    virtual bool OnButtonClicked(const void* sender, const bool& pressed);

    // ---- Showing ----

    // Modal on the current display's root: outside clicks ignored, Escape cancels. Queued by
    // the root while another modal is shown; nothing without a current display.
    void Show();
    // Closes the dialog only while it is the current modal; a queued one stays queued.
    void Close();
    // True while this dialog is the current display's modal view.
    bool IsCurrentModal() const;

    // ---- State (non-owning pointers into the view tree) ----

    // Sender: the dialog.
    Event<GUIDialogButton::Type> buttonEvent;
    GUIView* header = nullptr;
    GUIStandardIcon* icon = nullptr;
    GUILabel* title = nullptr;
    // Named "content".
    GUIView* content = nullptr;
    // Named "buttons".
    GUIView* buttons = nullptr;
    GUIButton* okButton = nullptr;
    GUIButton* cancelButton = nullptr;
    GUIButton* otherButton = nullptr;
    bool dropShadow = true;
};

}
