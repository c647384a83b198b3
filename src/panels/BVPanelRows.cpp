/*
 * Builds the inspector's property rows and runs live colour previews over a selection. Each
 * builder adds its new view to the section as a property row, drops its creation reference, and
 * returns a pointer that does not own the view. A colour edit calls ColorPreview::Change on every
 * chooser change and Done once at the end.
 */
#include "BVPanelRows.h"

#include "BVControl.h"
#include "BVSelection.h"

#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUIColorChooserDialog.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"

BVControlType::Type SelectionCommonType(const BVSelection& selection)
{
    const auto& controls = selection.GetControls();
    if (controls.empty())
        return BVControlType::BOX;
    const BVControlType::Type type = controls.front()->GetType();
    // The loop also checks the first control against itself; any mismatch makes the whole
    // selection count as BOX, so two GRIDs and one other control give BOX.
    for (const auto& control : controls)
        if (control->GetType() != type)
            return BVControlType::BOX;
    return type;
}

namespace BVPanelRows
{

namespace
{

z::GUIView* MakeStrip()
{
    auto* strip = new z::GUIView();
    auto* columns = new z::GUILayoutHorizontal();
    columns->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    columns->SetSpacing(1.0f, 0.0f);
    strip->SetLayout(columns);
    return strip;
}

}

z::GUIView* AddStripRow(z::GUIView* section, const std::string& label)
{
    z::GUIView* strip = MakeStrip();
    section->AddPropertyRow(label, strip);
    // This drops the creation reference, so the returned pointer relies on the section's row
    // keeping the strip.
    strip->release();
    return strip;
}

z::GUICheckbox* AddCompoundRow(z::GUIView* section, const std::string& label, z::GUIView* second)
{
    z::GUIView* strip = AddStripRow(section, label);
    auto* box = new z::GUICheckbox();
    box->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    box->SetWidth(24.0f);
    box->icon->insets = z::GUIMargins{1.5f, 1.5f, 1.5f, 1.5f};
    strip->AddView(box);
    box->release();
    strip->AddView(second);
    second->release();
    return box;
}

z::GUIColorChooser* AddColorRow(z::GUIView* section, const std::string& label, bool alpha)
{
    auto* chooser = new z::GUIColorChooser();
    chooser->dialog->SetAlphaVisible(alpha);
    section->AddPropertyRow(label, chooser);
    chooser->release();
    return chooser;
}

void ShowColor(z::GUIColorChooser* chooser, const z::ColorRGBA& color)
{
    chooser->SetColor(color);
    chooser->dialog->SetColor(color);
}

void ColorPreview::Change(const BVSelection& selection, const std::string& key, const z::ColorRGBA& color)
{
    // Only the first change of an edit notes the colours, so later changes do not overwrite them
    // with preview colours.
    if (old.empty())
        old = selection.GetPropertyColors(key);
    for (Poco::AutoPtr<BVControl> control : selection.GetControls())
        control->SetProperty(key, color);
}

void ColorPreview::Done(const BVSelection& selection, const std::string& key)
{
    const auto& controls = selection.GetControls();
    // Colours are restored by position, so the selection must list its controls in the same order
    // as at the first Change; controls beyond the shorter of the two lists are left unchanged.
    for (std::size_t i = 0; i < controls.size() && i < old.size(); ++i)
        Poco::AutoPtr<BVControl>(controls[i])->SetProperty(key, old[i]);
    // Clearing makes IsActive false and lets the next Change note fresh colours.
    old.clear();
}

}
