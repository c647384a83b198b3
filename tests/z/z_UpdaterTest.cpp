/*
 * Each test drives z::Updater against a local HTTP fixture server that serves feeds, release notes
 * and failure replies, then pumps the main loop until the dialog state or the finished event shows
 * the outcome. The fixture gives every test a fresh updater with a FinishedCounter hooked to its
 * finished event. The counter records how many events came and what IsUpdateAvailable said inside
 * the handler. Checks that reach a verdict raise finished and update the flag. Failed checks move
 * the dialog to ERROR, log one error line and leave both the flag and the event count alone. The
 * dialog state is read as plain fields, so the visibility of each part is checked without a
 * window.
 */
#include "NetServicesTestSupport.h"
#include "z_Updater.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <gtest/gtest.h>

#include <memory>

using quorbel::test::NetLogCapture;
using quorbel::test::NetTestApp;
using quorbel::test::PumpUntil;
using Stage = z::Updater::DialogStage;

namespace
{

// The fixture feeds, the note pages and the serve.py script all live in this directory under the
// test data root.
const std::string kDataDir = std::string(QUORBEL_TEST_DATA_DIR) + "/updater";

// The fixture server (serve.py) on a free loopback port; it stops itself after a minute.
class FeedServer
{
public:
    // Launches the script with a 60-second lifetime and reads the port it prints on its output
    // pipe. The read blocks until that number arrives, so URL works as soon as construction
    // returns.
    FeedServer()
    {
        Poco::Pipe out;
        handle = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(
            "/usr/bin/python3", {kDataDir + "/serve.py", "60"}, nullptr, &out, nullptr));
        Poco::PipeInputStream stream(out);
        stream >> port;
    }

    ~FeedServer()
    {
        // Waiting after the kill reaps the child process so that it does not linger.
        Poco::Process::kill(*handle);
        handle->wait();
    }

    std::string URL(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

// The function-local static starts the server on first use and shares it across every test; it is
// stopped at process exit.
FeedServer& Server()
{
    static FeedServer server;
    return server;
}

std::string FixtureText(const std::string& name)
{
    return quorbel::test::ReadWholeFile(kDataDir + "/" + name);
}

// Counts finished events on the main thread and what the flag read at that moment.
struct FinishedCounter
{
    // The sender is cast back to the Updater so the flag is read at the moment the event fires,
    // not after the pump ends.
    bool OnFinished(const void* sender, const z::VoidEventArg&)
    {
        ++count;
        sawAvailable = static_cast<const z::Updater*>(sender)->IsUpdateAvailable();
        return false;
    }

    int count = 0;
    bool sawAvailable = false;
};

class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Obtains the shared test application first, so it exists before the Updater is built.
        NetTestApp();
        updater = std::make_unique<z::Updater>();
        updater->finishedEvent.AddHandler(
            z::EventHandler<FinishedCounter, z::VoidEventArg>(&finished, &FinishedCounter::OnFinished));
    }

    void TearDown() override
    {
        // Releasing the updater here ends its handler's use of finished while the fixture is still
        // whole.
        updater.reset();
    }

    // Runs one check of the feed and waits for its outcome: an interactive check until the
    // dialog shows an error or the finished event came, a silent one (of a good feed) until
    // the finished event came.
    void RunCheck(const std::string& url, bool silent = false)
    {
        // Taking the count before the check lets the wait tell this check's event from earlier
        // ones.
        const int before = finished.count;
        updater->SetURL(url);
        updater->Check(silent);
        ASSERT_TRUE(PumpUntil([&] {
            const Stage::Type stage = Dialog().stage;
            if (silent)
                return finished.count > before;
            // An interactive check can end in ERROR, which raises no event, so that stage also
            // ends the wait. Otherwise the stage must have left CHECKING and a new event must have
            // come.
            return stage == Stage::ERROR || (stage != Stage::CHECKING && finished.count > before);
        })) << url;
    }

    const z::Updater::DialogState& Dialog() const { return updater->GetDialogState(); }

    FinishedCounter finished;
    std::unique_ptr<z::Updater> updater;
};

