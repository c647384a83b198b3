/*
 * Reports usage to a statistics server from a background thread. Start chooses and checks the
 * server address, loads or creates the device identifier, then starts run. run first sends a
 * begin-session request carrying the metrics. It then drains recorded events in batches whenever
 * it is woken or the update period ends. On stop it sends a final end-session request with the
 * session's length. The mutex guards the event queue, the device id and the stopping flag, all
 * shared between caller and worker. Stop signals the worker and waits with a bounded join.
 */
#include "BVUsageStatistics.h"

#include "z_File.h"
#include "z_HTTPGet.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/Logger.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/String.h>
#include <Poco/URI.h>
#include <Poco/UUID.h>
#include <Poco/UUIDGenerator.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace
{

Poco::Logger& UsageLog()
{
    return Poco::Logger::get("bv.Statistics");
}

std::string Encode(const std::string& text)
{
    std::string encoded;
    // Reserved query characters are escaped beyond the defaults so a value cannot split the query:
    // "a&b=c" becomes "a%26b%3Dc".
    Poco::URI::encode(text, "&=+?#/:;,", encoded);
    return encoded;
}

}

BVUsageStatistics::~BVUsageStatistics()
{
    Stop();
}

std::string BVUsageStatistics::ChooseServerURL(const std::string& configured)
{
    // A non-empty environment variable wins over the configured address; an empty configuration
    // falls back to kServerURL.
    const char* override = std::getenv("QUORBEL_STATS_URL");
    if (override != nullptr && *override != '\0')
        return override;
    return configured.empty() ? kServerURL : configured;
}

bool BVUsageStatistics::IsAllowedURL(const std::string& address)
{
    try
    {
        const Poco::URI uri(address);
        const std::string scheme = Poco::toLower(uri.getScheme());
        const std::string host = uri.getHost();
        // An address without a host, such as a bare path, is refused.
        if (host.empty())
            return false;
        if (scheme == "https")
            return true;
        if (scheme != "http")
            return false;
        if (Poco::icompare(host, "localhost") == 0)
            return true;
        Poco::Net::IPAddress ip;
        return Poco::Net::IPAddress::tryParse(host, ip) && ip.isLoopback();
    }
    catch (const Poco::Exception&)
    {
        // An address that cannot be parsed counts as refused.
        return false;
    }
}

std::string BVUsageStatistics::LoadDeviceID(const std::string& folder)
{
    const std::string path = z::JoinPath(folder, kDeviceIDFile);
    if (Poco::File(path).exists())
    {
        Poco::FileInputStream in(path);
        std::string text;
        // Only the first line counts, trimmed. If it is not a valid UUID, a new identifier is made
        // and overwrites the file.
        std::getline(in, text);
        text = Poco::trim(text);
        Poco::UUID uuid;
        if (uuid.tryParse(text))
            return uuid.toString();
    }
    // Random, not time-based: the identifier must not carry the machine's address.
    const std::string made = Poco::UUIDGenerator::defaultGenerator().createRandom().toString();
    Poco::FileOutputStream out(path);
    out << made << "\n";
    out.close();
    // A failed write throws; Start catches it and leaves statistics off.
    if (!out.good())
        throw Poco::WriteFileException(path);
    return made;
}

bool BVUsageStatistics::Start(const Settings& given)
{
    // Starting again ends the previous session first.
    Stop();
    settings = given;
    // From here on, settings.serverURL holds the chosen address, not the configured one.
    settings.serverURL = ChooseServerURL(given.serverURL);
    if (!IsAllowedURL(settings.serverURL))
    {
        z::LogError(UsageLog(),
                    "Usage statistics off: refusing the server address (only https, or http to this machine).");
        return false;
    }
    try
    {
        const std::string id = LoadDeviceID(settings.folder);
        Poco::Mutex::ScopedLock lock(mutex);
        deviceID = id;
        stopping = false;
        // Events recorded before this Start are dropped.
        events.clear();
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(UsageLog(), "Usage statistics off: %s", e.displayText());
        return false;
    }
    // Set only after setup succeeded, so Stop after a failed Start does nothing.
    running = true;
    thread.setName("Statistics");
    thread.start(*this);
    return true;
}

