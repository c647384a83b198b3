/*
 * Exercises BVUpdater against a local Python feed server that answers differently per path kind
 * ("same", "newer", "stall"). FeedServer starts serve_feeds.py and reads the port it prints, and
 * Server() keeps one instance for the whole test program. UpdaterScope clears the update settings,
 * points general.update.url at the chosen kind, and on exit clears them again and puts back the
 * saved language and updater texts. Completions counts completion events and records
 * IsUpdateAvailable at that moment. Tests pump events with PumpUntil until a completion arrives,
 * and FakeClock lets a test choose the time the updater sees.
 */
#include "BVUpdater.h"
#include "BVUpdaterDialog.h"

#include "../../z/NetServicesTestSupport.h"
#include "BVTranslationTable.h"
#include "Brev.h"
#include "LogCapture.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextAreaHTML.h"
#include "z_Updater.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using quorbel::test::NetTestApp;
using quorbel::test::PumpUntil;

namespace
{

// The feed server (serve_feeds.py) on a free loopback port; it stops itself after a minute.
class FeedServer
{
public:
    FeedServer()
    {
        Poco::Pipe out;
        // Only the child's standard output is piped; its input and error streams are left as they
        // are.
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("/usr/bin/python3",
                                  {std::string(QUORBEL_TEST_DATA_DIR) + "/bvupdater/serve_feeds.py", "60"}, nullptr,
                                  &out, nullptr));
        Poco::PipeInputStream stream(out);
        // Blocks until the script writes its port number as the first token on its output.
        stream >> port;
    }
    ~FeedServer()
    {
        // Kill the server, then wait for it so the child process is reaped.
        Poco::Process::kill(*handle);
        handle->wait();
    }
    std::string Base(const std::string& kind) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + kind + "/";
    }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

// The function-local static starts the server on first use and keeps it until the program exits,
// so every test shares one process.
FeedServer& Server()
{
    static FeedServer server;
    return server;
}

// Set by each test before it builds a BVUpdater that is given FakeClock.
std::time_t fakeNow = 0;
std::time_t FakeClock()
{
    return fakeNow;
}

// Points the feed base at the test server, and puts back the settings, the language and the
// dialog texts a test changes.
class UpdaterScope
{
public:
    explicit UpdaterScope(const std::string& kind)
    {
        NetTestApp();
        // Removing every update key lets each test start from the defaults, whatever an earlier
        // test stored.
        for (const char* key : kKeys)
            Brev::GetConfig().Remove(key);
        Brev::GetConfig().Set<std::string>("general.update.url", Server().Base(kind));
    }
    ~UpdaterScope()
    {
        for (const char* key : kKeys)
            Brev::GetConfig().Remove(key);
        BVLanguage = language;
        z::Updater::Texts = texts;
    }

private:
    static constexpr const char* kKeys[] = {"general.update", "general.update.beta", "general.update.interval",
                                            "general.update.last", "general.update.url"};
    // Both members are captured when the scope is built, before the test body changes BVLanguage
    // or the texts, and the destructor restores them.
    std::int32_t language = BVLanguage;
    std::unordered_map<std::string, std::string> texts = z::Updater::Texts;
};

struct Completions
{
    bool OnCompleted(const void* sender, const z::VoidEventArg&)
    {
        ++count;
        // The sender is the updater that raised the event, so availability is read as it stands at
        // completion.
        available = static_cast<const BVUpdater*>(sender)->IsUpdateAvailable();
        return false;
    }
    int count = 0;
    bool available = false;
};

} // namespace

