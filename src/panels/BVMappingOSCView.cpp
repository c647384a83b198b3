/*
 * Builds and keeps in sync the panel for one OSC message description of one control. The address
 * path and the arguments each show as a row of coloured bubbles with a "+" button, and the
 * constant, scale and conversion rows below edit the selected part. The selection, meaning which
 * list and which index, is written straight onto the live description. Every other edit copies the
 * description, changes the copy and hands it to BVCommitMessage. Each "+" opens one add menu that
 * all OSC editors share, along with its value and property submenus. Each open rebinds those
 * menus' handlers to this editor and writes the target list into the menu's name.
 */
#include "BVMappingOSCView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVOSCMessageDesc.h"
#include "BVPanelColors.h"
#include "BVPanelMenus.h"
#include "BVTranslationTable.h"

#include "z_EventHandler.h"
#include "z_GUIBubbleView.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

namespace
{

using MappingOSCViewSelf = BVMappingOSCView;

// Doubles red, green and blue and keeps alpha; for example, (0.2, 0.3, 0.1, 1) becomes (0.4, 0.6,
// 0.2, 1).
z::ColorRGBA Doubled(const z::ColorRGBA& c)
{
    return z::ColorRGBA(2.0f * c.r, 2.0f * c.g, 2.0f * c.b, c.a);
}

z::ColorRGBA BubbleColor(BVMessagePartial::Type type)
{
    switch (type)
    {
    case BVMessagePartial::VALUE:
        return Doubled(BVPanelColors::Value);
    case BVMessagePartial::INDEX:
        return Doubled(BVPanelColors::Local);
    case BVMessagePartial::PROPERTY:
        return Doubled(BVPanelColors::Page);
    default:
        // Constant parts, and any type not listed, use the toggle-on colour unchanged.
        return BVPanelColors::ToggleOn();
    }
}

// Decides whether the scale row is shown. An integer or float conversion always counts as numeric.
// Otherwise a value part counts when the control has that key and its current field is numeric, a
// property part when the property is numeric, and any other part never.
bool IsNumericPart(const BVControl& control, const BVMessagePartial& part)
{
    if (part.conversion == BVProperty::INTEGER || part.conversion == BVProperty::FLOAT)
        return true;
    if (part.type == BVMessagePartial::VALUE)
    {
        const auto& values = control.GetValueMap();
        const auto it = values.find(part.value);
        return it != values.end() && it->second.GetField(BVValue::CURRENT).IsNumeric(-1);
    }
    if (part.type == BVMessagePartial::PROPERTY)
        return control.GetProperty(part.value).IsNumeric(-1);
    return false;
}

Poco::AutoPtr<z::GUIMenu>& AddMenu()
{
    // Lives until the program ends, shared by every OSC editor.
    static Poco::AutoPtr<z::GUIMenu>& menu = *new Poco::AutoPtr<z::GUIMenu>();
    // The AutoPtr itself is never destroyed, so the menu is not released during static
    // destruction.
    return menu;
}

} // namespace

z::GUIMenu* BVMappingOSCView::GetAddMenu()
{
    Poco::AutoPtr<z::GUIMenu>& menu = AddMenu();
    // Built on the first call, which the first editor's constructor makes. OnAddMenu checks for
    // the names "constant" and "index". The Value and Property items have empty names and open
    // submenus, whose choices arrive at OnKeyChosen instead.
    if (!menu)
    {
        menu = new z::GUIMenu();
        menu->SetWidth(120.0f);
        menu->AddItem("Add...", nullptr, "");
        // The first item is a disabled title, so it can never be chosen as a part.
        menu->SetItemEnabled(std::size_t(0), false);
        menu->AddSeparator("");
        menu->AddItem(PartialTypeToString(BVMessagePartial::CONSTANT), nullptr, "constant");
        menu->AddItem(PartialTypeToString(BVMessagePartial::INDEX), nullptr, "index");
        menu->AddItem(PartialTypeToString(BVMessagePartial::VALUE), BVGetValueMenu(), "");
        menu->AddItem(PartialTypeToString(BVMessagePartial::PROPERTY), BVGetPropertyMenu(), "");
    }
    return menu.get();
}

