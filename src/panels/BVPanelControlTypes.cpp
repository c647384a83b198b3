/*
 * Builds the property sections for each control type and keeps their widgets in step with the
 * selection. Each section's constructor calls row builders in row order; each builder makes a
 * widget and records a Binding that pairs it with a property key and a Kind. Refresh copies the
 * selection's shared values into the widgets, but only when the selection's common type is the
 * section's type. OnEdit finds the binding whose widget sent the event and writes that one
 * property through the host's document view. The colour row instead previews live through
 * colorPreview and records a single step when its dialog closes.
 */
#include "BVPanelControlTypes.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVControlSurfaceSettings.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVSelection.h"

#include "z_Align.h"
#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

#include <array>
#include <span>

namespace
{

// Shared by the Cursor, Bar and Lines popups. POPUP rows store the item index, so "ALWAYS" is
// stored as 0, "ACTIVE" as 1 and "INACTIVE" as 2.
const std::vector<std::string> kDisplayItems = {"ALWAYS", "ACTIVE", "INACTIVE"};
// The popup's order, not the enumeration's.
constexpr BVControlShape::Type kShapeOrder[] = {BVControlShape::TRIANGLE, BVControlShape::RECTANGLE,
                                                BVControlShape::DIAMOND,  BVControlShape::PENTAGON,
                                                BVControlShape::HEXAGON,  BVControlShape::CIRCLE};

// Shape popups select and store by text, so this item order has no effect on the stored value.
std::vector<std::string> ShapeItems()
{
    std::vector<std::string> items;
    for (BVControlShape::Type shape : kShapeOrder)
        items.push_back(ControlShapeToString(shape));
    return items;
}

// Item texts in table order. A POPUP row built from them stores the position in this table, not
// the entry's value.
std::vector<std::string> Texts(std::span<const BVEnumText> table)
{
    std::vector<std::string> texts;
    for (const BVEnumText& entry : table)
        texts.push_back(entry.text);
    return texts;
}

// Turns a stored horizontal alignment into its popup text. For example, 2 gives "CENTER". Any
// value outside 1 to 3, including the 0 fallback used by RefreshWidgets, gives "NONE".
const char* AlignHText(int align)
{
    switch (align)
    {
    case 1:
        return "LEFT";
    case 2:
        return "CENTER";
    case 3:
        return "RIGHT";
    default:
        return "NONE";
    }
}

// Vertical counterpart of AlignHText: 1 gives "TOP", 3 gives "BOTTOM", and anything else gives
// "NONE".
const char* AlignVText(int align)
{
    switch (align)
    {
    case 1:
        return "TOP";
    case 2:
        return "MIDDLE";
    case 3:
        return "BOTTOM";
    default:
        return "NONE";
    }
}

// Builds a bare integer stepper for a compound row, where BVPanelRows supplies the checkbox and
// label. The step is fixed at 1.
z::GUIStepper<int>* MakeStepper(int min, int max)
{
    auto* stepper = new z::GUIStepper<int>();
    stepper->min = min;
    stepper->max = max;
    stepper->step = 1;
    // Re-applies the current value now that min and max are in place.
    stepper->SetValue(stepper->value);
    return stepper;
}

// No item is selected here. The first Refresh selects the item matching the selection's stored
// index.
z::GUIPopup* MakeTypePopup(const std::vector<std::string>& items)
{
    auto* popup = new z::GUIPopup();
    for (const std::string& item : items)
        popup->AddItem(item);
    return popup;
}

// The section's color row while a document is open; null otherwise.
const BVPanelControlTypeSection::Binding* ColorBinding(const std::vector<BVPanelControlTypeSection::Binding>& bindings)
{
    // If several COLOR bindings exist, the last one wins. The section holds a single colorChooser.
    const BVPanelControlTypeSection::Binding* binding = nullptr;
    for (const BVPanelControlTypeSection::Binding& candidate : bindings)
        if (candidate.kind == BVPanelControlTypeSection::Kind::COLOR)
            binding = &candidate;
    // Returning null without a document makes both colour handlers do nothing, even if a colour
    // row exists.
    return BVEditorShell::Get().GetDocument() ? binding : nullptr;
}

}

// ---- Building ----

BVPanelControlTypeSection::BVPanelControlTypeSection(BVPanelHost& host, BVControlType::Type type)
    : BVEditorPanelBase(host), type(type)
{
    // Every row builder runs from the subclass constructors, after this base constructor has
    // finished.
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;
}

