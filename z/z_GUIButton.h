#pragma once
#include "z_GUIView.h"

namespace z
{

class GUILabel;

// A push button with a caption label (child "label") that shows an on/off state through two
// colour sets and reports presses (true) and releases inside it (false) through pressedEvent.
// With holdState set only SetOn changes the state: toggles and tab buttons decide it themselves.
// Owned by its parent like every view; main thread only.
class GUIButton : public GUIView
{
public:
    // Colours from the theme's "button." keys; gloss, pointer and hover flags set.
    GUIButton();
    ~GUIButton() override;

    // ---- View operations ----

    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    void OnPointerCancel(int id, float x, float y, int button) override;

    // ---- State ----

    bool IsOn() const { return on; }
    // Shows the state; never fires pressedEvent.
    void SetOn(bool value);
    // Applies the colours of the current state; call after changing any of the colours below
    // or foregroundColor (the caption's colour while off).
    void UpdateColors();

    // Sender: the button; true on every press, false on every release inside the frame.
    Event<bool> pressedEvent;
    // When set, pointer input never changes the state.
    bool holdState = false;
    // The caption (owned by the view tree).
    GUILabel* label = nullptr;
    ColorRGBA backgroundOff;
    ColorRGBA backgroundOn;
    // Given to every child's foreground while on.
    ColorRGBA foregroundOn;

private:
    // Stores the state, sets the hover colour flag to its opposite and applies its colours.
    void Show(bool value);
    bool IsInside(float x, float y) const;

    bool on = false;
};

}
