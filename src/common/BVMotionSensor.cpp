/*
 * Implements a stub sensor singleton: GetInstance creates it lazily under the holder's mutex, and
 * the holder's static destructor deletes it at exit. Readings stay zero; GetReading stamps the
 * read time.
 */
#include "BVMotionSensor.h"

#include "z_File.h"
#include "z_Log.h"

#include <Poco/Mutex.h>

struct BVMotionSensorHolder
{
    ~BVMotionSensorHolder() { delete instance; }

    Poco::Mutex mutex;
    BVMotionSensor* instance = nullptr;
};

namespace
{

bool IsKind(BVMotionSensor::Kind::Type kind)
{
    // Guards every index into records; any value outside 0 to COUNT-1 is rejected.
    return kind >= 0 && kind < BVMotionSensor::Kind::COUNT;
}

}

BVMotionSensor* BVMotionSensor::GetInstance()
{
    static BVMotionSensorHolder holder;
    Poco::Mutex::ScopedLock lock(holder.mutex);
    if (!holder.instance)
        holder.instance = new BVMotionSensor();
    return holder.instance;
}

BVMotionSensor::BVMotionSensor() : logger(z::GetLogger("bv.MotionSensor"))
{
    SetInterval(0.0);
    SetLastUpdate(0.0);
}

void BVMotionSensor::Update(double)
{
    clock = z::GetMilliseconds();
}

bool BVMotionSensor::IsAvailable(Kind::Type) const
{
    return false;
}

BVMotionSensor::Reading BVMotionSensor::GetReading(Kind::Type kind)
{
    if (!IsKind(kind))
        return Reading();
    records[kind].lastRead = z::GetMilliseconds();
    return records[kind].reading;
}

double BVMotionSensor::GetLastAccess(Kind::Type kind) const
{
    return IsKind(kind) ? records[kind].lastRead : 0.0;
}
