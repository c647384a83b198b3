/*
 * Exercises the typed key-value configuration: conversion and defaults on read, change
 * notifications delivered through notification queues, loading from a property-style file or
 * string with older key names, and saving. A log capture and a key recorder let the tests see what
 * the configuration logs and which keys it announces. Loading takes only keys that already exist,
 * so most tests first enter defaults with notifications off and only then attach observers or
 * load.
 */
#include "z_Config.h"

#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include "TemporaryDirectory.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/NumberFormatter.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{

using quorbel::test::ReadWholeFile;
using quorbel::test::TemporaryDirectory;
using quorbel::test::WriteWholeFile;

// Records what one logger logs, for as long as it lives.
class ConfigLogCapture
{
public:
    // Keeps the logger's previous channel so the destructor can put it back; while the capture
    // lives, every message sent to that logger lands in the recorder instead.
    explicit ConfigLogCapture(const std::string& loggerName)
        : logger(Poco::Logger::get(loggerName)), previous(logger.getChannel()), recorder(new Recorder)
    {
        logger.setChannel(recorder);
    }
    ~ConfigLogCapture() { logger.setChannel(previous); }

    // Needs the priority and the whole text to match exactly; a message that merely contains the
    // text does not count.
    bool Has(Poco::Message::Priority priority, const std::string& text) const
    {
        for (const Poco::Message& line : recorder->lines)
        {
            if (line.getPriority() == priority && line.getText() == text)
                return true;
        }
        return false;
    }
    std::vector<Poco::Message>& Lines() { return recorder->lines; }

private:
    // A channel that keeps a copy of every message in arrival order.
    struct Recorder : Poco::Channel
    {
        void log(const Poco::Message& message) override { lines.push_back(message); }
        std::vector<Poco::Message> lines;
    };

    Poco::Logger& logger;
    Poco::Channel::Ptr previous;
    Poco::AutoPtr<Recorder> recorder;
};

// Collects the keys of the configuration notifications a queue delivers.
class KeyRecorder
{
public:
    void OnConfig(z::ConfigNotification* notification) { keys.push_back(notification->GetKey()); }

    // The handler is registered only for this one dispatch, and keys is cleared first, so each
    // call returns just the keys queued since the previous drain, in queue order.
    std::vector<std::string> Drain(z::NotificationQueue& queue)
    {
        keys.clear();
        z::NotificationHandler<KeyRecorder, z::ConfigNotification> handler(this, &KeyRecorder::OnConfig);
        queue.AddHandler(handler);
        queue.Dispatch();
        queue.RemoveHandler(handler);
        return keys;
    }

    std::vector<std::string> keys;
};

// The defaults an application would enter before reading its file.
void EnterDefaults(z::Config& config)
{
    // Defaults are entered silently; the keys they create are the ones a later load is allowed to
    // fill.
    config.SetNotificationsEnabled(false);
    config.Set("general.flag", false);
    config.Set("general.count", 5);
    config.Set("general.mask", 7u);
    config.Set("general.scale", 1.5);
    config.Set("general.name", "none");
    config.SetNotificationsEnabled(true);
}

TEST(Config, TypedValuesConvertAndDefault)
{
    z::Config config;
    // A missing key returns the given default, whose type also selects the conversion.
    EXPECT_EQ(config.Get("missing", 42), 42);
    EXPECT_EQ(config.Get("missing", "fallback"), "fallback");
    EXPECT_FALSE(config.HasKey("missing"));

    config.Set("number", 12);
    EXPECT_TRUE(config.HasKey("number"));
    EXPECT_EQ(config.Get("number", 0), 12);
    EXPECT_EQ(config.Get("number", std::string()), "12");
    EXPECT_DOUBLE_EQ(config.Get("number", 0.0), 12.0);
    // The stored 12 reads back as a string, a double and a true bool, so a read converts from
    // whatever is stored.
    EXPECT_TRUE(config.Get("number", false));

    // A new type replaces the stored one.
    config.Set("number", "abc");
    EXPECT_EQ(config.Get("number", std::string()), "abc");
    EXPECT_THROW(config.Get("number", 0), Poco::SyntaxException);
    // Setting an int on a key that now holds a non-numeric string throws, and the string is left
    // in place.
    EXPECT_THROW(config.Set("number", 3), Poco::SyntaxException);
    EXPECT_EQ(config.Get("number", std::string()), "abc");

    config.Remove("number");
    EXPECT_FALSE(config.HasKey("number"));
}

