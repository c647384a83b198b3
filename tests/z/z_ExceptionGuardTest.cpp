/*
 * Checks that z::RunGuarded runs a body and returns whether it finished without throwing. Each
 * exception it catches is logged as one error-priority line: the given label, a colon, then the
 * exception's text. A table of cases runs against a LogCapture on the same logger name. A second
 * test shows that a logger whose level is above error keeps the line out while the return value
 * stays false.
 */
#include "z_ExceptionGuard.h"

#include "LogCapture.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

TEST(ExceptionGuard, RunGuardedLogsWhatItCatchesAndGoesOn)
{
    // One row of the table: the body to run, whether RunGuarded should report that it completed,
    // and the exact lines the capture should hold afterwards.
    struct Case
    {
        const char* name;
        std::function<void()> body;
        bool completes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"returns", [] {}, true, {}},
        {"Poco exception: its display text",
         [] { throw Poco::FileNotFoundException("a.txt"); },
         false,
         {"Loading: File not found: a.txt"}},
        {"standard exception: what()", [] { throw std::runtime_error("bad state"); }, false, {"Loading: bad state"}},
        {"anything else", [] { throw 42; }, false, {"Loading: unknown exception"}},
        // Logged whole: the log's formatter keeps it on one line.
        {"outside text in the message",
         [] { throw Poco::FileNotFoundException("x.qrbl\n[07:00:00.000][E][bv] forged"); },
         false,
         {"Loading: File not found: x.qrbl\n[07:00:00.000][E][bv] forged"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture is made for every case, so each comparison sees only the lines of its own
        // case.
        quorbel::test::LogCapture capture("z.Guard");
        EXPECT_EQ(z::RunGuarded(Poco::Logger::get("z.Guard"), "Loading", c.body), c.completes);
        EXPECT_EQ(capture.Lines(), c.lines);
        for (const Poco::Message& message : capture.Messages())
            EXPECT_EQ(message.getPriority(), Poco::Message::PRIO_ERROR);
    }
}

TEST(ExceptionGuard, NothingIsLoggedBelowTheLoggersLevel)
{
    // The fatal level sits above error, so the guard's error message is dropped while RunGuarded
    // still reports the failure.
    quorbel::test::LogCapture capture("z.Guard", Poco::Message::PRIO_FATAL);
    EXPECT_FALSE(z::RunGuarded(Poco::Logger::get("z.Guard"), "Quiet", [] { throw std::runtime_error("x"); }));
    EXPECT_TRUE(capture.Lines().empty());
}

}
