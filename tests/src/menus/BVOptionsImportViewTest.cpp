/*
 * Checks the import preferences page. Each of its boxes is bound to one key of
 * BVOptionsImportView::keys, reflects the store's defaults, writes only its own key and follows
 * outside changes. The page's help note, once closed, stays closed through its help key.
 */
#include "BVOptionsImportView.h"

#include "BVConfigKeys.h"
#include "BVInfoTextView.h"
#include "BVOptionsTestSupport.h"

#include "z_GUITextArea.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

#define IMPORT_KEYS                                                                                                    \
    "import.style.classic", "import.osc.ping", "import.osc.accelerometer", "import.osc.touch",                         \
        "import.osc.visibility", "import.osc.position", "import.osc.size", "import.osc.color",                         \
        "help.options.import.general"

}

TEST(BVOptionsImportView, DefaultsShowTheFourControlMessagesChecked)
{
    OptionKeysScope scope{IMPORT_KEYS};
    z::Config defaults;
    SetDefaultConfig(defaults);
    // The defaults are copied into the store, and their notifications dispatched, before the page
    // is built, so the page reads them as stored values.
    for (const char* key : BVOptionsImportView::keys)
        Brev::GetConfig().Set<bool>(key, defaults.Get<bool>(key, false));
    Brev::GetNotificationQueue().Dispatch();
    Poco::AutoPtr<BVOptionsImportView> page(new BVOptionsImportView());
    // Boxes 4 to 7 are the ones the defaults check.
    const bool expected[] = {false, false, false, false, true, true, true, true};
    for (std::size_t i = 0; i < BVOptionsImportView::kBoxCount; ++i)
    {
        SCOPED_TRACE(BVOptionsImportView::keys[i]);
        EXPECT_EQ(page->boxes[i]->checked, expected[i]);
    }
    // The address is drawn dimmed after the name.
    EXPECT_EQ(page->boxes[0]->text, "Apply Classic Style");
    EXPECT_EQ(page->boxes[5]->text, "Position    \033cffffff66\033/position/x,y\033c\033");
}

TEST(BVOptionsImportView, EachBoxWritesAndFollowsItsKeyAlone)
{
    OptionKeysScope scope{IMPORT_KEYS};
    Poco::AutoPtr<BVOptionsImportView> page(new BVOptionsImportView());
    ConfigRecorder recorder;
    for (std::size_t i = 0; i < BVOptionsImportView::kBoxCount; ++i)
    {
        const char* key = BVOptionsImportView::keys[i];
        SCOPED_TRACE(key);
        EXPECT_FALSE(page->boxes[i]->checked);
        Toggle(page->boxes[i]);
        Toggle(page->boxes[i]);
        // Two writes, two notifications, the first value again.
        EXPECT_EQ(recorder.Take(), (std::vector<std::string>{key, key}));
        EXPECT_FALSE(Brev::GetConfig().Get<bool>(key, true));

        // Setting one key from outside must check that box alone. The key is then reset and its
        // notification discarded, so every box starts the next round unchecked.
        SetFromOutside<bool>(key, true);
        for (std::size_t j = 0; j < BVOptionsImportView::kBoxCount; ++j)
            EXPECT_EQ(page->boxes[j]->checked, j == i);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{key});
        SetFromOutside<bool>(key, false);
        recorder.Take();
    }
}

TEST(BVOptionsImportView, ClosedNoteStaysClosedOnLaterPages)
{
    OptionKeysScope scope{IMPORT_KEYS};
    // The help key starts true so the note is shown. Pressing its button writes false, and a page
    // built afterwards reads that and starts hidden.
    Brev::GetConfig().Set<bool>("help.options.import.general", true);
    Poco::AutoPtr<BVOptionsImportView> page(new BVOptionsImportView());
    EXPECT_TRUE(page->info->GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE));
    PressAndRelease(page->info->GetButton());
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_FALSE(Brev::GetConfig().Get<bool>("help.options.import.general", true));
    EXPECT_FALSE(page->info->GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE));
    Poco::AutoPtr<BVOptionsImportView> later(new BVOptionsImportView());
    EXPECT_FALSE(later->info->GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE));
}