TEST_F(UpdaterTest, NewestVersionWinsAndNotesComeFromFirstNewerItem)
{
    // newer_two.xml holds more than one newer item: the message names the newest version, while
    // the notes come from the first newer item in the feed.
    RunCheck(Server().URL("/newer_two.xml"));

    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(finished.sawAvailable);
    EXPECT_TRUE(updater->IsUpdateAvailable());
    const z::Updater::DialogState& state = Dialog();
    EXPECT_EQ(state.stage, Stage::UPDATE_FOUND);
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.title, "A new version of Quorbel is available!");
    EXPECT_EQ(state.message, "Quorbel version 1.3.1.7 is now available - you have 1.2.8.194.");
    // The 1.2.9 item comes first with a link written across lines: its notes are the ones fetched.
    EXPECT_EQ(state.changelog, FixtureText("notes_129.html"));
    EXPECT_TRUE(state.changelogVisible);
    EXPECT_FALSE(state.spinnerVisible);
    EXPECT_TRUE(state.messageVisible);
    EXPECT_TRUE(state.closeVisible);
    EXPECT_TRUE(state.downloadVisible);
    EXPECT_FALSE(state.cancelVisible);

    // A later check of another feed shows the notes already fetched.
    RunCheck(Server().URL("/notes_missing.xml"));
    EXPECT_EQ(Dialog().message, "Quorbel version 1.2.10.1 is now available - you have 1.2.8.194.");
    EXPECT_EQ(Dialog().changelog, FixtureText("notes_129.html"));
}

TEST_F(UpdaterTest, FeedsWithoutNewerVersionAreUpToDate)
{
    RunCheck(Server().URL("/newer_two.xml"));
    ASSERT_TRUE(updater->IsUpdateAvailable());

    // Each feed clears the flag set by newer_two.xml. The redirect path shows that a redirect
    // within the same loopback server is followed.
    for (const char* path : {"/up_to_date.xml", "/no_items.xml", "/redirect/up_to_date.xml"})
    {
        const int before = finished.count;
        RunCheck(Server().URL(path));
        EXPECT_EQ(finished.count, before + 1) << path;
        EXPECT_FALSE(finished.sawAvailable) << path;
        EXPECT_FALSE(updater->IsUpdateAvailable()) << path;
        EXPECT_EQ(Dialog().stage, Stage::UP_TO_DATE) << path;
        EXPECT_EQ(Dialog().title, "You're up to date!");
        EXPECT_EQ(Dialog().message, "Quorbel 1.2.8.194 is currently the newest version available.");
        EXPECT_FALSE(Dialog().changelogVisible);
        EXPECT_FALSE(Dialog().downloadVisible);
        EXPECT_TRUE(Dialog().closeVisible);
    }
}