z::GUIView* BVMappingOSCView::AddBubbleRow(const std::string& label, z::GUIBubbleView*& view, z::GUIButton*& add)
{
    // The row holds a bubble view that fills the width and a fixed 24 by 24 "+" button. Each
    // release after AddView leaves ownership with the parent view.
    auto* row = new z::GUIView();
    row->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    row->SetLayout(new z::GUILayoutHorizontal());
    view = new z::GUIBubbleView();
    view->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    view->SetBubbleHeight(18.0f);
    view->dragReordering = true;
    row->AddView(view);
    view->release();
    add = new z::GUIButton();
    add->backgroundOff = BVPanelColors::Add;
    add->UpdateColors();
    add->hoverColor = z::ColorRGBA(1.5f * BVPanelColors::Add.r, 1.5f * BVPanelColors::Add.g,
                                   1.5f * BVPanelColors::Add.b, BVPanelColors::Add.a);
    add->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    add->SetSize(24.0f, 24.0f);
    add->SetAlignment(z::GUIAlignment{3, 1});
    add->label->SetText("+");
    add->label->SetFontSize(15);
    row->AddView(add);
    add->release();
    AddPropertyRow(label, row);
    row->release();
    // The bubbles may wrap onto more lines: the row grows and its caption stays at the top.
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    // The property row exists only after AddPropertyRow wraps the row, so its size mode can only
    // be set here.
    z::GUIView* propertyRow = row->parent;
    propertyRow->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    if (z::GUIView* caption = propertyRow->FindView("label"))
    {
        caption->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        caption->SetHeight(24.0f);
        caption->SetAlignment(z::GUIAlignment{1, 1});
    }
    // The result is the outer property row, not the inner row holding the bubbles and the button.
    return propertyRow;
}

BVMappingOSCView::BVMappingOSCView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                                   const Poco::AutoPtr<BVOSCMessageDesc>& message)
    : control(control), message(message), host(host)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    BVAddMessageRows(*this, *this, {.test = true, .directions = true, .connections = 5, .triggers = true});
    AddBubbleRow("Address", addressView, addressAdd);
    AddBubbleRow("Arguments", argumentView, argumentAdd);
    constantField = AddTextFieldRow("Constant");
    BVAddScaleRows(*this, *this);
    // Makes the shared menu if no editor has made it yet.
    GetAddMenu();

    const z::EventHandler<MappingOSCViewSelf, bool> onButton(this, &MappingOSCViewSelf::OnButton);
    const z::EventHandler<MappingOSCViewSelf, z::VoidEventArg> onChange(this, &MappingOSCViewSelf::OnChange);
    // One handler serves all three buttons; OnButton tells them apart by sender.
    for (z::GUIButton* button : {testButton, addressAdd, argumentAdd})
        button->pressedEvent.AddHandler(onButton);
    BVListenToMessageRows(*this, this);
    for (z::GUIBubbleView* view : {addressView, argumentView})
    {
        view->selectionEvent.AddHandler(onChange);
        view->deleteEvent.AddHandler(
            z::EventHandler<MappingOSCViewSelf, int>(this, &MappingOSCViewSelf::OnPartDeleted));
        view->movedEvent.AddHandler(
            z::EventHandler<MappingOSCViewSelf, std::pair<int, int>>(this, &MappingOSCViewSelf::OnPartMoved));
    }
    constantField->changedEvent.AddHandler(onChange);
    // Both flags are true so both bubble rows are built from the start.
    Refresh(true, true);
}

BVMappingOSCView::~BVMappingOSCView()
{
    // The shared menus must not call an editor that is gone.
    if (z::GUIMenu* menu = AddMenu().get())
        menu->itemChosenEvent.RemoveHandler(
            z::EventHandler<MappingOSCViewSelf, z::VoidEventArg>(this, &MappingOSCViewSelf::OnAddMenu));
    // Also takes this editor's OnKeyChosen handler off the shared value and property menus,
    // through BVForgetKeyMenus.
    BVForgetKeyMenus(z::EventHandler<MappingOSCViewSelf, std::string>(this, &MappingOSCViewSelf::OnKeyChosen));
}

void BVMappingOSCView::SetMessage(const Poco::AutoPtr<BVControl>& newControl,
                                  const Poco::AutoPtr<BVOSCMessageDesc>& newMessage)
{
    control = newControl;
    message = newMessage;
    // Both lists are rebuilt, because the new description has its own parts.
    Refresh(true, true);
}

void BVMappingOSCView::FillBubbles(z::GUIBubbleView* view, const std::vector<BVMessagePartial>& parts)
{
    // Clears the selection before the bubbles are replaced, so an old index cannot point into the
    // new list; Refresh reselects afterwards.
    view->SelectBubble(-1);
    std::vector<std::string> texts;
    for (const BVMessagePartial& part : parts)
        texts.push_back(part.GetLabel());
    view->SetBubbles(texts);
    for (std::size_t i = 0; i < parts.size(); ++i)
        view->SetBubbleColor(std::int32_t(i), BubbleColor(parts[i].type));
}