TEST(Config, ChangesNotifyEveryObserverOnce)
{
    z::Config config;
    z::NotificationQueue first;
    z::NotificationQueue second;
    KeyRecorder recorder;
    config.AddObserver(&first);
    config.AddObserver(&second);
    // second is added twice and, as the drain below shows, gets every notification twice; first
    // gets one per change.
    config.AddObserver(&second);

    config.Set("a", 1);
    config.Set("a", 1); // unchanged: nobody is told
    config.Set("b", true);
    EXPECT_EQ(recorder.Drain(first), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(recorder.Drain(second), (std::vector<std::string>{"a", "a", "b", "b"}));

    // Silent while disabled, and nothing is replayed afterwards.
    config.SetNotificationsEnabled(false);
    EXPECT_FALSE(config.GetNotificationsEnabled());
    config.Set("a", 2);
    config.SetNotificationsEnabled(true);
    EXPECT_EQ(config.Get("a", 0), 2);
    EXPECT_TRUE(recorder.Drain(first).empty());

    config.RemoveObserver(&second);
    config.Set("a", 3);
    EXPECT_EQ(recorder.Drain(first), (std::vector<std::string>{"a"}));
    // Removing second once drops only one of its two registrations, so it still gets one
    // notification.
    EXPECT_EQ(recorder.Drain(second), (std::vector<std::string>{"a"}));
    config.RemoveObserver(&second);
    config.Set("a", 4);
    // After the second removal no registration is left, so nothing arrives.
    EXPECT_TRUE(recorder.Drain(second).empty());
}

TEST(Config, LoadTakesOnlyKnownKeysWithTheirTypes)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("app.cfg");
    // The file mixes both comment markers, leading spaces, '=' and ':' separators, a hex number, a
    // ${...} reference to another key, a backslash line continuation and a key with no default.
    WriteWholeFile(path, "# a comment\n"
                         "! another\n"
                         "   general.count = 0x10\n"
                         "general.mask: 12\n"
                         "general.scale=2.25\n"
                         "general.name = first ${general.mask} \\\n"
                         "continued\n"
                         "general.flag = yes\n"
                         "unknown.key = 9\n");
    z::Config config;
    EnterDefaults(config);
    z::NotificationQueue queue;
    config.AddObserver(&queue);
    KeyRecorder recorder;

    // The second argument is an empty map of older key names.
    config.Load(path, {});
    EXPECT_EQ(config.Get("general.count", 0), 16);
    EXPECT_EQ(config.Get("general.mask", 0u), 12u);
    EXPECT_DOUBLE_EQ(config.Get("general.scale", 0.0), 2.25);
    // The reference takes the freshly loaded mask, 12, not the default 7, and the continuation
    // joins the next line.
    EXPECT_EQ(config.Get("general.name", ""), "first 12 continued");
    EXPECT_TRUE(config.Get("general.flag", false));
    // unknown.key was never entered as a default, so Load skips it.
    EXPECT_FALSE(config.HasKey("unknown.key"));
    // One notification for each of the five keys whose value changed.
    EXPECT_EQ(recorder.Drain(queue).size(), 5u);

    // Loading the same file again changes nothing, so nobody is told.
    config.Load(path, {});
    EXPECT_TRUE(recorder.Drain(queue).empty());
}

TEST(Config, BadEntryIsSkippedAndTheRestStillLoads)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("app.cfg");
    WriteWholeFile(path, "general.flag = abc\n"
                         "general.count = twelve\n"
                         "general.mask = 3\n"
                         "general.scale = 0.5\n"
                         "general.name = kept\n");
    z::Config config;
    EnterDefaults(config);
    ConfigLogCapture capture("z.Config");

    config.Load(path, {});
    // abc is no bool, so the default false stays; the failure is logged as the warning checked
    // below and loading continues.
    EXPECT_FALSE(config.Get("general.flag", true));
    // twelve fails the same way and keeps the default 5, while the valid entries after it still
    // load.
    EXPECT_EQ(config.Get("general.count", 0), 5);
    EXPECT_EQ(config.Get("general.mask", 0u), 3u);
    EXPECT_DOUBLE_EQ(config.Get("general.scale", 0.0), 0.5);
    EXPECT_EQ(config.Get("general.name", ""), "kept");
    EXPECT_TRUE(capture.Has(Poco::Message::PRIO_WARNING, "Processing Config: FAILED: 'Syntax error'"));
    EXPECT_TRUE(capture.Has(Poco::Message::PRIO_NOTICE, "Loading Config: DONE!"));
}

