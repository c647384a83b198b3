#pragma once
#include "BVEditorPanelBase.h"

#include "z_Color.h"
#include "z_Event.h"

#include <vector>

class BVPanelHost;

namespace z
{
class GUICheckbox;
class GUIColorChooser;
class GUIPopup;
class GUITextField;
}

// The "Control" section: the properties every control has (type shown, name, tag, frame, colour,
// flags, outline style, pointer priority, corner radius, orientation) for all selected controls
// at once. Built once by the editor panel; widgets owned by the view tree. Main thread only.
class BVEditorPanelControl : public BVEditorPanelBase
{
public:
    explicit BVEditorPanelControl(BVPanelHost& host);
    ~BVEditorPanelControl() override = default;

    void Refresh() override;

    bool OnEdit(const void* sender, const z::VoidEventArg& arg);
    bool OnColorChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnColorDone(const void* sender, const z::VoidEventArg& arg);

    // Widgets, for the panel's tests and the editor's keyboard focus.
    z::GUITextField* nameField = nullptr;
    z::GUITextField* tagField = nullptr;
    z::GUIColorChooser* colorChooser = nullptr;
    z::GUIStepper<int>* xStepper = nullptr;
    z::GUIStepper<int>* yStepper = nullptr;
    z::GUIStepper<int>* wStepper = nullptr;
    z::GUIStepper<int>* hStepper = nullptr;
    z::GUICheckbox* lockedBox = nullptr;
    z::GUICheckbox* visibleBox = nullptr;
    z::GUICheckbox* interactiveBox = nullptr;
    z::GUICheckbox* outlineBox = nullptr;
    z::GUIPopup* outlineStylePopup = nullptr;
    z::GUICheckbox* backgroundBox = nullptr;
    z::GUICheckbox* grabFocusBox = nullptr;
    z::GUIPopup* pointerPopup = nullptr;
    z::GUIStepper<int>* cornerStepper = nullptr;
    z::GUIPopup* orientationPopup = nullptr;

private:
    // The selected controls' colours when the open colour edit began; empty between edits.
    std::vector<z::ColorRGBA> oldColors;
};
