/*
 * Tests the type-specific sections of the control panel: the box shape, fader response, grid cell
 * type, radio steps, and grid color. Each test selects controls in a PanelTestScope, refreshes the
 * section, and finds a widget by its property name with FindWidget. It then changes the widget
 * through Pick or the color chooser's events and checks the stored properties and the undo step
 * count.
 */
#include "BVPanelControlTypes.h"

#include "BVEnumTexts.h"
#include "BVSelection.h"
#include "PanelTestSupport.h"

#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

// Picks the item as a user would: the popup shows it, then reports the change.
void Pick(z::GUIView* widget, int index)
{
    // The cast and ASSERT_NE stop a test that passes a widget that is not a popup. ASSERT_ here
    // requires this function to return void.
    auto* popup = dynamic_cast<z::GUIPopup*>(widget);
    ASSERT_NE(popup, nullptr);
    popup->SetSelectedIndex(index);
    popup->selectionChangedEvent.Notify(popup, z::VoidEventArg());
}

}

TEST(BVPanelControlTypes, BoxShapePopupStoresShapesInItemOrder)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlBox> section(new BVPanelControlBox(EditorHost()));
    auto box = scope.Add(BVControlType::BOX, "b");
    scope.Select({box});
    section->Refresh();
    // The popup's item order differs from the stored shape numbers; item i must store expected[i].
    const int expected[] = {3, 1, 4, 5, 6, 2};
    z::GUIView* popup = section->FindWidget("shape");
    // Start from an item that differs from the first one picked.
    box->SetProperty("shape", BVControlShape::HEXAGON);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        Pick(popup, i);
        EXPECT_EQ(box->GetPropertyInt("shape", 0), expected[i]);
    }
    // Every pick differs from the one before, so each of the six records one step.
    EXPECT_EQ(scope.Steps(), 6u);
}

TEST(BVPanelControlTypes, FaderEditsReachEveryCellOfTheSelectedGridsInOneStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlFader> section(new BVPanelControlFader(EditorHost()));
    auto gridA = scope.Add(BVControlType::GRID, "a");
    auto gridB = scope.Add(BVControlType::GRID, "b");
    for (Poco::AutoPtr<BVControl> grid : {gridA, gridB})
    {
        grid->SetProperty("gridType", static_cast<int>(BVControlType::FADER));
        // UpdateGrid rebuilds the cells so that they are faders before the section reads them.
        grid->UpdateGrid();
    }
    scope.Select({gridA, gridB});
    section->Refresh();
    z::GUIView* factorRow = section->FindWidget("responseFactor")->parent;
    EXPECT_FALSE(factorRow->GetFlag(z::GUIViewFlag::VISIBLE)) << "ABSOLUTE hides the factor";

    // Item 1 sets response on every cell of both grids as a single step.
    Pick(section->FindWidget("response"), 1);
    EXPECT_EQ(scope.Steps(), 1u);
    for (Poco::AutoPtr<BVControl> grid : {gridA, gridB})
        for (const auto& cell : grid->GetChildren())
            EXPECT_EQ(cell->GetPropertyInt("response", -1), 1);
    // The factor row's visibility is only recomputed on Refresh.
    section->Refresh();
    EXPECT_TRUE(factorRow->GetFlag(z::GUIViewFlag::VISIBLE));
    // Once shown, the factor starts at 1 or more.
    EXPECT_EQ(static_cast<z::GUIStepper<int>*>(section->FindWidget("responseFactor"))->value >= 1, true);
}

