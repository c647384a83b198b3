#pragma once
#include "BVControlType.h"

#include "z_Color.h"
#include "z_Event.h"

#include <string>
#include <vector>

class BVSelection;

namespace z
{
class GUICheckbox;
class GUIColorChooser;
class GUIView;
}

// The type of the first control when every control of the selection has it; BOX (0) when the
// selection is empty or mixed.
BVControlType::Type SelectionCommonType(const BVSelection& selection);

// Row builders and the live colour preview shared by the inspector sections.
namespace BVPanelRows
{
// A property row holding a 24-wide check box and, filling the rest, `second` (the row takes the
// caller's reference on it); returns the box, whose clicks the caller handles.
z::GUICheckbox* AddCompoundRow(z::GUIView* section, const std::string& label, z::GUIView* second);
// An empty property row strip laid out horizontally with one unit between its children.
z::GUIView* AddStripRow(z::GUIView* section, const std::string& label);
// A colour chooser whose dialog shows its alpha row (or not), added as a property row.
z::GUIColorChooser* AddColorRow(z::GUIView* section, const std::string& label, bool alpha);
// Shows the colour on the chooser and in its dialog without firing.
void ShowColor(z::GUIColorChooser* chooser, const z::ColorRGBA& color);

// The live part of a colour edit: the first change notes the controls' colours, every change
// writes the chooser's colour to them directly, without undo; Done puts the noted colours back so
// that the caller can record the final colour as one step.
class ColorPreview
{
public:
    void Change(const BVSelection& selection, const std::string& key, const z::ColorRGBA& color);
    void Done(const BVSelection& selection, const std::string& key);
    bool IsActive() const { return !old.empty(); }

private:
    std::vector<z::ColorRGBA> old;
};
}

