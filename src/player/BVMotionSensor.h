#pragma once
#include <Poco/Mutex.h>

// The device's motion sensors. This platform has none: nothing is available and the readings
// stay at zero; reading still stamps the kind's access time, as a sensor back end would use it
// to keep the sensor running. Created on first use; read on the main thread.
class BVMotionSensor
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

    static BVMotionSensor& GetInstance();

    bool IsAvailable(Kind::Type kind) const;
    // Stamps the kind's last access time with the application clock.
    Reading GetReading(Kind::Type kind);
    // Milliseconds of the application clock at the last GetReading of the kind; -1 before.
    double GetLastAccess(Kind::Type kind) const;

private:
    BVMotionSensor() = default;

    Reading readings[Kind::COUNT];
    double lastAccess[Kind::COUNT] = {-1.0, -1.0};
};