TEST_F(UpdaterTest, FeedVersionTextsAreReadPartByPart)
{
    struct Case
    {
        const char* query;
        const char* newest; // empty: up to date
    };
    const Case cases[] = {
        {"1.2.9", "1.2.9.1"},
        {"1.2.8.194", ""},
        {"%201.2.8.195%20beta", "1.2.8.195"},
        {"2.x.3.4", "2.0.3.4"},
        {"1.3", "1.3.0.1"},
        {"1.2.8.194.99", ""},
        {"-3.0", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        RunCheck(Server().URL(std::string("/feed?v=") + c.query));
        const std::string newest = c.newest;
        if (newest.empty())
        {
            EXPECT_EQ(Dialog().stage, Stage::UP_TO_DATE) << c.query;
            EXPECT_FALSE(updater->IsUpdateAvailable()) << c.query;
        }
        else
        {
            EXPECT_EQ(Dialog().stage, Stage::UPDATE_FOUND) << c.query;
            EXPECT_EQ(Dialog().message, "Quorbel version " + newest + " is now available - you have 1.2.8.194.")
                << c.query;
        }
    }
}

TEST_F(UpdaterTest, FailuresShowTheErrorStateWithOneLogLine)
{
    // A feed cap far below the 5 MB reply: the refusal, not the transfer, is under test, and a
    // sanitizer build on a busy machine can take longer than a request's time to read megabytes.
    z::Updater::Limits limits;
    limits.maxFeedBytes = 64 * 1024;
    updater->SetLimits(limits);
    RunCheck(Server().URL("/newer_two.xml"));
    ASSERT_TRUE(updater->IsUpdateAvailable());
    const int finishedBefore = finished.count;

    // Binding port 0 lets the system pick a free port. The socket closes when the lambda returns,
    // so nothing listens there afterwards.
    const int closedPort = [] {
        Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
        return static_cast<int>(socket.address().port());
    }();
    struct Case
    {
        std::string url;
        std::string logStart;
    };
    // Each case pairs a URL with the start of the one error line it must log. The cases cover an
    // empty URL, an HTTP error, an empty or non-XML body, a body over maxFeedBytes, and refused
    // addresses: a plain-http non-loopback host reached directly or by redirect, and a file URL.
    const Case cases[] = {
        {"", "Error checking for update. Empty URL!"},
        {Server().URL("/no_such_feed.xml"), "Error checking for update. Status code '404'."},
        {Server().URL("/empty"), "Error checking for update. Empty response."},
        {Server().URL("/not_xml.html"), "Error parsing XML: '"},
        {Server().URL("/huge"), "Error checking for update. Response larger than"},
        {Server().URL("/insecure-redirect"), "Error checking for update. Refusing 'http://192.0.2.1/appcast.xml'"},
        {"http://192.0.2.1/appcast.xml", "Error checking for update. Refusing"},
        {"file:///etc/hostname", "Error checking for update. Refusing"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/feed", "Error checking for update. Status code"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so the single expected error line comes from this case
        // alone.
        NetLogCapture log("z.Updater");
        // Leave the error state of the previous case first.
        RunCheck(Server().URL("/up_to_date.xml"));
        updater->SetURL(c.url);
        updater->Check(false);
        // Check switches to CHECKING at once, before any reply, even for a URL that fails
        // immediately, such as the empty one.
        EXPECT_EQ(Dialog().stage, Stage::CHECKING);
        ASSERT_TRUE(PumpUntil([&] { return Dialog().stage == Stage::ERROR; }, std::chrono::seconds(40))) << c.url;
        const std::vector<std::string> errors = log.Texts(Poco::Message::PRIO_ERROR);
        ASSERT_EQ(errors.size(), 1u) << c.url;
        // rfind at position 0 tests for a prefix: it returns 0 only when the line starts with
        // logStart.
        EXPECT_EQ(errors[0].rfind(c.logStart, 0), 0u) << errors[0];
        EXPECT_EQ(Dialog().title, "Update Error!");
        EXPECT_EQ(Dialog().message, "An error occurred while retrieving update information.\nPlease try again later.");
        EXPECT_TRUE(Dialog().closeVisible);
        EXPECT_FALSE(Dialog().cancelVisible);
        EXPECT_FALSE(Dialog().spinnerVisible);
    }
    // Failed checks left the flag alone and raised no event: only the silent up-to-date checks did.
    RunCheck(Server().URL("/up_to_date.xml"));
    // Each case contributed one event through its preceding up-to-date check, and the final check
    // adds one more; the failed checks added none.
    EXPECT_EQ(finished.count, finishedBefore + static_cast<int>(std::size(cases)) + 1);
}

TEST_F(UpdaterTest, FailedFlagSurvivesErrors)
{
    // An error after a found update leaves IsUpdateAvailable true and raises no second event.
    RunCheck(Server().URL("/newer_two.xml"));
    RunCheck(Server().URL("/not_xml.html"));
    EXPECT_EQ(Dialog().stage, Stage::ERROR);
    EXPECT_TRUE(updater->IsUpdateAvailable());
    EXPECT_EQ(finished.count, 1);
}

TEST_F(UpdaterTest, StalledServerTimesOutAndSetURLNeverWaits)
{
    z::Updater::Limits limits;
    // A short timeout keeps the stalled request from holding up the test.
    limits.requestTimeoutMs = 1500;
    updater->SetLimits(limits);
    NetLogCapture log("z.Updater");
    updater->SetURL(Server().URL("/stall"));
    updater->Check(false);
    // Waiting for this log line makes sure the worker has started the request before the URL
    // changes.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Checking for update: '" + Server().URL("/stall") + "'"); }));

    // The check holds its lock while the server stalls; setting the address does not wait for it.
    updater->SetURL(Server().URL("/up_to_date.xml"));
    // After one dispatch round the dialog must still be CHECKING, so changing the URL neither
    // ended nor restarted the check.
    NetTestApp().DispatchPendingEvents();
    EXPECT_EQ(Dialog().stage, Stage::CHECKING);

    ASSERT_TRUE(PumpUntil([&] { return Dialog().stage == Stage::ERROR; }));
    EXPECT_TRUE(log.Contains("Error checking for update. Timed out."));

    // The next check reads the address set meanwhile.
    RunCheck(Server().URL("/up_to_date.xml"));
    EXPECT_EQ(Dialog().stage, Stage::UP_TO_DATE);
}

TEST_F(UpdaterTest, FailedNotesRequestIsLoggedAndALaterItemIsFetched)
{
    NetLogCapture log("z.Updater");
    RunCheck(Server().URL("/notes_missing.xml"));
    EXPECT_TRUE(log.Contains("Error fetching changelog. Status code '404'."));
    EXPECT_EQ(Dialog().stage, Stage::UPDATE_FOUND);
    // The 404 page is not taken for release notes; the next newer item's notes are.
    EXPECT_EQ(Dialog().changelog, FixtureText("notes_131.html"));
}

TEST_F(UpdaterTest, SilentCheckNeverShowsTheDialog)
{
    // A silent check moves the state to UPDATE_FOUND without ever setting shown.
    RunCheck(Server().URL("/newer_two.xml"), true);
    EXPECT_FALSE(Dialog().shown);
    EXPECT_EQ(Dialog().stage, Stage::UPDATE_FOUND);
    EXPECT_EQ(finished.count, 1);

    updater->SetURL(Server().URL("/up_to_date.xml"));
    // Check shows the dialog at once, in the CHECKING layout with only the spinner and Cancel.
    updater->Check(false);
    EXPECT_TRUE(Dialog().shown);
    EXPECT_EQ(Dialog().stage, Stage::CHECKING);
    EXPECT_EQ(Dialog().title, "Checking for Updates...");
    EXPECT_TRUE(Dialog().spinnerVisible);
    EXPECT_FALSE(Dialog().messageVisible);
    EXPECT_FALSE(Dialog().changelogVisible);
    EXPECT_TRUE(Dialog().cancelVisible);
    EXPECT_FALSE(Dialog().closeVisible);
    EXPECT_FALSE(Dialog().downloadVisible);
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 2; }));
    EXPECT_EQ(Dialog().stage, Stage::UP_TO_DATE);
}

