/*
 * Shows and edits the properties shared by all selected controls of the shell's current document.
 * The constructor builds the rows and routes each widget's change event to OnEdit. OnEdit picks
 * the property by sender, sends one edit through the host's document view, then calls Refresh to
 * re-read the selection. Colour works apart from this. OnColorChanged writes each picked colour
 * straight onto the controls as a preview and remembers their colours from before the first one.
 * OnColorDone puts those back before asking the view for the single real edit.
 */
#include "BVEditorPanelControl.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVSelection.h"
#include "BVTranslationTable.h"

#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <climits>
#include <cmath>

BVEditorPanelControl::BVEditorPanelControl(BVPanelHost& host) : BVEditorPanelBase(host)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;

    AddLabelRow("Type");
    nameField = AddTextFieldRow("Name");
    tagField = AddTextFieldRow("Tag");
    // Frame steppers span -INT_MAX to INT_MAX; Refresh truncates the float bounds into them.
    xStepper = AddIntStepperRow("X", -INT_MAX, INT_MAX);
    yStepper = AddIntStepperRow("Y", -INT_MAX, INT_MAX);
    wStepper = AddIntStepperRow("W", -INT_MAX, INT_MAX);
    hStepper = AddIntStepperRow("H", -INT_MAX, INT_MAX);
    // The colour row reports live changes to OnColorChanged and the end of an edit to OnColorDone.
    colorChooser = BVPanelRows::AddColorRow(this, BVTranslate(140), true);
    colorChooser->changed.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnColorChanged));
    colorChooser->closed.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnColorDone));
    lockedBox = AddCheckboxRow(BVTranslate(88));
    visibleBox = AddCheckboxRow("Visible");
    interactiveBox = AddCheckboxRow("Interactive");
    backgroundBox = AddCheckboxRow("Background");
    // This popup shares a compound row with the outline checkbox; AddCompoundRow returns that
    // checkbox as outlineBox.
    outlineStylePopup = new z::GUIPopup();
    for (const char* item : {"FULL", "CORNERS", "EDGES"})
        outlineStylePopup->AddItem(item);
    outlineBox = BVPanelRows::AddCompoundRow(this, "Outline", outlineStylePopup);
    grabFocusBox = AddCheckboxRow("Grab Focus");
    pointerPopup = AddPopupRow("Pointer", {"OLDEST", "NEWEST"});
    // Corner radius is offered as whole numbers 0 to 10 but stored as a float property.
    cornerStepper = AddIntStepperRow("Corner", 0, 10);
    // OnEdit casts the selected index straight to z::Orientation::Type, so the item order here is
    // the value order.
    orientationPopup = new z::GUIPopup();
    for (const char* item : {"NORTH", "EAST", "SOUTH", "WEST"})
        orientationPopup->AddItem(item);
    AddPropertyRow("Orientation", orientationPopup);
    orientationPopup->release();

    // Every editable widget goes to the one OnEdit handler, which tells them apart by the sender
    // pointer.
    for (z::GUITextField* field : {nameField, tagField})
        field->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnEdit));
    for (z::GUIStepper<int>* stepper : {xStepper, yStepper, wStepper, hStepper, cornerStepper})
        stepper->valueChangedEvent.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnEdit));
    for (z::GUICheckbox* box : {lockedBox, visibleBox, interactiveBox, backgroundBox, outlineBox, grabFocusBox})
        box->clicked.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnEdit));
    for (z::GUIPopup* popup : {outlineStylePopup, pointerPopup, orientationPopup})
        popup->selectionChangedEvent.AddHandler(PanelHandler(this, &BVEditorPanelControl::OnEdit));
}

void BVEditorPanelControl::Refresh()
{
    // Without a document the widgets keep whatever they last showed.
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document)
        return;
    const BVSelection& sel = document->selection;

    // The Type row is found by its label, and its text child by the name "value".
    if (z::GUIView* row = FindView("Type"))
        if (auto* label = dynamic_cast<z::GUILabel*>(row->FindView("value")))
            label->SetText(ControlTypeToString(SelectionCommonType(sel)));

    nameField->SetText(sel.GetPropertyString("name", ""));
    tagField->SetText(sel.GetPropertyString("tag", ""));

    // Bounds are truncated toward zero, so an x of 12.7 shows as 12.
    const z::Rectangle<float> bounds = sel.GetBounds();
    xStepper->SetValue(static_cast<int>(bounds.x));
    yStepper->SetValue(static_cast<int>(bounds.y));
    wStepper->SetValue(static_cast<int>(bounds.w));
    hStepper->SetValue(static_cast<int>(bounds.h));

    BVPanelRows::ShowColor(colorChooser, sel.GetPropertyColor("color", z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)));

    // Locked, visible and interactive fall back to true; the other flags fall back to false.
    lockedBox->SetChecked(sel.GetPropertyBool("locked", true));
    visibleBox->SetChecked(sel.GetPropertyBool("visible", true));
    interactiveBox->SetChecked(sel.GetPropertyBool("interactive", true));
    backgroundBox->SetChecked(sel.GetPropertyBool("background", false));
    outlineBox->SetChecked(sel.GetPropertyBool("outline", false));
    grabFocusBox->SetChecked(sel.GetPropertyBool("grabFocus", false));

    // -1 is the fallback index for both popups.
    outlineStylePopup->SetSelectedIndex(sel.GetPropertyInt("outlineStyle", -1));
    pointerPopup->SetSelectedIndex(sel.GetPropertyInt("pointerPriority", -1));
    // A radius of 2.9 shows as 2.
    cornerStepper->SetValue(static_cast<int>(sel.GetPropertyFloat("cornerRadius", 0.0f)));

    // Orientation is worked out here. It takes the first control's value and drops to 0 on any
    // mismatch, so 1, 3, 1 gives 0. An empty selection also gives 0, the same index as NORTH.
    int orientation = 0;
    const auto& controls = sel.GetControls();
    if (!controls.empty())
    {
        orientation = controls.front()->GetPropertyInt("orientation", 0);
        for (const auto& control : controls)
            if (control->GetPropertyInt("orientation", 0) != orientation)
                orientation = 0;
    }
    orientationPopup->SetSelectedIndex(orientation);
}

