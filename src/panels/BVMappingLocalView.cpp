/*
 * Edits one local message of a control, which the document's router can send from this control to
 * a target control. The constructor builds the shared rows with TEST and triggers, a Source row, a
 * Target row and the scale rows; Refresh loads them all from the message. OnButton handles the
 * test send, the key menus, selecting the target and the eyedropper pick. OnChange handles the
 * source text and popup edits, and OnKeyChosen applies keys from the shared value and property
 * menus. Each edit is committed as a copy through BVCommitMessage. The shared menus carry a
 * "local" property that tells OnKeyChosen whether a chosen key belongs to the source or the
 * target.
 */
#include "BVMappingLocalView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVLocalMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelMenus.h"
#include "BVTranslationTable.h"

#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <algorithm>

namespace
{

using MappingLocalViewSelf = BVMappingLocalView;

// U+E90A, the icon font's eyedropper.
const char* const kPickGlyph = "\xEE\xA4\x8A";

// Takes "name" from the control's own property map when present, and otherwise asks GetProperty.
// The result stays empty if GetString fills nothing.
std::string NameOf(const BVControl& control)
{
    std::string name;
    if (const auto it = control.GetProperties().find("name"); it != control.GetProperties().end())
        it->second.GetString(name);
    else
        control.GetProperty("name").GetString(name);
    return name;
}

} // namespace

BVMappingLocalView::BVMappingLocalView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                                       const Poco::AutoPtr<BVLocalMessageDesc>& message)
    : control(control), message(message), host(host)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    // Local messages can be tested and triggered, so the shared rows include TEST and the trigger
    // rows.
    BVAddMessageRows(*this, *this, {.test = true, .triggers = true});

    z::GUIView* source = BVMakeRowView();
    sourceKeyButton = BVMakePopupButton();
    source->AddView(sourceKeyButton);
    sourceKeyButton->release();
    sourceField = new z::GUITextField();
    sourceField->SetTextAlignment(z::GUIAlignment{2, 2});
    source->AddView(sourceField);
    sourceField->release();
    sourceKindPopup = new z::GUIPopup();
    BVAddKindItems(*sourceKindPopup, {BVMessagePartial::CONSTANT, BVMessagePartial::INDEX, BVMessagePartial::VALUE,
                                      BVMessagePartial::PROPERTY});
    source->AddView(sourceKindPopup);
    sourceKindPopup->release();
    AddPropertyRow("Source", source);
    source->release();

    z::GUIView* target = BVMakeRowView();
    targetKeyButton = BVMakePopupButton();
    target->AddView(targetKeyButton);
    targetKeyButton->release();
    z::GUIView* nested = BVMakeRowView();
    targetNameButton = new z::GUIButton();
    nested->AddView(targetNameButton);
    targetNameButton->release();
    pickButton = new z::GUIButton();
    // holdState keeps the pick button on while a pick is pending, and it is then drawn yellow on
    // black.
    pickButton->holdState = true;
    pickButton->SetWidth(24.0f);
    pickButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    pickButton->label->SetText(kPickGlyph);
    // A negative id means there is no icon font, and the glyph keeps the label's default font.
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        pickButton->label->SetFontId(BVEditorShell::Get().GetIconFontId());
    pickButton->backgroundOn = z::ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    pickButton->foregroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    pickButton->UpdateColors();
    nested->AddView(pickButton);
    pickButton->release();
    target->AddView(nested);
    nested->release();
    AddPropertyRow("Target", target);
    target->release();

    BVAddScaleRows(*this, *this);

    // The target menu is built once. It nests the shared value and property menus, so both lists
    // are offered under one button.
    targetMenu = new z::GUIMenu();
    targetMenu->SetWidth(140.0f);
    targetMenu->AddItem(PartialTypeToString(BVMessagePartial::VALUE), BVGetValueMenu(), "");
    targetMenu->AddItem(PartialTypeToString(BVMessagePartial::PROPERTY), BVGetPropertyMenu(), "");

    const z::EventHandler<MappingLocalViewSelf, bool> onButton(this, &MappingLocalViewSelf::OnButton);
    const z::EventHandler<MappingLocalViewSelf, z::VoidEventArg> onChange(this, &MappingLocalViewSelf::OnChange);
    // testButton comes from the shared rows, so these handlers can only be attached after
    // BVAddMessageRows has run.
    for (z::GUIButton* button : {testButton, sourceKeyButton, targetKeyButton, targetNameButton, pickButton})
        button->pressedEvent.AddHandler(onButton);
    BVListenToMessageRows(*this, this);
    sourceField->changedEvent.AddHandler(onChange);
    sourceKindPopup->selectionChangedEvent.AddHandler(onChange);
    Refresh();
}

