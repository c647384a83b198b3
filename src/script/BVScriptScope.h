#pragma once
#include <cstdint>
#include <vector>

class BVScript;

// Makes a script the running script for one call into its Lua code and measures the time the
// limit reads. Scopes nest when a call leads into another script: the caller's clock pauses
// while the nested call runs and resumes (not restarts) when it returns, and the outermost call
// also keeps an overall clock. The running script and its stack are process-wide; main thread.
class BVScriptScope
{
public:
    // Microseconds of a monotonic clock.
    using Clock = std::int64_t (*)();

    explicit BVScriptScope(BVScript& script);
    ~BVScriptScope();
    BVScriptScope(const BVScriptScope&) = delete;
    BVScriptScope& operator=(const BVScriptScope&) = delete;

    // The script whose call runs now, or null.
    static BVScript* GetCurrent();
    // How many scopes are open.
    static int GetDepth();
    // Time counted for the running call, and since the outermost call began, in microseconds.
    static std::int64_t GetElapsed();
    static std::int64_t GetOverallElapsed();
    // True when the running call or the outermost one is past its limit (BVScriptTimeout).
    static bool IsOverTime();

    // Tests drive time by hand; null restores the monotonic clock.
    static void SetClock(Clock clock);

private:
    struct Frame
    {
        BVScript* script;
        std::int64_t startedAt;
        std::int64_t resumedAt;
        std::int64_t counted;
    };

    static std::vector<Frame>& GetFrames();
    static std::int64_t Now();
};
