/*
 * Tests for the control section of the editor panel. Each test adds controls to a PanelTestScope,
 * selects some and calls Refresh so the section's widgets show that selection. It then sets a
 * widget's value and raises its event by hand, as a user edit would, and checks the controls and
 * the number of undo steps the scope reports. Refresh follows each Select, so the widgets reflect
 * the new selection before they are read or edited.
 */
#include "BVEditorPanelControl.h"

#include "BVSelection.h"
#include "PanelTestSupport.h"

#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

// The "Type" view must exist, since its FindView result is used directly. An empty string comes
// back when its "value" child is not a GUILabel, because the dynamic_cast then yields null.
std::string TypeText(const BVEditorPanelControl& section)
{
    auto* label = dynamic_cast<z::GUILabel*>(section.FindView("Type")->FindView("value"));
    return label ? label->GetText() : std::string();
}

// Stands in for the user action that would raise the event after a widget's value was set
// directly. Handlers get an empty argument.
void Fire(z::Event<z::VoidEventArg>& event, const void* sender)
{
    event.Notify(sender, z::VoidEventArg());
}

}

TEST(BVEditorPanelControl, ShowsSharedValuesAndDefaultsWhereTheyDiffer)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelControl> section(new BVEditorPanelControl(EditorHost()));
    auto a = scope.Add(BVControlType::FADER, "a");
    auto b = scope.Add(BVControlType::FADER, "b");
    auto button = scope.Add(BVControlType::BUTTON, "c");
    a->SetFrame({40.0f, 10.0f, 100.0f, 50.0f});
    b->SetFrame({100.0f, 10.0f, 100.0f, 50.0f});
    a->SetProperty("cornerRadius", 2.5f);
    b->SetProperty("cornerRadius", 2.5f);
    a->SetProperty("orientation", 1);

    // Fader a spans x 40 to 140 and b spans 100 to 200. The steppers are expected to show their
    // bounding box, x 40 and width 160. The shared radius 2.5 is expected as 2 in the corner
    // stepper, and orientation is set on a alone, so it differs.
    scope.Select({a, b});
    section->Refresh();
    EXPECT_EQ(TypeText(*section), "FADER");
    EXPECT_EQ(section->nameField->GetText(), "") << "names differ";
    EXPECT_EQ(section->xStepper->value, 40);
    EXPECT_EQ(section->wStepper->value, 160);
    EXPECT_EQ(section->cornerStepper->value, 2);
    EXPECT_EQ(section->orientationPopup->GetSelectedIndex(), 0) << "differing orientations show NORTH";

    // A fader with a button has no single type, so the type label falls back to BOX.
    scope.Select({a, button});
    section->Refresh();
    EXPECT_EQ(TypeText(*section), "BOX") << "mixed types";
}

TEST(BVEditorPanelControl, EachEditIsOneUndoStepOverTheSelection)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelControl> section(new BVEditorPanelControl(EditorHost()));
    auto a = scope.Add(BVControlType::FADER, "a");
    auto b = scope.Add(BVControlType::FADER, "b");
    a->SetFrame({40.0f, 10.0f, 100.0f, 50.0f});
    b->SetFrame({100.0f, 10.0f, 100.0f, 50.0f});
    scope.Select({a, b});
    section->Refresh();

    // The names a and b differ, so the refresh left the field empty. Committing that same empty
    // text must record nothing.
    section->nameField->SetText("");
    Fire(section->nameField->changedEvent, section->nameField);
    EXPECT_EQ(scope.Steps(), 0u) << "the shared empty name is no change";

    section->nameField->SetText("both");
    Fire(section->nameField->changedEvent, section->nameField);
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_EQ(a->GetName(), "both");
    EXPECT_EQ(b->GetName(), "both");

    // Setting x to 0 moves the selection as a whole. a goes from 40 to 0, and b keeps its 60
    // offset from a, going from 100 to 60, all in one step.
    section->xStepper->value = 0;
    Fire(section->xStepper->valueChangedEvent, section->xStepper);
    EXPECT_EQ(scope.Steps(), 2u);
    EXPECT_FLOAT_EQ(a->GetFrame().x, 0.0f);
    EXPECT_FLOAT_EQ(b->GetFrame().x, 60.0f);

    section->visibleBox->checked = false;
    Fire(section->visibleBox->clicked, section->visibleBox);
    EXPECT_EQ(scope.Steps(), 3u);
    EXPECT_FALSE(a->GetPropertyBool("visible", true));
    EXPECT_FALSE(b->GetPropertyBool("visible", true));

    // The three undos unwind visibility, the move and the rename in reverse order. That brings
    // back b's x of 100 and the original names.
    scope.document->undoManager.Undo();
    scope.document->undoManager.Undo();
    scope.document->undoManager.Undo();
    EXPECT_TRUE(a->GetPropertyBool("visible", false));
    EXPECT_FLOAT_EQ(b->GetFrame().x, 100.0f);
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(b->GetName(), "b");
}

