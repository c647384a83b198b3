/*
 * Builds the control surface preference page and keeps its widgets and the stored settings in step
 * in both directions. The constructor lays out the Display, padding and back button sections,
 * fills each widget from its key and routes every widget's change event to one handler.
 * OnWidgetChanged tells the widgets apart by the sender pointer and writes the matching key.
 * OnConfigNotification is registered on the shell's notification queue for the page's lifetime; it
 * maps a changed key back to the Read method that refreshes its widget.
 */
#include "BVOptionsControlSurfaceView.h"

#include "BVControl.h"
#include "BVControlSurfaceSettings.h"
#include "BVEditorShell.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"
#include "BVTranslationTable.h"

#include "z_GUIAlignmentPicker.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUIStepper.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <algorithm>

namespace
{

constexpr const char* kOrientation = "controlsurface.orientation";
// Kept apart from the direction key, so choosing AUTO leaves the last direction stored in
// kOrientation.
constexpr const char* kOrientationAuto = "controlsurface.orientation.auto";
constexpr const char* kFilter = "controlsurface.filter";
constexpr const char* kTap = "controlsurface.button.tap";
constexpr const char* kPositionH = "controlsurface.button.position.h";
constexpr const char* kPositionV = "controlsurface.button.position.v";
// Indexed by side in the same order as the padding array (top, bottom, left, right);
// kPaddingEntries gives the translated label for each side.
constexpr std::array<const char*, 4> kPaddingKeys = {"controlsurface.padding.top", "controlsurface.padding.bottom",
                                                     "controlsurface.padding.left", "controlsurface.padding.right"};
// "Top", "Bottom", "Left", "Right".
constexpr std::array<int, 4> kPaddingEntries = {125, 126, 127, 128};

// Stored names of the alignment picker's columns and rows. OnWidgetChanged indexes them with the
// picker's 1-based h and v, so h 1 stores LEFT and v 3 stores BOTTOM.
constexpr const char* kAlignH[] = {"LEFT", "CENTER", "RIGHT"};
constexpr const char* kAlignV[] = {"TOP", "MIDDLE", "BOTTOM"};

using OptionsControlSurfaceViewConfigHandler =
    z::NotificationHandler<BVOptionsControlSurfaceView, z::ConfigNotification>;

// Makes a fixed 122 by 22 rounded popup holding the given items in order; their positions are the
// indices the filter reads and writes.
z::GUIPopup* MakePopup(std::initializer_list<const char*> items)
{
    auto* popup = new z::GUIPopup();
    popup->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    popup->SetSize(122.0f, 22.0f);
    popup->SetFlag(z::GUIViewFlag::ROUNDED, true);
    for (const char* item : items)
        popup->AddItem(item);
    return popup;
}

}

BVOptionsControlSurfaceView::BVOptionsControlSurfaceView()
{
    SetupOptionsPage(*this);
    const z::EventHandler<BVOptionsControlSurfaceView, z::VoidEventArg> changed(
        this, &BVOptionsControlSurfaceView::OnWidgetChanged);
    // Adds a row to the section's content with a 75-wide label and returns the row, so the caller
    // can append the widget beside the label.
    auto addRow = [](z::GUISection& section, const std::string& label) {
        z::GUIView* row = AddOptionsView(*section.content, MakeOptionsRow(10.0f));
        AddOptionsView(*row, MakeOptionsLabel(label, 75.0f, 20.0f));
        return row;
    };

    z::GUISection* display = AddOptionsView(*this, MakeOptionsSection("Display"));
    orientation =
        AddOptionsView(*addRow(*display, "Orientation:"), MakePopup({"NORTH", "EAST", "SOUTH", "WEST", "AUTO"}));
    orientation->selectionChangedEvent.AddHandler(changed);
    ReadOrientation();
    filter = AddOptionsView(*addRow(*display, "Filter:"), MakePopup({"NONE", "INVERT", "GRAYSCALE", "HIGH CONTRAST"}));
    filter->selectionChangedEvent.AddHandler(changed);
    ReadFilter();

    // The section title and each side label come from the translation table, and each side label
    // gets a trailing colon.
    z::GUISection* paddingSection = AddOptionsView(*this, MakeOptionsSection(BVTranslate(124)));
    for (std::size_t side = 0; side < padding.size(); ++side)
    {
        z::GUIView* row = addRow(*paddingSection, std::string(BVTranslate(kPaddingEntries[side])) + ":");
        // Each side's stepper is 100 wide and allows 0 to 10000.
        padding[side] = AddOptionsView(*row, MakeOptionsStepper(0, 10000, 100.0f, 22.0f));
        ReadPadding(side);
        padding[side]->valueChangedEvent.AddHandler(changed);
    }

    z::GUISection* button = AddOptionsView(*this, MakeOptionsSection("Back Button"));
    z::GUIView* tapRow = AddOptionsView(*button->content, MakeOptionsRow(10.0f));
    // Clipping is turned off on this label.
    AddOptionsView(*tapRow, MakeOptionsLabel("Double-tap:", 75.0f, 20.0f))->clip = false;
    doubleTap = AddOptionsView(*tapRow, MakeOptionsCheckbox(""));
    ReadTap();
    doubleTap->clicked.AddHandler(changed);

    z::GUIView* positionRow = AddOptionsView(*button->content, MakeOptionsRow(10.0f));
    // The position row fills the width at 64.4 high; the label and the picker both fill that
    // height, and the picker is 80 wide.
    positionRow->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    positionRow->SetHeight(64.4f);
    z::GUILabel* positionLabel = AddOptionsView(*positionRow, MakeOptionsLabel("Position:", 75.0f, 20.0f));
    positionLabel->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    position = AddOptionsView(*positionRow, new z::GUIAlignmentPicker());
    position->SetFlag(z::GUIViewFlag::ROUNDED, true);
    position->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    position->SetWidth(80.0f);
    ReadPosition();
    position->changedEvent.AddHandler(changed);

    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsControlSurfaceViewConfigHandler(this, &BVOptionsControlSurfaceView::OnConfigNotification));
}

