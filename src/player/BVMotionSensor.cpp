/*
 * Makes the one sensor object on first use under a mutex and checks each kind before indexing: an
 * out-of-range kind answers a zeroed Reading or -1 and stamps nothing, while a valid one has its
 * access time stamped before its stored reading is returned.
 */
#include "BVMotionSensor.h"
#include "z_File.h"

#include <memory>

namespace
{

Poco::Mutex creationMutex;
std::unique_ptr<BVMotionSensor> instance;

bool IsKind(BVMotionSensor::Kind::Type kind)
{
    return kind >= 0 && kind < BVMotionSensor::Kind::COUNT;
}

}

BVMotionSensor& BVMotionSensor::GetInstance()
{
    Poco::Mutex::ScopedLock lock(creationMutex);
    if (!instance)
        instance.reset(new BVMotionSensor);
    return *instance;
}

bool BVMotionSensor::IsAvailable(Kind::Type) const
{
    return false;
}

BVMotionSensor::Reading BVMotionSensor::GetReading(Kind::Type kind)
{
    if (!IsKind(kind))
        return Reading();
    lastAccess[kind] = z::GetMilliseconds();
    return readings[kind];
}

double BVMotionSensor::GetLastAccess(Kind::Type kind) const
{
    return IsKind(kind) ? lastAccess[kind] : -1.0;
}
