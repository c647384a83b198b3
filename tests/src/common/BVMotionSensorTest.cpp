/*
 * Checks the motion sensor singleton where no sensor exists: GetInstance returns the same object
 * on each call, neither kind is available, and three readings of each kind are all zero yet still
 * move its last-access time to at least the time before them. An unknown kind also reads zero, and
 * Update(0.0) leaves the interval at zero.
 */
#include "BVMotionSensor.h"

#include "z_File.h"

#include <gtest/gtest.h>

namespace
{

TEST(BVMotionSensorTest, NoSensorsAndZeroReadingsThatStampTheirKind)
{
    BVMotionSensor* sensor = BVMotionSensor::GetInstance();
    ASSERT_EQ(BVMotionSensor::GetInstance(), sensor);
    for (BVMotionSensorKind kind : {BVMotionSensor::Kind::ACCELEROMETER, BVMotionSensor::Kind::GYROSCOPE})
    {
        SCOPED_TRACE(int(kind));
        EXPECT_FALSE(sensor->IsAvailable(kind));
        const double before = z::GetMilliseconds();
        for (int i = 0; i < 3; ++i)
        {
            const BVMotionSensor::Reading reading = sensor->GetReading(kind);
            EXPECT_EQ(reading.x, 0.0);
            EXPECT_EQ(reading.y, 0.0);
            EXPECT_EQ(reading.z, 0.0);
        }
        EXPECT_GE(sensor->GetLastAccess(kind), before);
    }
    const BVMotionSensor::Reading other = sensor->GetReading(BVMotionSensor::Kind::Type(5));
    EXPECT_EQ(other.x + other.y + other.z, 0.0);
    sensor->Update(0.0);
    EXPECT_EQ(sensor->GetInterval(), 0.0);
}

}
