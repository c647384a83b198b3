#pragma once
#include "z_GUIView.h"

namespace z
{

// The modal about box: a black panel with a header band of two text columns
// ("headerContentLeft", "headerContentRight") above a "content" area, which the owner finds by
// name and fills. Any pointer input it receives while it is the current modal closes it, as do
// an outside click and Escape (through the root). Main thread only.
class GUIDialogAbout : public GUIView
{
public:
    GUIDialogAbout();
    ~GUIDialogAbout() override;

    // ---- View operations ----

    // Only while it is the current modal: the release of the press that closed it would
    // otherwise close the next queued modal unseen.
    void OnPointers(const std::vector<Pointer>& pointers) override;
    // A soft shadow around the frame.
    void DrawContent(Graphics2D& graphics) override;

    // ---- Showing ----

    // Modal on the current display's root, closed by an outside click or Escape.
    virtual void Show();
    // Closes whatever modal the current display's root shows.
    virtual void Close();
};

}
