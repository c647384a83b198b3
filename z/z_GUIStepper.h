#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <string>

namespace z
{

class GUIButton;
class GUIStandardIcon;
class GUITextField;

// A numeric stepper: a decrement button ("buttonDown"), a number field ("value") and an
// increment button ("buttonUp") in a row. A click steps once on the release; a held button
// repeats after 600 ms, then every 120 ms (by the GUI clock, while the stepper is drawn); a typed
// number is taken on commit. The value stays between min and max (max wins when min exceeds it).
// The field shows prefix + number + suffix, and the bare number while it has the focus. Built
// for int and float. Owned by its parent like every view; main thread only.
template <typename T>
class GUIStepper : public GUIView
{
public:
    // Ends with SetValue(0).
    GUIStepper();
    ~GUIStepper() override;

    // ---- View operations ----

    // ROUNDED goes to the three parts and the stepper; GLOSS to the three parts only.
    void SetFlag(unsigned bit, bool value) override;
    // Runs the auto-repeat once per drawn frame; draws nothing itself.
    void DrawContent(Graphics2D& graphics) override;

    // ---- Value ----

    // Raised to min, then lowered to max (NaN gives min); rewrites the field; fires nothing.
    // Call it after changing the limits or the format, which take effect here.
    void SetValue(T v);
    // The number as the field shows it while editing.
    std::string FormatNumber(T v) const;

    // Sender: the stepper; when the user changed the value (a step fires even when clamping kept
    // the value).
    Event<VoidEventArg> valueChangedEvent;
    T value{};
    T min{};
    T max{1};
    T step{1};
    // int: the least number of characters (blank-padded, 0 for none); float: the number of
    // decimals (0 for the shortest exact form).
    int formatWidth = 0;
    std::string prefix;
    std::string suffix;

    // Owned by the view tree.
    GUITextField* textField = nullptr;
    GUIButton* upButton = nullptr;
    GUIButton* downButton = nullptr;
    GUIStandardIcon* upIcon = nullptr;
    GUIStandardIcon* downIcon = nullptr;

    // ---- Hold state, for inspection ----

    bool IsHeld() const { return held; }
    bool IsRepeating() const { return repeating; }

private:
    GUIButton* MakeButton(const std::string& buttonName);
    GUIStandardIcon* MakeIcon(GUIButton* button, int type);
    bool OnButton(const void* sender, const bool& pressed);
    bool OnTextFocusGained(const void* sender, const VoidEventArg& arg);
    bool OnTextCommit(const void* sender, const VoidEventArg& arg);
    bool OnTextFocusLost(const void* sender, const VoidEventArg& arg);
    // value + step, or value - step, without overflowing T.
    T Stepped(bool up) const;
    void ShowFullText();

    // Microseconds of z::GUIClock of the latest press, release or repeated step.
    double pressTime;
    bool held = false;
    bool repeating = false;
};

extern template class GUIStepper<int>;
extern template class GUIStepper<float>;

}