TEST(BVPanelControlTypes, GridCellTypeChangeIsOneStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlGrid> section(new BVPanelControlGrid(EditorHost()));
    auto gridA = scope.Add(BVControlType::GRID, "a");
    auto gridB = scope.Add(BVControlType::GRID, "b");
    gridA->SetProperty("gridType", static_cast<int>(BVControlType::BUTTON));
    gridB->SetProperty("gridType", static_cast<int>(BVControlType::FADER));
    gridA->UpdateGrid();
    gridB->UpdateGrid();
    scope.Select({gridA, gridB});
    section->Refresh();
    auto* popup = static_cast<z::GUIPopup*>(section->FindWidget("gridType"));
    // When the selected grids differ, the popup falls back to its first item, BOX.
    EXPECT_EQ(popup->GetSelectedText(), "BOX") << "differing cell types";
    std::vector<std::string> items;
    for (std::size_t i = 0; i < popup->GetItemCount(); ++i)
        items.push_back(popup->GetMenu()->GetItemText(i));
    EXPECT_EQ(items, (std::vector<std::string>{"BOX", "BUTTON", "LABEL", "TEXT", "FADER", "XY", "RADIAL", "ENCODER",
                                               "RADAR"}));

    // Index 4 is FADER in the item list checked above.
    Pick(popup, popup->GetItemCount() > 4 ? 4 : 0); // FADER
    EXPECT_EQ(scope.Steps(), 1u);
    for (Poco::AutoPtr<BVControl> grid : {gridA, gridB})
        EXPECT_EQ(grid->GetPropertyInt("gridType", -1), static_cast<int>(BVControlType::FADER));
    scope.document->undoManager.Undo();
    // One undo restores each grid's own earlier type, here BUTTON for gridA.
    EXPECT_EQ(gridA->GetPropertyInt("gridType", -1), static_cast<int>(BVControlType::BUTTON));
}

TEST(BVPanelControlTypes, SteppersShowStoredValuesClampedWithoutWritingBack)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlRadio> section(new BVPanelControlRadio(EditorHost()));
    auto radio = scope.Add(BVControlType::RADIO, "r");
    // The steps property is erased to check what the section shows for a missing value.
    radio->GetProperties().erase("steps");
    scope.Select({radio});
    section->Refresh();
    // A missing value shows the stepper's default 2 clamped into 2..20, and is not written back.
    EXPECT_EQ(static_cast<z::GUIStepper<int>*>(section->FindWidget("steps"))->value, 2);
    // Refresh only reads the value: no property is created and no step is recorded.
    EXPECT_EQ(radio->GetProperties().count("steps"), 0u);
    EXPECT_EQ(scope.Steps(), 0u);
}

TEST(BVPanelControlTypes, GridColorPreviewsLiveAndLeavesOneStep)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVPanelControlFader> section(new BVPanelControlFader(EditorHost()));
    auto a = scope.Add(BVControlType::FADER, "a");
    auto b = scope.Add(BVControlType::FADER, "b");
    // Kept so the undo at the end can be checked against the starting color.
    const z::ColorRGBA before = a->GetPropertyColor("gridColor", {});
    scope.Select({a, b});
    section->Refresh();
    auto* chooser = dynamic_cast<z::GUIColorChooser*>(section->FindWidget("gridColor"));
    ASSERT_NE(chooser, nullptr);

    for (float red : {0.3f, 0.7f})
    {
        chooser->SetColor({red, 0.0f, 0.0f, 1.0f});
        chooser->changed.Notify(chooser, z::VoidEventArg());
        for (Poco::AutoPtr<BVControl> fader : {a, b})
            EXPECT_EQ(fader->GetPropertyColor("gridColor", {}), z::ColorRGBA(red, 0.0f, 0.0f, 1.0f));
    }
    EXPECT_EQ(scope.Steps(), 0u) << "no step while the dialog is open";
    chooser->closed.Notify(chooser, z::VoidEventArg());
    // Closing the chooser records the final color as one step for both faders.
    EXPECT_EQ(scope.Steps(), 1u);

    scope.document->undoManager.Undo();
    for (Poco::AutoPtr<BVControl> fader : {a, b})
        EXPECT_EQ(fader->GetPropertyColor("gridColor", {}), before);
}
