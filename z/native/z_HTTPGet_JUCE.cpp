/*
 * Performs one HTTP GET through JUCE's WebInputStream with no redirects followed, a connection
 * timeout and an overall deadline. The RequestWatchdog starts a thread that cancels the stream
 * when the deadline passes, unless the watchdog is destroyed first. The result carries the status,
 * the Location header for non-2xx replies, the body up to maxBytes, and a failure kind that tells
 * a timeout apart from a stream error.
 */
#include "z_HTTPGet.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace z
{
namespace
{

using Clock = std::chrono::steady_clock;

// Cancels a request that outlives its deadline, so that no server can hold a check forever.
class RequestWatchdog
{
public:
    // The thread starts in the initializer list; it is declared after the mutex, condition
    // variable and flags, so they are already built when Watch runs.
    RequestWatchdog(juce::WebInputStream& stream, Clock::time_point deadline)
        : thread([this, &stream, deadline] { Watch(stream, deadline); })
    {
    }

    // Setting finished under the lock and then notifying wakes the thread at once, so join does
    // not wait for the deadline.
    ~RequestWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        thread.join();
    }

    RequestWatchdog(const RequestWatchdog&) = delete;
    RequestWatchdog& operator=(const RequestWatchdog&) = delete;

    bool Fired() const { return fired.load(); }

private:
    void Watch(juce::WebInputStream& stream, Clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_until with the predicate returns true when the request finished before the
        // deadline, and in that case nothing is cancelled.
        if (done.wait_until(lock, deadline, [this] { return finished; }))
            return;
        fired.store(true);
        stream.cancel();
    }

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> fired{false};
    std::thread thread;
};

}

HTTPGetResult HTTPGet(const std::string& address, int connectTimeoutMs, std::size_t maxBytes,
                      Clock::time_point deadline)
{
    HTTPGetResult result;
    juce::WebInputStream stream(juce::URL(juce::String(juce::CharPointer_UTF8(address.c_str()))), false);
    // With no redirects followed, a 3xx reply comes back as it is, with its Location header.
    stream.withConnectionTimeout(connectTimeoutMs).withNumRedirectsToFollow(0);
    RequestWatchdog watchdog(stream, deadline);
    const bool connected = stream.connect(nullptr);
    result.status = stream.getStatusCode();
    if (!connected || stream.isError())
    {
        // A failure after the watchdog fired is reported as a timeout rather than a stream error.
        result.failure = watchdog.Fired() ? HTTPGetResult::Failure::TIMEOUT : HTTPGetResult::Failure::STREAM;
        return result;
    }
    // Non-2xx replies return without reading a body.
    if (result.status < 200 || result.status > 299)
    {
        result.location = stream.getResponseHeaders().getValue("Location", "").toStdString();
        return result;
    }
    char buffer[8192];
    while (!stream.isExhausted())
    {
        const int count = stream.read(buffer, sizeof(buffer));
        if (count <= 0)
            break;
        result.body.append(buffer, static_cast<std::size_t>(count));
        // The size check comes after appending, so a body of exactly maxBytes succeeds, while a
        // larger one fails and keeps what was read so far.
        if (result.body.size() > maxBytes)
        {
            result.failure = HTTPGetResult::Failure::TOO_LARGE;
            return result;
        }
    }
    // A cancellation in the middle of reading ends the loop and is reported as a timeout.
    if (watchdog.Fired())
        result.failure = HTTPGetResult::Failure::TIMEOUT;
    else if (stream.isError())
        result.failure = HTTPGetResult::Failure::STREAM;
    return result;
}

}
