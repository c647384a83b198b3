#pragma once
#include "z_GUIAlignment.h"
#include "z_GUIView.h"

#include <string>

namespace z
{
class GUICheckbox;
class GUILabel;
class GUISection;
template <typename T>
class GUIStepper;
}

// The building blocks every preference page shares: the page's own layout, titled sections,
// rows, labels, check boxes and integer steppers. Each maker returns a new view holding one
// reference, which the caller hands to AddView and then releases. Main thread only.

// Width fill, height fit; vertical layout, padding 10 / 20 / 20 / 20, 15 between children.
void SetupOptionsPage(z::GUIView& page);

// A titled group box; an empty title hides the header row.
z::GUISection* MakeOptionsSection(const std::string& title);

// Width fill, height fit, horizontal layout with the given spacing.
z::GUIView* MakeOptionsRow(float spacing, const z::GUIAlignment& childAlignment = z::GUIAlignment{1, 2});

// Transparent, text aligned to the end and centred vertically.
z::GUILabel* MakeOptionsLabel(const std::string& text, float width, float height);

// Rounded, 18 high, with the text; width 0 leaves the box's own width.
z::GUICheckbox* MakeOptionsCheckbox(const std::string& text, float width = 0.0f);

// Rounded in all its parts, fixed size, minimum then maximum applied.
z::GUIStepper<int>* MakeOptionsStepper(int minimum, int maximum, float width, float height);

// Adds the view to the parent and drops the caller's reference; returns the view.
template <typename V>
V* AddOptionsView(z::GUIView& parent, V* view)
{
    parent.AddView(view);
    view->release();
    return view;
}