TEST(BVEditorPanelControl, LockingDeselectsAndUnlockingRecordsNothing)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelControl> section(new BVEditorPanelControl(EditorHost()));
    auto a = scope.Add(BVControlType::BOX, "a");
    auto b = scope.Add(BVControlType::BOX, "b");
    scope.Select({a, b});
    section->Refresh();
    // Locking both controls is one step, and it also empties the selection, so locked controls do
    // not stay selected.
    section->lockedBox->checked = true;
    Fire(section->lockedBox->clicked, section->lockedBox);
    EXPECT_TRUE(scope.document->selection.GetControls().empty());
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_TRUE(a->GetPropertyBool("locked", false));
    EXPECT_TRUE(b->GetPropertyBool("locked", false));

    // a is already locked here, so unchecking the box and raising its click must leave the step
    // count at 1.
    scope.Select({a});
    section->Refresh();
    section->lockedBox->checked = false;
    Fire(section->lockedBox->clicked, section->lockedBox);
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_TRUE(section->lockedBox->checked) << "the refresh shows the stored lock again";
}

TEST(BVEditorPanelControl, ColourDragPreviewsLiveAndLeavesOneStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelControl> section(new BVEditorPanelControl(EditorHost()));
    // Red, green and blue boxes: with colours that differ, the chooser is expected to show all
    // channels zero.
    const z::ColorRGBA own[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<Poco::AutoPtr<BVControl>> controls;
    for (const z::ColorRGBA& color : own)
    {
        controls.push_back(scope.Add(BVControlType::BOX, "c"));
        controls.back()->SetProperty("color", color);
    }
    scope.Select(controls);
    section->Refresh();
    EXPECT_EQ(section->colorChooser->GetColor(), z::ColorRGBA(0, 0, 0, 0)) << "differing colours";

    // Each changed event is one moment of a drag. The grey reaches every control at once, but no
    // step is recorded until closed fires.
    for (float grey : {0.2f, 0.4f, 0.6f})
    {
        section->colorChooser->SetColor({grey, grey, grey, 1.0f});
        Fire(section->colorChooser->changed, section->colorChooser);
        for (Poco::AutoPtr<BVControl> control : controls)
            EXPECT_EQ(control->GetPropertyColor("color", {}), z::ColorRGBA(grey, grey, grey, 1.0f));
    }
    EXPECT_EQ(scope.Steps(), 0u) << "no step while the dialog is open";
    Fire(section->colorChooser->closed, section->colorChooser);
    EXPECT_EQ(scope.Steps(), 1u);
    for (Poco::AutoPtr<BVControl> control : controls)
        EXPECT_EQ(control->GetPropertyColor("color", {}), z::ColorRGBA(0.6f, 0.6f, 0.6f, 1.0f));

    // One undo brings back each control's own colour rather than a shared one, so the step keeps
    // the prior value of every control.
    scope.document->undoManager.Undo();
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->GetPropertyColor("color", {}), own[i]);
}
