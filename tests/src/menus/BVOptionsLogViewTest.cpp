/*
 * Checks the log preferences page. Its two integer steppers show stored values clamped to their
 * ranges and write only what they show, and its three boxes write and follow their keys. Values
 * that do not read as numbers fall back to the minimum without throwing, and its help note is
 * bound to its key.
 */
#include "BVOptionsLogView.h"

#include "BVInfoTextView.h"
#include "BVOptionsTestSupport.h"

#include "z_GUITextArea.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace quorbel::test;

namespace
{

#define LOG_KEYS "log.font.size", "log.lines", "log.timestamps", "log.control.path", "log.window"

}

TEST(BVOptionsLogView, SteppersClampWhatTheyShowAndWriteWhatTheyShow)
{
    OptionKeysScope scope{LOG_KEYS};
    // Each stepper with its range. The line count's maximum is the largest int, so a step up there
    // must write nothing rather than go past it.
    const struct
    {
        const char* key;
        std::function<z::GUIStepper<int>*(BVOptionsLogView&)> stepper;
        int minimum;
        int maximum;
    } cases[] = {
        {"log.font.size", [](BVOptionsLogView& p) { return p.fontSize; }, 8, 48},
        {"log.lines", [](BVOptionsLogView& p) { return p.lines; }, 1, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        {
            // Absent: the minimum, nothing written.
            Poco::AutoPtr<BVOptionsLogView> page(new BVOptionsLogView());
            EXPECT_EQ(c.stepper(*page)->value, c.minimum);
            EXPECT_FALSE(Brev::GetConfig().HasKey(c.key));
        }
        // Of the two writes the later, -5, stays stored; the dispatch drops both notifications
        // before the page is built.
        Brev::GetConfig().Set<int>(c.key, 100);
        Brev::GetConfig().Set<int>(c.key, -5);
        Brev::GetNotificationQueue().Dispatch();
        Poco::AutoPtr<BVOptionsLogView> page(new BVOptionsLogView());
        ConfigRecorder recorder;
        z::GUIStepper<int>* stepper = c.stepper(*page);
        // Shown clamped; the store keeps its value until the user changes the stepper.
        EXPECT_EQ(stepper->value, c.minimum);
        EXPECT_EQ(Brev::GetConfig().Get<int>(c.key, 0), -5);
        // A step down at the minimum stays there and writes the shown value once.
        PressAndRelease(stepper->downButton);
        EXPECT_EQ(Brev::GetConfig().Get<int>(c.key, 0), c.minimum);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{c.key});
        // The shown value did not change on this step, so nothing is written. The step up after it
        // writes the minimum plus one: for the font size, 8 becomes 9.
        PressAndRelease(stepper->downButton);
        EXPECT_TRUE(recorder.Take().empty());
        PressAndRelease(stepper->upButton);
        EXPECT_EQ(Brev::GetConfig().Get<int>(c.key, 0), c.minimum + 1);
        recorder.Take();

        // At the maximum a step up stays put and writes nothing. The key is removed at the end so
        // the next case starts absent again.
        SetFromOutside<int>(c.key, c.maximum);
        EXPECT_EQ(stepper->value, c.maximum);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{c.key});
        PressAndRelease(stepper->upButton);
        EXPECT_TRUE(recorder.Take().empty());
        Brev::GetConfig().Remove(c.key);
    }
}

TEST(BVOptionsLogView, BoxesWriteAndFollowTheirKeys)
{
    OptionKeysScope scope{LOG_KEYS};
    Poco::AutoPtr<BVOptionsLogView> page(new BVOptionsLogView());
    ConfigRecorder recorder;
    ExpectBoxesWriteAndFollow(
        recorder,
        {{page->timestamps, "log.timestamps"}, {page->controlPath, "log.control.path"}, {page->window, "log.window"}});
}

TEST(BVOptionsLogView, ValuesThatDoNotReadShowTheFallbackAndAreReplacedOnChange)
{
    OptionKeysScope scope{LOG_KEYS};
    // These are texts that do not read as an int, including one too large for it; both keys get
    // the same text.
    for (const char* stored : {"", "many", "1e99"})
    {
        SCOPED_TRACE(stored);
        Brev::GetConfig().Set<std::string>("log.lines", stored);
        Brev::GetConfig().Set<std::string>("log.font.size", stored);
        Brev::GetNotificationQueue().Dispatch();
        Poco::AutoPtr<BVOptionsLogView> page;
        ASSERT_NO_THROW(page = new BVOptionsLogView());
        ConfigRecorder recorder;
        EXPECT_EQ(page->lines->value, 1);
        EXPECT_EQ(page->fontSize->value, 8);
        // A notification of the key reads it again without throwing or writing.
        Brev::GetConfig().Set<std::string>("log.lines", std::string(stored) + " ");
        EXPECT_NO_THROW(recorder.Take());
        EXPECT_EQ(page->lines->value, 1);
        EXPECT_EQ(Brev::GetConfig().Get<std::string>("log.lines", ""), std::string(stored) + " ");

        // A step up from the fallback 1 stores the int 2 in place of the text.
        ASSERT_NO_THROW(PressAndRelease(page->lines->upButton));
        EXPECT_EQ(Brev::GetConfig().Get<int>("log.lines", 0), 2);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{"log.lines"});
    }
}

TEST(BVOptionsLogView, NoteIsBoundToItsHelpKey)
{
    // The help key is added to the scope so it is cleared before and after.
    OptionKeysScope scope{LOG_KEYS, "help.options.log.general"};
    Brev::GetConfig().Set<bool>("help.options.log.general", true);
    Poco::AutoPtr<BVOptionsLogView> page(new BVOptionsLogView());
    ASSERT_NE(page->info, nullptr);
    EXPECT_TRUE(page->info->GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE));
    PressAndRelease(page->info->GetButton());
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_FALSE(Brev::GetConfig().Get<bool>("help.options.log.general", true));
    // A page built later starts without the note.
    Poco::AutoPtr<BVOptionsLogView> later(new BVOptionsLogView());
    EXPECT_FALSE(later->info->GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE));
}