BVMappingLocalView::~BVMappingLocalView()
{
    BVForgetKeyMenus(z::EventHandler<MappingLocalViewSelf, std::string>(this, &MappingLocalViewSelf::OnKeyChosen));
}

void BVMappingLocalView::SetMessage(const Poco::AutoPtr<BVControl>& newControl,
                                    const Poco::AutoPtr<BVLocalMessageDesc>& newMessage)
{
    control = newControl;
    message = newMessage;
    Refresh();
}

bool BVMappingLocalView::IsPickPending() const
{
    // The pick state is document-wide; the button counts a pick as pending only when it targets
    // this very control and message, so another editor's pick does not light it.
    Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    return document && document->pickPending && document->pickControl.get() == control.get() &&
           document->pickMessage.get() == message.get();
}

void BVMappingLocalView::Refresh()
{
    if (!control || !message)
        return;
    const BVLocalMessageDesc& m = *message;
    BVShowMessageRows(*this, *control, m);

    sourceKindPopup->SetSelectedText(PartialTypeToString(m.source.type));
    // Value and property sources show the key button, while constant and index sources show the
    // text field.
    const bool keyed = m.source.type == BVMessagePartial::VALUE || m.source.type == BVMessagePartial::PROPERTY;
    sourceField->SetVisible(!keyed);
    sourceKeyButton->SetVisible(keyed);
    if (m.source.type == BVMessagePartial::CONSTANT)
    {
        sourceField->SetEnabled(true);
        sourceField->SetText(m.source.value);
    }
    else if (m.source.type == BVMessagePartial::INDEX)
    {
        sourceField->SetEnabled(false);
        // An index source shows the control's position in its parent, read-only.
        sourceField->SetText(std::to_string(control->GetIndexInParent()));
    }
    else
        sourceKeyButton->label->SetText(m.source.value);

    // The target may be null, and then both target buttons are disabled and blank.
    Poco::AutoPtr<BVControl> target = m.GetTarget();
    targetKeyButton->SetEnabled(bool(target));
    targetNameButton->SetEnabled(bool(target));
    targetKeyButton->label->SetText(target ? m.dstVar : std::string());
    targetNameButton->label->SetText(target ? NameOf(*target) : std::string());

    // Scale belongs to the source part of a local message.
    BVShowScale(*this, m.source);
    // The pick state lives in the document, so every refresh brings the button in line with it.
    pickButton->SetOn(IsPickPending());
}

