#pragma once
#include <Poco/Condition.h>
#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>

#include <deque>
#include <map>
#include <string>

// The usage-statistics client: keeps a random device identifier in the configuration folder and
// sends the session and its events to the statistics server from a thread of its own: the
// session's start with the device metrics, its events in batches, and its end. Only https goes
// out; plain http only to this machine (test servers). The application key never reaches the
// log. Started and stopped on the main thread; events may come from any thread.
class BVUsageStatistics : public Poco::Runnable
{
public:
    // The maker's statistics server; QUORBEL_STATS_URL names another.
    static constexpr const char* kServerURL = "https://stats.quorbel.invalid";
    static constexpr const char* kDeviceIDFile = "device_id";

    struct Settings
    {
        std::string folder;
        std::map<std::string, std::string> metrics;
        std::string appKey;
        std::string serverURL;
        int port = 443;
        // Events sent in one request at most, and the milliseconds between two sends.
        int batchSize = 40;
        int updatePeriodMs = 2000;
    };

    BVUsageStatistics() = default;
    // Stops a running client.
    ~BVUsageStatistics() override;
    BVUsageStatistics(const BVUsageStatistics&) = delete;
    BVUsageStatistics& operator=(const BVUsageStatistics&) = delete;

    // Reads or makes the device identifier and starts the thread; false (logged) when the server
    // address is refused or the identifier cannot be kept.
    bool Start(const Settings& settings);
    // Sends the session's end and joins the thread, waiting at most a request's time limit.
    void Stop();

    // Empty before Start.
    std::string GetDeviceID() const;
    void RecordEvent(const std::string& key);

    // The server address in use: the environment's override or the maker's.
    static std::string ChooseServerURL(const std::string& configured);
    // https anywhere, http only to a loopback host.
    static bool IsAllowedURL(const std::string& address);
    // The identifier kept in the folder, made and stored when there is none or it is not a UUID.
    static std::string LoadDeviceID(const std::string& folder);

    static constexpr int kRequestTimeoutMs = 5000;

private:
    void run() override;
    bool Send(const std::string& query);
    std::string BaseQuery() const;

    Settings settings;
    std::string deviceID;
    Poco::Thread thread;
    mutable Poco::Mutex mutex;
    Poco::Condition wake;
    std::deque<std::string> events;
    bool stopping = false;
    bool running = false;
};
