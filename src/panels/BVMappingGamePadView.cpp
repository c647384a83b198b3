/*
 * Edits one gamepad message of a control. It holds the shared message rows with four connections,
 * the gamepad input, the value or property that the input drives, and the scale rows. The
 * constructor builds the rows, hooks the popups to OnChange and the key button to OnButton, and
 * then Refresh loads every widget from the message. Each edit copies the description, changes the
 * copy and passes it with the original to BVCommitMessage. Keys chosen in the shared value and
 * property menus come back through OnKeyChosen, which the destructor unhooks.
 */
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

using MappingGamePadViewSelf = BVMappingGamePadView;

// The number of gamepad input types listed in the Input popup; the entries are the texts for types
// 0..20, in that order.
constexpr int kInputCount = 21;

} // namespace

BVMappingGamePadView::BVMappingGamePadView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                                           const Poco::AutoPtr<BVGamePadMessageDesc>& message)
    : control(control), message(message), host(host)
{
    backgroundColor = BVPanelColors::Background;
    SetupPropertyRows();
    // Asks the shared rows for four connection checkboxes and no TEST or trigger rows.
    BVAddMessageRows(*this, *this, {.connections = 4});
    std::vector<std::string> inputs;
    for (int i = 0; i < kInputCount; ++i)
        inputs.push_back(GamePadInputTypeToString(i));
    inputPopup = AddPopupRow("Input", inputs);

    z::GUIView* target = BVMakeRowView();
    keyButton = BVMakePopupButton();
    target->AddView(keyButton);
    keyButton->release();
    targetKindPopup = new z::GUIPopup();
    // A gamepad target is only ever a value or a property, so the constant and index kinds are
    // left out of the popup.
    BVAddKindItems(*targetKindPopup, {BVMessagePartial::VALUE, BVMessagePartial::PROPERTY});
    target->AddView(targetKindPopup);
    targetKindPopup->release();
    AddPropertyRow("Target", target);
    target->release();

    BVAddScaleRows(*this, *this);

    const z::EventHandler<MappingGamePadViewSelf, z::VoidEventArg> onChange(this, &MappingGamePadViewSelf::OnChange);
    const z::EventHandler<MappingGamePadViewSelf, bool> onButton(this, &MappingGamePadViewSelf::OnButton);
    // Hooks the shared rows' widgets to this view's handlers.
    BVListenToMessageRows(*this, this);
    for (z::GUIPopup* popup : {inputPopup, targetKindPopup})
        popup->selectionChangedEvent.AddHandler(onChange);
    keyButton->pressedEvent.AddHandler(onButton);
    Refresh();
}

BVMappingGamePadView::~BVMappingGamePadView()
{
    BVForgetKeyMenus(z::EventHandler<MappingGamePadViewSelf, std::string>(this, &MappingGamePadViewSelf::OnKeyChosen));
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
    BVShowMessageRows(*this, *control, m);
    const std::string input = GamePadInputTypeToString(m.input);
    // An input type with no text has no popup entry, so the current selection is kept.
    if (!input.empty())
        inputPopup->SetSelectedText(input);
    const std::string kind = PartialTypeToString(m.targetType);
    // Only a kind that the popup lists is selected; any other stored kind leaves the popup
    // unchanged.
    if (targetKindPopup->GetMenu()->HasItemText(kind))
        targetKindPopup->SetSelectedText(kind);
    // For a value or property target, the key button shows the key being driven.
    if (m.targetType == BVMessagePartial::VALUE || m.targetType == BVMessagePartial::PROPERTY)
    {
        keyButton->SetVisible(true);
        keyButton->label->SetText(m.targetVar);
    }
    BVShowScale(*this, m);
}

bool BVMappingGamePadView::OnChange(const void* sender, const z::VoidEventArg&)
{
    if (!control || !message)
        return true;
    BVGamePadMessageDesc copy(*message);
    // The shared rows are tried first. The empty branch means they have already written their
    // change into the copy.
    if (BVApplyMessageChange(*this, sender, copy))
    {
    }
    else if (sender == inputPopup)
        copy.input = static_cast<z::GamePadInput::Type>(GamePadInputTypeFromString(inputPopup->GetSelectedText()));
    else if (sender == targetKindPopup)
    {
        // Changing the target kind also seeds the key: VALUE takes the control's first value key
        // and PROPERTY takes "name".
        copy.targetType =
            static_cast<BVMessagePartial::Type>(PartialTypeFromString(targetKindPopup->GetSelectedText()));
        if (copy.targetType == BVMessagePartial::VALUE)
            copy.targetVar = control->GetFirstValueKey();
        else if (copy.targetType == BVMessagePartial::PROPERTY)
            copy.targetVar = "name";
    }
    else
        BVApplyScale(*this, sender, copy);
    BVCommitMessage(host, message, copy);
    return true;
}

bool BVMappingGamePadView::OnButton(const void* sender, const bool& pressed)
{
    if (!control || !message)
        return true;
    // A press only reloads the widgets; every action here happens on release.
    if (pressed)
    {
        Refresh();
        return true;
    }
    if (sender == keyButton)
    {
        // Passing true opens the value menu and false the property menu, based on the current
        // target kind. The control is given both as the menu's subject and as its property source.
        BVOpenKeyMenu(message->targetType == BVMessagePartial::VALUE, control.get(), control.get(), keyButton,
                      z::EventHandler<MappingGamePadViewSelf, std::string>(this, &MappingGamePadViewSelf::OnKeyChosen));
        Refresh();
        return true;
    }
    BVGamePadMessageDesc copy(*message);
    // Buttons of the shared rows change the copy, which is committed. Only the all-connections
    // button also reloads the widgets.
    if (BVApplyMessageButton(*this, sender, copy))
    {
        BVCommitMessage(host, message, copy);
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
    // The menu that sent the key sets the target kind, so picking from the property menu turns a
    // value target into a property target. A key from any other sender is ignored.
    if (sender == BVGetValueMenu())
        copy.targetType = BVMessagePartial::VALUE;
    else if (sender == BVGetPropertyMenu())
        copy.targetType = BVMessagePartial::PROPERTY;
    else
        return true;
    copy.targetVar = key;
    BVCommitMessage(host, message, copy);
    return true;
}