TEST_F(UpdaterTest, CloseAndCancelOnlyCloseTheDialog)
{
    updater->SetURL(Server().URL("/up_to_date.xml"));
    updater->Check(false);
    ASSERT_TRUE(Dialog().shown);
    // Both buttons return false here and only hide the dialog.
    EXPECT_FALSE(updater->OnDialogButton(nullptr, z::Updater::DialogButton::CANCEL));
    EXPECT_FALSE(Dialog().shown);
    // Closing does not stop the check.
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 1; }));
    EXPECT_EQ(Dialog().stage, Stage::UP_TO_DATE);
    EXPECT_FALSE(Dialog().shown);

    // The second check runs against the URL set before.
    updater->Check(false);
    EXPECT_FALSE(updater->OnDialogButton(nullptr, z::Updater::DialogButton::OK));
    EXPECT_FALSE(Dialog().shown);
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 2; }));

    EXPECT_EQ(z::Updater::GetReleasePageURL(), "https://quorbel.app/quorbel/releases/");
}

TEST(UpdaterTextsTest, ButtonLabelsComeFromTheTableAtConstruction)
{
    NetTestApp();
    // Texts is a shared static table, so it is restored right after construction. The labels,
    // copied at construction, must not follow the restore: a removed key gives an empty label, an
    // overridden key its new text, and untouched keys their defaults.
    const auto saved = z::Updater::Texts;
    z::Updater::Texts.erase("button_download");
    z::Updater::Texts["button_close"] = "Schliessen";
    z::Updater updater;
    z::Updater::Texts = saved;
    EXPECT_EQ(updater.GetDialogState().downloadLabel, "");
    EXPECT_EQ(updater.GetDialogState().closeLabel, "Schliessen");
    EXPECT_EQ(updater.GetDialogState().cancelLabel, "Cancel");
    EXPECT_EQ(updater.GetDialogState().title, "Checking for Updates...");
}

}
