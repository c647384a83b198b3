#include "BVGamePadMessageDesc.h"

#include <Poco/Format.h>

BVGamePadMessageDesc::BVGamePadMessageDesc() = default;

BVGamePadMessageDesc::BVGamePadMessageDesc(const BVGamePadMessageDesc& other)
    : z::RefCounted(other), enabled(other.enabled), connections(other.connections), input(other.input),
      conversion(other.conversion), scaleMin(other.scaleMin), scaleMax(other.scaleMax),
      targetType(other.targetType), targetVar(other.targetVar)
{
}

BVGamePadMessageDesc& BVGamePadMessageDesc::operator=(const BVGamePadMessageDesc& other)
{
    if (this == &other)
        return *this;
    enabled = other.enabled;
    connections = other.connections;
    input = other.input;
    conversion = other.conversion;
    scaleMin = other.scaleMin;
    scaleMax = other.scaleMax;
    targetType = other.targetType;
    targetVar = other.targetVar;
    return *this;
}

bool BVGamePadMessageDesc::operator==(const BVGamePadMessageDesc& other) const
{
    return enabled == other.enabled && connections == other.connections && input == other.input &&
           conversion == other.conversion && scaleMin == other.scaleMin && scaleMax == other.scaleMax &&
           targetType == other.targetType && targetVar == other.targetVar;
}

bool BVGamePadMessageDesc::operator!=(const BVGamePadMessageDesc& other) const
{
    return !(*this == other);
}

std::string BVGamePadMessageDesc::GetText() const
{
    return Poco::format("%s → %s", std::string(z::GamePadInput::GetName(input)), targetVar);
}
