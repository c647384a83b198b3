/*
 * Holds the process-wide script memory settings. The limit for each state is a plain static. All
 * states share one pool, and ReadTotalMemoryLimit sets its limit from the configuration.
 */
#include "BVScriptLimits.h"
#include "BVLuaMemoryPool.h"
#include "z_Config.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <string>

std::size_t BVScriptLimits::memoryLimit = BVScriptLimits::kDefaultMemoryLimit;

namespace
{

constexpr std::size_t kMiB = 1024 * 1024;

}

std::size_t BVScriptLimits::GetMemoryLimit()
{
    return memoryLimit;
}

void BVScriptLimits::SetMemoryLimit(std::size_t bytes)
{
    memoryLimit = bytes;
}

BVLuaMemoryPool& BVScriptLimits::GetMemoryPool()
{
    static BVLuaMemoryPool* const pool = new BVLuaMemoryPool(kDefaultTotalMemoryMiB * kMiB);
    return *pool;
}

void BVScriptLimits::ReadTotalMemoryLimit(const z::Config& config)
{
    // The value last read, so that a bad one is logged once, not at every compile.
    static int lastRead = kDefaultTotalMemoryMiB;
    int mebibytes = 0;
    try
    {
        // A value that cannot be read as an int throws and becomes 0, so it takes the warning path
        // below.
        mebibytes = config.Get<int>(kTotalMemoryKey, kDefaultTotalMemoryMiB);
    }
    catch (const Poco::Exception&)
    {
        mebibytes = 0;
    }
    // An unchanged setting returns at once, so neither the warning nor SetLimit repeats.
    if (mebibytes == lastRead)
        return;
    lastRead = mebibytes;
    // Zero or less, including the 0 from an unreadable value, is logged and replaced by 512 MiB.
    if (mebibytes < 1)
    {
        z::LogWarning(z::GetFrameworkLogger(), "'%s' must be a whole number of MiB, at least 1; using %d",
                      std::string(kTotalMemoryKey), kDefaultTotalMemoryMiB);
        mebibytes = kDefaultTotalMemoryMiB;
    }
    GetMemoryPool().SetLimit(static_cast<std::size_t>(mebibytes) * kMiB);
}
