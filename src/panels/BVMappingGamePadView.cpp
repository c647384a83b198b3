#include "BVMappingGamePadView.h"

#include "BVControl.h"
#include "BVEditorDocumentView.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelColors.h"
#include "BVPanelMenus.h"
#include "BVTranslationTable.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

#include <vector>

namespace
{

using Self = BVMappingGamePadView;

constexpr int kInputCount = 21;

// Conversions past RECTANGLE show as BOOLEAN, as the document format reads them.
std::string ConversionText(int conversion)
{
    return conversion > BVProperty::RECTANGLE ? std::string("BOOLEAN") : PropertyTypeToString(conversion);
}

} // namespace

BVMappingGamePadView::BVMappingGamePadView(const Poco::AutoPtr<BVControl>& control,
                                           const Poco::AutoPtr<BVGamePadMessageDesc>& message)
    : control(control), message(message)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    enabledBox = AddCheckboxRow(BVTranslate(86));
    connections = BVAddConnectionRow(*this, BVTranslate(68), 4);
    std::vector<std::string> inputs;
    for (int i = 0; i < kInputCount; ++i)
        inputs.push_back(GamePadInputTypeToString(i));
    inputPopup = AddPopupRow("Input", inputs);

    z::GUIView* target = BVMakeRowView();
    keyButton = BVMakePopupButton();
    target->AddView(keyButton);
    keyButton->release();
    targetKindPopup = new z::GUIPopup();
    targetKindPopup->AddItem("VALUE");
    targetKindPopup->AddItem("PROPERTY");
    target->AddView(targetKindPopup);
    targetKindPopup->release();
    AddPropertyRow("Target", target);
    target->release();

    const BVScaleRows scale = BVAddScaleRows(*this);
    minStepper = scale.min;
    maxStepper = scale.max;
    conversionPopup = scale.conversion;

    const z::EventHandler<Self, z::VoidEventArg> onChange(this, &Self::OnChange);
    const z::EventHandler<Self, bool> onButton(this, &Self::OnButton);
    enabledBox->clicked.AddHandler(onChange);
    for (z::GUIPopup* popup : {inputPopup, targetKindPopup, conversionPopup})
        popup->selectionChangedEvent.AddHandler(onChange);
    minStepper->valueChangedEvent.AddHandler(onChange);
    maxStepper->valueChangedEvent.AddHandler(onChange);
    connections.all->pressedEvent.AddHandler(onButton);
    for (z::GUIButton* button : connections.numbers)
        button->pressedEvent.AddHandler(onButton);
    keyButton->pressedEvent.AddHandler(onButton);
    Refresh();
}

BVMappingGamePadView::~BVMappingGamePadView()
{
    BVGetValueMenu()->valueChosenEvent.RemoveHandler(z::EventHandler<Self, std::string>(this, &Self::OnKeyChosen));
    BVGetPropertyMenu()->propertyChosenEvent.RemoveHandler(
        z::EventHandler<Self, std::string>(this, &Self::OnKeyChosen));
    message = nullptr;
    control = nullptr;
}

void BVMappingGamePadView::SetMessage(const Poco::AutoPtr<BVControl>& newControl,
                                      const Poco::AutoPtr<BVGamePadMessageDesc>& newMessage)
{
    control = newControl;
    message = newMessage;
    Refresh();
}

void BVMappingGamePadView::Refresh()
{
    if (!control || !message)
        return;
    const BVGamePadMessageDesc& m = *message;
    enabledBox->SetChecked(m.enabled);
    BVShowConnections(connections, m.connections);
    const std::string input = GamePadInputTypeToString(m.input);
    if (!input.empty())
        inputPopup->SetSelectedText(input);
    const std::string kind = PartialTypeToString(m.targetType);
    if (targetKindPopup->GetMenu()->HasItemText(kind))
        targetKindPopup->SetSelectedText(kind);
    if (m.targetType == BVMessagePartial::VALUE || m.targetType == BVMessagePartial::PROPERTY)
    {
        keyButton->SetVisible(true);
        keyButton->label->SetText(m.targetVar);
    }
    minStepper->SetValue(m.scaleMin);
    maxStepper->SetValue(m.scaleMax);
    const std::string conversion = ConversionText(m.conversion);
    if (conversionPopup->GetMenu()->HasItemText(conversion))
        conversionPopup->SetSelectedText(conversion);
}

void BVMappingGamePadView::Commit(const BVGamePadMessageDesc& copy)
{
    if (BVEditorDocumentView* view = BVGetDocumentView())
        view->ChangeGamePadMessage(message, copy);
}

bool BVMappingGamePadView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    BVGamePadMessageDesc copy(*message);
    if (sender == enabledBox)
        copy.enabled = enabledBox->checked;
    else if (sender == inputPopup)
        copy.input = static_cast<z::GamePadInput::Type>(GamePadInputTypeFromString(inputPopup->GetSelectedText()));
    else if (sender == targetKindPopup)
    {
        copy.targetType =
            static_cast<BVMessagePartial::Type>(PartialTypeFromString(targetKindPopup->GetSelectedText()));
        if (copy.targetType == BVMessagePartial::VALUE)
            copy.targetVar = control->GetFirstValueKey();
        else if (copy.targetType == BVMessagePartial::PROPERTY)
            copy.targetVar = "name";
    }
    else if (sender == conversionPopup)
        copy.conversion = static_cast<BVProperty::Type>(PropertyTypeFromString(conversionPopup->GetSelectedText()));
    else if (sender == minStepper)
        copy.scaleMin = minStepper->value;
    else if (sender == maxStepper)
        copy.scaleMax = maxStepper->value;
    Commit(copy);
    return true;
}

bool BVMappingGamePadView::OnButton(const void* sender, const bool& pressed)
{
    if (!control || !message)
        return true;
    if (pressed)
    {
        Refresh();
        return true;
    }
    if (sender == keyButton)
    {
        const z::EventHandler<Self, std::string> onKey(this, &Self::OnKeyChosen);
        if (message->targetType == BVMessagePartial::VALUE)
        {
            BVMenuValues* menu = BVGetValueMenu();
            menu->SetControl(control.get());
            menu->valueChosenEvent.RemoveAllHandlers();
            menu->valueChosenEvent.AddHandler(onKey);
            BVShowMenuBelow(menu, keyButton, false);
        }
        else
        {
            BVMenuProperties* menu = BVGetPropertyMenu();
            menu->SetControl(control.get());
            menu->propertyChosenEvent.RemoveAllHandlers();
            menu->propertyChosenEvent.AddHandler(onKey);
            BVShowMenuBelow(menu, keyButton, false);
        }
        Refresh();
        return true;
    }
    BVGamePadMessageDesc copy(*message);
    if (BVApplyConnectionButton(connections, sender, copy.connections))
    {
        Commit(copy);
        if (sender == connections.all)
            Refresh();
        return true;
    }
    Refresh();
    return true;
}

bool BVMappingGamePadView::OnKeyChosen(const void* sender, const std::string& key)
{
    if (!control || !message)
        return true;
    BVGamePadMessageDesc copy(*message);
    if (sender == BVGetValueMenu())
        copy.targetType = BVMessagePartial::VALUE;
    else if (sender == BVGetPropertyMenu())
        copy.targetType = BVMessagePartial::PROPERTY;
    else
        return true;
    copy.targetVar = key;
    Commit(copy);
    return true;
}
