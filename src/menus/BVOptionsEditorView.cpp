/*
 * Builds the editor preference page (grid, new document size, automatic creation and script
 * options) and keeps its widgets in step with the stored settings. Checkboxes and steppers are
 * made by two helpers that read the key, hook the shared change handler and record a widget-key
 * pair in boxKeys or stepperKeys. The grid style popup and the color chooser are wired by hand
 * with their own keys. OnWidgetChanged finds the sender among these and writes its value;
 * OnConfigNotification, registered on the shell's queue while the page lives, finds the changed
 * key and re-reads its widget.
 */
#include "BVOptionsEditorView.h"

#include "BVEditorShell.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"
#include "BVTranslationTable.h"

#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUIStepper.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

namespace
{

constexpr const char* kGridStyle = "editor.grid.style";
constexpr const char* kGridColor = "editor.grid.color";

using OptionsEditorViewConfigHandler = z::NotificationHandler<BVOptionsEditorView, z::ConfigNotification>;

// Its widgets wrap onto a new line when the dialog is narrow.
z::GUIView* MakeFlow()
{
    // Fills the width and fits its height to the wrapped rows, with 10 units between widgets in
    // both directions.
    auto* flow = new z::GUIView();
    flow->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutRows();
    layout->SetSpacing(10.0f, 10.0f);
    layout->SetDefaultAlignment(z::GUIAlignment{1, 2});
    flow->SetLayout(layout);
    return flow;
}

}

BVOptionsEditorView::BVOptionsEditorView()
{
    SetupOptionsPage(*this);
    const z::EventHandler<BVOptionsEditorView, z::VoidEventArg> changed(this, &BVOptionsEditorView::OnWidgetChanged);
    // Sets the box from its key, with an unset key reading as false. It then hooks the shared
    // handler and records the pair, so both handlers can find the box by sender or by key.
    auto addBox = [&](z::GUIView& parent, const std::string& text, const char* key) {
        z::GUICheckbox* box = AddOptionsView(parent, MakeOptionsCheckbox(text));
        box->SetChecked(ReadOptionSetting<bool>(key, false));
        box->clicked.AddHandler(changed);
        boxKeys.emplace_back(box, key);
        return box;
    };
    // Works like addBox for a 90-wide stepper with the given range; an unset key reads as 0 and
    // the pair goes into stepperKeys.
    auto addStepper = [&](z::GUIView& parent, int minimum, int maximum, const char* key) {
        z::GUIStepper<int>* stepper = AddOptionsView(parent, MakeOptionsStepper(minimum, maximum, 90.0f, 22.0f));
        stepper->SetValue(ReadOptionSetting<int>(key, 0));
        stepper->valueChangedEvent.AddHandler(changed);
        stepperKeys.emplace_back(stepper, key);
        return stepper;
    };

    z::GUISection* appearance = AddOptionsView(*this, MakeOptionsSection("Appearance"));
    z::GUIView* gridRow = AddOptionsView(*appearance->content, MakeOptionsRow(10.0f, z::GUIAlignment{1, 1}));
    showGrid = addBox(*gridRow, "Show Grid", "editor.grid");
    // Lines the box up with the 22-high widgets beside it.
    showGrid->SetMargins(z::GUIMargins{2.0f, 0.0f, 0.0f, 0.0f});
    z::GUIView* gridFlow = AddOptionsView(*gridRow, MakeFlow());
    // The grid step stepper, style popup and color chooser share one flow, so they wrap together
    // beside the Show Grid box.
    gridStep = addStepper(*gridFlow, 5, 100, "editor.grid.step");
    gridStyle = AddOptionsView(*gridFlow, new z::GUIPopup());
    gridStyle->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    gridStyle->SetSize(90.0f, 22.0f);
    gridStyle->SetFlag(z::GUIViewFlag::ROUNDED, true);
    // Item order fixes the stored style: 0 is Circle and 1 is Grid.
    gridStyle->AddItem("Circle");
    gridStyle->AddItem("Grid");
    ReadGridStyle();
    gridStyle->selectionChangedEvent.AddHandler(changed);
    gridColor = AddOptionsView(*gridFlow, new z::GUIColorChooser());
    gridColor->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    gridColor->SetSize(45.0f, 22.0f);
    gridColor->SetFlag(z::GUIViewFlag::ROUNDED, true);
    gridColor->SetFlag(z::GUIViewFlag::OUTLINE, true);
    ReadGridColor();
    gridColor->changed.AddHandler(changed);
    snapToGrid = addBox(*appearance->content, "Snap to Grid", "editor.grid.snap");
    showRulers = addBox(*appearance->content, "Show Rulers", "editor.rulers");

    z::GUISection* behavior = AddOptionsView(*this, MakeOptionsSection("Behavior"));
    z::GUIView* sizeRow = AddOptionsView(*behavior->content, MakeOptionsRow(10.0f));
    AddOptionsView(*sizeRow, MakeOptionsLabel("Default size:", 96.0f, 20.0f))
        ->SetMargins(z::GUIMargins{0.0f, 0.0f, 0.0f, 4.0f});
    z::GUIView* sizeFlow = AddOptionsView(*sizeRow, MakeFlow());
    // Width and height each allow 10 to 100000 and sit in a flow, so they can wrap onto a second
    // line.
    documentWidth = addStepper(*sizeFlow, 10, 100000, "editor.document.new.width");
    documentHeight = addStepper(*sizeFlow, 10, 100000, "editor.document.new.height");
    createMIDI = addBox(*behavior->content, "Create default MIDI messages", "editor.auto.create.midi");
    createOSC = addBox(*behavior->content, "Create default OSC messages", "editor.auto.create.osc");
    copyNames = addBox(*behavior->content, "Assign new names on copy/paste", "editor.auto.copy.name");
    pagerAlt = addBox(*behavior->content, "Pager navigation only with ALT key", "editor.nav.group.alt");

    z::GUISection* script = AddOptionsView(*this, MakeOptionsSection("Script"));
    z::GUIView* fontRow = AddOptionsView(*script->content, MakeOptionsRow(10.0f));
    // The label text comes from the translation table, with a colon appended.
    AddOptionsView(*fontRow, MakeOptionsLabel(std::string(BVTranslate(28)) + ":", 79.0f, 20.0f));
    scriptFontSize = addStepper(*fontRow, 8, 48, "editor.script.font.size");
    scriptFontSize->SetMargins(z::GUIMargins{0.0f, 0.0f, 21.0f, 0.0f});
    wordWrap = addBox(*script->content, BVTranslate(120), "editor.script.wordWrap");
    codeHighlight = addBox(*script->content, BVTranslate(122), "editor.script.code.highlight");
    codeComplete = addBox(*script->content, BVTranslate(121), "editor.script.code.complete");

    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsEditorViewConfigHandler(this, &BVOptionsEditorView::OnConfigNotification));
}