// Stores the binding, then connects OnEdit to the widget's own change event. The dynamic_cast
// chain picks that event by the widget's type. A widget of any other type is recorded but gets no
// handler. This is why AddColor skips Bind and wires the chooser itself.
void BVPanelControlTypeSection::Bind(z::GUIView* widget, Kind kind, const std::string& key, int fallback)
{
    bindings.push_back(Binding{widget, kind, key, fallback});
    if (auto* box = dynamic_cast<z::GUICheckbox*>(widget))
        box->clicked.AddHandler(PanelHandler(this, &BVPanelControlTypeSection::OnEdit));
    else if (auto* popup = dynamic_cast<z::GUIPopup*>(widget))
        popup->selectionChangedEvent.AddHandler(PanelHandler(this, &BVPanelControlTypeSection::OnEdit));
    else if (auto* stepper = dynamic_cast<z::GUIStepper<int>*>(widget))
        stepper->valueChangedEvent.AddHandler(PanelHandler(this, &BVPanelControlTypeSection::OnEdit));
}

void BVPanelControlTypeSection::AddCheck(const std::string& label, const std::string& key)
{
    // The fallback is unused for CHECK rows: a missing property shows as unchecked.
    Bind(AddCheckboxRow(label), Kind::CHECK, key, 0);
}

void BVPanelControlTypeSection::AddPopup(const std::string& label, const std::string& key,
                                         const std::vector<std::string>& items, bool startOnFirst)
{
    z::GUIPopup* popup = AddPopupRow(label, items);
    // Without startOnFirst the popup shows no item until a Refresh with a document sets one.
    if (startOnFirst)
        popup->SetSelectedIndex(0);
    // The -1 fallback is not read. RefreshWidgets and OnEdit use -1 and the selected index
    // directly for POPUP rows.
    Bind(popup, Kind::POPUP, key, -1);
}

void BVPanelControlTypeSection::AddStepper(const std::string& label, const std::string& key, int min, int max,
                                           int fallback)
{
    Bind(AddIntStepperRow(label, min, max), Kind::STEPPER, key, fallback);
}

// The checkbox and popup share one row but are bound under separate keys, so each is refreshed and
// edited on its own. FindWidget finds either part by its key.
void BVPanelControlTypeSection::AddCheckPopup(const std::string& label, const std::string& checkKey,
                                              const std::string& popupKey, const std::vector<std::string>& items)
{
    z::GUIPopup* popup = MakeTypePopup(items);
    z::GUICheckbox* box = BVPanelRows::AddCompoundRow(this, label, popup);
    Bind(box, Kind::CHECK, checkKey, 0);
    Bind(popup, Kind::POPUP, popupKey, -1);
}

void BVPanelControlTypeSection::AddCheckStepper(const std::string& label, const std::string& checkKey,
                                                const std::string& stepperKey, int min, int max, int fallback)
{
    // The stepper's fallback is what Refresh shows when the selection lacks stepperKey. In the
    // sections below it equals min, for example 2 for the Grid steps.
    z::GUIStepper<int>* stepper = MakeStepper(min, max);
    z::GUICheckbox* box = BVPanelRows::AddCompoundRow(this, label, stepper);
    Bind(box, Kind::CHECK, checkKey, 0);
    Bind(stepper, Kind::STEPPER, stepperKey, fallback);
}

void BVPanelControlTypeSection::AddShape()
{
    // The RECTANGLE fallback is not read. RefreshWidgets and OnEdit use the fixed "shape" key and
    // their own fallback.
    Bind(AddPopupRow("Shape", ShapeItems()), Kind::SHAPE, "shape", BVControlShape::RECTANGLE);
}

void BVPanelControlTypeSection::AddAlignment()
{
    // The pair row starts empty, so the items are added here in the same order that AlignHText and
    // AlignVText name them.
    const std::array<z::GUIPopup*, 2> popups = AddPopupPairRow("Alignment", {});
    for (const char* item : {"LEFT", "CENTER", "RIGHT"})
        popups[0]->AddItem(item);
    for (const char* item : {"TOP", "MIDDLE", "BOTTOM"})
        popups[1]->AddItem(item);
    // Until the first Refresh, both popups show CENTER and MIDDLE.
    popups[0]->SetSelectedIndex(1);
    popups[1]->SetSelectedIndex(1);
    Bind(popups[0], Kind::ALIGN_H, "textAlignH", 0);
    Bind(popups[1], Kind::ALIGN_V, "textAlignV", 0);
}

