/*
 * Tests a read-only text log in which each appended entry becomes its own line and whole entries,
 * oldest first, are dropped once the line limit is passed. Entries are cleaned and cut before they
 * are shown, and a local-time prefix can be added. Every test builds a fresh log through MakeLog,
 * so the limit is set before any entry is appended.
 */
#include "z_GUILogView.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>
#include <Poco/LocalDateTime.h>

#include <string>

namespace
{

Poco::AutoPtr<z::GUILogView> MakeLog(std::size_t maxLines)
{
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    log->SetMaxLines(maxLines);
    return log;
}

}

TEST(GUILogView, EntriesStandOnLinesOfTheirOwn)
{
    auto log = MakeLog(100);
    EXPECT_FALSE(log->editable);
    log->AppendLine("one", Poco::Timestamp());
    EXPECT_EQ(log->GetText(), "one\n");
    log->AppendLine("two", Poco::Timestamp());
    EXPECT_EQ(log->GetText(), "one\ntwo\n");
    // The last-append time is only checked as positive; its unit is not pinned down here.
    EXPECT_GT(log->GetLastAppendTime(), 0.0);
    // Appending records no undo steps, so the undo stack stays empty.
    EXPECT_EQ(log->GetUndoStack().GetCount(), 0u);
    // After Clear, the next entry starts on the first line with nothing left over from before.
    log->Clear();
    log->AppendLine("three", Poco::Timestamp());
    EXPECT_EQ(log->GetText(), "three\n");
    EXPECT_EQ(log->GetLineCount(), 1u);
}

TEST(GUILogView, TrimmingRemovesWholeEntries)
{
    struct Case
    {
        const char* name;
        std::size_t maxLines;
        std::vector<std::string> entries;
        const char* text;
    };
    // Trimming takes whole entries: in the third case, 5 lines exceed the limit of 2, so the
    // three-line entry "a\nb\nc" goes at once and "d" and "e" remain.
    const Case cases[] = {
        {"oldest goes", 3, {"a", "b", "c", "d"}, "b\nc\nd\n"},
        {"an empty oldest entry keeps the next intact", 2, {"", "bc", "de"}, "bc\nde\n"},
        {"an entry with line breaks goes whole", 2, {"a\nb\nc", "d", "e"}, "d\ne\n"},
        {"a multi-line entry stays whole while kept", 2, {"x", "a\nb", "c"}, "a\nb\nc\n"},
        {"limit 1 keeps the newest", 1, {"a", "b\nc", "d"}, "d\n"},
        {"limit 0 shows the newest", 0, {"a", "b"}, "b\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto log = MakeLog(c.maxLines);
        for (const std::string& entry : c.entries)
            log->AppendLine(entry, Poco::Timestamp());
        EXPECT_EQ(log->GetText(), c.text);
        EXPECT_LE(log->GetLineCount(), c.maxLines);
    }
}

TEST(GUILogView, LoweringTheLimitDropsTheOldest)
{
    auto log = MakeLog(100);
    // 101 entries against a limit of 100 drop only the first one, "0", so the text now begins with
    // "1".
    for (int i = 0; i < 101; ++i)
        log->AppendLine(std::to_string(i), Poco::Timestamp());
    EXPECT_EQ(log->GetLineCount(), 100u);
    EXPECT_EQ(log->GetText().substr(0, 2), "1\n");
    // Lowering the limit to 10 drops the 91 oldest entries in one step. Setting the same limit
    // again changes nothing.
    log->SetMaxLines(10);
    EXPECT_EQ(log->GetText(), "91\n92\n93\n94\n95\n96\n97\n98\n99\n100\n");
    log->SetMaxLines(10);
    EXPECT_EQ(log->GetLineCount(), 10u);
}

TEST(GUILogView, EntriesAreCleaned)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::string out;
    };
    // A 5000-character entry is cut to 4096 characters plus a suffix. An entry of exactly 4096 is
    // kept as it is, so the cut applies only above 4096.
    const Case cases[] = {
        {"escape and substitute shown as symbols",
         "a\x1B"
         "c00FF00FF\x1B"
         "b\x1A",
         "a\xE2\x90\x9B"
         "c00FF00FF\xE2\x90\x9B"
         "b\xE2\x90\x9A"},
        {"invalid UTF-8", "x\xC0y", "x\xEF\xBF\xBDy"},
        {"long entry cut", std::string(5000, 'q'), std::string(4096, 'q') + "\xE2\x80\xA6"},
        {"at the limit kept", std::string(4096, 'q'), std::string(4096, 'q')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto log = MakeLog(10);
        log->AppendLine(c.in, Poco::Timestamp());
        EXPECT_EQ(log->GetText(), c.out + "\n");
    }
}

TEST(GUILogView, TimestampPrefixAndScrollToTheEnd)
{
    auto log = MakeLog(10);
    log->SetShowTimestamps(true);
    // The instant is built in local time and converted to UTC, so the expected prefix holds in any
    // time zone. The 42 ms show as three digits.
    const Poco::LocalDateTime local(2026, 1, 2, 9, 5, 3, 42);
    log->AppendLine("x", local.utc().timestamp());
    EXPECT_EQ(log->GetText(), "09:05:03.042 | x\n");
    // Turning timestamps off affects only later entries: the x line keeps its prefix.
    log->SetShowTimestamps(false);
    // The selection and the cleared scrollToCaret set up here show that an append drops the
    // selection and sets scrollToCaret again.
    log->SelectRange(0, 3);
    log->scrollToCaret = false;
    log->AppendLine("y", Poco::Timestamp());
    EXPECT_FALSE(log->HasSelection());
    EXPECT_TRUE(log->scrollToCaret);
    EXPECT_EQ(log->GetText(), "09:05:03.042 | x\ny\n");
}