BVOptionsEditorView::~BVOptionsEditorView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsEditorViewConfigHandler(this, &BVOptionsEditorView::OnConfigNotification));
}

void BVOptionsEditorView::ReadGridStyle()
{
    // A stored style that names no item shows no selection.
    gridStyle->SetSelectedIndex(ReadOptionSetting<int>(kGridStyle, 0));
}

void BVOptionsEditorView::ReadGridColor()
{
    // The color is stored as hex text, the same form OnWidgetChanged writes with ToHexString.
    gridColor->SetColor(z::ColorRGBA::FromHexString(ReadOptionSetting<std::string>(kGridColor, "")));
}

bool BVOptionsEditorView::OnWidgetChanged(const void* sender, const z::VoidEventArg&)
{
    if (sender == gridStyle)
    {
        WriteOptionSetting<int>(kGridStyle, gridStyle->GetSelectedIndex());
        // The popup and chooser are in neither pair list, so they return before the loops.
        return true;
    }
    if (sender == gridColor)
    {
        WriteOptionSetting<std::string>(kGridColor, gridColor->GetColor().ToHexString());
        return true;
    }
    // Each box and stepper was recorded once, so a matching sender writes exactly one key across
    // both scans.
    for (const auto& [box, key] : boxKeys)
    {
        if (sender == box)
            WriteOptionSetting<bool>(key, box->checked);
    }
    for (const auto& [stepper, key] : stepperKeys)
    {
        if (sender == stepper)
            WriteOptionSetting<int>(key, stepper->value);
    }
    // A sender found nowhere is still reported as handled.
    return true;
}

void BVOptionsEditorView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    // A changed key found neither here nor in the pair lists is ignored.
    if (key == kGridStyle)
        ReadGridStyle();
    else if (key == kGridColor)
        ReadGridColor();
    for (const auto& [box, boxKey] : boxKeys)
    {
        if (key == boxKey)
            box->SetChecked(ReadOptionSetting<bool>(key, false));
    }
    for (const auto& [stepper, stepperKey] : stepperKeys)
    {
        if (key == stepperKey)
            stepper->SetValue(ReadOptionSetting<int>(key, 0));
    }
}
