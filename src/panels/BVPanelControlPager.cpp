/*
 * Keeps the pager section's six widgets in step with the selected pagers. Refresh copies the
 * selection's tab bar properties into the checkboxes and steppers. OnEdit is wired to every
 * checkbox click and stepper change, and it writes the single property behind the sender back
 * through the host's document view. Refresh only fills the widgets when every selected control is
 * a pager; otherwise they keep their last values.
 */
#include "BVPanelControlPager.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVSelection.h"

#include "z_GUICheckbox.h"
#include "z_GUIStepper.h"

#include <Poco/Exception.h>

namespace
{

z::GUIStepper<int>* MakePageStepper(int min, int max)
{
    auto* stepper = new z::GUIStepper<int>();
    stepper->min = min;
    stepper->max = max;
    // Passes the stepper's current value through SetValue again, now that min and max have been
    // set.
    stepper->SetValue(stepper->value);
    return stepper;
}

}

BVPanelControlPager::BVPanelControlPager(BVPanelHost& host) : BVEditorPanelBase(host)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;
    barBox = AddCheckboxRow("Bar");
    barSizeStepper = MakePageStepper(10, 300);
    AddPropertyRow("Bar Size", barSizeStepper);
    barSizeStepper->release();
    doubleTapBox = AddCheckboxRow("Double Tap");
    labelsBox = AddCheckboxRow("Labels");
    z::GUIView* strip = BVPanelRows::AddStripRow(this, "Text Size");
    textSizeOffStepper = MakePageStepper(8, 100);
    textSizeOnStepper = MakePageStepper(8, 100);
    for (z::GUIStepper<int>* stepper : {textSizeOffStepper, textSizeOnStepper})
    {
        strip->AddView(stepper);
        stepper->release();
    }
    for (z::GUICheckbox* box : {barBox, doubleTapBox, labelsBox})
        box->clicked.AddHandler(PanelHandler(this, &BVPanelControlPager::OnEdit));
    for (z::GUIStepper<int>* stepper : {barSizeStepper, textSizeOffStepper, textSizeOnStepper})
        stepper->valueChangedEvent.AddHandler(PanelHandler(this, &BVPanelControlPager::OnEdit));
}

void BVPanelControlPager::Refresh()
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document)
        return;
    const BVSelection& sel = document->selection;
    // Returns early, leaving the widgets as they were, on an empty selection, a mixed one, or one
    // that is not made of pagers.
    if (sel.GetControls().empty() || !sel.AllSameType() || sel.GetControls().front()->GetType() != BVControlType::PAGER)
        return;
    // Absent properties show as unchecked boxes and 0 steppers.
    barBox->SetChecked(sel.GetPropertyBool("tabbar", false));
    barSizeStepper->SetValue(sel.GetPropertyInt("tabbarSize", 0));
    doubleTapBox->SetChecked(sel.GetPropertyBool("tabbarDoubleTap", false));
    labelsBox->SetChecked(sel.GetPropertyBool("tabLabels", false));
    textSizeOffStepper->SetValue(sel.GetPropertyInt("textSizeOff", 0));
    textSizeOnStepper->SetValue(sel.GetPropertyInt("textSizeOn", 0));
}

bool BVPanelControlPager::OnEdit(const void* sender, const z::VoidEventArg&)
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    // An edit with no open document is treated as an error and throws, whereas a missing document
    // view is skipped.
    if (!document)
        throw Poco::NullPointerException("pager section edit without a document");
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    if (!view)
        return true;
    BVSelection& sel = document->selection;
    // Exactly one property is written per event. A sender that is none of the six widgets changes
    // nothing but still returns true.
    if (sender == barBox)
        view->SetPropertyBool(sel, "tabbar", barBox->checked);
    else if (sender == doubleTapBox)
        view->SetPropertyBool(sel, "tabbarDoubleTap", doubleTapBox->checked);
    else if (sender == labelsBox)
        view->SetPropertyBool(sel, "tabLabels", labelsBox->checked);
    else if (sender == barSizeStepper)
        view->SetPropertyInt(sel, "tabbarSize", barSizeStepper->value);
    else if (sender == textSizeOffStepper)
        view->SetPropertyInt(sel, "textSizeOff", textSizeOffStepper->value);
    else if (sender == textSizeOnStepper)
        view->SetPropertyInt(sel, "textSizeOn", textSizeOnStepper->value);
    return true;
}
