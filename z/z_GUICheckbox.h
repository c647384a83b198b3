#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <string>

namespace z
{

class GUIStandardIcon;

// A check box: a square as high as the view at its left end, holding a check mark (child "icon")
// that shows while checked, and an optional text to the right. A release inside the view toggles
// it (unless manualToggle) and fires clicked. Owned by its parent like every view; main thread
// only.
class GUICheckbox : public GUIView
{
public:
    // Box colour from the theme's "button.background.off"; gloss, pointer and hover flags set.
    GUICheckbox();
    explicit GUICheckbox(bool checked);
    ~GUICheckbox() override;

    // ---- View operations ----

    void OnPointerUp(int id, float x, float y, int button) override;
    // Keeps the check mark centred in the box.
    void OnLayout() override;
    // Box, gloss, text, check mark and highlights; no outline, clip or DrawContent.
    void Draw(Graphics2D& graphics) override;
    // Rescales fontSize (truncated) with the view.
    void SetScale(float newScale) override;

    // ---- State ----

    // Shows or hides the check mark; fires nothing.
    void SetChecked(bool value);

    // Sender: the checkbox; after every release inside the frame (edges included).
    Event<VoidEventArg> clicked;
    bool checked = false;
    // A click fires clicked but leaves checked as it is: the owner decides the state.
    bool manualToggle = false;
    std::string text;
    int fontSize;
    int font;
    // The check mark (owned by the view tree).
    GUIStandardIcon* icon = nullptr;

private:
    void PlaceIcon();
};

}
