/*
 * Free functions that give every preference page the same layout and widget look. Each maker
 * allocates its view with new and returns it for AddOptionsView, which adds it to a parent and
 * releases the caller's reference.
 */
#include "BVOptionsPageParts.h"

#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

namespace
{

// Shared clear background for labels.
const z::ColorRGBA kTransparentFill(0.0f, 0.0f, 0.0f, 0.0f);
}

void SetupOptionsPage(z::GUIView& page)
{
    page.SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetPadding(z::GUIMargins{10.0f, 20.0f, 20.0f, 20.0f});
    layout->SetSpacing(0.0f, 15.0f);
    // Children fill the page's width unless they set their own size mode, as the fixed-size
    // widgets here do.
    layout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    page.SetLayout(layout);
}

z::GUISection* MakeOptionsSection(const std::string& title)
{
    auto* section = new z::GUISection();
    // An empty title hides the whole header, not just the text.
    if (title.empty())
        section->header->SetVisible(false);
    else
        section->title->SetText(title);
    return section;
}

z::GUIView* MakeOptionsRow(float spacing, const z::GUIAlignment& childAlignment)
{
    auto* row = new z::GUIView();
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutHorizontal();
    // Spacing applies along the row only.
    layout->SetSpacing(spacing, 0.0f);
    layout->SetDefaultAlignment(childAlignment);
    row->SetLayout(layout);
    return row;
}

z::GUILabel* MakeOptionsLabel(const std::string& text, float width, float height)
{
    auto* label = new z::GUILabel(text);
    label->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    label->SetSize(width, height);
    label->backgroundColor = kTransparentFill;
    label->textAlignment = z::GUIAlignment{3, 2};
    return label;
}

z::GUICheckbox* MakeOptionsCheckbox(const std::string& text, float width)
{
    auto* box = new z::GUICheckbox();
    box->SetFlag(z::GUIViewFlag::ROUNDED, true);
    box->text = text;
    // A width of 0 or below takes the else branch: default width, fixed height 18.
    if (width > 0.0f)
    {
        box->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        box->SetSize(width, 18.0f);
    }
    else
    {
        box->SetSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        box->SetHeight(18.0f);
    }
    return box;
}

z::GUIStepper<int>* MakeOptionsStepper(int minimum, int maximum, float width, float height)
{
    auto* stepper = new z::GUIStepper<int>();
    stepper->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    stepper->SetSize(width, height);
    // The stepper passes the flag on to its buttons and its field.
    stepper->SetFlag(z::GUIViewFlag::ROUNDED, true);
    // Each bound is followed by SetValue with the current value, minimum first, so the value is
    // set again after each new bound in turn.
    stepper->min = minimum;
    stepper->SetValue(stepper->value);
    stepper->max = maximum;
    stepper->SetValue(stepper->value);
    return stepper;
}