void BVPanelControlTypeSection::AddColor(const std::string& label, const std::string& key)
{
    // The passed true is BVPanelRows' own row option; AddColorRow's signature is not shown here.
    colorChooser = BVPanelRows::AddColorRow(this, label, true);
    // changed fires repeatedly while the dialog is open and only previews. closed records the
    // single undo step.
    colorChooser->changed.AddHandler(PanelHandler(this, &BVPanelControlTypeSection::OnColorChanged));
    colorChooser->closed.AddHandler(PanelHandler(this, &BVPanelControlTypeSection::OnColorDone));
    // Added directly, not through Bind, so no OnEdit handler is attached.
    bindings.push_back(Binding{colorChooser, Kind::COLOR, key, 0});
}

void BVPanelControlTypeSection::AddResponse()
{
    // Stored as the index into ResponseTexts. RefreshWidgets shows the Factor row only while that
    // index is 1.
    AddPopup("Response", "response", Texts(ResponseTexts()));
    AddStepper("Factor", "responseFactor", 1, 100, 0);
}

void BVPanelControlTypeSection::AddGridType()
{
    // Grid cells: the leaf types BOX to RADAR.
    std::vector<std::string> cellTypes;
    // Only the entry's text is kept. GRID_TYPE stores by text through ControlTypeFromString, so
    // the popup order does not need to match the enumeration.
    for (const BVEnumText& type : ControlTypeTexts())
        if (type.value <= BVControlType::RADAR)
            cellTypes.push_back(type.text);
    Bind(AddPopupRow("Type", cellTypes), Kind::GRID_TYPE, "gridType", 0);
}

// Bindings are searched in row order and the first key match is returned. A key bound twice
// returns only its first widget.
z::GUIView* BVPanelControlTypeSection::FindWidget(const std::string& key) const
{
    for (const Binding& binding : bindings)
        if (binding.key == key)
            return binding.widget;
    return nullptr;
}

// The panel selection. The Grid section overrides this to use the document's own selection.
BVSelection BVPanelControlTypeSection::GetSelection() const
{
    return GetPanelSelection();
}

// ---- Refresh and edits ----

void BVPanelControlTypeSection::Refresh()
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    // Without a document, or with a selection of another type, the widgets keep whatever they last
    // showed.
    if (!document)
        return;
    const BVSelection selection = GetSelection();
    if (SelectionCommonType(selection) != type)
        return;
    RefreshWidgets(selection);
}

void BVPanelControlTypeSection::RefreshWidgets(const BVSelection& sel)
{
    // Read once before the loop, because the Factor stepper's visibility depends on the response
    // property, which belongs to another binding.
    const int response = sel.GetPropertyInt("response", -1);
    for (const Binding& binding : bindings)
    {
        switch (binding.kind)
        {
        case Kind::CHECK:
            static_cast<z::GUICheckbox*>(binding.widget)->SetChecked(sel.GetPropertyBool(binding.key, false));
            break;
        case Kind::POPUP:
            static_cast<z::GUIPopup*>(binding.widget)->SetSelectedIndex(sel.GetPropertyInt(binding.key, -1));
            break;
        case Kind::STEPPER:
            static_cast<z::GUIStepper<int>*>(binding.widget)
                ->SetValue(sel.GetPropertyInt(binding.key, binding.fallback));
            // Hiding the parent row hides the Factor label together with the stepper.
            if (binding.key == "responseFactor" && binding.widget->parent)
                binding.widget->parent->SetVisible(response == 1);
            break;
        case Kind::SHAPE:
            static_cast<z::GUIPopup*>(binding.widget)
                ->SetSelectedText(ControlShapeToString(sel.GetPropertyShape("shape", BVControlShape::RECTANGLE)));
            break;
        case Kind::ALIGN_H:
            static_cast<z::GUIPopup*>(binding.widget)
                ->SetSelectedText(AlignHText(sel.GetPropertyAlignH("textAlignH", static_cast<z::AlignH::Type>(0))));
            break;
        case Kind::ALIGN_V:
            static_cast<z::GUIPopup*>(binding.widget)
                ->SetSelectedText(AlignVText(sel.GetPropertyAlignV("textAlignV", static_cast<z::AlignV::Type>(0))));
            break;
        case Kind::COLOR:
            // A property missing from the selection shows as fully transparent black.
            BVPanelRows::ShowColor(colorChooser,
                                   sel.GetPropertyColor(binding.key, z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)));
            break;
        case Kind::GRID_TYPE:
        {
            // Differing cell types show BOX.
            int cellType = 0;
            const auto& grids = sel.GetControls();
            if (!grids.empty())
            {
                cellType = grids.front()->GetPropertyInt("gridType", 0);
                for (const auto& grid : grids)
                    if (grid->GetPropertyInt("gridType", 0) != cellType)
                        cellType = 0;
            }
            static_cast<z::GUIPopup*>(binding.widget)
                ->SetSelectedText(ControlTypeToString(static_cast<BVControlType::Type>(cellType)));
            break;
        }
        }
    }
}

