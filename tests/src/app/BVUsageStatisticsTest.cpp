/*
 * Checks BVUsageStatistics against a local Python server that writes every request it receives to
 * a log file. StatsServer starts serve_stats.py with that file and reads the port it prints. Read
 * and Decoded turn the log into percent-decoded text so the tests can search for query parameters
 * and JSON fragments literally. SettingsFor gives each test the same folder, server address, app
 * key and three metrics.
 */
#include "BVUsageStatistics.h"

#include "../../z/NetServicesTestSupport.h"
#include "LogCapture.h"
#include "TemporaryDirectory.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/URI.h>
#include <Poco/UUID.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

using quorbel::test::TemporaryDirectory;

namespace
{

// The statistics server (serve_stats.py) on a free loopback port, logging what it receives.
class StatsServer
{
public:
    explicit StatsServer(const std::string& log)
    {
        Poco::Pipe out;
        handle = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(
            "/usr/bin/python3", {std::string(QUORBEL_TEST_DATA_DIR) + "/bvusagestatistics/serve_stats.py", log, "60"},
            nullptr, &out, nullptr));
        Poco::PipeInputStream stream(out);
        // Blocks until the script prints its port.
        stream >> port;
    }
    ~StatsServer()
    {
        Poco::Process::kill(*handle);
        handle->wait();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

std::string Read(const std::string& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string Decoded(const std::string& text)
{
    std::string decoded;
    // Query values arrive percent-encoded, so the searches below work on decoded text.
    Poco::URI::decode(text, decoded);
    return decoded;
}

BVUsageStatistics::Settings SettingsFor(const std::string& folder, const std::string& url)
{
    BVUsageStatistics::Settings settings;
    settings.folder = folder;
    settings.serverURL = url;
    settings.appKey = "b75f08d1081a18f9c81303afeb7c8e82708d8071";
    settings.metrics = {{"_os", "Linux"}, {"_app_version", "1.2.8.194"}, {"_resolution", "1280x1024"}};
    // Update period in milliseconds.
    settings.updatePeriodMs = 50;
    return settings;
}

}

TEST(BVUsageStatistics, SendsTheSessionWithMetricsEventsAndEndAndKeepsItsDeviceID)
{
    quorbel::test::NetTestApp();
    TemporaryDirectory folder;
    const std::string requests = folder.File("requests.txt");
    StatsServer server(requests);
    quorbel::test::LogCapture log("bv.Statistics", Poco::Message::PRIO_DEBUG);

    std::string firstID;
    {
        // The inner block ends this instance before the request log is read.
        BVUsageStatistics statistics;
        ASSERT_TRUE(statistics.Start(SettingsFor(folder.Path(), server.URL())));
        firstID = statistics.GetDeviceID();
        Poco::UUID uuid;
        EXPECT_TRUE(uuid.tryParse(firstID));
        // A fresh device identifier is a random (version 4) UUID.
        EXPECT_EQ(uuid.version(), Poco::UUID::UUID_RANDOM);
        // The quotes in the event name check that they arrive escaped inside the JSON, as the
        // search for the key below expects.
        statistics.RecordEvent("open \"doc\"");
        statistics.Stop();
    }
    const std::string received = Decoded(Read(requests));
    EXPECT_NE(received.find("begin_session=1"), std::string::npos);
    EXPECT_NE(received.find("\"_resolution\":\"1280x1024\""), std::string::npos);
    EXPECT_NE(received.find("\"key\":\"open \\\"doc\\\"\""), std::string::npos);
    EXPECT_NE(received.find("end_session=1"), std::string::npos);
    // Every search runs over the whole log, so each part may come from any request of the session.
    EXPECT_NE(received.find("device_id=" + firstID), std::string::npos);
    // The key reaches the server, never the log.
    EXPECT_NE(received.find("app_key=b75f08d1081a18f9c81303afeb7c8e82708d8071"), std::string::npos);
    // No captured log line may contain the app key.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("b75f08d1081a18f9c81303afeb7c8e82708d8071"), std::string::npos) << line;

    // The identifier stays with the folder.
    BVUsageStatistics again;
    // A second instance over the same folder reads back the stored identifier instead of making a
    // new one.
    ASSERT_TRUE(again.Start(SettingsFor(folder.Path(), server.URL())));
    EXPECT_EQ(again.GetDeviceID(), firstID);
    again.Stop();
}

TEST(BVUsageStatistics, ServerAddressesAreHTTPSOrLoopbackAndTheEnvironmentOverrides)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {Case{"https://stats.example.org", true}, Case{"http://127.0.0.1:8080", true},
                          Case{"http://localhost:8080", true}, Case{"http://[::1]:8080", true},
                          Case{"http://stats.example.org", false}, Case{"http://10.0.0.1", false},
                          Case{"ftp://127.0.0.1", false}, Case{"https://", false}})
        EXPECT_EQ(BVUsageStatistics::IsAllowedURL(c.url), c.allowed) << c.url;

    TemporaryDirectory folder;
    BVUsageStatistics statistics;
    // A refused address makes Start fail before any device identifier is made.
    EXPECT_FALSE(statistics.Start(SettingsFor(folder.Path(), "http://stats.example.org")));
    EXPECT_TRUE(statistics.GetDeviceID().empty());

    // The environment variable wins even over a given HTTPS address; the last argument 1 lets
    // setenv overwrite an existing value.
    setenv("QUORBEL_STATS_URL", "http://127.0.0.1:9", 1);
    EXPECT_EQ(BVUsageStatistics::ChooseServerURL("https://stats.example.org"), "http://127.0.0.1:9");
    unsetenv("QUORBEL_STATS_URL");
    // With the variable unset and no address given, the built-in kServerURL is used.
    EXPECT_EQ(BVUsageStatistics::ChooseServerURL(""), BVUsageStatistics::kServerURL);

    // A stored identifier that is not a UUID is replaced.
    std::ofstream(folder.File(BVUsageStatistics::kDeviceIDFile)) << "not-a-uuid\n";
    // The stored text is not a UUID, so a new one is made and saved, and the second load returns
    // that same value.
    const std::string id = BVUsageStatistics::LoadDeviceID(folder.Path());
    Poco::UUID uuid;
    EXPECT_TRUE(uuid.tryParse(id));
    EXPECT_EQ(BVUsageStatistics::LoadDeviceID(folder.Path()), id);
}
