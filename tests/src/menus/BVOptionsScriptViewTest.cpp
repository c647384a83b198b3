/*
 * Checks the script preferences page. Its two popups show the item the stored text reads as,
 * ignoring case and falling back to SHORT or WARN for an unknown or absent text. A pick writes the
 * item's own text when it differs from what is stored. Building or following a notification never
 * rewrites the stored text, and the texts stay English in any language.
 */
#include "BVOptionsScriptView.h"

#include "BVOptionsTestSupport.h"
#include "BVTranslationTable.h"

#include "z_GUITextArea.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

const char* const kTimeout = "script.runtime.timeout";
const char* const kAccess = "script.access.invalid";

}

TEST(BVOptionsScriptView, PopupsShowTheEnginesReadingOfTheStoredText)
{
    OptionKeysScope scope{kTimeout, kAccess};
    // Case is ignored when reading: "long" shows LONG and "ignore" shows IGNORE. An unknown text
    // shows the fallback, SHORT for the timeout and WARN for the access action, as does an absent
    // key.
    const struct
    {
        const char* key;
        const char* stored; // nullptr: absent
        const char* shown;
    } cases[] = {
        {kTimeout, nullptr, "SHORT"},   {kTimeout, "LONG", "LONG"}, {kTimeout, "long", "LONG"},
        {kTimeout, "forever", "SHORT"}, {kAccess, nullptr, "WARN"}, {kAccess, "ERROR", "ERROR"},
        {kAccess, "ignore", "IGNORE"},  {kAccess, "panic", "WARN"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + (c.stored ? c.stored : "(absent)"));
        // Removed first so each case starts from an absent key; the dispatch then drops the queued
        // notifications before the page is built.
        Brev::GetConfig().Remove(c.key);
        if (c.stored != nullptr)
            Brev::GetConfig().Set<std::string>(c.key, c.stored);
        Brev::GetNotificationQueue().Dispatch();
        Poco::AutoPtr<BVOptionsScriptView> page(new BVOptionsScriptView());
        z::GUIPopup* popup = std::string(c.key) == kTimeout ? page->timeout : page->action;
        EXPECT_EQ(popup->GetSelectedText(), c.shown);
        // Building never rewrites the stored text.
        if (c.stored != nullptr)
        {
            EXPECT_EQ(Brev::GetConfig().Get<std::string>(c.key, ""), c.stored);
        }
        else
        {
            EXPECT_FALSE(Brev::GetConfig().HasKey(c.key));
        }
    }
}

TEST(BVOptionsScriptView, PickWritesTheItemOnlyWhenItDiffersAndNotificationsFollow)
{
    OptionKeysScope scope{kTimeout, kAccess};
    Brev::GetConfig().Set<std::string>(kTimeout, "SHORT");
    Brev::GetConfig().Set<std::string>(kAccess, "WARN");
    Poco::AutoPtr<BVOptionsScriptView> page(new BVOptionsScriptView());
    ConfigRecorder recorder;

    Pick(page->timeout, 0); // "SHORT", already shown
    EXPECT_TRUE(recorder.Take().empty());
    Pick(page->timeout, 1);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kTimeout, ""), "LONG");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kTimeout});
    // The action popup's items are ERROR, WARN and IGNORE in that order.
    Pick(page->action, 2);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kAccess, ""), "IGNORE");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kAccess});

    // Another case from elsewhere shows its item; the page writes nothing back.
    SetFromOutside<std::string>(kAccess, "error");
    EXPECT_EQ(page->action->GetSelectedText(), "ERROR");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kAccess});
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kAccess, ""), "error");
    // A picked item is written in its own case.
    Pick(page->action, 1);
    Pick(page->action, 0);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kAccess, ""), "ERROR");
    // Another type under the key reads as text.
    Brev::GetConfig().Remove(kTimeout);
    SetFromOutside<int>(kTimeout, 7);
    EXPECT_EQ(page->timeout->GetSelectedText(), "SHORT");
}

TEST(BVOptionsScriptView, PickingTheShownItemRewritesOnlyAStoredTextThatMerelyReadsAsIt)
{
    OptionKeysScope scope{kTimeout, kAccess};
    // Both stored texts only read as an item: "long" as LONG by case, "panic" as WARN by fallback.
    // Picking the shown item then writes the item's exact text once.
    Brev::GetConfig().Set<std::string>(kTimeout, "long");
    Brev::GetConfig().Set<std::string>(kAccess, "panic");
    Poco::AutoPtr<BVOptionsScriptView> page(new BVOptionsScriptView());
    ConfigRecorder recorder;
    ASSERT_EQ(page->timeout->GetSelectedText(), "LONG");
    ASSERT_EQ(page->action->GetSelectedText(), "WARN");

    Pick(page->timeout, 1);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kTimeout, ""), "LONG");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kTimeout});
    Pick(page->action, 1);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kAccess, ""), "WARN");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kAccess});
    // Now the stored text is the item's own: picking it again writes nothing.
    Pick(page->timeout, 1);
    Pick(page->action, 1);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST(BVOptionsScriptView, TextsStayEnglishAndExplanationsFitTheirText)
{
    OptionKeysScope scope{kTimeout, kAccess};
    const std::int32_t language = BVLanguage;
    // Only construction runs in language 1, and the language is restored right away.
    BVLanguage = 1;
    Poco::AutoPtr<BVOptionsScriptView> page(new BVOptionsScriptView());
    BVLanguage = language;
    EXPECT_EQ(page->timeout->GetItemCount(), 2u);
    EXPECT_EQ(page->action->GetItemCount(), 3u);
    // rfind at position 0 tests that each explanation starts with its English text.
    EXPECT_EQ(page->timeoutText->GetText().rfind("In Control Surface mode", 0), 0u);
    EXPECT_EQ(page->actionText->GetText().rfind("When invalid API usage", 0), 0u);
}
