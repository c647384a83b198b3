#include "BVScriptScope.h"
#include "BVScriptTimeout.h"
#include <time.h>

namespace
{

// Read at every call into a script, where a precise clock costs as much as a short callback;
// the coarse one ticks every few milliseconds, far below the shortest limit.
std::int64_t CoarseMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// How far the coarse clock may overstate a time between two of its readings: one tick.
std::int64_t CoarseTick()
{
    timespec resolution{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
    return static_cast<std::int64_t>(resolution.tv_sec) * 1000000 + (resolution.tv_nsec + 999) / 1000;
}

BVScriptScope::Clock currentClock = &CoarseMicroseconds;
// Taken off each measured stretch of time before it meets the limit, so that a call never ends
// before the limit.
std::int64_t currentSlack = CoarseTick();

// Per open scope, how many stretches its counted time is made of: one more each time a nested
// call returns to it.
std::vector<int>& Stretches()
{
    static std::vector<int> stretches;
    return stretches;
}

}

BVScriptScope::BVScriptScope(BVScript& script)
{
    std::vector<Frame>& frames = GetFrames();
    const std::int64_t now = Now();
    if (!frames.empty())
        frames.back().counted += now - frames.back().resumedAt;
    frames.push_back(Frame{&script, now, now, 0});
    Stretches().push_back(1);
}

BVScriptScope::~BVScriptScope()
{
    std::vector<Frame>& frames = GetFrames();
    frames.pop_back();
    std::vector<int>& stretches = Stretches();
    stretches.pop_back();
    if (!frames.empty())
    {
        frames.back().resumedAt = Now();
        ++stretches.back();
    }
}

BVScript* BVScriptScope::GetCurrent()
{
    const std::vector<Frame>& frames = GetFrames();
    return frames.empty() ? nullptr : frames.back().script;
}

int BVScriptScope::GetDepth()
{
    return static_cast<int>(GetFrames().size());
}

std::int64_t BVScriptScope::GetElapsed()
{
    const std::vector<Frame>& frames = GetFrames();
    if (frames.empty())
        return 0;
    return frames.back().counted + Now() - frames.back().resumedAt;
}

std::int64_t BVScriptScope::GetOverallElapsed()
{
    const std::vector<Frame>& frames = GetFrames();
    // Wall time since the outermost call began, nested calls included.
    return frames.empty() ? 0 : Now() - frames.front().startedAt;
}

bool BVScriptScope::IsOverTime()
{
    const std::int64_t limit = static_cast<std::int64_t>(BVScriptTimeout::Get()) * 1000;
    const std::vector<int>& stretches = Stretches();
    const std::int64_t slack = stretches.empty() ? 0 : currentSlack * stretches.back();
    return GetElapsed() - slack > limit ||
           GetOverallElapsed() - currentSlack > limit * BVScriptTimeout::kOverallFactor;
}

void BVScriptScope::SetClock(Clock replacement)
{
    currentClock = replacement ? replacement : &CoarseMicroseconds;
    currentSlack = replacement ? 0 : CoarseTick();
}

std::vector<BVScriptScope::Frame>& BVScriptScope::GetFrames()
{
    static std::vector<Frame> frames;
    return frames;
}

std::int64_t BVScriptScope::Now()
{
    return currentClock();
}
