/*
 * Builds the script preferences page from two sections, each holding a grey read-only explanation
 * and a labelled popup: one popup for the play-mode timeout key and one for the invalid-access
 * key. A pick on either popup goes to OnPopupChanged, which runs the picked item through the
 * engine's parser and writes the result. A config notification for either key re-reads that key
 * and reselects its popup, so the page follows changes made elsewhere. The constructor registers
 * the notification handler and the destructor removes an equal one. DrawContent refits the
 * explanation heights before the normal drawing.
 */
#include "BVOptionsScriptView.h"

#include "BVEditorShell.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"
#include "BVScriptInvalidAccess.h"
#include "BVScriptTimeout.h"

#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUITextArea.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

namespace
{

// These keys serve the reads, the writes and the notification filter; OnConfigNotification
// compares them as std::string values, not as pointers.
constexpr const char* kTimeout = "script.runtime.timeout";
constexpr const char* kAccess = "script.access.invalid";

using OptionsScriptViewConfigHandler = z::NotificationHandler<BVOptionsScriptView, z::ConfigNotification>;

// The item that stands for a stored or picked text, by the engine's own reading of it.
std::string TimeoutItem(const std::string& text)
{
    // Any text the parser does not read as kLong becomes SHORT, so an unknown stored text still
    // selects an existing item.
    return BVScriptTimeout::Parse(text) == BVScriptTimeout::kLong ? "LONG" : "SHORT";
}

// Any parser result other than ERROR or IGNORE shows as WARN, so the popup is always given one of
// its three items.
std::string AccessItem(const std::string& text)
{
    switch (BVScriptInvalidAccess::Parse(text))
    {
    case BVScriptInvalidAccess::ERROR:
        return "ERROR";
    case BVScriptInvalidAccess::IGNORE:
        return "IGNORE";
    default:
        return "WARN";
    }
}

z::GUITextArea* MakeExplanation(const std::string& text)
{
    constexpr float kGrey = 181.0f / 255.0f;
    auto* area = new z::GUITextArea();
    // Input is off and the view is disabled, so the explanation is display-only text.
    area->SetFlag(z::GUIViewFlag::TEXT_INPUT, false);
    area->SetEnabled(false);
    // Width fills the row; the fixed height is replaced in DrawContent by the height of the
    // laid-out text.
    area->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    // Zero alpha, so only the text is drawn.
    area->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    area->textColor = z::ColorRGBA(kGrey, kGrey, kGrey, 1.0f);
    area->scrollbarModeH = 2;
    area->scrollbarModeV = 2;
    area->scrollbarsDirty = true;
    area->SetText(text);
    return area;
}

z::GUIPopup* MakeOptionPopup(std::initializer_list<const char*> items)
{
    auto* popup = new z::GUIPopup();
    // The size mode is fixed in both directions, so the SetSize below holds.
    popup->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    popup->SetSize(80.0f, 23.0f);
    popup->SetFlag(z::GUIViewFlag::ROUNDED, true);
    for (const char* item : items)
        popup->AddItem(item);
    return popup;
}

}

BVOptionsScriptView::BVOptionsScriptView()
{
    SetupOptionsPage(*this);
    // Both popups share this one handler, and OnPopupChanged tells them apart by sender.
    const z::EventHandler<BVOptionsScriptView, z::VoidEventArg> changed(this, &BVOptionsScriptView::OnPopupChanged);
    // Appends a section with an explanation row and a label-and-popup row, and hands the new text
    // area and popup back through the reference parameters. They must be set before the Read calls
    // below dereference them.
    auto addSection = [&](const char* title, const char* explanation, const char* label,
                          std::initializer_list<const char*> items, z::GUITextArea*& text, z::GUIPopup*& popup) {
        z::GUISection* section = AddOptionsView(*this, MakeOptionsSection(title));
        z::GUIView* textRow = AddOptionsView(*section->content, MakeOptionsRow(10.0f));
        text = AddOptionsView(*textRow, MakeExplanation(explanation));
        z::GUIView* row = AddOptionsView(*section->content, MakeOptionsRow(10.0f));
        AddOptionsView(*row, MakeOptionsLabel(label, 60.0f, 20.0f));
        popup = AddOptionsView(*row, MakeOptionPopup(items));
    };
    addSection("Timeout",
               "In Control Surface mode, long-running scripts will be terminated to prevent the application from "
               "stalling.",
               "Timeout:", {"SHORT", "LONG"}, timeoutText, timeout);
    // Selects the stored item before any handler is attached, so this first selection writes
    // nothing back.
    ReadTimeout();
    // A re-pick too: a stored "long" shows as "LONG", and picking that writes the item's text.
    timeout->selectionChangedEvent.AddHandler(changed);
    timeout->reselectedEvent.AddHandler(changed);
    addSection("Invalid API Usage",
               "When invalid API usage is detected (e.g. accessing non-existent control properties or values, or "
               "calling API functions with wrong arguments) the following action will be taken.",
               "Action:", {"ERROR", "WARN", "IGNORE"}, actionText, action);
    ReadAction();
    action->selectionChangedEvent.AddHandler(changed);
    action->reselectedEvent.AddHandler(changed);

    // Registered only after both popups exist, because a notification calls ReadTimeout or
    // ReadAction, and both dereference a popup.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsScriptViewConfigHandler(this, &BVOptionsScriptView::OnConfigNotification));
}

BVOptionsScriptView::~BVOptionsScriptView()
{
    // Removal uses an equal handler built from the same object and method, so no notification
    // reaches the page once it is destroyed.
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsScriptViewConfigHandler(this, &BVOptionsScriptView::OnConfigNotification));
}

void BVOptionsScriptView::ReadTimeout()
{
    // An absent or unreadable key comes back as the fallback and goes through TimeoutItem like any
    // other text.
    timeout->SetSelectedText(TimeoutItem(ReadOptionSetting<std::string>(kTimeout, "")));
}

void BVOptionsScriptView::ReadAction()
{
    action->SetSelectedText(AccessItem(ReadOptionSetting<std::string>(kAccess, "")));
}

bool BVOptionsScriptView::OnPopupChanged(const void* sender, const z::VoidEventArg&)
{
    // The picked item is normalised by the parser before it is written; an equal stored value
    // stores nothing and sends no notification.
    if (sender == timeout)
        WriteOptionSetting<std::string>(kTimeout, TimeoutItem(timeout->GetSelectedText()));
    else if (sender == action)
        WriteOptionSetting<std::string>(kAccess, AccessItem(action->GetSelectedText()));
    // A sender other than the two popups writes nothing.
    return true;
}

void BVOptionsScriptView::OnConfigNotification(z::ConfigNotification* notification)
{
    // Keys of other pages are ignored. A change written by this page comes back here too and
    // reselects the same item.
    const std::string& key = notification->GetKey();
    if (key == kTimeout)
        ReadTimeout();
    else if (key == kAccess)
        ReadAction();
}

void BVOptionsScriptView::DrawContent(z::Graphics2D& graphics)
{
    // Runs before the base draw, so the heights used match the text wrapped at the current width.
    for (z::GUITextArea* area : {timeoutText, actionText})
    {
        area->UpdateTextLayout();
        // Height is top padding plus laid-out text height plus bottom padding; for example, 4 + 30
        // + 4 gives 38.
        area->SetHeight(area->padding.top + area->contentSize.y + area->padding.bottom);
    }
    z::GUIView::DrawContent(graphics);
}