void BVUsageStatistics::Stop()
{
    if (!running)
        return;
    {
        Poco::Mutex::ScopedLock lock(mutex);
        stopping = true;
    }
    // Wakes run out of its timed wait so it drains and exits without waiting out the period.
    wake.broadcast();
    // The end of the session is one request at most, bounded by its time limit.
    thread.tryJoin(2 * kRequestTimeoutMs + 1000);
    running = false;
}

std::string BVUsageStatistics::GetDeviceID() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return deviceID;
}

void BVUsageStatistics::RecordEvent(const std::string& key)
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        // The worker is not signalled. The event goes out at the worker's next pass, at most
        // updatePeriodMs away.
        events.push_back(key);
    }
}

std::string BVUsageStatistics::BaseQuery() const
{
    // The timestamp is wall-clock seconds at the moment of sending, not when the event was
    // recorded.
    return "app_key=" + Encode(settings.appKey) + "&device_id=" + Encode(GetDeviceID()) +
           "&timestamp=" + std::to_string(std::time(nullptr));
}

bool BVUsageStatistics::Send(const std::string& query)
{
    std::string base = settings.serverURL;
    // Trailing slashes are trimmed so "/i" joins cleanly: ".../stats//" becomes ".../stats/i".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    // The response is capped at 64 KiB, and the deadline equals the request limit.
    const z::HTTPGetResult result = z::HTTPGet(base + "/i?" + query, kRequestTimeoutMs, 64 * 1024, deadline);
    // A transport failure or any non-2xx status counts as failed. run ignores the result, so a
    // failed batch is not sent again.
    if (result.failure != z::HTTPGetResult::Failure::NONE || result.status < 200 || result.status > 299)
    {
        // The address alone: the query carries the application key.
        z::LogWarning(UsageLog(), "Usage statistics: sending to '%s/i' failed (status %d).", base, result.status);
        return false;
    }
    return true;
}

void BVUsageStatistics::run()
{
    Poco::JSON::Object metrics;
    for (const auto& [key, value] : settings.metrics)
        metrics.set(key, value);
    std::ostringstream json;
    metrics.stringify(json);
    Send(BaseQuery() + "&begin_session=1&metrics=" + Encode(json.str()));
    // The session length runs on the steady clock from after the begin request.
    const auto started = std::chrono::steady_clock::now();
    for (;;)
    {
        std::deque<std::string> batch;
        bool stop = false;
        {
            Poco::Mutex::ScopedLock lock(mutex);
            // Waits only when there is nothing to do; tryWait returns on a broadcast or after
            // updatePeriodMs.
            if (!stopping && events.empty())
                wake.tryWait(mutex, settings.updatePeriodMs);
            // stop is read under the same lock as the batch, so the batch drained in this pass is
            // still sent before the loop ends.
            stop = stopping;
            // batchSize caps each request. With 10 and 25 queued, 10 go now, and the rest follow
            // on the next passes without waiting, since the queue is not empty.
            while (!events.empty() && static_cast<int>(batch.size()) < settings.batchSize)
            {
                batch.push_back(events.front());
                events.pop_front();
            }
        }
        if (!batch.empty())
        {
            Poco::JSON::Array array;
            for (const std::string& key : batch)
            {
                Poco::JSON::Object event;
                event.set("key", key);
                // Each entry counts once; repeated keys appear as separate entries.
                event.set("count", 1);
                array.add(event);
            }
            std::ostringstream list;
            array.stringify(list);
            Send(BaseQuery() + "&events=" + Encode(list.str()));
        }
        if (stop)
            break;
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    // The duration is whole seconds, truncated.
    Send(BaseQuery() + "&end_session=1&session_duration=" + std::to_string(seconds));
}
