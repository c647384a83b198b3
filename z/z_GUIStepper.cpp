/*
 * Builds the stepper as a horizontal row of the down button, the number field and the up button,
 * and keeps the value, its text and the hold state in step. A button release goes through OnButton
 * to Stepped and SetValue, which clamps the value and rewrites the field. A held button is stepped
 * again from DrawContent, which compares the GUI clock with pressTime on every drawn frame. The
 * field shows the bare number from focus gain through commit, and prefix plus number plus suffix
 * again on focus loss. Only int and float are built, by the explicit instantiations at the end.
 */
#include "z_GUIStepper.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUIClock.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"
#include "z_GUITheme.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace z
{

namespace
{

// Fixed width of each of the two buttons; the field takes whatever is left of the row.
constexpr float kButtonWidth = 25.0f;
// Side of the square icon inside each button, whatever the button's own size.
constexpr float kIconSize = 4.0f;
// A hold repeats after this long, then at this interval (microseconds).
constexpr double kRepeatDelay = 600000.0;
// Repeats run from DrawContent, so their spacing rounds up to whole frames: at 60 frames a second
// the first frame past 120 ms comes about 133 ms after the last step.
constexpr double kRepeatInterval = 120000.0;

std::string Format(int v, int width)
{
    return width > 0 ? Poco::NumberFormatter::format(v, width) : Poco::NumberFormatter::format(v);
}

std::string Format(float v, int width)
{
    return width > 0 ? Poco::NumberFormatter::format(v, width) : Poco::NumberFormatter::format(v);
}

// Accepts ',' as a thousands separator, so "1,200" reads as 1200; text that Poco cannot read as a
// whole number returns false.
bool Parse(const std::string& text, int& out)
{
    return Poco::NumberParser::tryParse(text, out, ',');
}

// '.' is the decimal mark and ',' the thousands separator; the parsed double is narrowed to float,
// so digits past float precision are lost.
bool Parse(const std::string& text, float& out)
{
    double number = 0.0;
    if (!Poco::NumberParser::tryParseFloat(text, number, '.', ','))
        return false;
    out = static_cast<float>(number);
    return true;
}

}

template <typename T>
GUIStepper<T>::GUIStepper() : pressTime(GUIClock::GetMicroseconds())
{
    SetFlag(GUIViewFlag::POINTER, true);
    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("stepper.background");

    auto* row = new GUILayoutHorizontal();
    row->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(row);

    // downButton must be set before either MakeIcon call, because MakeIcon reads its foreground
    // colour.
    downButton = MakeButton("buttonDown");
    downIcon = MakeIcon(downButton, GUIStandardIcon::TRIANGLE_LEFT);

    textField = new GUITextField();
    textField->name = "value";
    // FILL along the row lets the field take the width the two fixed-width buttons leave.
    textField->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    // Transparent, so the stepper's own background shows behind the number.
    textField->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    textField->SetTextColor(theme->GetColor("stepper.text"));
    textField->SetTextAlignment(GUIAlignment{2, 2});
    textField->focusGainedEvent.AddHandler(
        EventHandler<GUIStepper, VoidEventArg>(this, &GUIStepper::OnTextFocusGained));
    // changedEvent is handled as the commit: the typed text is parsed and clamped there.
    textField->changedEvent.AddHandler(EventHandler<GUIStepper, VoidEventArg>(this, &GUIStepper::OnTextCommit));
    textField->focusLostEvent.AddHandler(EventHandler<GUIStepper, VoidEventArg>(this, &GUIStepper::OnTextFocusLost));
    AddView(textField);
    // Drops the reference from new; the view tree now keeps the field, so textField stays valid
    // only while the field is still a child.
    textField->release();

    upButton = MakeButton("buttonUp");
    upIcon = MakeIcon(upButton, GUIStandardIcon::TRIANGLE_RIGHT);

    // Writes the first text; with the default limits 0 and 1 the value stays 0.
    SetValue(value);
}

template <typename T>
GUIStepper<T>::~GUIStepper() = default;

template <typename T>
GUIButton* GUIStepper<T>::MakeButton(const std::string& buttonName)
{
    GUITheme* theme = GUITheme::GetInstance();
    auto* button = new GUIButton();
    button->name = buttonName;
    button->SetWidth(kButtonWidth);
    button->backgroundOff = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    button->UpdateColors();
    button->backgroundOn = theme->GetColor("stepper.button.background.on");
    button->UpdateColors();
    button->foregroundColor = theme->GetColor("stepper.text");
    button->UpdateColors();
    button->foregroundOn = theme->GetColor("stepper.button.text.on");
    button->UpdateColors();
    // Both buttons share OnButton, which tells them apart by the sender.
    button->pressedEvent.AddHandler(EventHandler<GUIStepper, bool>(this, &GUIStepper::OnButton));
    AddView(button);
    button->release();
    return button;
}

template <typename T>
GUIStandardIcon* GUIStepper<T>::MakeIcon(GUIButton* button, int type)
{
    auto* icon = new GUIStandardIcon(type);
    icon->name = "icon";
    // Both icons take the down button's colour, the stepper's text colour.
    icon->foregroundColor = downButton->foregroundColor;
    icon->SetSize(kIconSize, kIconSize);
    icon->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    icon->SetAlignment(GUIAlignment{2, 2});
    button->AddView(icon);
    icon->release();
    return icon;
}

// ---- Value and text ----

template <typename T>
std::string GUIStepper<T>::FormatNumber(T v) const
{
    return Format(v, formatWidth);
}

template <typename T>
void GUIStepper<T>::SetValue(T v)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        // NaN passes both comparisons below and would be kept.
        if (std::isnan(v))
            v = min;
    }
    // max is applied last, so it wins over min: min 5, max 3, v 4 gives max(5, 4) = 5, then min(3,
    // 5) = 3. With min 0, max 10, v 12 the result is 10.
    value = std::min(max, std::max(min, v));
    ShowFullText();
}

