/*
 * Tests a help view whose text area is shown or hidden by a boolean config key. A press followed
 * by a release on the view's button flips the stored value. Every view bound to the same key
 * follows once the notification queue is dispatched. Each test runs inside KeyScope, so the shared
 * key starts and ends absent. An empty key keeps the text visible, and the last test checks
 * colours, scrollbar modes and the disabled flag.
 */
#include "BVInfoTextView.h"

#include "Brev.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUITextArea.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

namespace
{

// Every test uses this one key, so a value left in the store would leak into the next test unless
// KeyScope removes it.
const char* const kKey = "help.test.info";

// Removes the test's key before and after, and delivers what the store posted.
struct KeyScope
{
    KeyScope()
    {
        Brev::GetConfig().Remove(kKey);
        // Dispatching delivers the notifications the removal queued, so no stale change reaches
        // views built afterwards.
        Brev::GetNotificationQueue().Dispatch();
    }
    ~KeyScope()
    {
        Brev::GetConfig().Remove(kKey);
        Brev::GetNotificationQueue().Dispatch();
    }
};

// A press and a release inside the button, as the button reports them.
void Click(BVInfoTextView& view)
{
    // Both edges are sent because a lone press is shown below to leave the setting unchanged; the
    // release after the press is what flips it.
    view.GetButton()->pressedEvent.Notify(view.GetButton(), true);
    view.GetButton()->pressedEvent.Notify(view.GetButton(), false);
    // Views learn of the config change only through the queue, so assertions after Click depend on
    // this dispatch.
    Brev::GetNotificationQueue().Dispatch();
}

bool Shown(const BVInfoTextView& view)
{
    return view.GetTextArea()->GetFlag(z::GUIViewFlag::VISIBLE);
}

} // namespace

TEST(BVInfoTextView, ClickFlipsTheSettingAndEveryBoundViewFollows)
{
    KeyScope scope;
    Brev::GetConfig().Set<bool>(kKey, true);
    Brev::GetNotificationQueue().Dispatch();
    Poco::AutoPtr<BVInfoTextView> first(new BVInfoTextView(kKey, "Help text."));
    Poco::AutoPtr<BVInfoTextView> second(new BVInfoTextView(kKey, "Other help."));
    EXPECT_TRUE(Shown(*first));
    EXPECT_TRUE(Shown(*second));

    // Clicking the second view and then checking the first shows the change travels through the
    // shared key, not from view to view.
    Click(*second);
    EXPECT_FALSE(Brev::GetConfig().Get<bool>(kKey, true));
    EXPECT_FALSE(Shown(*first));
    EXPECT_FALSE(Shown(*second));

    Click(*first);
    EXPECT_TRUE(Brev::GetConfig().Get<bool>(kKey, false));
    EXPECT_TRUE(Shown(*first));
    EXPECT_TRUE(Shown(*second));

    // A press alone changes nothing.
    first->GetButton()->pressedEvent.Notify(first->GetButton(), true);
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_TRUE(Brev::GetConfig().Get<bool>(kKey, false));
}

TEST(BVInfoTextView, StartsFromTheStoredSetting)
{
    const struct
    {
        const char* name;
        int stored; // -1 absent
        bool shown;
    } cases[] = {{"absent", -1, false}, {"false", 0, false}, {"true", 1, true}};
    // An absent key and a stored false both start hidden; only a stored true starts shown.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyScope scope;
        if (c.stored >= 0)
            Brev::GetConfig().Set<bool>(kKey, c.stored == 1);
        Brev::GetNotificationQueue().Dispatch();
        Poco::AutoPtr<BVInfoTextView> view(new BVInfoTextView(kKey, "Help text."));
        EXPECT_EQ(Shown(*view), c.shown);
        // Absent reads as hidden, so the first toggle targets true and writes the key.
        if (c.stored < 0)
        {
            // The first click creates the key with true.
            Click(*view);
            EXPECT_TRUE(Brev::GetConfig().HasKey(kKey));
            EXPECT_TRUE(Brev::GetConfig().Get<bool>(kKey, false));
            EXPECT_TRUE(Shown(*view));
        }
    }
}

TEST(BVInfoTextView, EmptyKeyKeepsTheTextShownAndIgnoresClicksAndSettings)
{
    KeyScope scope;
    Poco::AutoPtr<BVInfoTextView> view(new BVInfoTextView("", "Always here."));
    EXPECT_TRUE(Shown(*view));
    Click(*view);
    EXPECT_TRUE(Shown(*view));
    // The empty key is never written, so a click on an unbound view leaves the store as it was.
    EXPECT_FALSE(Brev::GetConfig().HasKey(""));
    // Changing the real test key shows the unbound view does not follow other keys either.
    Brev::GetConfig().Set<bool>(kKey, false);
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_TRUE(Shown(*view));
}

TEST(BVInfoTextView, TextAndButtonAreARealGrey)
{
    KeyScope scope;
    Poco::AutoPtr<BVInfoTextView> view(new BVInfoTextView(kKey, "Help text."));
    // Components inside 0..1, so the drawing shows the dark grey 75 of 255, not a wrapped byte.
    for (const z::ColorRGBA& colour : {view->GetTextArea()->textColor, view->GetButton()->foregroundColor})
    {
        EXPECT_FLOAT_EQ(colour.r, 75.0f / 255.0f);
        EXPECT_FLOAT_EQ(colour.g, 75.0f / 255.0f);
        EXPECT_FLOAT_EQ(colour.b, 75.0f / 255.0f);
        // Worked number: 75/255 times 255 is 75, plus 0.5 gives 75.5, truncated to 75. The mask
        // keeps only the low byte, so a component above 1 would wrap and fail to match.
        EXPECT_EQ(static_cast<int>(colour.r * 255.0f + 0.5f) & 0xFF, 75);
    }
    EXPECT_EQ(view->GetTextArea()->scrollbarModeH, 2);
    EXPECT_EQ(view->GetTextArea()->scrollbarModeV, 2);
    EXPECT_FALSE(view->GetTextArea()->GetFlag(z::GUIViewFlag::ENABLED));
}
