/*
 * Tests BVLogView, the panel that holds five log tabs, pause, mark, clear and timestamps buttons,
 * and one activity dot per tab. It reads log.font.size, log.lines and log.timestamps at
 * construction and again on every change once the notification queue dispatches, and it falls back
 * on or clamps bad values. Logs lists the tab log views in tab order, ReleaseButton simulates a
 * click, Feed writes one line into each tab through that tab's own writer, and LastLines collects
 * each tab's newest line. Script output travels through BVScriptOutput, which reaches the script
 * tab only while a view exists.
 */
#include "BVLogView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVGamePadLogView.h"
#include "BVLocalLogView.h"
#include "BVScriptLogView.h"
#include "BVScriptOutput.h"
#include "Brev.h"
#include "DocumentTestSupport.h"
#include "MenusTestSupport.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUILogView.h"
#include "z_GUIMIDILogView.h"
#include "z_GUIOSCLogView.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_MIDIMessage.h"
#include "z_NotificationQueue.h"
#include "z_OSCReceivedMessage.h"

#include <Poco/AutoPtr.h>
#include <Poco/Net/SocketAddress.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{

using quorbel::test::ConfigScope;

std::array<z::GUILogView*, 5> Logs(const BVLogView& view)
{
    // This order matches the tab indices 0 to 4 used by the tab panel and the activity dots.
    return {view.GetMIDILogView()->GetLogView(), view.GetOSCLogView()->GetLogView(),
            view.GetLocalLogView()->GetLogView(), view.GetGamePadLogView()->GetLogView(),
            view.GetScriptLogView()->GetLogView()};
}

void ReleaseButton(z::GUIButton* button)
{
    button->pressedEvent.Notify(button, true);
    button->pressedEvent.Notify(button, false);
    // The dispatch runs anything the click queued before the test checks the result.
    Brev::GetNotificationQueue().Dispatch();
}

// One line offered to each tab the way its writer offers it.
void Feed(BVLogView& view, BVControl& control)
{
    // Status byte 0x90 is a MIDI note-on on the first channel, here note 60 at velocity 100.
    view.GetMIDILogView()->LogMessage("port", z::MIDIMessage(0, 0x90, 60, 100), true);
    // A minimal OSC packet of 8 bytes: the address "/a" padded to four bytes, then the type tag
    // "," padded to four.
    const char osc[] = {'/', 'a', 0, 0, ',', 0, 0, 0};
    z::OSCReceivedMessage message(osc, sizeof(osc), Poco::Net::SocketAddress("127.0.0.1", 9000));
    view.GetOSCLogView()->LogMessage(message, true);
    view.GetLocalLogView()->Log("CONTROL(a) \xE2\x86\x92 CONTROL(b)");
    view.GetGamePadLogView()->Log("INPUT      | ENDPOINT(pad) TYPE(BUTTON_A) VALUE(1)");
    // The script line goes through the static BVScriptOutput rather than straight to the tab.
    BVScriptOutput::Log(&control, "hello");
}

std::vector<std::string> LastLines(const BVLogView& view)
{
    std::vector<std::string> lines;
    for (z::GUILogView* log : Logs(view))
    {
        std::string text = log->GetText();
        // Drops the final newline so that the newest line is whatever follows the last remaining
        // newline.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto start = text.rfind('\n');
        // With no newline the whole text is the line, and an empty log gives "".
        lines.push_back(start == std::string::npos ? text : text.substr(start + 1));
    }
    return lines;
}

} // namespace

