/*
 * Builds the property rows that the message editors share and the calls that move data between
 * those rows and a message description. The row builders create the widgets, add each one to its
 * parent and then release the creation reference, so the list's view tree owns them and the
 * returned records only point at them. A Show call copies a description into the widgets. An Apply
 * call matches an event's sender pointer against those widgets and writes the one matching value
 * into the editor's copy. BVCommitMessage then hands that copy to the host's document view. The
 * key menus are two shared menus that are handed to one editor's handler at a time.
 */
#include "BVMappingRows.h"

#include "BVControl.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelMenus.h"
#include "BVProperty.h"
#include "BVTranslationTable.h"
#include "BVTriggerCondition.h"

#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIPopup.h"
#include "z_GUIStandardIcon.h"
#include "z_GUIStepper.h"
#include "z_GUITheme.h"

#include <limits>

namespace
{

// U+EA2F, the icon font's infinity sign.
const char* const kAllConnectionsGlyph = "\xEE\xA8\xAF";

} // namespace

z::GUIButton* BVMakeToggleButton(const std::string& text)
{
    auto* button = new z::GUIButton();
    button->holdState = true;
    button->backgroundOn = BVPanelColors::ToggleOn();
    button->UpdateColors();
    button->label->SetText(text);
    return button;
}

z::GUIButton* BVMakePopupButton()
{
    auto* button = new z::GUIButton();
    button->holdState = true;
    auto* arrow = new z::GUIStandardIcon(z::GUIStandardIcon::TRIANGLE_DOWN);
    // The triangle has a fixed 4 by 3 size and a 4 margin on its last side, so it stays small at
    // the button's edge whatever the button's size.
    arrow->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    arrow->SetSize(4.0f, 3.0f);
    arrow->SetAlignment(z::GUIAlignment{3, 2});
    arrow->SetMargins(z::GUIMargins{0.0f, 0.0f, 0.0f, 4.0f});
    arrow->foregroundColor = z::GUITheme::GetInstance()->GetColor("popup.text");
    button->AddView(arrow);
    // AddView gives the button its own reference, so dropping the creation reference here leaves
    // the button holding the arrow.
    arrow->release();
    return button;
}

z::GUILayout* BVMakeRowLayout()
{
    auto* line = new z::GUILayoutHorizontal();
    // A spacing of 1 on the horizontal axis only. With FILL in both directions, each child takes
    // an equal share of the width and the full height.
    line->SetSpacing(1.0f, 0.0f);
    line->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    return line;
}

z::GUIView* BVMakeRowView()
{
    auto* row = new z::GUIView();
    // Zero alpha, so the row view paints nothing of its own behind its children.
    row->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    row->SetLayout(BVMakeRowLayout());
    return row;
}

BVConnectionRow BVAddConnectionRow(z::GUIView& list, const std::string& label, std::size_t count)
{
    BVConnectionRow result;
    z::GUIView* row = BVMakeRowView();
    result.all = BVMakeToggleButton(kAllConnectionsGlyph);
    // Only when the shell reports an icon font (id 0 or above); otherwise the glyph is drawn in
    // the button's default font.
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        result.all->label->SetFontId(BVEditorShell::Get().GetIconFontId());
    row->AddView(result.all);
    result.all->release();
    // Captions start at 1, while numbers[i] stands for connection bit i. With count 3 the buttons
    // read "1", "2" and "3" for bits 0, 1 and 2.
    for (std::size_t i = 0; i < count; ++i)
    {
        z::GUIButton* number = BVMakeToggleButton(std::to_string(i + 1));
        row->AddView(number);
        number->release();
        result.numbers.push_back(number);
    }
    // The caption and the row view become one property row of the list, which now holds the view,
    // so the local reference is released next.
    list.AddPropertyRow(label, row);
    row->release();
    return result;
}

BVTriggerRows BVAddTriggerRows(z::GUIView& list)
{
    BVTriggerRows rows;
    // rows.size() is the fixed array size of three, so exactly three rows are built.
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        z::GUIView* view = BVMakeRowView();
        z::GUIButton* key = BVMakeToggleButton("");
        key->name = "key";
        view->AddView(key);
        key->release();
        auto* condition = new z::GUIPopup();
        condition->name = "condition";
        // Items are added in the order ANY, RISE, FALL, using the same texts that ConditionOf
        // parses back.
        for (const int trigger : {BVTriggerCondition::ANY, BVTriggerCondition::RISE, BVTriggerCondition::FALL})
            condition->AddItem(TriggerConditionToString(trigger));
        view->AddView(condition);
        condition->release();
        // Only the first of the three rows carries the caption.
        list.AddPropertyRow(i == 0 ? "Trigger" : "", view);
        view->release();
        // The property row around the view is what shows or hides.
        rows[i] = BVTriggerRow{view->parent, key, condition};
    }
    return rows;
}

