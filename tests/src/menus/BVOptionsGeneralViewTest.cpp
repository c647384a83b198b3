/*
 * Checks the general preferences page against the shared configuration store. A typed scale is
 * read, clamped and shown with two decimals. The boxes and the update channel popup write their
 * keys, and each control follows a change made elsewhere once the queue is dispatched. Each test
 * clears the page's keys with OptionKeysScope and counts writes with a ConfigRecorder built after
 * the page, whose constructor delivers the building's notifications unrecorded.
 */
#include "BVOptionsGeneralView.h"

#include "BVOptionsTestSupport.h"
#include "BVTranslationTable.h"

#include "z_GUIHyperlink.h"
#include "z_GUILabel.h"
#include "z_GUISection.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

#define GENERAL_KEYS                                                                                                   \
    "general.ui.scale", "general.update", "general.update.beta", "general.comments.show", "general.usage",             \
        "general.debug"

const char* const kScale = "general.ui.scale";

}

TEST(BVOptionsGeneralView, ScaleCommitsStoreTheClampedNumberAndShowTheStoredScale)
{
    OptionKeysScope scope{GENERAL_KEYS};
    Brev::GetConfig().Set<double>(kScale, 1.0);
    Poco::AutoPtr<BVOptionsGeneralView> page(new BVOptionsGeneralView());
    ConfigRecorder recorder;
    EXPECT_EQ(page->scale->GetText(), "1.00");
    // The cases run in order on one page, so each starts from the scale the previous one stored.
    // "0.5" follows the 2.0 of " 2 " and is written as the minimum 1.0, while "1.00" then matches
    // the stored 1.0 and writes nothing. "1.255" is stored as typed but shown as "1.25". "9" is
    // clamped to the maximum 5.0, which every refused text after it leaves in place.
    const struct
    {
        const char* typed;
        double stored;
        const char* shown;
        bool written;
    } cases[] = {
        {"1.25", 1.25, "1.25", true},
        {"1.255", 1.255, "1.25", true},
        {" 2 ", 2.0, "2.00", true},
        {"0.5", 1.0, "1.00", true},
        {"1.00", 1.0, "1.00", false},
        {"9", 5.0, "5.00", true},
        // Refused, the field shows the stored scale again: "," would read as a thousands
        // separator and make five times the size out of "1,5".
        {"1,5", 5.0, "5.00", false},
        {"2,", 5.0, "5.00", false},
        {"abc", 5.0, "5.00", false},
        {"", 5.0, "5.00", false},
        {"inf", 5.0, "5.00", false},
        {"1e999", 5.0, "5.00", false},
        {"nan", 5.0, "5.00", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        TypeAndCommit(page->scale, c.typed);
        EXPECT_DOUBLE_EQ(Brev::GetConfig().Get<double>(kScale, 0.0), c.stored);
        EXPECT_EQ(page->scale->GetText(), c.shown);
        EXPECT_EQ(recorder.Take().size(), c.written ? 1u : 0u);
    }
    // The one notification is the outside write itself; the field follows it without writing back.
    SetFromOutside<double>(kScale, 3.5);
    EXPECT_EQ(page->scale->GetText(), "3.50");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kScale});
}

TEST(BVOptionsGeneralView, ScaleThatDoesNotReadShowsZeroAndIsReplacedByAValidCommit)
{
    OptionKeysScope scope{GENERAL_KEYS};
    {
        // The page is dropped at the end of this block, before the key is given a text that does
        // not read as a number.
        Poco::AutoPtr<BVOptionsGeneralView> absent(new BVOptionsGeneralView());
        EXPECT_EQ(absent->scale->GetText(), "0.00");
        EXPECT_FALSE(Brev::GetConfig().HasKey(kScale));
    }
    // Building over such a text must not throw, and it shows the same "0.00" as an absent key.
    Brev::GetConfig().Set<std::string>(kScale, "big");
    Poco::AutoPtr<BVOptionsGeneralView> page;
    ASSERT_NO_THROW(page = new BVOptionsGeneralView());
    ConfigRecorder recorder;
    EXPECT_EQ(page->scale->GetText(), "0.00");
    // A refused commit leaves the unreadable text in the store; only the valid "2" replaces it
    // with a number, which is the single write the recorder sees.
    ASSERT_NO_THROW(TypeAndCommit(page->scale, "x"));
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kScale, ""), "big");
    ASSERT_NO_THROW(TypeAndCommit(page->scale, "2"));
    EXPECT_DOUBLE_EQ(Brev::GetConfig().Get<double>(kScale, 0.0), 2.0);
    EXPECT_EQ(page->scale->GetText(), "2.00");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kScale});
}

TEST(BVOptionsGeneralView, BoxesAndChannelWriteAndFollowTheirKeys)
{
    OptionKeysScope scope{GENERAL_KEYS};
    Poco::AutoPtr<BVOptionsGeneralView> page(new BVOptionsGeneralView());
    ConfigRecorder recorder;
    ExpectBoxesWriteAndFollow(recorder, {{page->update, "general.update"},
                                         {page->comments, "general.comments.show"},
                                         {page->usage, "general.usage"},
                                         {page->debug, "general.debug"}});

    // The channel popup shows "Stable" while the beta key is absent; item 1 stores true in it.
    EXPECT_EQ(page->channel->GetSelectedText(), "Stable");
    Pick(page->channel, 1);
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("general.update.beta", false));
    // Picking the already shown item again writes nothing, so the recorder holds one key for both
    // picks.
    Pick(page->channel, 1);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"general.update.beta"});
    SetFromOutside<bool>("general.update.beta", false);
    EXPECT_EQ(page->channel->GetSelectedText(), "Stable");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"general.update.beta"});
}

TEST(BVOptionsGeneralView, TextsFollowTheLanguageButTheFixedOnes)
{
    OptionKeysScope scope{GENERAL_KEYS};
    const std::int32_t language = BVLanguage;
    // The language is switched only around construction, so the checks below see the texts fixed
    // when the page was built.
    BVLanguage = 1;
    Poco::AutoPtr<BVOptionsGeneralView> page(new BVOptionsGeneralView());
    BVLanguage = language;
    // Each translation entry holds two texts side by side; this reads the one used when BVLanguage
    // is 1.
    auto japanese = [](int entry) { return std::string(BVTranslationTable[2 * entry + 1]); };
    const std::string title = static_cast<z::GUISection*>(page->children[0])->title->GetText();
    // The first section's title joins entries 53 and 52, with 52 wrapped in the escape sequences
    // shown.
    EXPECT_EQ(title, japanese(53) + " \033cffffff77\033(" + japanese(52) + ")\033c\033");
    // This title and the comments box below stay English whatever the language.
    EXPECT_EQ(static_cast<z::GUISection*>(page->children[1])->title->GetText(), "Updates");
    EXPECT_EQ(page->update->text, japanese(168));
    EXPECT_EQ(page->usage->text, japanese(170));
    EXPECT_EQ(page->debug->text, japanese(171));
    EXPECT_EQ(page->comments->text, "Show comments after loading");
    EXPECT_EQ(page->privacyLink->GetText(), japanese(162));
    EXPECT_EQ(page->logLink->GetText(), japanese(172));
    EXPECT_TRUE(page->privacyLink->url.empty());
}
