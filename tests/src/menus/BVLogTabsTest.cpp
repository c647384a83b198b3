/*
 * Tests the three simple log tabs and the two highlighting rule sets. CheckSwitch drives any tab
 * through its enable switch. It checks that lines are kept only while the tab is enabled, that
 * enabledEvent fires only on a real change, that a line limit drops the oldest lines, and that
 * destroying an enabled tab first reports false. The script tab labels each line with its
 * control's name or path, depending on log.control.path, and a change to that setting takes effect
 * after the notification queue dispatches. The highlighting tests fix the exact colour markup,
 * built by C, for every keyword, bracket, arrow and marker.
 */
#include "BVGamePadLogView.h"
#include "BVLocalLogView.h"
#include "BVScriptLogView.h"
#include "BVSyntaxHighlightingLocalLog.h"
#include "BVSyntaxHighlightingScriptLog.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "DocumentTestSupport.h"
#include "MenusTestSupport.h"

#include "z_EventHandler.h"
#include "z_GUILogView.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct BoolRecorder
{
    // Records every value the event delivers, in order.
    bool On(const void*, const bool& value)
    {
        seen.push_back(value);
        return false;
    }
    std::vector<bool> seen;
};

// Write lets each tab type supply its own logging call.
template <class Tab, class Write>
void CheckSwitch(Write write)
{
    Poco::AutoPtr<Tab> tab(new Tab());
    BoolRecorder recorder;
    tab->enabledEvent.AddHandler(z::EventHandler<BoolRecorder, bool>(&recorder, &BoolRecorder::On));
    z::GUILogView* log = tab->GetLogView();

    // A new tab starts switched off, so this line is dropped.
    write(*tab, "dropped");
    EXPECT_EQ(log->GetLineCount(), 0u) << "off after construction";
    // Turning off an already-off tab sends nothing, and the second true sends nothing either;
    // together with the later calls this gives exactly {true, false, true}.
    tab->SetEnabled(false);
    tab->SetEnabled(true);
    tab->SetEnabled(true);
    write(*tab, "kept");
    tab->SetEnabled(false);
    write(*tab, "dropped too");
    tab->SetEnabled(true);
    EXPECT_EQ(log->GetLineCount(), 1u);
    EXPECT_EQ(recorder.seen, std::vector<bool>({true, false, true}));

    // With a limit of 2 and three lines written, the oldest line, "kept", is dropped.
    log->SetMaxLines(2);
    write(*tab, "two");
    write(*tab, "three");
    EXPECT_EQ(log->GetLineCount(), 2u);
    EXPECT_EQ(log->GetText().find("kept"), std::string::npos);

    // Destroyed while on: it switches itself off first.
    tab->enabledEvent.RemoveAllHandlers();
    BoolRecorder last;
    tab->enabledEvent.AddHandler(z::EventHandler<BoolRecorder, bool>(&last, &BoolRecorder::On));
    // The true argument makes this pointer take its own count, so the log view outlives the tab.
    Poco::AutoPtr<z::GUILogView> keep(log, true);
    // Releasing the last pointer destroys the enabled tab.
    tab = nullptr;
    EXPECT_EQ(last.seen, std::vector<bool>({false}));
}

} // namespace

TEST(BVGamePadLogView, LinesOnlyWhileEnabledAndEventsOnlyOnChange)
{
    CheckSwitch<BVGamePadLogView>([](BVGamePadLogView& tab, const std::string& text) { tab.Log(text); });
}

TEST(BVLocalLogView, LinesOnlyWhileEnabledAndEventsOnlyOnChange)
{
    CheckSwitch<BVLocalLogView>([](BVLocalLogView& tab, const std::string& text) { tab.Log(text); });
}

TEST(BVScriptLogView, LinesOnlyWhileEnabledAndEventsOnlyOnChange)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    // The script tab needs a control for its label; a fresh document's root serves.
    CheckSwitch<BVScriptLogView>(
        [&](BVScriptLogView& tab, const std::string& text) { tab.Log(*document->root, text); });
}

