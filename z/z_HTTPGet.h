#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace z
{

// One HTTP GET hop that follows no redirect, on the calling thread (JUCE's URL streams, in
// z/native/z_HTTPGet_JUCE.cpp). The caller checks addresses and follows redirects itself.
struct HTTPGetResult
{
    enum class Failure
    {
        NONE,
        STREAM,    // no connection, or the stream failed
        TOO_LARGE, // the body passed maxBytes; reading stopped there
        TIMEOUT    // the deadline cancelled the request
    };

    Failure failure = Failure::NONE;
    int status = 0;
    // The Location header of a response outside 200-299; the body is read only within it.
    std::string location;
    std::string body;
};

HTTPGetResult HTTPGet(const std::string& address, int connectTimeoutMs, std::size_t maxBytes,
                      std::chrono::steady_clock::time_point deadline);

}
