#pragma once
// Shared by the preference pages' tests: a scope that clears the pages' keys before and after a
// test, a recorder of the store's notifications, and the user's actions on the widgets, each
// through the widget's own event path.
#include "BVTranslationTable.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::test
{

// Removes the keys (without notifying) and drops what the store had queued, before and after.
class OptionKeysScope
{
public:
    OptionKeysScope(std::initializer_list<const char*> names) : keys(names.begin(), names.end()) { Clear(); }
    ~OptionKeysScope() { Clear(); }
    OptionKeysScope(const OptionKeysScope&) = delete;
    OptionKeysScope& operator=(const OptionKeysScope&) = delete;

private:
    void Clear()
    {
        for (const std::string& key : keys)
            Brev::GetConfig().Remove(key);
        Brev::GetNotificationQueue().Dispatch();
    }

    std::vector<std::string> keys;
};

// The keys of the configuration notifications posted while it exists.
class ConfigRecorder
{
public:
    // Delivers what was queued before it, unrecorded.
    ConfigRecorder()
    {
        Brev::GetNotificationQueue().Dispatch();
        Brev::GetNotificationQueue().AddHandler(Handler());
    }
    ~ConfigRecorder() { Brev::GetNotificationQueue().RemoveHandler(Handler()); }
    ConfigRecorder(const ConfigRecorder&) = delete;
    ConfigRecorder& operator=(const ConfigRecorder&) = delete;

    // Delivers what is queued and returns the keys delivered since the last call.
    std::vector<std::string> Take()
    {
        Brev::GetNotificationQueue().Dispatch();
        std::vector<std::string> taken;
        taken.swap(keys);
        return taken;
    }

    void OnConfig(z::ConfigNotification* notification) { keys.push_back(notification->GetKey()); }

private:
    z::NotificationHandler<ConfigRecorder, z::ConfigNotification> Handler()
    {
        return z::NotificationHandler<ConfigRecorder, z::ConfigNotification>(this, &ConfigRecorder::OnConfig);
    }

    std::vector<std::string> keys;
};

// Puts the interface language back.
class LanguageScope
{
public:
    explicit LanguageScope(std::int32_t language) : saved(BVLanguage) { BVLanguage = language; }
    ~LanguageScope() { BVLanguage = saved; }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::int32_t saved;
};

// Sets a key from outside the page and delivers the notification.
template <typename T>
void SetFromOutside(const std::string& key, const T& value)
{
    Brev::GetConfig().Set<T>(key, value);
    Brev::GetNotificationQueue().Dispatch();
}

// ---- The user's actions, as the widgets' pointer handlers perform them ----

inline void Toggle(z::GUICheckbox* box)
{
    if (!box->manualToggle)
        box->SetChecked(!box->checked);
    box->clicked.Notify(box, z::VoidEventArg());
}

// Chooses the entry in the open menu; the selector fires only for another entry.
inline void Pick(z::GUIPopup* popup, int index)
{
    z::GUIMenu* menu = popup->GetMenu();
    menu->SetHighlightedItem(index);
    menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
}

inline void PressAndRelease(z::GUIButton* button)
{
    button->pressedEvent.Notify(button, true);
    button->pressedEvent.Notify(button, false);
}

// Types the text over the field's whole text and leaves the field, which commits it.
inline void TypeAndCommit(z::GUITextField* field, const std::string& text)
{
    field->SelectAll();
    field->InsertText(text);
    field->OnFocusLost();
}

// Each box, unchecked at first, writes true to its key when toggled; set from outside, it follows
// the key and writes nothing back.
inline void ExpectBoxesWriteAndFollow(ConfigRecorder& recorder,
                                      std::initializer_list<std::pair<z::GUICheckbox*, const char*>> boxes)
{
    for (const auto& [box, key] : boxes)
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(box->checked);
        Toggle(box);
        EXPECT_TRUE(Brev::GetConfig().Get<bool>(key, false));
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{key});
        SetFromOutside<bool>(key, false);
        EXPECT_FALSE(box->checked);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{key});
    }
}

}