TEST(BVUpdater, AutomaticCheckRunsOnlyWhenMoreThanTheIntervalHasPassed)
{
    // The interval here is 86400 s: a gap of exactly 1'700'086'400 − 1'700'000'000 = 86400 does
    // not run, a gap one second longer does, and a last check later than now also runs. A last of
    // −1 means the key is never stored.
    const struct
    {
        const char* name;
        bool update;
        long long last;
        long long now;
        bool runs;
    } cases[] = {
        {"first run", true, -1, 1'700'000'000, true},
        {"within the interval", true, 1'700'000'000, 1'700'000'100, false},
        {"exactly the interval", true, 1'700'000'000, 1'700'086'400, false},
        {"one second more", true, 1'700'000'000, 1'700'086'401, true},
        {"checks off", false, 1'700'000'000, 1'800'000'000, false},
        {"last check in the future", true, 1'800'000'000, 1'700'000'000, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UpdaterScope scope("same");
        if (!c.update)
            Brev::GetConfig().Set<bool>("general.update", false);
        // The stored timestamp is an unsigned int, so only non-negative cases write it.
        if (c.last >= 0)
            Brev::GetConfig().Set<unsigned int>("general.update.last", static_cast<unsigned int>(c.last));
        fakeNow = static_cast<std::time_t>(c.now);
        Completions completions;
        // Building the updater is what starts the automatic check; nothing here calls Check.
        auto updater = std::make_unique<BVUpdater>(&FakeClock);
        updater->AddHandler(z::EventHandler<Completions, z::VoidEventArg>(&completions, &Completions::OnCompleted));
        // Read right after construction, so a run must write the new timestamp when it starts, not
        // when it completes.
        const unsigned int last = Brev::GetConfig().Get<unsigned int>("general.update.last", 0u);
        if (c.runs)
        {
            EXPECT_EQ(last, static_cast<unsigned int>(c.now));
            EXPECT_TRUE(PumpUntil([&] { return completions.count == 1; }));
            // The "same" feed offers no newer version.
            EXPECT_FALSE(completions.available);
        }
        else
        {
            EXPECT_EQ(last, c.last < 0 ? 0u : static_cast<unsigned int>(c.last));
        }
        // Destroy the updater, then dispatch what is left so no stray completion reaches a later
        // case.
        updater.reset();
        NetTestApp().DispatchPendingEvents();
    }
}

TEST(BVUpdater, WithoutAServerNoCheckRunsAndNothingIsLogged)
{
    // An empty feed address must stop Check before it requests, stores a timestamp, builds a
    // dialog or logs anything.
    UpdaterScope scope("same");
    Brev::GetConfig().Set<std::string>("general.update.url", "");
    quorbel::test::LogCapture capture("z.Updater", Poco::Message::PRIO_DEBUG);
    fakeNow = 1'700'000'000;
    BVUpdater updater(&FakeClock);
    updater.Check(0);
    EXPECT_EQ(updater.GetLastURL(), "");
    // The key stays absent, so the default 7 comes back.
    EXPECT_EQ(Brev::GetConfig().Get<unsigned int>("general.update.last", 7u), 7u);
    EXPECT_EQ(updater.GetDialog(), nullptr);
    EXPECT_FALSE(updater.GetChecker().GetDialogState().shown);
    NetTestApp().DispatchPendingEvents();
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
}

TEST(BVUpdater, FeedIsStableOrBetaAndANewerVersionIsReported)
{
    for (bool beta : {false, true})
    {
        SCOPED_TRACE(beta);
        UpdaterScope scope("newer");
        // With automatic checks off, only the explicit Check below runs.
        Brev::GetConfig().Set<bool>("general.update", false);
        Brev::GetConfig().Set<bool>("general.update.beta", beta);
        BVUpdater updater;
        // The feed address is the base followed by "linux/" for stable or "linux/beta" for beta.
        EXPECT_EQ(updater.GetLastURL(), Server().Base("newer") + (beta ? "linux/beta" : "linux/"));
        Completions completions;
        updater.AddHandler(z::EventHandler<Completions, z::VoidEventArg>(&completions, &Completions::OnCompleted));
        // Check(1) runs without showing the dialog, as the shown-state check below confirms.
        updater.Check(1);
        ASSERT_TRUE(PumpUntil([&] { return completions.count == 1; }));
        EXPECT_TRUE(completions.available);
        EXPECT_TRUE(updater.IsUpdateAvailable());
        EXPECT_FALSE(updater.GetChecker().GetDialogState().shown);
    }
}

TEST(BVUpdater, DialogTextsFollowTheInterfaceLanguage)
{
    // Language 0 gives the English texts and 1 the Japanese ones; the title starts as the checking
    // text and turns into the up-to-date text once the stage reaches UP_TO_DATE.
    const struct
    {
        int language;
        const char* checking;
        const char* notFound;
    } cases[] = {{0, "Checking for Updates...", "You're up to date!"},
                 {1, "アップデートを確認しています...", "最新の状態です"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        UpdaterScope scope("same");
        Brev::GetConfig().Set<bool>("general.update", false);
        // Set before the updater is built, so its texts follow this language.
        BVLanguage = c.language;
        BVUpdater updater;
        // Check(0) shows the dialog.
        updater.Check(0);
        EXPECT_TRUE(updater.GetChecker().GetDialogState().shown);
        EXPECT_EQ(updater.GetChecker().GetDialogState().title, c.checking);
        ASSERT_TRUE(PumpUntil([&] {
            return updater.GetChecker().GetDialogState().stage == z::Updater::DialogStage::UP_TO_DATE;
        }));
        EXPECT_EQ(updater.GetChecker().GetDialogState().title, c.notFound);
    }
}

TEST(BVUpdater, QuitDuringAStalledCheckEndsWithinTheRequestLimit)
{
    // The "stall" feed holds its answer for 30 s.
    UpdaterScope scope("stall");
    Brev::GetConfig().Set<bool>("general.update", false);
    auto updater = std::make_unique<BVUpdater>();
    Completions completions;
    updater->AddHandler(z::EventHandler<Completions, z::VoidEventArg>(&completions, &Completions::OnCompleted));
    updater->Check(1);
    // The pause lets the request get under way before the updater is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    updater.reset();
    // The server holds the answer for 30 s; the quit must not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(BVUpdater::kRequestTimeoutMs + 3000));
    // A check stopped by destruction must raise no completion, even after pending events are
    // dispatched.
    NetTestApp().DispatchPendingEvents();
    EXPECT_EQ(completions.count, 0);
}

TEST(BVUpdater, DialogMirrorsTheCheckFromSpinnerToTheFoundVersion)
{
    UpdaterScope scope("newer");
    Brev::GetConfig().Set<bool>("general.update", false);
    BVUpdater updater;
    // No dialog exists until a Check that shows one.
    EXPECT_EQ(updater.GetDialog(), nullptr);
    Completions completions;
    updater.AddHandler(z::EventHandler<Completions, z::VoidEventArg>(&completions, &Completions::OnCompleted));
    updater.Check(0);
    BVUpdaterDialog* dialog = updater.GetDialog();
    ASSERT_NE(dialog, nullptr);
    // While checking, the dialog shows the spinner and the cancel button and hides the message and
    // the OK button.
    EXPECT_TRUE(dialog->GetSpinner()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(dialog->GetMessage()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(dialog->cancelButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(dialog->okButton->GetFlag(z::GUIViewFlag::VISIBLE));

    ASSERT_TRUE(PumpUntil([&] { return completions.count == 1; }));
    // The dialog state is applied by hand to bring the dialog up to date with the finished check.
    dialog->Apply(updater.GetChecker().GetDialogState());
    EXPECT_FALSE(dialog->GetSpinner()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(dialog->GetMessage()->GetFlag(z::GUIViewFlag::VISIBLE));
    // The message starts with the state's message and names the version the "newer" feed offers.
    EXPECT_EQ(dialog->GetMessage()->GetText().find(updater.GetChecker().GetDialogState().message), 0u);
    EXPECT_NE(dialog->GetMessage()->GetText().find("1.2.8.194"), std::string::npos);
    EXPECT_EQ(dialog->title->GetText(), updater.GetChecker().GetDialogState().title);
    EXPECT_TRUE(dialog->okButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(dialog->otherButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(dialog->cancelButton->GetFlag(z::GUIViewFlag::VISIBLE));
    // The changelog view is visible just when the state carries changelog text.
    EXPECT_EQ(dialog->GetChangelog()->GetFlag(z::GUIViewFlag::VISIBLE),
              !updater.GetChecker().GetDialogState().changelog.empty());
}
