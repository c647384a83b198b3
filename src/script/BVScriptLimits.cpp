#include "BVScriptLimits.h"

std::size_t BVScriptLimits::memoryLimit = BVScriptLimits::kDefaultMemoryLimit;

std::size_t BVScriptLimits::GetMemoryLimit()
{
    return memoryLimit;
}

void BVScriptLimits::SetMemoryLimit(std::size_t bytes)
{
    memoryLimit = bytes;
}