bool BVMappingLocalView::OnButton(const void* sender, const bool& pressed)
{
    if (!control || !message)
        return true;
    Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    if (sender == pickButton)
    {
        // The pick button acts on press, unlike the others. A pending pick is cancelled with
        // CompleteTargetPick(nullptr); otherwise a new pick starts for this control and message.
        if (!pressed || !document)
            return true;
        if (IsPickPending())
            document->CompleteTargetPick(nullptr);
        else
            document->BeginTargetPick(control, message);
        Refresh();
        return true;
    }
    // Every other button acts on release.
    if (pressed)
        return true;
    const z::EventHandler<MappingLocalViewSelf, std::string> onKey(this, &MappingLocalViewSelf::OnKeyChosen);
    if (sender == testButton)
    {
        if (document)
            document->GetRouter().SendLocalMessage(*control, *message);
        Refresh();
    }
    else if (sender == sourceKeyButton)
    {
        // The "source" role goes to the menus. OnKeyChosen treats any role other than "target" as
        // the source.
        BVOpenKeyMenu(message->source.type == BVMessagePartial::VALUE, control.get(), control.get(), sourceKeyButton,
                      onKey, "source");
        Refresh();
    }
    else if (sender == targetKeyButton)
    {
        Poco::AutoPtr<BVControl> target = message->GetTarget();
        if (target)
        {
            BVMenuValues* values = BVGetValueMenu();
            BVMenuProperties* properties = BVGetPropertyMenu();
            // Marks both shared menus as serving the target and points them at the target control.
            // Their handlers are then replaced, so only this view receives the choice.
            values->properties["local"] = std::string("target");
            properties->properties["local"] = std::string("target");
            properties->SetControl(target.get());
            values->SetControl(target.get());
            values->valueChosenEvent.RemoveAllHandlers();
            values->valueChosenEvent.AddHandler(onKey);
            properties->propertyChosenEvent.RemoveAllHandlers();
            properties->propertyChosenEvent.AddHandler(onKey);
            z::GUI* gui = BVGetPopupGUI(this);
            const float scale = gui != nullptr ? gui->scale : 1.0f;
            // The menu is at least 110 scaled pixels wide, or as wide as the button if that is
            // wider; at scale 2 the minimum is 220.
            targetMenu->SetWidth(std::max(targetKeyButton->frame.w, 110.0f * scale));
            BVShowMenuBelow(targetMenu.get(), targetKeyButton, true);
        }
        Refresh();
    }
    else if (sender == targetNameButton)
    {
        Poco::AutoPtr<BVControl> target = message->GetTarget();
        if (target && document)
        {
            // Clicking the target's name cancels any pending pick and selects the target in the
            // selected tab's document view, if there is one.
            document->CompleteTargetPick(nullptr);
            if (BVEditorDocumentView* view = host.GetDocumentView())
                view->SelectControlByID(target->GetID());
        }
        Refresh();
    }
    else
    {
        // Any other button is offered to the shared rows, and a change they make is committed.
        BVLocalMessageDesc copy(*message);
        if (BVApplyMessageButton(*this, sender, copy))
            BVCommitMessage(host, message, copy);
    }
    return true;
}

bool BVMappingLocalView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    BVLocalMessageDesc copy(*message);
    // The shared rows are tried first. The empty branch means their change is already in the copy.
    if (BVApplyMessageChange(*this, sender, copy))
    {
    }
    else if (sender == sourceField)
        copy.source.value = sourceField->GetText();
    else if (sender == sourceKindPopup)
    {
        copy.source.type =
            static_cast<BVMessagePartial::Type>(PartialTypeFromString(sourceKindPopup->GetSelectedText()));
        // Changing the source kind resets the source value: VALUE takes the first value key,
        // PROPERTY takes "name", and the other kinds clear it.
        if (copy.source.type == BVMessagePartial::VALUE)
            copy.source.value = control->GetFirstValueKey();
        else if (copy.source.type == BVMessagePartial::PROPERTY)
            copy.source.value = "name";
        else
            copy.source.value.clear();
    }
    else if (!BVApplyScale(*this, sender, copy.source))
        return true;
    BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingLocalView::OnKeyChosen(const void* sender, const std::string& key)
{
    if (!control || !message)
        return false;
    // The sender is read as a view so that its "local" property can give the role that was set
    // when the menu opened.
    const auto* menu = static_cast<const z::GUIView*>(sender);
    BVLocalMessageDesc copy(*message);
    std::string role;
    if (menu != nullptr)
        if (const auto it = menu->properties.find("local"); it != menu->properties.end() && !it->second.isEmpty())
            role = it->second.convert<std::string>();
    if (role == "target")
    {
        // For the target, the menu's identity sets the kind: the value menu gives VALUE, and any
        // other sender gives PROPERTY.
        copy.dstType = sender == BVGetValueMenu() ? BVMessagePartial::VALUE : BVMessagePartial::PROPERTY;
        copy.dstVar = key;
    }
    else
        copy.source.value = key;
    BVCommitMessage(host, message, copy);
    return false;
}
