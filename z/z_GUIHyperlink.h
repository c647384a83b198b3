#pragma once
#include "z_Event.h"
#include "z_GUILabel.h"

#include <string>

namespace z
{

// A label that acts as a link: the pointing hand while hovered; a release inside opens url (when
// not empty) in the user's browser and fires clickEvent. Always as wide as its text. Text and url
// are independent after construction. Owned by its parent like every view; main thread only.
class GUIHyperlink : public GUILabel
{
public:
    // url = text; fit width; pointer and hover flags set, no hover fill.
    GUIHyperlink(const std::string& text, int fontSize, const GUIAlignment& textAlignment);
    GUIHyperlink();
    ~GUIHyperlink() override;

    // ---- View operations ----

    void OnPointerUp(int id, float x, float y, int button) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;

    // Sender: the hyperlink; on every release inside the frame (edges included).
    Event<VoidEventArg> clickEvent;
    std::string url;

private:
    bool cursorPushed = false;
};

}