bool BVEditorPanelControl::OnEdit(const void* sender, const z::VoidEventArg&)
{
    // An edit needs both a document and the host's document view; without either, the section only
    // refreshes.
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    if (document && view)
    {
        BVSelection& sel = document->selection;
        // Writes the box's checked state only when that box sent the event.
        auto boolEdit = [&](z::GUICheckbox* box, const char* key) {
            if (sender == box)
                view->SetPropertyBool(sel, key, box->checked);
        };
        if (sender == nameField)
            view->SetPropertyString(sel, "name", nameField->GetText());
        else if (sender == tagField)
            view->SetPropertyString(sel, "tag", tagField->GetText());
        else if (sender == xStepper)
            view->SetSelectionX(static_cast<float>(xStepper->value));
        else if (sender == yStepper)
            view->SetSelectionY(static_cast<float>(yStepper->value));
        else if (sender == wStepper)
            view->SetSelectionWidth(static_cast<float>(wStepper->value));
        else if (sender == hStepper)
            view->SetSelectionHeight(static_cast<float>(hStepper->value));
        else if (sender == lockedBox)
        {
            // Locking also deselects; unlocking is the document tree's job.
            if (lockedBox->checked)
            {
                // sel refers to the document's own selection, which SelectNone changes, so the
                // copy keeps the controls that are to be locked.
                BVSelection copy(sel);
                view->SelectNone();
                view->SetPropertyBool(copy, "locked", true);
            }
        }
        else if (sender == outlineStylePopup)
            view->SetPropertyInt(sel, "outlineStyle", outlineStylePopup->GetSelectedIndex());
        else if (sender == pointerPopup)
            view->SetPropertyInt(sel, "pointerPriority", pointerPopup->GetSelectedIndex());
        else if (sender == cornerStepper)
            view->SetPropertyFloat(sel, "cornerRadius", static_cast<float>(cornerStepper->value));
        else if (sender == orientationPopup)
            view->SetPropertyOrientation(sel, "orientation",
                                         static_cast<z::Orientation::Type>(orientationPopup->GetSelectedIndex()));
        else
        {
            // Only the checkbox that sent the event writes its flag.
            boolEdit(visibleBox, "visible");
            boolEdit(interactiveBox, "interactive");
            boolEdit(backgroundBox, "background");
            boolEdit(outlineBox, "outline");
            boolEdit(grabFocusBox, "grabFocus");
        }
    }
    // Refresh runs on every path, so the widgets show the stored values. An unchecked Locked box
    // therefore returns to the document's state.
    Refresh();
    return true;
}

bool BVEditorPanelControl::OnColorChanged(const void*, const z::VoidEventArg&)
{
    // A colour change without a document is ignored.
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document)
        return true;
    const BVSelection& sel = document->selection;
    // Only the first change of an edit takes the snapshot. Later changes keep it, so it holds the
    // colours from before the edit began.
    if (oldColors.empty())
        oldColors = sel.GetPropertyColors("color");
    // The preview goes onto each control directly, not through the document view.
    for (Poco::AutoPtr<BVControl> control : sel.GetControls())
        control->SetProperty("color", colorChooser->GetColor());
    return true;
}

bool BVEditorPanelControl::OnColorDone(const void*, const z::VoidEventArg&)
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    if (!document)
        return true;
    BVSelection& sel = document->selection;
    const auto& controls = sel.GetControls();
    // Puts back the saved colours pair by pair, up to the shorter list. The view's edit then runs
    // from the original colours to the final one. A drag through three colours ends as one edit.
    for (std::size_t i = 0; i < controls.size() && i < oldColors.size(); ++i)
        Poco::AutoPtr<BVControl>(controls[i])->SetProperty("color", oldColors[i]);
    // Emptying the list lets the next colour edit take a fresh snapshot.
    oldColors.clear();
    // The chooser's colour is recorded only when a document view exists.
    if (view)
        view->SetPropertyColor(sel, "color", colorChooser->GetColor());
    return true;
}
