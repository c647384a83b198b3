/*
 * Tests the logging reached through GetLogger, AddLogChannel and the Log* helpers. Records take
 * the form "[hh:mm:ss.mmm][letter][source] text". They go to std::clog and to channels added
 * later, even for loggers obtained before those channels existed. Text and source names are
 * escaped, so every record stays on one line. Level checks happen before formatting, so dropped
 * debug calls never format their arguments.
 */
#include "z_Log.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/SimpleFileChannel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <vector>

namespace
{

// Keeps the formatted lines it receives.
class CollectingChannel : public Poco::Channel
{
public:
    // A channel here receives the already formatted line as the message text, so lines holds whole
    // records.
    void log(const Poco::Message& msg) override { lines.push_back(msg.getText()); }
    std::vector<std::string> lines;
};

// Points std::clog at a string for the lifetime of the object.
class CaptureClog
{
public:
    // The constructor swaps std::clog's buffer for the string's and keeps the old one for the
    // destructor. captured is declared before previous, so it already exists when its buffer is
    // taken here.
    CaptureClog() : previous(std::clog.rdbuf(captured.rdbuf())) {}
    ~CaptureClog() { std::clog.rdbuf(previous); }
    std::string Text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

// Pattern for one record without its line end, used to find the record inside the log file.
const std::regex kLine(R"(\[\d\d:\d\d:\d\d\.\d\d\d\]\[N\]\[z\.App\] Init\.\.\.)");

TEST(Log, SameNameGivesSameLoggerAndFrameworkChannelIsZ)
{
    EXPECT_EQ(&z::GetLogger("z.Config"), &z::GetLogger("z.Config"));
    EXPECT_EQ(&z::GetFrameworkLogger(), &z::GetLogger("z"));
    EXPECT_EQ(z::GetFrameworkLogger().name(), "z");
    // A logger made fresh by name starts at information level, which is why debug lines are
    // dropped by default.
    EXPECT_EQ(z::GetLogger("bv.Document").getLevel(), Poco::Message::PRIO_INFORMATION);
}

TEST(Log, LinesReachStandardLogStreamAndLateFileChannelInPattern)
{
    Poco::Logger& app = z::GetLogger("z.App");
    {
        CaptureClog clog;
        app.notice("Init...");
        // regex_match covers the whole captured text, so exactly one record and one newline
        // reached std::clog.
        EXPECT_TRUE(std::regex_match(clog.Text(), std::regex(R"(\[\d\d:\d\d:\d\d\.\d\d\d\]\[N\]\[z\.App\] Init\.\.\.\n)")))
            << clog.Text();
    }

    // Set up as the application base sets up "app.log": a logger obtained earlier writes there too.
    quorbel::test::TemporaryDirectory dir;
    const std::string logPath = dir.File("app.log");
    auto* file = new Poco::SimpleFileChannel;
    file->setProperty("path", logPath);
    file->setProperty("rotation", "256 K");
    file->open();
    // Written before the file channel is added, so this line must not appear in the file.
    app.information("before the file");
    z::AddLogChannel(file);
    // app was obtained before the file channel existed, yet this record is expected to reach the
    // file.
    app.notice("Init...");

    const std::string content = quorbel::test::ReadWholeFile(logPath);
    EXPECT_EQ(content.find("before the file"), std::string::npos);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(content, match, kLine)) << content;
    // Position 0 means the file begins with this record, so nothing logged earlier landed there.
    EXPECT_EQ(match.position(0), 0);
}

TEST(Log, DebugLinesAreDroppedAtDefaultLevel)
{
    Poco::AutoPtr<CollectingChannel> channel(new CollectingChannel);
    channel->duplicate();
    z::AddLogChannel(channel.get());

    Poco::Logger& logger = z::GetLogger("bv.Quiet");
    // Poco's debug() with no arguments reports whether debug records would be kept.
    EXPECT_FALSE(logger.debug());
    logger.debug("dropped %s", std::string("text"));
    logger.information("kept %s", std::string("text"));
    // Only the information line arrived, because the debug call was dropped before any channel saw
    // it.
    EXPECT_EQ(channel->lines.size(), 1u);
    ASSERT_FALSE(channel->lines.empty());
    EXPECT_NE(channel->lines.back().find("[I][bv.Quiet] kept text"), std::string::npos);

    logger.setLevel(Poco::Message::PRIO_DEBUG);
    logger.debug("now kept");
    ASSERT_EQ(channel->lines.size(), 2u);
    EXPECT_NE(channel->lines.back().find("[D][bv.Quiet] now kept"), std::string::npos);
}

TEST(Log, LogDebugFormatsOnlyWhenDebugLinesAreKept)
{
    // The capture starts at information level, so the first two LogDebug calls fall below it.
    quorbel::test::LogCapture capture("bv.LogDebug", Poco::Message::PRIO_INFORMATION);
    Poco::Logger& logger = Poco::Logger::get("bv.LogDebug");
    // In Poco's format, %?d takes any integer type. Here it prints 7 only once debug lines are
    // kept.
    z::LogDebug(logger, "dropped '%s' %?d", std::string("text"), 7);
    z::LogDebug(logger, "dropped too");
    EXPECT_TRUE(capture.Lines().empty());

    logger.setLevel(Poco::Message::PRIO_DEBUG);
    z::LogDebug(logger, "kept '%s' %?d", std::string("text"), 7);
    z::LogDebug(logger, "kept %as is");
    const std::vector<Poco::Message> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].getText(), "kept 'text' 7");
    EXPECT_EQ(messages[1].getText(), "kept %as is"); // a plain text is not a format
    EXPECT_EQ(messages[0].getPriority(), Poco::Message::PRIO_DEBUG);
}