bool BVPanelControlTypeSection::OnEdit(const void* sender, const z::VoidEventArg&)
{
    // The Grid section skips both the document check and the type check. Its GetSelection already
    // returns an empty selection when no document is open.
    if (type != BVControlType::GRID)
    {
        if (!BVEditorShell::Get().GetDocument())
            return true;
    }
    const BVSelection selection = GetSelection();
    if (type != BVControlType::GRID && SelectionCommonType(selection) != type)
        return true;
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    if (!view)
        return true;
    // The grid section records through the document's own selection, which the view's steps copy.
    BVSelection& sel = const_cast<BVSelection&>(selection);
    for (const Binding& binding : bindings)
    {
        // Only the sender's binding is written, so one widget change records exactly one property.
        if (binding.widget != sender)
            continue;
        switch (binding.kind)
        {
        case Kind::CHECK:
            view->SetPropertyBool(sel, binding.key, static_cast<z::GUICheckbox*>(binding.widget)->checked);
            break;
        case Kind::POPUP:
            // The stored int is the item index. For example, "Toggle Press" in the Button section
            // is stored as 2.
            view->SetPropertyInt(sel, binding.key, static_cast<z::GUIPopup*>(binding.widget)->GetSelectedIndex());
            break;
        case Kind::STEPPER:
            view->SetPropertyInt(sel, binding.key, static_cast<z::GUIStepper<int>*>(binding.widget)->value);
            break;
        case Kind::SHAPE:
            view->SetPropertyShape(sel, "shape",
                                   static_cast<BVControlShape::Type>(ControlShapeFromString(
                                       static_cast<z::GUIPopup*>(binding.widget)->GetSelectedText())));
            break;
        case Kind::ALIGN_H:
            view->SetPropertyAlignH(sel, "textAlignH",
                                    static_cast<z::AlignH::Type>(
                                        ParseAlignH(static_cast<z::GUIPopup*>(binding.widget)->GetSelectedText())));
            break;
        case Kind::ALIGN_V:
            view->SetPropertyAlignV(sel, "textAlignV",
                                    static_cast<z::AlignV::Type>(
                                        ParseAlignV(static_cast<z::GUIPopup*>(binding.widget)->GetSelectedText())));
            break;
        case Kind::GRID_TYPE:
            // The cell type is set through the view rather than as a plain property on sel, so it
            // does not go through the selection passed to the other cases.
            view->SetGridType(static_cast<BVControlType::Type>(
                ControlTypeFromString(static_cast<z::GUIPopup*>(binding.widget)->GetSelectedText())));
            break;
        case Kind::COLOR:
            // Colour edits arrive through OnColorChanged and OnColorDone instead, because the
            // chooser is not wired to OnEdit.
            break;
        }
        // Stops after the first matching binding.
        break;
    }
    return true;
}

bool BVPanelControlTypeSection::OnColorChanged(const void*, const z::VoidEventArg&)
{
    const Binding* binding = ColorBinding(bindings);
    if (!binding)
        return true;
    // Live preview only, with no undo step. It runs on every change while the dialog is open.
    colorPreview.Change(GetSelection(), binding->key, colorChooser->GetColor());
    return true;
}

bool BVPanelControlTypeSection::OnColorDone(const void*, const z::VoidEventArg&)
{
    const Binding* binding = ColorBinding(bindings);
    if (!binding)
        return true;
    BVSelection selection = GetSelection();
    // The preview is closed before the final colour is recorded through the view as one step. With
    // no document view, the preview still ends but nothing is recorded.
    colorPreview.Done(selection, binding->key);
    if (BVEditorDocumentView* view = GetHost().GetDocumentView())
        view->SetPropertyColor(selection, binding->key, colorChooser->GetColor());
    return true;
}

// ---- The sections ----

BVPanelControlBox::BVPanelControlBox(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::BOX)
{
    AddShape();
}

BVPanelControlButton::BVPanelControlButton(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::BUTTON)
{
    AddShape();
    AddPopup("Type", "buttonType", {"Momentary", "Toggle Release", "Toggle Press"});
    AddCheck("Press", "press");
    AddCheck("Release", "release");
    AddCheck("Value Position", "valuePosition");
}

