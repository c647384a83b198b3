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

BVScriptScope::Clock currentClock = &CoarseMicroseconds;

}

BVScriptScope::BVScriptScope(BVScript& script)
{
    std::vector<Frame>& frames = GetFrames();
    const std::int64_t now = Now();
    if (!frames.empty())
        frames.back().counted += now - frames.back().resumedAt;
    frames.push_back(Frame{&script, now, now, 0});
}

BVScriptScope::~BVScriptScope()
{
    std::vector<Frame>& frames = GetFrames();
    frames.pop_back();
    if (!frames.empty())
        frames.back().resumedAt = Now();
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
    return GetElapsed() > limit || GetOverallElapsed() > limit * BVScriptTimeout::kOverallFactor;
}

void BVScriptScope::SetClock(Clock replacement)
{
    currentClock = replacement ? replacement : &CoarseMicroseconds;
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
