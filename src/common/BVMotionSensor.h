#pragma once
#include "z_Updateable.h"

namespace Poco
{
class Logger;
}

// The device's accelerometer and gyroscope, behind the scripts' sensor functions. This
// platform has neither: nothing is available and the readings stay at zero; reading still
// stamps the kind's time of last read, as a sensor back end would use it to keep the sensor
// running. Created on first use under a mutex of its own and deleted at process exit; not
// registered with the application's updateables. Main thread only.
class BVMotionSensor final : public z::Updateable
{
public:
    struct Kind
    {
        enum Type
        {
            ACCELEROMETER = 0,
            GYROSCOPE = 1,
            COUNT
        };
    };

    struct Reading
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    static BVMotionSensor* GetInstance();

    BVMotionSensor(const BVMotionSensor&) = delete;
    BVMotionSensor& operator=(const BVMotionSensor&) = delete;

    // Reads the clock; there is no sensor to poll.
    void Update(double interval) override;

    bool IsAvailable(Kind::Type kind) const;
    // Stamps the kind's time of last read; (0, 0, 0) for a kind that is not 0 or 1.
    Reading GetReading(Kind::Type kind);
    // Milliseconds of z::GetMilliseconds at the last GetReading of the kind; 0 before.
    double GetLastAccess(Kind::Type kind) const;

private:
    BVMotionSensor();
    ~BVMotionSensor() = default;
    friend struct BVMotionSensorHolder;

    struct Record
    {
        double lastRead = 0.0;
        Reading reading;
    };

    Record records[Kind::COUNT];
    double clock = 0.0;
    Poco::Logger& logger;
};

using BVMotionSensorKind = BVMotionSensor::Kind::Type;