void BVShowTriggers(const BVTriggerRows& rows, const BVControl& control, const BVOSCMessageFields::TriggerMap& triggers)
{
    // The key list is read once. Row i pairs with key i, so with two keys rows 0 and 1 show and
    // row 2 is hidden, and a fourth key has no row at all.
    const std::vector<std::string> keys = control.GetValueKeys();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const BVTriggerRow& row = rows[i];
        row.row->SetVisible(i < keys.size());
        if (i >= keys.size())
            continue;
        row.key->label->SetText(keys[i]);
        const auto it = triggers.find(keys[i]);
        // The button is lit exactly when the map holds the key.
        row.key->SetOn(it != triggers.end());
        // A key that is missing gets index -1, which leaves the popup with no selection, so a
        // later ConditionOf on that row returns ANY.
        if (it != triggers.end())
            row.condition->SetSelectedText(TriggerConditionToString(it->second));
        else
            row.condition->SetSelectedIndex(-1);
    }
}

namespace
{

BVTriggerCondition::Type ConditionOf(const z::GUIPopup& popup)
{
    // With no selection the text is empty, and that case maps to ANY instead of being parsed.
    const std::string text = popup.GetSelectedText();
    if (text.empty())
        return BVTriggerCondition::ANY;
    return static_cast<BVTriggerCondition::Type>(TriggerConditionFromString(text));
}

} // namespace

bool BVApplyTriggerKey(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers)
{
    for (const BVTriggerRow& row : rows)
    {
        // Senders are matched by pointer identity against the buttons stored at build time.
        if (sender != row.key)
            continue;
        const std::string key = row.key->label->GetText();
        // The button is not changed by a press, so its lit state still reflects the map as last
        // shown: lit means the key is present and is removed; unlit means it is added with the
        // row's current condition.
        if (row.key->IsOn())
            triggers.erase(key);
        else
            triggers[key] = ConditionOf(*row.condition);
        // Reports the event as handled even though the map changed, so callers stop trying other
        // rows or kinds.
        return true;
    }
    return false;
}

bool BVApplyTriggerCondition(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers)
{
    for (const BVTriggerRow& row : rows)
    {
        if (sender != row.condition)
            continue;
        // While the key is unlit the new condition is not stored, but the sender is still claimed
        // by returning true.
        if (row.key->IsOn())
            triggers[row.key->label->GetText()] = ConditionOf(*row.condition);
        return true;
    }
    return false;
}

void BVAddMessageRows(z::GUIView& list, BVMessageRows& rows, const BVMessageRowKinds& kinds)
{
    if (kinds.test)
    {
        // The button is created with an empty caption, and its label is then set to TEST.
        rows.testButton = list.AddButtonRow("");
        rows.testButton->label->SetText("TEST");
    }
    // This row is added for every kind, so enabledBox is set after any call; BVShowMessageRows and
    // BVApplyMessageChange use it without a null check.
    rows.enabledBox = list.AddCheckboxRow(BVTranslate(86));
    if (kinds.directions)
    {
        rows.sendBox = list.AddCheckboxRow(BVTranslate(70));
        rows.receiveBox = list.AddCheckboxRow(BVTranslate(71));
        rows.feedbackBox = list.AddCheckboxRow("Feedback");
    }
    // A count of 0 leaves connections with a null all-button and no number buttons, which
    // BVListenToMessageRows checks before wiring.
    if (kinds.connections > 0)
        rows.connections = BVAddConnectionRow(list, BVTranslate(68), kinds.connections);
    // Without triggers, the trigger records stay all null, and the listener skips rows whose key
    // is null.
    if (kinds.triggers)
        rows.triggers = BVAddTriggerRows(list);
}