BVPanelControlGrid::BVPanelControlGrid(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::GRID)
{
    // Rows follow the constructor order, so the cell type comes first.
    AddGridType();
    // X and Y cell counts range from 1 to 20 and show 1 when unset.
    AddStepper("X", "gridX", 1, 20, 1);
    AddStepper("Y", "gridY", 1, 20, 1);
    AddPopup("Start", "gridStart", {"TOP LEFT", "TOP RIGHT", "BOTTOM LEFT", "BOTTOM RIGHT"});
    AddPopup("Order", "gridOrder", {"ROW", "COLUMN"});
    AddPopup("Naming", "gridNaming", {"INDEX", "COLUMN/ROW", "ROW/COLUMN"});
    AddCheck("Exclusive", "exclusive");
}

BVSelection BVPanelControlGrid::GetSelection() const
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    // A copy of the document's selection, so the Grid section edits the grids themselves rather
    // than the panel selection's cells. With no document it returns an empty selection.
    return document ? BVSelection(document->selection) : BVSelection();
}

BVPanelControlFader::BVPanelControlFader(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::FADER)
{
    AddCheckPopup("Cursor", "cursor", "cursorDisplay", kDisplayItems);
    AddCheckPopup("Bar", "bar", "barDisplay", kDisplayItems);
    AddCheck("Centered", "centered");
    AddResponse();
    // The Grid checkbox toggles the "grid" property, and the stepper beside it sets from 2 to 100
    // steps.
    AddCheckStepper("Grid", "grid", "gridSteps", 2, 100, 2);
    AddColor("Grid Color", "gridColor");
}

BVPanelControlRadial::BVPanelControlRadial(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::RADIAL)
{
    AddCheck("Inverted", "inverted");
    AddCheck("Centered", "centered");
    AddResponse();
    AddCheckStepper("Grid", "grid", "gridSteps", 2, 100, 2);
    AddColor("Grid Color", "gridColor");
}

BVPanelControlEncoder::BVPanelControlEncoder(BVPanelHost& host)
    : BVPanelControlTypeSection(host, BVControlType::ENCODER)
{
    AddCheckPopup("Cursor", "cursor", "cursorDisplay", kDisplayItems);
    AddResponse();
    AddCheckStepper("Grid", "grid", "gridSteps", 2, 100, 2);
    AddColor("Grid Color", "gridColor");
}

BVPanelControlXY::BVPanelControlXY(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::XY)
{
    AddCheckPopup("Cursor", "cursor", "cursorDisplay", kDisplayItems);
    AddCheckPopup("Lines", "lines", "linesDisplay", kDisplayItems);
    AddCheck("Lock X", "lockX");
    AddCheck("Lock Y", "lockY");
    AddResponse();
    AddCheckStepper("Grid X", "gridX", "gridStepsX", 2, 100, 2);
    AddCheckStepper("Grid Y", "gridY", "gridStepsY", 2, 100, 2);
    AddColor("Grid Color", "gridColor");
}

BVPanelControlRadar::BVPanelControlRadar(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::RADAR)
{
    AddCheckPopup("Cursor", "cursor", "cursorDisplay", kDisplayItems);
    AddCheckPopup("Lines", "lines", "linesDisplay", kDisplayItems);
    AddCheck("Lock X", "lockX");
    AddCheck("Lock Y", "lockY");
    AddCheckStepper("Grid X", "gridX", "gridStepsX", 2, 100, 2);
    AddCheckStepper("Grid Y", "gridY", "gridStepsY", 2, 100, 2);
    AddColor("Grid Color", "gridColor");
}

BVPanelControlRadio::BVPanelControlRadio(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::RADIO)
{
    // A radio needs at least 2 steps, so the range starts and falls back at 2.
    AddStepper("Steps", "steps", 2, 20, 2);
    AddPopup("Type", "radioType", {"SELECT", "METER"});
}

BVPanelControlLabel::BVPanelControlLabel(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::LABEL)
{
    // Starts on DEFAULT (index 0) until a Refresh shows the selection's font.
    AddPopup("Font", "font", {"DEFAULT", "MONOSPACED"}, true);
    // The fallback of 0 lies below the stepper's minimum of 8.
    AddStepper("Size", "textSize", 8, 200, 0);
    AddStepper("Length", "textLength", 0, 200, 0);
    AddAlignment();
    AddColor("Color", "textColor");
    AddCheck("Clip", "textClip");
}

BVPanelControlText::BVPanelControlText(BVPanelHost& host) : BVPanelControlTypeSection(host, BVControlType::TEXT)
{
    // The Text section matches Label except that it has no Length row and adds Wrap after Clip.
    AddPopup("Font", "font", {"DEFAULT", "MONOSPACED"}, true);
    AddStepper("Size", "textSize", 8, 200, 0);
    AddAlignment();
    AddColor("Color", "textColor");
    AddCheck("Clip", "textClip");
    AddCheck("Wrap", "textWrap");
}
