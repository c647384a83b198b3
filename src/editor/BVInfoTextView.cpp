/*
 * Builds a help box as a horizontal row holding a disabled, transparent text area and a fixed 20
 * by 20 button. Each child's own reference is released right after AddView. A non-empty key ties
 * the text area's visibility to a bool config setting. The button flips that setting, and the
 * config notification handler reapplies the setting to the text area; the handler is registered in
 * the constructor and removed in the destructor. DrawContent resizes the text area before each
 * draw.
 */
#include "BVInfoTextView.h"

#include "BVEditorShell.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITextArea.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

BVInfoTextView::BVInfoTextView(const std::string& keyName, const std::string& text) : key(keyName)
{
    const z::ColorRGBA grey(kGrey, kGrey, kGrey, 1.0f);
    const z::ColorRGBA transparent(0.0f, 0.0f, 0.0f, 0.0f);
    SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    SetMargins({0.0f, -10.0f, 0.0f, 0.0f});
    z::GUILayout* layout = new z::GUILayoutHorizontal();
    layout->SetSpacing(2.0f, 0.0f);
    layout->SetDefaultAlignment({3, 1});
    SetLayout(layout);

    textArea = new z::GUITextArea();
    textArea->SetEnabled(false);
    textArea->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    textArea->SetMargins({0.0f, 10.0f, 0.0f, 0.0f});
    textArea->backgroundColor = transparent;
    textArea->textColor = grey;
    textArea->scrollbarModeH = 2;
    textArea->scrollbarModeV = 2;
    textArea->scrollbarsDirty = true;
    textArea->SetText(text);
    AddView(textArea);
    textArea->release();

    button = new z::GUIButton();
    button->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    button->SetSize(20.0f, 20.0f);
    button->SetMargins({1.0f, 0.0f, 0.0f, 0.0f});
    button->backgroundOff = transparent;
    button->backgroundOn = transparent;
    button->foregroundOn = z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    button->foregroundColor = grey;
    button->SetFlag(z::GUIViewFlag::GLOSS, false);
    button->SetFlag(z::GUIViewFlag::HOVER, false);
    if (button->label != nullptr)
        button->label->SetText("\xE2\x84\xB9");
    button->UpdateColors();
    AddView(button);
    button->release();

    // With an empty key the text area keeps its initial visibility and the button does nothing.
    if (!key.empty())
        textArea->SetVisible(ReadSetting());
    button->pressedEvent.AddHandler(z::EventHandler<BVInfoTextView, bool>(this, &BVInfoTextView::OnButton));
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        z::NotificationHandler<BVInfoTextView, z::ConfigNotification>(this, &BVInfoTextView::OnConfigNotification));
}

BVInfoTextView::~BVInfoTextView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        z::NotificationHandler<BVInfoTextView, z::ConfigNotification>(this, &BVInfoTextView::OnConfigNotification));
}

bool BVInfoTextView::ReadSetting() const
{
    return BVEditorShell::Get().GetConfig().Get<bool>(key, false);
}

bool BVInfoTextView::OnButton(const void*, const bool& pressed)
{
    // Acts only when pressed is false, so each press-and-release pair toggles once; an empty key
    // leaves the button inert.
    if (pressed || key.empty())
        return true;
    // The view follows through the store's notification, as every view bound to the key does.
    const bool shown = ReadSetting();
    BVEditorShell::Get().GetConfig().Set<bool>(key, !shown);
    return true;
}

void BVInfoTextView::OnConfigNotification(z::ConfigNotification* notification)
{
    // A null notification, or one for another key, leaves the view unchanged.
    if (key.empty() || notification == nullptr || notification->GetKey() != key)
        return;
    textArea->SetVisible(ReadSetting());
}

void BVInfoTextView::DrawContent(z::Graphics2D& graphics)
{
    textArea->UpdateTextLayout();
    // The height is the top padding plus the laid-out text height plus the bottom padding, e.g. 4
    // + 36 + 4 = 44, so the fixed-height area grows with its text.
    textArea->SetHeight(textArea->padding.top + textArea->contentSize.y + textArea->padding.bottom);
    z::GUIView::DrawContent(graphics);
}