TEST(Config, OlderKeyNamesAreReadWhenTheCurrentIsMissing)
{
    // Each current key is paired with one older name.
    const z::Config::AliasMap aliases = {{"general.count", "old.count"}, {"general.name", "old.name"}};
    z::Config config;
    EnterDefaults(config);
    config.LoadFromString("old.count = 8\nold.name = old\ngeneral.name = new\n", aliases);
    EXPECT_EQ(config.Get("general.count", 0), 8);
    // The older name is used only when the current key is absent: general.count comes from
    // old.count, but general.name keeps the string's own current entry.
    EXPECT_EQ(config.Get("general.name", ""), "new");
}

TEST(Config, MissingOrUnreadableFileKeepsDefaults)
{
    TemporaryDirectory dir;
    z::Config config;
    EnterDefaults(config);
    ConfigLogCapture capture("z.Config");

    // A missing file logs a notice and changes nothing.
    config.Load(dir.File("absent.cfg"), {});
    EXPECT_TRUE(capture.Has(Poco::Message::PRIO_NOTICE, "File does not exist... bailing!"));

    // A folder in the file's place cannot be read: the failure comes before the done line.
    capture.Lines().clear();
    // Passing the folder path: reading it fails with an error line, and the done line is still
    // logged last.
    config.Load(dir.Path(), {});
    ASSERT_GE(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[capture.Lines().size() - 2].getPriority(), Poco::Message::PRIO_ERROR);
    EXPECT_EQ(capture.Lines().back().getText(), "Loading Config: DONE!");
    // The defaults survive both failed loads.
    EXPECT_EQ(config.Get("general.count", 0), 5);
}

TEST(Config, SaveWritesSortedKnownKeysAndReadsBack)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("app.cfg");
    // stale.key is not a known key, so it is neither loaded nor written back.
    WriteWholeFile(path, "stale.key = 1\ngeneral.count = 0x10\n");
    z::Config config;
    EnterDefaults(config);
    config.Load(path, {});
    config.Set("general.name", "line one\nline\ttwo \\ end");
    config.Set("general.scale", 0.1);
    // 4000000000 exceeds what a 32-bit int holds, so this checks the unsigned value is kept whole
    // through save and load.
    config.Set("general.mask", 4000000000u);
    config.Set("general.flag", true);

    config.Save(path);
    // Keys come out sorted with ': ' separators, the hex 0x10 written as 16, and newline, tab and
    // backslash escaped; the scale is compared against NumberFormatter's own text for 0.1 rather
    // than a literal.
    EXPECT_EQ(ReadWholeFile(path), "general.count: 16\n"
                                   "general.flag: true\n"
                                   "general.mask: 4000000000\n"
                                   "general.name: line one\\nline\\ttwo \\\\ end\n"
                                   "general.scale: " +
                                       Poco::NumberFormatter::format(0.1) + "\n");
    // Only the file itself is left in the folder: the replacement went through a rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
              1);

    // A fresh config reading the saved file gets every value back, escaped characters included.
    z::Config reread;
    EnterDefaults(reread);
    reread.Load(path, {});
    EXPECT_EQ(reread.Get("general.name", ""), "line one\nline\ttwo \\ end");
    EXPECT_DOUBLE_EQ(reread.Get("general.scale", 0.0), 0.1);
    EXPECT_EQ(reread.Get("general.mask", 0u), 4000000000u);
    EXPECT_TRUE(reread.Get("general.flag", false));
    EXPECT_EQ(reread.Get("general.count", 0), 16);
}

TEST(Config, SaveCreatesAMissingFileAndReportsFailures)
{
    TemporaryDirectory dir;
    z::Config config;
    EnterDefaults(config);
    const std::string path = dir.File("new.cfg");
    // Save creates a file that did not exist, writing the defaults into it.
    config.Save(path);
    EXPECT_NE(ReadWholeFile(path).find("general.count: 5\n"), std::string::npos);

    ConfigLogCapture capture("z.Config");
    // The parent folder does not exist, so saving fails and the last log line is an error with the
    // failure prefix.
    config.Save(dir.File("no-such-folder/app.cfg"));
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines().back().getPriority(), Poco::Message::PRIO_ERROR);
    EXPECT_EQ(capture.Lines().back().getText().rfind("Saving Config: FAILED: '", 0), 0u);
}

}