void BVMappingOSCView::Refresh(bool rebuildPath, bool rebuildArguments)
{
    if (!control || !message)
        return;
    const BVOSCMessageDesc& m = *message;
    BVShowMessageRows(*this, *control, m);

    // Both lists share one selection index. selectionInArguments says which list it indexes.
    const std::vector<BVMessagePartial>& list = m.selectionInArguments ? m.arguments : m.path;
    const bool valid = m.selectionIndex >= 0 && std::size_t(m.selectionIndex) < list.size();
    // When a flag is false, that row's bubbles and selection are left as they are, as on a plain
    // selection change.
    if (rebuildPath)
    {
        FillBubbles(addressView, m.path);
        if (valid && !m.selectionInArguments)
            addressView->SelectBubble(m.selectionIndex);
    }
    if (rebuildArguments)
    {
        FillBubbles(argumentView, m.arguments);
        if (valid && m.selectionInArguments)
            argumentView->SelectBubble(m.selectionIndex);
    }

    z::GUIView* constantRow = constantField->parent;
    z::GUIView* scaleRow = minStepper->parent->parent;
    z::GUIView* conversionRow = conversionPopup->parent;
    // With no valid selection, the rows for a single part have nothing to show.
    if (!valid)
    {
        constantRow->SetVisible(false);
        scaleRow->SetVisible(false);
        conversionRow->SetVisible(false);
        return;
    }
    const BVMessagePartial& part = list[std::size_t(m.selectionIndex)];
    const bool constant = part.type == BVMessagePartial::CONSTANT;
    constantRow->SetVisible(constant);
    scaleRow->SetVisible(!constant && IsNumericPart(*control, part));
    // An argument always shows its conversion, while a path part shows it only when not constant.
    // So a constant address part shows the constant row alone, and a constant argument shows the
    // constant and conversion rows.
    conversionRow->SetVisible(m.selectionInArguments || !constant);
    // The text is set even when the row is hidden.
    constantField->SetText(part.value);
    BVShowScale(*this, part);
}

BVMessagePartial* BVMappingOSCView::Selected(BVOSCMessageDesc& copy)
{
    // Repeats Refresh's range check on the copy, so the pointer returned points into the copy and
    // not into the live description.
    std::vector<BVMessagePartial>& list = copy.selectionInArguments ? copy.arguments : copy.path;
    if (copy.selectionIndex < 0 || std::size_t(copy.selectionIndex) >= list.size())
        return nullptr;
    return &list[std::size_t(copy.selectionIndex)];
}