TEST(BVScriptLogView, LabelsFollowTheControlPathSetting)
{
    quorbel::test::ConfigScope scope;
    scope.Set<bool>("log.control.path", false);
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    Poco::AutoPtr<BVControl> pager = quorbel::test::NewControl(BVControlType::PAGER);
    Poco::AutoPtr<BVControl> page = quorbel::test::NewControl(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> group = quorbel::test::NewControl(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> fader = quorbel::test::NewControl(BVControlType::FADER);
    Poco::AutoPtr<BVControl> unnamed = quorbel::test::NewControl(BVControlType::BOX);
    pager->SetName("pager1");
    page->SetName("page1");
    group->SetName("group1");
    fader->SetName("fader1");
    // An empty name gives the empty label CONTROL().
    unnamed->SetName("");
    document->root->SetName("root");
    document->root->AddChild(pager);
    pager->AddChild(page);
    page->AddChild(group);
    group->AddChild(fader);
    document->root->AddChild(unnamed);

    Poco::AutoPtr<BVScriptLogView> tab(new BVScriptLogView());
    tab->SetEnabled(true);
    tab->Log(*fader, "RUNTIME ERROR: x");
    // The root is labelled ROOT whatever the setting.
    tab->Log(*document->root, "p");
    tab->Log(*unnamed, "u");
    scope.Set<bool>("log.control.path", true);
    // The new setting applies only after the queue dispatches.
    Brev::GetNotificationQueue().Dispatch();
    tab->Log(*fader, "q");
    tab->Log(*document->root, "r");
    // A present but empty value reads as absent: names again.
    scope.Set<std::string>("log.control.path", "");
    Brev::GetNotificationQueue().Dispatch();
    tab->Log(*fader, "s");
    EXPECT_EQ(tab->GetLogView()->GetText(), "CONTROL(fader1) RUNTIME ERROR: x\n"
                                            "CONTROL(ROOT) p\n"
                                            "CONTROL() u\n"
                                            "CONTROL(pager1/page1/group1/fader1) q\n"
                                            "CONTROL(ROOT) r\n"
                                            "CONTROL(fader1) s\n");
}

namespace
{

std::string C(const char* colour, const std::string& text)
{
    // The markup is an escape, 'c', the colour, an escape, the text, and then escape, 'c', escape
    // to close.
    return std::string("\x1b" "c") + colour + "\x1b" + text + "\x1b" "c" "\x1b";
}

const char* Green = "78C76AFF";
const char* Yellow = "FFFF00FF";
const char* Pink = "EE61C9FF";
const char* Blue = "66D9EFFF";
const char* DimWhite = "FFFFFF88";

struct HighlightCase
{
    std::string line;
    std::string expected;
};

// Highlight rewrites the line in place; SCOPED_TRACE names the line whenever a check fails.
void CheckHighlights(z::SyntaxHighlighting& rules, const std::vector<HighlightCase>& cases)
{
    for (const HighlightCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        rules.Highlight(line);
        EXPECT_EQ(line, c.expected);
    }
}

} // namespace

TEST(BVSyntaxHighlightingScriptLog, ColoursWholeKeywordsAndBracketsExactly)
{
    BVSyntaxHighlightingScriptLog rules;
    EXPECT_EQ(rules.GetName(), "Script");
    CheckHighlights(
        rules, {
                   {"CONTROL(b1) SYNTAX ERROR: x", C(Green, "CONTROL") + C(DimWhite, "(") + "b1" + C(DimWhite, ")") +
                                                       " " + C(Yellow, "SYNTAX") + " " + C(Pink, "ERROR") + ": x"},
                   {"CONTROL(ROOT) a[1]", C(Green, "CONTROL") + C(DimWhite, "(") + C(Blue, "ROOT") + C(DimWhite, ")") +
                                              " a" + C(DimWhite, "[") + "1" + C(DimWhite, "]")},
                   {"ERRORS CONTROLLER SCRIPTS", "ERRORS CONTROLLER SCRIPTS"},
                   {"MARKER", C(DimWhite, "MARKER")},
                   {"FILE WARNING MEMORY UNKNOWN RUNTIME SCRIPT",
                    C(Yellow, "FILE") + " " + C(Pink, "WARNING") + " " + C(Yellow, "MEMORY") + " " +
                        C(Yellow, "UNKNOWN") + " " + C(Yellow, "RUNTIME") + " " + C(Green, "SCRIPT")},
               });
}

TEST(BVSyntaxHighlightingLocalLog, ColoursWordsArrowAndBracketsExactly)
{
    BVSyntaxHighlightingLocalLog rules;
    EXPECT_EQ(rules.GetName(), "Local");
    // The three-byte UTF-8 sequence called arrow is coloured like the brackets.
    const std::string arrow = "\xE2\x86\x92";
    CheckHighlights(
        rules,
        {
            {"CONTROL(a) VALUE(x) " + arrow + " CONTROL(b) PROPERTY(y) FLOAT(0.5)",
             C(Green, "CONTROL") + C(DimWhite, "(") + "a" + C(DimWhite, ")") + " " + C(Blue, "VALUE") +
                 C(DimWhite, "(") + "x" + C(DimWhite, ")") + " " + C(DimWhite, arrow) + " " + C(Green, "CONTROL") +
                 C(DimWhite, "(") + "b" + C(DimWhite, ")") + " " + C(Blue, "PROPERTY") + C(DimWhite, "(") + "y" +
                 C(DimWhite, ")") + " " + C(Pink, "FLOAT") + C(DimWhite, "(") + "0.5" + C(DimWhite, ")")},
            {"COLOR RECTANGLE CONTROLS", "COLOR RECTANGLE CONTROLS"},
            {"CONNECT DISCONNECT BOOLEAN INTEGER STRING CONSTANT INDEX",
             C(Yellow, "CONNECT") + " " + C(Yellow, "DISCONNECT") + " " + C(Pink, "BOOLEAN") + " " +
                 C(Pink, "INTEGER") + " " + C(Pink, "STRING") + " " + C(Blue, "CONSTANT") + " " + C(Blue, "INDEX")},
            {"MARKER", C(DimWhite, "MARKER")},
        });
}