template <typename T>
void GUIStepper<T>::ShowFullText()
{
    textField->SetText(prefix + FormatNumber(value) + suffix);
}

template <typename T>
T GUIStepper<T>::Stepped(bool up) const
{
    // int64 holds any int plus or minus any int step: value 2147483647 with step 1 gives
    // 2147483648, clamped back to 2147483647. A negative step makes the up button go down.
    if constexpr (std::is_integral_v<T>)
    {
        // Saturates instead of overflowing; SetValue clamps the result anyway.
        const std::int64_t next = static_cast<std::int64_t>(value) + (up ? 1 : -1) * static_cast<std::int64_t>(step);
        return static_cast<T>(
            std::clamp<std::int64_t>(next, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    else
    {
        // A float may reach infinity here; SetValue then lowers it to max.
        return up ? value + step : value - step;
    }
}

// ---- Flags ----

template <typename T>
void GUIStepper<T>::SetFlag(unsigned bit, bool flagValue)
{
    // Parts still null, as before the constructor has made them, are skipped.
    if (bit == GUIViewFlag::ROUNDED || bit == GUIViewFlag::GLOSS)
    {
        for (GUIView* part :
             {static_cast<GUIView*>(downButton), static_cast<GUIView*>(textField), static_cast<GUIView*>(upButton)})
            if (part != nullptr)
                part->SetFlag(bit, flagValue);
        // The parts carry the gloss; the stepper's own background stays flat.
        if (bit == GUIViewFlag::GLOSS)
            return;
    }
    GUIView::SetFlag(bit, flagValue);
}

// ---- Buttons and auto-repeat ----

template <typename T>
bool GUIStepper<T>::OnButton(const void* sender, const bool& pressed)
{
    // Press and release both restart the clock, so the repeat delay counts from the press and each
    // new hold starts fresh.
    pressTime = GUIClock::GetMicroseconds();
    held = pressed;
    // The press only arms the hold; a plain click steps on its release.
    if (pressed)
        return true;
    if (repeating)
    {
        // The hold has already stepped.
        repeating = false;
        return true;
    }
    // Any sender other than upButton steps down.
    SetValue(Stepped(sender == upButton));
    valueChangedEvent.Notify(this, VoidEventArg());
    return true;
}

template <typename T>
void GUIStepper<T>::DrawContent(Graphics2D&)
{
    if (!held)
        return;
    const double now = GUIClock::GetMicroseconds();
    const double elapsed = now - pressTime;
    if (!repeating)
    {
        // The frame that passes the delay only switches to repeating; the first repeated step
        // comes on a later frame, when elapsed, still counted from the press, is well over the
        // interval.
        repeating = elapsed > kRepeatDelay;
        return;
    }
    if (elapsed <= kRepeatInterval)
        return;
    // Each step restarts the interval from this frame.
    pressTime = now;
    // Whichever button is still on sets the direction of the repeated step.
    if (upButton->IsOn())
    {
        SetValue(Stepped(true));
    }
    else if (downButton->IsOn())
    {
        SetValue(Stepped(false));
    }
    else
    {
        // Released outside the button, or the pointer left it.
        held = false;
        repeating = false;
        return;
    }
    valueChangedEvent.Notify(this, VoidEventArg());
}

// ---- Text field ----

template <typename T>
bool GUIStepper<T>::OnTextFocusGained(const void*, const VoidEventArg&)
{
    // Shows the bare number and selects all of it, so typing replaces it.
    textField->SetText(FormatNumber(value));
    textField->SelectAll();
    return true;
}

template <typename T>
bool GUIStepper<T>::OnTextCommit(const void*, const VoidEventArg&)
{
    T number{};
    // Text that does not parse leaves value as it is; the field is still rewritten below, which
    // throws the typed text away.
    if (Parse(textField->GetText(), number))
    {
        const T old = value;
        if constexpr (std::is_floating_point_v<T>)
        {
            if (std::isnan(number))
                number = min;
        }
        const T clamped = std::min(max, std::max(min, number));
        // Fires only on a real change: with max 10 and value 10, typing 15 clamps to 10 and fires
        // nothing.
        if (clamped != old)
        {
            value = clamped;
            valueChangedEvent.Notify(this, VoidEventArg());
        }
    }
    // The bare number, as while editing; OnTextFocusLost adds prefix and suffix back.
    textField->SetText(FormatNumber(value));
    return true;
}

template <typename T>
bool GUIStepper<T>::OnTextFocusLost(const void*, const VoidEventArg&)
{
    ShowFullText();
    return true;
}

// These match the extern template declarations in the header; another T would need its own Format
// and Parse overloads as well as a line here.
template class GUIStepper<int>;
template class GUIStepper<float>;

}
