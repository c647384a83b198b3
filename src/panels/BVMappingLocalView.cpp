#include "BVMappingLocalView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEnumTexts.h"
#include "BVLocalMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelColors.h"
#include "BVPanelMenus.h"
#include "BVTranslationTable.h"
#include "Brev.h"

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

using Self = BVMappingLocalView;

// U+E90A, the icon font's eyedropper.
const char* const kPickGlyph = "\xEE\xA4\x8A";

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

BVMappingLocalView::BVMappingLocalView(const Poco::AutoPtr<BVControl>& control,
                                       const Poco::AutoPtr<BVLocalMessageDesc>& message)
    : control(control), message(message)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    testButton = AddButtonRow("");
    testButton->label->SetText("TEST");
    enabledBox = AddCheckboxRow(BVTranslate(86));
    triggers = BVAddTriggerRows(*this);

    z::GUIView* source = BVMakeRowView();
    sourceKeyButton = BVMakePopupButton();
    source->AddView(sourceKeyButton);
    sourceKeyButton->release();
    sourceField = new z::GUITextField();
    sourceField->SetTextAlignment(z::GUIAlignment{2, 2});
    source->AddView(sourceField);
    sourceField->release();
    sourceKindPopup = new z::GUIPopup();
    for (const char* kind : {"CONSTANT", "INDEX", "VALUE", "PROPERTY"})
        sourceKindPopup->AddItem(kind);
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
    pickButton->holdState = true;
    pickButton->SetWidth(24.0f);
    pickButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    pickButton->label->SetText(kPickGlyph);
    if (Brev::GetIconFontId() >= 0)
        pickButton->label->SetFontId(Brev::GetIconFontId());
    pickButton->backgroundOn = z::ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    pickButton->foregroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    pickButton->UpdateColors();
    nested->AddView(pickButton);
    pickButton->release();
    target->AddView(nested);
    nested->release();
    AddPropertyRow("Target", target);
    target->release();

    const BVScaleRows scale = BVAddScaleRows(*this);
    minStepper = scale.min;
    maxStepper = scale.max;
    conversionPopup = scale.conversion;

    targetMenu = new z::GUIMenu();
    targetMenu->SetWidth(140.0f);
    targetMenu->AddItem("VALUE", BVGetValueMenu(), "");
    targetMenu->AddItem("PROPERTY", BVGetPropertyMenu(), "");

    const z::EventHandler<Self, bool> onButton(this, &Self::OnButton);
    const z::EventHandler<Self, z::VoidEventArg> onChange(this, &Self::OnChange);
    for (z::GUIButton* button : {testButton, sourceKeyButton, targetKeyButton, targetNameButton, pickButton})
        button->pressedEvent.AddHandler(onButton);
    for (const BVTriggerRow& row : triggers)
    {
        row.key->pressedEvent.AddHandler(onButton);
        row.condition->selectionChangedEvent.AddHandler(onChange);
    }
    enabledBox->clicked.AddHandler(onChange);
    sourceField->changedEvent.AddHandler(onChange);
    sourceKindPopup->selectionChangedEvent.AddHandler(onChange);
    minStepper->valueChangedEvent.AddHandler(onChange);
    maxStepper->valueChangedEvent.AddHandler(onChange);
    conversionPopup->selectionChangedEvent.AddHandler(onChange);
    Refresh();
}

BVMappingLocalView::~BVMappingLocalView()
{
    BVGetValueMenu()->valueChosenEvent.RemoveHandler(z::EventHandler<Self, std::string>(this, &Self::OnKeyChosen));
    BVGetPropertyMenu()->propertyChosenEvent.RemoveHandler(
        z::EventHandler<Self, std::string>(this, &Self::OnKeyChosen));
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
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    return document && document->pickPending && document->pickControl.get() == control.get() &&
           document->pickMessage.get() == message.get();
}

void BVMappingLocalView::Refresh()
{
    if (!control || !message)
        return;
    const BVLocalMessageDesc& m = *message;
    enabledBox->SetChecked(m.enabled);
    BVShowTriggers(triggers, *control, m.triggers);

    sourceKindPopup->SetSelectedText(PartialTypeToString(m.source.type));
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
        sourceField->SetText(std::to_string(control->GetIndexInParent()));
    }
    else
        sourceKeyButton->label->SetText(m.source.value);

    Poco::AutoPtr<BVControl> target = m.GetTarget();
    targetKeyButton->SetEnabled(bool(target));
    targetNameButton->SetEnabled(bool(target));
    targetKeyButton->label->SetText(target ? m.dstVar : std::string());
    targetNameButton->label->SetText(target ? NameOf(*target) : std::string());

    minStepper->SetValue(m.source.scaleMin);
    maxStepper->SetValue(m.source.scaleMax);
    const std::string conversion = PropertyTypeToString(m.source.conversion);
    if (conversionPopup->GetMenu()->HasItemText(conversion))
        conversionPopup->SetSelectedText(conversion);
    pickButton->SetOn(IsPickPending());
}

