/*
 * Couples a slider and a text field. One shared handler takes the slider's change event and the
 * field's change event, copies the value across to the other part, then fires the composite's own
 * valueChangedEvent. The slider holds the value, clamped; the field shows it as text in the
 * slider's two-decimal format.
 */
#include "z_GUISliderInput.h"

#include "z_EventHandler.h"
#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_GUISlider.h"
#include "z_GUITextField.h"

#include <Poco/NumberParser.h>

namespace z
{

namespace
{

class sliderInputViewFactory : public FactoryBase<GUIView>
{
public:
    sliderInputViewFactory() : FactoryBase<GUIView>("sliderInput", typeid(GUISliderInput)) {}

    GUIView* Create() override { return new GUISliderInput(); }
};

}

static sliderInputViewFactory sliderInputFactory;

GUISliderInput::GUISliderInput()
{
    auto* row = new GUILayoutHorizontal();
    row->SetSpacing(1.0f, 0.0f);
    row->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(row);

    // One handler for both parts; OnPartChanged tells them apart by comparing the sender pointer.
    const EventHandler<GUISliderInput, VoidEventArg> handler(this, &GUISliderInput::OnPartChanged);

    slider = new GUISlider();
    slider->name = "slider";
    slider->valueChangedEvent.AddHandler(handler);
    AddView(slider);
    slider->release();

    textField = new GUITextField();
    textField->name = "textField";
    textField->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    // With its FIXED width mode the field keeps these 35 units, while the slider takes the row's
    // FILL default for the rest.
    textField->SetWidth(35.0f);
    textField->changedEvent.AddHandler(handler);
    AddView(textField);
    textField->release();
}

GUISliderInput::~GUISliderInput() = default;

float GUISliderInput::GetValue() const
{
    return slider->GetValue();
}

void GUISliderInput::SetValue(float v)
{
    slider->SetValue(v);
    textField->SetText(GUISlider::FormatValue(slider->GetValue()));
}

bool GUISliderInput::OnPartChanged(const void* sender, const VoidEventArg&)
{
    if (sender == slider)
    {
        textField->SetText(GUISlider::FormatValue(slider->GetValue()));
    }
    else if (sender == textField)
    {
        double number = 0.0;
        // Accepts '.' as the decimal point and ',' as the thousands separator. Text that does not
        // parse is overwritten with the slider's current value.
        if (Poco::NumberParser::tryParseFloat(textField->GetText(), number, '.', ','))
            slider->SetValue(static_cast<float>(number));
        else
            textField->SetText(GUISlider::FormatValue(slider->GetValue()));
    }
    // Fires on every call, including a rejected and restored entry or a sender that is neither
    // part.
    valueChangedEvent.Notify(this, VoidEventArg());
    // Returning false leaves the notification unconsumed.
    return false;
}

}
