/*
 * Tests the values section, which shows one row per value key of the first selected control inside
 * a panel list and keeps its rows for reuse. ShownKeys walks the rows until GetRow returns null
 * and keeps the keys whose row container is visible. RowShown checks whether a single widget's
 * container is visible. Tests change a row's widgets, notify their events, and then check the
 * control's values and the undo steps.
 */
#include "BVEditorPanelValues.h"

#include "BVValue.h"
#include "PanelTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIPanelList.h"
#include "z_GUIStepper.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

std::vector<std::string> ShownKeys(const BVEditorPanelValues& section)
{
    std::vector<std::string> keys;
    // GetRow returns null past the last row, which ends the loop. Rows left over from a control
    // with more keys stay in the list but are hidden.
    for (std::size_t i = 0; BVEditorPanelValue* row = section.GetRow(i); ++i)
        if (section.GetRowList()->GetPanelHeader(i)->parent->GetFlag(z::GUIViewFlag::VISIBLE))
            keys.push_back(row->GetKey());
    return keys;
}

bool RowShown(z::GUIView* widget)
{
    return widget->parent->GetFlag(z::GUIViewFlag::VISIBLE);
}

}

TEST(BVEditorPanelValues, RowsFollowTheFirstSelectedControlAndAreReused)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelValues> section(new BVEditorPanelValues(EditorHost()));
    auto xy = scope.Add(BVControlType::XY, "xy");
    auto box = scope.Add(BVControlType::BOX, "box");
    scope.Select({xy, box});
    section->Refresh();
    // The rows follow xy, the first control in the selection, and not the box; xy's keys end with
    // "touch".
    const std::vector<std::string> keys = xy->GetValueKeys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(ShownKeys(*section), keys);
    EXPECT_EQ(ShownKeys(*section).back(), "touch");
    BVEditorPanelValue* first = section->GetRow(0);
    const std::size_t rows = section->GetRowList()->GetPanelCount();

    // Selecting the box reuses the same row objects and keeps the row count, hiding any rows
    // beyond the box's keys.
    scope.Select({box});
    section->Refresh();
    EXPECT_EQ(ShownKeys(*section), box->GetValueKeys());
    EXPECT_EQ(section->GetRow(0), first) << "rows are kept";
    EXPECT_EQ(section->GetRowList()->GetPanelCount(), rows);

    scope.Select({});
    section->Refresh();
    EXPECT_TRUE(ShownKeys(*section).empty());
}

TEST(BVEditorPanelValues, DefaultPullOnlyForFloatValuesSteppingByTwenty)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelValues> section(new BVEditorPanelValues(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    scope.Select({fader});
    section->Refresh();
    const std::vector<std::string> keys = fader->GetValueKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(keys[i]);
        BVEditorPanelValue* row = section->GetRow(i);
        // The pull stepper is expected only for keys whose CURRENT field has a FLOAT component
        // type.
        const bool isFloat =
            fader->GetValueMap().at(keys[i]).GetField(BVValue::CURRENT).GetComponentType(-1) == BVProperty::FLOAT;
        EXPECT_EQ(RowShown(row->pullStepper), isFloat);
        EXPECT_TRUE(RowShown(row->currentField));
        EXPECT_FALSE(RowShown(row->currentArea));
    }
    BVEditorPanelValue* x = section->GetRow(0);
    EXPECT_EQ(x->GetKey(), "x");
    // The pull stepper of x moves in steps of 20. Setting it to 40 and notifying stores
    // defaultPull 40 as one undo step.
    EXPECT_EQ(x->pullStepper->step, 20);
    x->pullStepper->value = 40;
    x->pullStepper->valueChangedEvent.Notify(x->pullStepper, z::VoidEventArg());
    EXPECT_EQ(fader->GetValueMap().at("x").defaultPull, 40);
    EXPECT_EQ(scope.Steps(), 1u);
}

TEST(BVEditorPanelValues, LeavingAnUnchangedTextRecordsNoStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelValues> section(new BVEditorPanelValues(EditorHost()));
    auto text = scope.Add(BVControlType::TEXT, "t");
    scope.Select({text});
    section->Refresh();
    BVEditorPanelValue* row = section->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(RowShown(row->currentArea)) << "a TEXT's string value is edited in the areas";

    // Notifying either widget without changing its text records no step.
    row->currentArea->changedEvent.Notify(row->currentArea, z::VoidEventArg());
    row->currentField->changedEvent.Notify(row->currentField, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 0u);

    // A multi-line text is stored as the value text in one step.
    row->currentArea->SetText("hello\nworld");
    row->currentArea->changedEvent.Notify(row->currentArea, z::VoidEventArg());
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_EQ(text->GetValueText(row->GetKey()), "hello\nworld");
}

TEST(BVEditorPanelValues, LockButtonTogglesThroughOneStepAndIgnoresAMissingKey)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelValues> section(new BVEditorPanelValues(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    scope.Select({fader});
    section->Refresh();
    BVEditorPanelValue* x = section->GetRow(0);
    x->lockButton->pressedEvent.Notify(x->lockButton, true);
    EXPECT_EQ(scope.Steps(), 0u) << "presses do nothing";
    // A release (false) toggles lockedDefaultCurrent on x as one undo step.
    x->lockButton->pressedEvent.Notify(x->lockButton, false);
    EXPECT_EQ(scope.Steps(), 1u);
    EXPECT_TRUE(fader->GetValueMap().at("x").lockedDefaultCurrent);

    // After the row is pointed at a key the fader lacks, a release neither throws nor records a
    // step.
    x->ShowValue(fader, "gone");
    EXPECT_NO_THROW(x->lockButton->pressedEvent.Notify(x->lockButton, false));
    EXPECT_EQ(scope.Steps(), 1u);
}

TEST(BVEditorPanelValues, AGridShowsItsFirstCellAndAnEditFlagsTheGrid)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelValues> section(new BVEditorPanelValues(EditorHost()));
    auto grid = scope.Add(BVControlType::GRID, "g");
    grid->SetProperty("gridType", static_cast<int>(BVControlType::FADER));
    // UpdateGrid builds the fader cells that the row then edits.
    grid->UpdateGrid();
    scope.Select({grid});
    section->Refresh();
    BVEditorPanelValue* row = section->GetRow(0);
    ASSERT_NE(row, nullptr);
    // The row edits the grid's first cell, not the grid itself.
    EXPECT_EQ(row->GetControl().get(), grid->GetChildren().front().get());
    // The changed flag is cleared first so that only the cell edit can set it on the grid.
    grid->SetChanged(false);
    row->currentField->SetText("0.5");
    row->currentField->changedEvent.Notify(row->currentField, z::VoidEventArg());
    EXPECT_TRUE(grid->IsChanged());
}