void BVMappingLocalView::Commit(const BVLocalMessageDesc& copy)
{
    if (BVEditorDocumentView* view = BVGetDocumentView())
        view->ChangeLocalMessage(message, copy);
}

bool BVMappingLocalView::OnButton(const void* sender, const bool& pressed)
{
    if (!control || !message)
        return true;
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    if (sender == pickButton)
    {
        if (!pressed || !document)
            return true;
        if (IsPickPending())
            document->CompleteTargetPick(nullptr);
        else
            document->BeginTargetPick(control, message);
        Refresh();
        return true;
    }
    if (pressed)
        return true;
    const z::EventHandler<Self, std::string> onKey(this, &Self::OnKeyChosen);
    if (sender == testButton)
    {
        if (document)
            document->GetRouter().SendLocalMessage(*control, *message);
        Refresh();
    }
    else if (sender == sourceKeyButton)
    {
        if (message->source.type == BVMessagePartial::VALUE)
        {
            BVMenuValues* menu = BVGetValueMenu();
            menu->properties["local"] = std::string("source");
            menu->SetControl(control.get());
            menu->valueChosenEvent.RemoveAllHandlers();
            menu->valueChosenEvent.AddHandler(onKey);
            BVShowMenuBelow(menu, sourceKeyButton, false);
        }
        else
        {
            BVMenuProperties* menu = BVGetPropertyMenu();
            menu->properties["local"] = std::string("source");
            menu->SetControl(control.get());
            menu->propertyChosenEvent.RemoveAllHandlers();
            menu->propertyChosenEvent.AddHandler(onKey);
            BVShowMenuBelow(menu, sourceKeyButton, false);
        }
        Refresh();
    }
    else if (sender == targetKeyButton)
    {
        Poco::AutoPtr<BVControl> target = message->GetTarget();
        if (target)
        {
            BVMenuValues* values = BVGetValueMenu();
            BVMenuProperties* properties = BVGetPropertyMenu();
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
            document->CompleteTargetPick(nullptr);
            if (BVEditorDocumentView* view = BVGetDocumentView())
                view->SelectControlByID(target->GetID());
        }
        Refresh();
    }
    else
    {
        BVLocalMessageDesc copy(*message);
        if (BVApplyTriggerKey(triggers, sender, copy.triggers))
            Commit(copy);
    }
    return true;
}

bool BVMappingLocalView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    BVLocalMessageDesc copy(*message);
    if (sender == enabledBox)
        copy.enabled = enabledBox->checked;
    else if (sender == sourceField)
        copy.source.value = sourceField->GetText();
    else if (sender == sourceKindPopup)
    {
        copy.source.type =
            static_cast<BVMessagePartial::Type>(PartialTypeFromString(sourceKindPopup->GetSelectedText()));
        if (copy.source.type == BVMessagePartial::VALUE)
            copy.source.value = control->GetFirstValueKey();
        else if (copy.source.type == BVMessagePartial::PROPERTY)
            copy.source.value = "name";
        else
            copy.source.value.clear();
    }
    else if (sender == conversionPopup)
        copy.source.conversion =
            static_cast<BVProperty::Type>(PropertyTypeFromString(conversionPopup->GetSelectedText()));
    else if (sender == minStepper)
        copy.source.scaleMin = minStepper->value;
    else if (sender == maxStepper)
        copy.source.scaleMax = maxStepper->value;
    else if (!BVApplyTriggerCondition(triggers, sender, copy.triggers))
        return true;
    Commit(copy);
    return true;
}

bool BVMappingLocalView::OnKeyChosen(const void* sender, const std::string& key)
{
    if (!control || !message)
        return false;
    const auto* menu = static_cast<const z::GUIView*>(sender);
    BVLocalMessageDesc copy(*message);
    std::string role;
    if (menu != nullptr)
        if (const auto it = menu->properties.find("local"); it != menu->properties.end() && !it->second.isEmpty())
            role = it->second.convert<std::string>();
    if (role == "target")
    {
        copy.dstType = sender == BVGetValueMenu() ? BVMessagePartial::VALUE : BVMessagePartial::PROPERTY;
        copy.dstVar = key;
    }
    else
        copy.source.value = key;
    Commit(copy);
    return false;
}