BVOptionsControlSurfaceView::~BVOptionsControlSurfaceView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsControlSurfaceViewConfigHandler(this, &BVOptionsControlSurfaceView::OnConfigNotification));
}

void BVOptionsControlSurfaceView::ReadOrientation()
{
    // Whenever the auto flag is set, AUTO is shown whatever kOrientation holds.
    if (ReadOptionSetting<bool>(kOrientationAuto, false))
    {
        orientation->SetSelectedText("AUTO");
        return;
    }
    // No match (another case, a typing error) keeps the selection as it was.
    orientation->SetSelectedText(ReadOptionSetting<std::string>(kOrientation, ""));
}

void BVOptionsControlSurfaceView::ReadFilter()
{
    // Clamped to the four filter items, so a stored 7 shows HIGH CONTRAST and -1 shows NONE.
    filter->SetSelectedIndex(std::clamp(ReadOptionSetting<int>(kFilter, 0), 0, 3));
}

void BVOptionsControlSurfaceView::ReadPadding(std::size_t side)
{
    padding[side]->SetValue(ReadOptionSetting<int>(kPaddingKeys[side], 0));
}

void BVOptionsControlSurfaceView::ReadTap()
{
    // The tap count is stored as an int. A value of 2 or more checks the box; 0 or 1 leaves it
    // clear, and a missing key reads as 0.
    doubleTap->SetChecked(ReadOptionSetting<int>(kTap, 0) > 1);
}

void BVOptionsControlSurfaceView::ReadPosition()
{
    // A pair with an unknown part names no cell, so every cell ends unchecked.
    position->SetAlignment(z::GUIAlignment{ParseAlignH(ReadOptionSetting<std::string>(kPositionH, "")),
                                           ParseAlignV(ReadOptionSetting<std::string>(kPositionV, ""))});
}

bool BVOptionsControlSurfaceView::OnWidgetChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == orientation)
    {
        const std::string text = orientation->GetSelectedText();
        // Picking any direction also clears the auto flag.
        WriteOptionSetting<bool>(kOrientationAuto, text == "AUTO");
        // "AUTO" keeps the last direction stored.
        if (text != "AUTO")
            WriteOptionSetting<std::string>(kOrientation, text);
    }
    else if (sender == filter)
    {
        WriteOptionSetting<int>(kFilter, filter->GetSelectedIndex());
    }
    else if (sender == doubleTap)
    {
        // Written as a tap count of 2 or 1, which matches ReadTap's greater-than-one test.
        WriteOptionSetting<int>(kTap, doubleTap->checked ? 2 : 1);
    }
    else if (sender == position)
    {
        const z::GUIAlignment pair = position->GetAlignment();
        // Only a pair naming one of the nine cells is stored; for any other pair neither key
        // changes.
        if (pair.h >= 1 && pair.h <= 3 && pair.v >= 1 && pair.v <= 3)
        {
            WriteOptionSetting<std::string>(kPositionH, kAlignH[pair.h - 1]);
            WriteOptionSetting<std::string>(kPositionV, kAlignV[pair.v - 1]);
        }
    }
    else
    {
        // Any other sender is looked up among the four steppers; a sender that matches none of
        // them writes nothing.
        for (std::size_t side = 0; side < padding.size(); ++side)
        {
            if (sender == padding[side])
                WriteOptionSetting<int>(kPaddingKeys[side], padding[side]->value);
        }
    }
    // The event is always reported as handled.
    return true;
}

void BVOptionsControlSurfaceView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    // Either orientation key re-reads both, because the shown item depends on the auto flag and
    // the direction together.
    if (key == kOrientation || key == kOrientationAuto)
        ReadOrientation();
    else if (key == kFilter)
        ReadFilter();
    else if (key == kTap)
        ReadTap();
    else if (key == kPositionH || key == kPositionV)
        ReadPosition();
    else
    {
        // Keys this page does not use fall through the padding loop and change nothing.
        for (std::size_t side = 0; side < padding.size(); ++side)
        {
            if (key == kPaddingKeys[side])
                ReadPadding(side);
        }
    }
}