namespace
{

// Takes a pointer to the matching Change method of the document view, so the four overloads below
// differ only in which member they pass.
template <class Desc>
void Commit(BVPanelHost& host, void (BVEditorDocumentView::*change)(const Poco::AutoPtr<Desc>&, const Desc&),
            const Poco::AutoPtr<Desc>& message, const Desc& copy)
{
    // Does nothing when the host has no current document view, and the copy is then discarded.
    if (BVEditorDocumentView* view = host.GetDocumentView())
        (view->*change)(message, copy);
}

} // namespace

void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVMIDIMessageDesc>& message, const BVMIDIMessageDesc& copy)
{
    Commit(host, &BVEditorDocumentView::ChangeMIDIMessage, message, copy);
}

void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVOSCMessageDesc>& message, const BVOSCMessageDesc& copy)
{
    Commit(host, &BVEditorDocumentView::ChangeOSCMessage, message, copy);
}

void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                     const BVLocalMessageDesc& copy)
{
    Commit(host, &BVEditorDocumentView::ChangeLocalMessage, message, copy);
}

void BVCommitMessage(BVPanelHost& host, const Poco::AutoPtr<BVGamePadMessageDesc>& message,
                     const BVGamePadMessageDesc& copy)
{
    Commit(host, &BVEditorDocumentView::ChangeGamePadMessage, message, copy);
}

void BVAddKindItems(z::GUIPopup& popup, std::initializer_list<BVMessagePartial::Type> kinds)
{
    // Items appear in the order of the initializer list, each named through PartialTypeToString.
    for (const BVMessagePartial::Type kind : kinds)
        popup.AddItem(PartialTypeToString(kind));
}

void BVOpenKeyMenu(bool values, BVControl* control, BVControl* propertySource, z::GUIButton* button,
                   const z::AbstractEventHandler<std::string>& handler, const char* role)
{
    // Both menus are shared singletons that every editor reuses, so each opening reconfigures the
    // menu from scratch.
    if (values)
    {
        BVMenuValues* menu = BVGetValueMenu();
        // A null role leaves whatever "local" value an earlier opening stored on the same menu.
        if (role != nullptr)
            menu->properties["local"] = std::string(role);
        menu->SetControl(control);
        // All previous listeners are dropped first, so a choice reaches only the editor that
        // opened the menu this time.
        menu->valueChosenEvent.RemoveAllHandlers();
        menu->valueChosenEvent.AddHandler(handler);
        BVShowMenuBelow(menu, button, false);
    }
    else
    {
        BVMenuProperties* menu = BVGetPropertyMenu();
        if (role != nullptr)
            menu->properties["local"] = std::string(role);
        // The property menu is filled from propertySource, not from control.
        menu->SetControl(propertySource);
        menu->propertyChosenEvent.RemoveAllHandlers();
        menu->propertyChosenEvent.AddHandler(handler);
        BVShowMenuBelow(menu, button, false);
    }
}

void BVForgetKeyMenus(const z::AbstractEventHandler<std::string>& handler)
{
    // The handler is removed from both menus because it may have been attached to either one.
    BVGetValueMenu()->valueChosenEvent.RemoveHandler(handler);
    BVGetPropertyMenu()->propertyChosenEvent.RemoveHandler(handler);
}

void BVAddScaleRows(z::GUIView& list, BVMessageRows& rows)
{
    z::GUIView* scale = BVMakeRowView();
    // Iterates over the addresses of the two members so that both steppers are built the same way
    // and stored straight into rows.
    for (z::GUIStepper<float>** stepper : {&rows.minStepper, &rows.maxStepper})
    {
        *stepper = new z::GUIStepper<float>();
        (*stepper)->min = -std::numeric_limits<float>::max();
        (*stepper)->max = std::numeric_limits<float>::max();
        (*stepper)->SetValue(0.0f);
        // Each stepper is range-limited to plus or minus the largest float and starts at 0 before
        // it is added to the strip.
        scale->AddView(*stepper);
        (*stepper)->release();
    }
    list.AddPropertyRow("Scale", scale);
    scale->release();
    // A message carries no colour or rectangle.
    std::vector<std::string> conversions;
    // The filter relies on the enum order: every type whose value is at most STRING is offered, in
    // the order PropertyTypeTexts lists them.
    for (const BVEnumText& type : PropertyTypeTexts())
        if (type.value <= BVProperty::STRING)
            conversions.push_back(type.text);
    // The popup holds texts only, so BVApplyScale converts the chosen text back through
    // PropertyTypeFromString.
    rows.conversionPopup = list.AddPopupRow("Conversion", conversions);
}