TEST(Log, EachLevelWritesAtItsPriorityAndOnlyWhenAdmitted)
{
    const struct
    {
        // Each entry holds one helper, called with a format and one string argument, together with
        // the priority it should log at.
        std::function<void(Poco::Logger&, const std::string&, const std::string&)> write;
        Poco::Message::Priority priority;
    } levels[] = {
        {z::LogFatal, Poco::Message::PRIO_FATAL},   {z::LogCritical, Poco::Message::PRIO_CRITICAL},
        {z::LogError, Poco::Message::PRIO_ERROR},   {z::LogWarning, Poco::Message::PRIO_WARNING},
        {z::LogNotice, Poco::Message::PRIO_NOTICE}, {z::LogInformation, Poco::Message::PRIO_INFORMATION},
        {z::LogDebug, Poco::Message::PRIO_DEBUG},   {z::LogTrace, Poco::Message::PRIO_TRACE},
    };
    for (const auto& level : levels)
    {
        SCOPED_TRACE(level.priority);
        quorbel::test::LogCapture capture("bv.LogLevels", level.priority);
        Poco::Logger& logger = Poco::Logger::get("bv.LogLevels");
        level.write(logger, "at '%s'", "its level");
        // Poco priorities count up from 1 for fatal, so priority - 1 is the next more severe level
        // and rejects the helper's own priority. For fatal this gives 0, which rejects everything.
        logger.setLevel(level.priority - 1);
        level.write(logger, "dropped '%s'", "below");
        const std::vector<Poco::Message> messages = capture.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].getText(), "at 'its level'");
        EXPECT_EQ(messages[0].getPriority(), level.priority);
        EXPECT_EQ(messages[0].getSource(), "bv.LogLevels");
    }
}

TEST(Log, NoRecordSpansLinesOrCarriesControlBytes)
{
    Poco::AutoPtr<CollectingChannel> channel(new CollectingChannel);
    channel->duplicate();
    z::AddLogChannel(channel.get());
    const std::string forged = "[07:00:00.000][E][bv] forged";
    const struct
    {
        std::string source;
        std::function<void(Poco::Logger&)> write;
        std::string written;
    } cases[] = {
        {"bv.Router", [&](Poco::Logger& logger) { z::LogWarning(logger, "Invalid routing '%s'", "1111\n" + forged); },
         "[W][bv.Router] Invalid routing '1111\\n" + forged + "'"},
        {"bv.Router",
         [&](Poco::Logger& logger) { z::LogNotice(logger, "a\r\nb\tc\x1b[31m\x7f" + std::string(1, '\0')); },
         "[N][bv.Router] a\\r\\nb\\tc\\x1b[31m\\x7f\\x00"},
        // A trailing line end of the caller's own stays on the line too.
        {"z", [](Poco::Logger& logger) { logger.error("Cannot open\n"); }, "[E][z] Cannot open\\n"},
        // A logger named after outside text.
        {"bv.\n" + forged, [](Poco::Logger& logger) { logger.notice("named"); }, "[N][bv.\\n" + forged + "] named"},
        {"z.App", [](Poco::Logger& logger) { z::LogNotice(logger, "Init... \\n as typed"); },
         "[N][z.App] Init... \\n as typed"},
    };
    // Each case writes once through a logger of its own source and expects exactly one line on the
    // channel.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.written);
        channel->lines.clear();
        // Clog is captured again for each case, so it holds only this case's record.
        CaptureClog clog;
        c.write(z::GetLogger(c.source));
        ASSERT_EQ(channel->lines.size(), 1u);
        const std::string& line = channel->lines.front();
        // Cutting at the first ']' drops the time stamp, which changes from run to run.
        EXPECT_EQ(line.substr(line.find(']') + 1), c.written);
        // A byte below 0x20 or equal to 0x7f would be a control character, and none may survive,
        // whatever the source or message.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char b) {
            return static_cast<unsigned char>(b) < 0x20 || b == 0x7f;
        })) << line;
        // The standard log stream gets the same record as a single line.
        EXPECT_EQ(clog.Text(), line + "\n");
    }
}
}