bool BVMappingOSCView::OnButton(const void* sender, const bool& pressed)
{
    if (pressed || !control || !message)
        return true;
    if (sender == testButton)
    {
        if (Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument())
            document->GetRouter().SendOSCMessage(*control, *message);
        return true;
    }
    // Removing all handlers first means a later choice reaches only the editor that opened the
    // menu. The control is set so the submenus list this control's values and properties.
    if (sender == addressAdd || sender == argumentAdd)
    {
        BVMenuValues* values = BVGetValueMenu();
        values->SetControl(control.get());
        values->valueChosenEvent.RemoveAllHandlers();
        values->valueChosenEvent.AddHandler(
            z::EventHandler<MappingOSCViewSelf, std::string>(this, &MappingOSCViewSelf::OnKeyChosen));
        BVMenuProperties* properties = BVGetPropertyMenu();
        properties->SetControl(BVPropertyMenuSource(*control));
        properties->propertyChosenEvent.RemoveAllHandlers();
        properties->propertyChosenEvent.AddHandler(
            z::EventHandler<MappingOSCViewSelf, std::string>(this, &MappingOSCViewSelf::OnKeyChosen));
        z::GUIMenu* menu = GetAddMenu();
        // AppendPart reads this name later; any name but "address" adds to the arguments.
        menu->name = sender == addressAdd ? "address" : "arguments";
        menu->itemChosenEvent.RemoveAllHandlers();
        menu->itemChosenEvent.AddHandler(
            z::EventHandler<MappingOSCViewSelf, z::VoidEventArg>(this, &MappingOSCViewSelf::OnAddMenu));
        // The button that sent the event is the anchor the menu opens below.
        BVShowMenuBelow(menu, static_cast<z::GUIView*>(const_cast<void*>(sender)), false);
        return true;
    }
    BVOSCMessageDesc copy(*message);
    if (BVApplyMessageButton(*this, sender, copy))
        BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingOSCView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    if (sender == addressView || sender == argumentView)
    {
        // The selection lives on the live description and records no step.
        auto* view = static_cast<z::GUIBubbleView*>(const_cast<void*>(sender));
        (view == addressView ? argumentView : addressView)->SelectBubble(-1);
        message->selectionInArguments = view == argumentView;
        message->selectionIndex = view->selectedIndex;
        Refresh(false, false);
        return true;
    }
    BVOSCMessageDesc copy(*message);
    // Taken before the shared rows apply, and it points into the copy. A shared-row change is
    // committed even when no part is selected.
    BVMessagePartial* part = Selected(copy);
    if (BVApplyMessageChange(*this, sender, copy))
    {
    }
    else if (part == nullptr)
        return true;
    else if (sender == constantField)
        part->value = constantField->GetText();
    else if (!BVApplyScale(*this, sender, *part))
        return true;
    BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingOSCView::OnPartDeleted(const void* sender, const int& index)
{
    if (!control || !message)
        return true;
    BVOSCMessageDesc copy(*message);
    // Any sender other than the argument view edits the path.
    std::vector<BVMessagePartial>& list = sender == argumentView ? copy.arguments : copy.path;
    if (index < 0 || std::size_t(index) >= list.size())
        return true;
    list.erase(list.begin() + index);
    // Indices shift after an erase, so the selection is cleared rather than left on another part.
    copy.selectionIndex = -1;
    BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingOSCView::OnPartMoved(const void* sender, const std::pair<int, int>& move)
{
    if (!control || !message)
        return true;
    BVOSCMessageDesc copy(*message);
    std::vector<BVMessagePartial>& list = sender == argumentView ? copy.arguments : copy.path;
    const auto [from, to] = move;
    if (from < 0 || to < 0 || std::size_t(from) >= list.size() || std::size_t(to) >= list.size())
        return true;
    // The part is copied by value before the erase, because erasing invalidates references into
    // the list.
    const BVMessagePartial part = list[std::size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, part);
    // For example, moving (0, 2) in [A, B, C] erases A to get [B, C], then inserts it at 2 for [B,
    // C, A], and the selection follows to 2.
    copy.selectionIndex = to;
    BVCommitMessage(host, message, copy);
    return true;
}

void BVMappingOSCView::AppendPart(const BVMessagePartial& part)
{
    BVOSCMessageDesc copy(*message);
    // The list comes from the name set by the last add button pressed in any OSC editor.
    const bool toArguments = GetAddMenu()->name != "address";
    std::vector<BVMessagePartial>& list = toArguments ? copy.arguments : copy.path;
    list.push_back(part);
    copy.selectionInArguments = toArguments;
    // The new part becomes the selection, so its fields show at once after the commit.
    copy.selectionIndex = int(list.size()) - 1;
    BVCommitMessage(host, message, copy);
}

bool BVMappingOSCView::OnAddMenu(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    // The highlighted item at the time of the choice; a negative value means none.
    const int chosen = menu->GetHighlightedItem();
    if (chosen < 0)
        return true;
    const std::string name = menu->GetItemName(std::size_t(chosen));
    // Starts as a float part scaled 0 to 1. Constant changes it to a string part with the text
    // "constant", and index to an integer part scaled 1 to 2.
    BVMessagePartial part(BVMessagePartial::CONSTANT, "", BVProperty::FLOAT, 0.0f, 1.0f);
    if (name == "constant")
    {
        part.conversion = BVProperty::STRING;
        part.value = "constant";
    }
    else if (name == "index")
    {
        part.type = BVMessagePartial::INDEX;
        part.conversion = BVProperty::INTEGER;
        part.scaleMin = 1.0f;
        part.scaleMax = 2.0f;
    }
    else
        return true;
    AppendPart(part);
    return true;
}

bool BVMappingOSCView::OnKeyChosen(const void* sender, const std::string& key)
{
    // Returns false rather than true, unlike the other handlers.
    if (!control || !message)
        return false;
    BVMessagePartial part(BVMessagePartial::VALUE, key, BVProperty::FLOAT, 0.0f, 1.0f);
    // Any sender other than the shared value menu is taken to be the property menu.
    if (sender == BVGetValueMenu())
    {
        const auto& values = control->GetValueMap();
        const auto it = values.find(key);
        // A key the control lacks keeps the default conversion.
        if (it != values.end())
            part.conversion = it->second.GetField(BVValue::CURRENT).GetConversionType(-1);
    }
    else
    {
        part.type = BVMessagePartial::PROPERTY;
        BVControl* owner = nullptr;
        std::string name;
        int component = -1;
        // If the path does not resolve, or resolves with no owner, the part keeps the float
        // conversion.
        if (control->ResolvePropertyPath(key, owner, name, component) && owner != nullptr)
            part.conversion = owner->GetProperty(name).GetConversionType(component);
    }
    AppendPart(part);
    return false;
}