TEST(BVLogView, SettingsAreReadSafelyAndClamped)
{
    struct Case
    {
        const char* name;
        std::function<void(ConfigScope&)> set;
        int fontSize;
        std::uint64_t lines;
    };
    // The font size ends up within 8 to 48 and the line count is at least 1; empty, wrong-type and
    // absent values all give 8 and 1.
    const Case cases[] = {
        {"in range", [](ConfigScope& c) { c.Set<int>("log.font.size", 14); c.Set<int>("log.lines", 250); }, 14, 250},
        {"too small", [](ConfigScope& c) { c.Set<int>("log.font.size", 0); c.Set<int>("log.lines", -5); }, 8, 1},
        {"too large", [](ConfigScope& c) { c.Set<int>("log.font.size", 100000); c.Set<int>("log.lines", 1); }, 48, 1},
        {"empty", [](ConfigScope& c) { c.Set<std::string>("log.font.size", ""); c.Set<std::string>("log.lines", ""); },
         8, 1},
        {"other type",
         [](ConfigScope& c) { c.Set<std::string>("log.font.size", "big"); c.Set<std::string>("log.lines", "x"); }, 8,
         1},
        {"absent", [](ConfigScope& c) { c.Remove("log.font.size"); c.Remove("log.lines"); }, 8, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConfigScope scope;
        c.set(scope);
        // Dispatching first means the view built next sees these values only at construction.
        Brev::GetNotificationQueue().Dispatch();
        Poco::AutoPtr<BVLogView> view(new BVLogView());
        for (z::GUILogView* log : Logs(*view))
        {
            EXPECT_EQ(log->fontSize, c.fontSize);
            EXPECT_EQ(log->GetMaxLines(), c.lines);
        }
        // Nothing was written back.
        EXPECT_EQ(Brev::GetConfig().HasKey("log.lines"), std::string(c.name) != "absent");

        // The same values arriving as changes (a removal is not announced).
        if (std::string(c.name) == "absent")
            continue;
        // Other values are set first, so re-applying the case is a real change that gets
        // announced.
        scope.Set<int>("log.font.size", 20);
        scope.Set<int>("log.lines", 30);
        Brev::GetNotificationQueue().Dispatch();
        c.set(scope);
        Brev::GetNotificationQueue().Dispatch();
        for (z::GUILogView* log : Logs(*view))
        {
            EXPECT_EQ(log->fontSize, c.fontSize);
            EXPECT_EQ(log->GetMaxLines(), c.lines);
        }
    }
}

TEST(BVLogView, PauseDropsMarkReachesAllAndClearEmptiesAll)
{
    ConfigScope scope;
    scope.Set<int>("log.lines", 100);
    scope.Set<bool>("log.timestamps", false);
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    Poco::AutoPtr<BVControl> fader = quorbel::test::NewControl(BVControlType::FADER);
    fader->SetName("fader1");
    document->root->AddChild(fader);

    Poco::AutoPtr<BVLogView> view(new BVLogView());
    // Five tabs, with the first one shown.
    EXPECT_EQ(view->GetTabPanel()->GetTabCount(), 5u);
    EXPECT_EQ(view->GetTabPanel()->GetSelectedTab(), 0);
    Feed(*view, *fader);
    for (z::GUILogView* log : Logs(*view))
        EXPECT_EQ(log->GetLineCount(), 1u);
    EXPECT_EQ(LastLines(*view)[4], "CONTROL(fader1) hello");

    // Pause turns every tab off, so the second Feed adds nothing and each count stays at 1.
    ReleaseButton(view->GetPauseButton());
    EXPECT_TRUE(view->GetPauseButton()->IsOn());
    EXPECT_FALSE(view->GetMIDILogView()->IsEnabled());
    EXPECT_FALSE(view->GetScriptLogView()->IsEnabled());
    Feed(*view, *fader);
    for (z::GUILogView* log : Logs(*view))
        EXPECT_EQ(log->GetLineCount(), 1u);

    // Mark still writes MARKER into every tab while paused, bringing each count to 2.
    ReleaseButton(view->GetMarkButton());
    for (const std::string& line : LastLines(*view))
        EXPECT_EQ(line, "MARKER");

    ReleaseButton(view->GetPauseButton());
    EXPECT_FALSE(view->GetPauseButton()->IsOn());
    Feed(*view, *fader);
    // After unpausing, the Feed adds a third line to each tab.
    for (z::GUILogView* log : Logs(*view))
        EXPECT_EQ(log->GetLineCount(), 3u);

    // Not only the shown tab.
    view->ShowScriptTab();
    EXPECT_EQ(view->GetTabPanel()->GetSelectedTab(), 4);
    // Clear pressed while the script tab is shown empties all five tabs.
    ReleaseButton(view->GetClearButton());
    for (z::GUILogView* log : Logs(*view))
        EXPECT_EQ(log->GetLineCount(), 0u);

    // A smaller limit drops the oldest lines of every tab at once.
    Feed(*view, *fader);
    Feed(*view, *fader);
    // Each tab holds two lines, and the new limit of 1 leaves only one in each.
    scope.Set<int>("log.lines", 1);
    Brev::GetNotificationQueue().Dispatch();
    for (z::GUILogView* log : Logs(*view))
        EXPECT_EQ(log->GetLineCount(), 1u);
}

TEST(BVLogView, TimestampsButtonWritesTheKeyAndEveryTabFollows)
{
    ConfigScope scope;
    scope.Set<bool>("log.timestamps", false);
    scope.Set<int>("log.lines", 100);
    Brev::GetNotificationQueue().Dispatch();
    Poco::AutoPtr<BVLogView> view(new BVLogView());
    EXPECT_FALSE(view->GetTimestampsButton()->IsOn());

    // Each click toggles the setting: first to true, then back to false.
    for (bool expected : {true, false})
    {
        ReleaseButton(view->GetTimestampsButton());
        // The default is the opposite value, so this passes only if the key was really written.
        EXPECT_EQ(Brev::GetConfig().Get<bool>("log.timestamps", !expected), expected);
        EXPECT_EQ(view->GetTimestampsButton()->IsOn(), expected);
        for (z::GUILogView* log : Logs(*view))
            EXPECT_EQ(log->GetShowTimestamps(), expected);
    }

    // Only lines appended afterwards carry the prefix.
    view->GetLocalLogView()->Log("before");
    scope.Set<bool>("log.timestamps", true);
    Brev::GetNotificationQueue().Dispatch();
    view->GetLocalLogView()->Log("after");
    const std::string text = view->GetLocalLogView()->GetLogView()->GetText();
    // "before" begins the text without a prefix, while "after" does not start a line, so it
    // carries one.
    EXPECT_EQ(text.find("before"), 0u);
    EXPECT_NE(text.find("after"), std::string::npos);
    EXPECT_EQ(text.find("\nafter"), std::string::npos);
}

namespace
{
// The fake clock lets the test set the current time exactly.
double fakeLogNow = 0.0;
double FakeLogClock()
{
    return fakeLogNow;
}
}

TEST(BVLogView, EachDotShowsForAHundredMillisecondsAfterALine)
{
    ConfigScope scope;
    Poco::AutoPtr<BVLogView> view(new BVLogView());
    view->activityClock = &FakeLogClock;
    ASSERT_NE(view->GetActivityDot(4), nullptr);
    // There are only five dots, so index 5 has none.
    EXPECT_EQ(view->GetActivityDot(5), nullptr);
    auto shown = [&](std::size_t i) { return view->GetActivityDot(i)->GetFlag(z::GUIViewFlag::VISIBLE); };

    // The gamepad tab is index 3.
    view->GetGamePadLogView()->Log("INPUT");
    const double appended = view->GetGamePadLogView()->GetLogView()->GetLastAppendTime();
    ASSERT_GT(appended, 0.0);
    // Traced: at +99 the dot shows and at +100 it hides, so the window is [append, append + 100).
    for (auto [offset, visible] : {std::pair{0.0, true}, {99.0, true}, {100.0, false}, {5000.0, false}})
    {
        SCOPED_TRACE(offset);
        fakeLogNow = appended + offset;
        view->UpdateActivity();
        EXPECT_EQ(shown(3), visible);
        for (std::size_t i : {0u, 1u, 2u, 4u})
            EXPECT_FALSE(shown(i)) << "tab " << i;
    }
}

TEST(BVLogView, SeamsReachTheTabsOnlyWhileTheViewExists)
{
    ConfigScope scope;
    scope.Set<bool>("log.control.path", false);
    scope.Set<int>("log.lines", 100);
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    Poco::AutoPtr<BVControl> group = quorbel::test::NewControl(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> fader = quorbel::test::NewControl(BVControlType::FADER);
    group->SetName("group1");
    fader->SetName("fader1");
    document->root->AddChild(group);
    group->AddChild(fader);
    {
        Poco::AutoPtr<BVLogView> view(new BVLogView());
        BVScriptOutput::Log(fader.get(), "a");
        BVScriptOutput::Log(document->root.get(), "b");
        scope.Set<bool>("log.control.path", true);
        Brev::GetNotificationQueue().Dispatch();
        BVScriptOutput::Log(fader.get(), "c");
        BVScriptOutput::Log(document->root.get(), "d");
        // With the path on, the fader gets group1/fader1 while the root stays ROOT.
        EXPECT_EQ(view->GetScriptLogView()->GetLogView()->GetText(),
                  "CONTROL(fader1) a\nCONTROL(ROOT) b\nCONTROL(group1/fader1) c\nCONTROL(ROOT) d\n");
    }
    // Gone with the view: nothing left to write into.
    BVScriptOutput::Log(fader.get(), "e");
}
