#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{

class GUISlider;
class GUITextField;

// A slider (child "slider") and a 35-unit number field (child "textField") side by side that
// move together: dragging rewrites the field with two decimals, a committed number moves the
// slider (clamped; the field keeps what was typed). valueChangedEvent follows every change of
// either part. Owned by its parent like every view; main thread only.
class GUISliderInput : public GUIView
{
public:
    GUISliderInput();
    ~GUISliderInput() override;

    // The slider's value.
    float GetValue() const;
    // Sets the slider (clamped) and shows its value with two decimals; fires nothing.
    void SetValue(float v);

    // Sender: the slider input.
    Event<VoidEventArg> valueChangedEvent;
    // Owned by the view tree.
    GUISlider* slider = nullptr;
    GUITextField* textField = nullptr;

private:
    // On the slider's change and the field's commit; never consumes the notification.
    bool OnPartChanged(const void* sender, const VoidEventArg& arg);
};

}
