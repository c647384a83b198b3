/*
 * Tests z::RefCounted. A new object holds one reference, duplicate and release move the count, and
 * release returns the count left, deleting the object at zero through its virtual destructor.
 * Poco::AutoPtr adopts the creator's reference, copies start with their own count, and concurrent
 * use keeps the count exact.
 */
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

class TrackedObject : public z::RefCounted
{
public:
    // Points at a counter owned by the test, so the deletion can still be seen after the object is
    // gone.
    explicit TrackedObject(int& destroyed) : destroyed(&destroyed) {}

    ~TrackedObject() override { ++*destroyed; }

private:
    int* destroyed;
};

TEST(RefCounted, LastReleaseDeletesThroughVirtualDestructor)
{
    int destroyed = 0;
    TrackedObject* object = new TrackedObject(destroyed);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    object->duplicate();
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(destroyed, 0);
    // The release that reaches 0 deletes the object, so object must not be touched after it.
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, AutoPtrTakesOverTheCreatorsReference)
{
    int destroyed = 0;
    {
        // Built from a raw pointer, AutoPtr takes over the existing reference without adding one,
        // so one destruction follows at scope end.
        Poco::AutoPtr<TrackedObject> first(new TrackedObject(destroyed));
        EXPECT_EQ(first->GetReferenceCount(), 1);
        Poco::AutoPtr<TrackedObject> second = first;
        EXPECT_EQ(first->GetReferenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, CopyStartsWithItsOwnReference)
{
    int destroyed = 0;
    Poco::AutoPtr<TrackedObject> original(new TrackedObject(destroyed));
    Poco::AutoPtr<TrackedObject> extra = original;
    Poco::AutoPtr<TrackedObject> copy(new TrackedObject(*original));
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    *copy = *original;
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_EQ(original->GetReferenceCount(), 2);
}

TEST(RefCounted, CountIsExactUnderConcurrentUse)
{
    int destroyed = 0;
    TrackedObject* object = new TrackedObject(destroyed);
    std::vector<std::thread> threads;
    // Four threads each run 20000 duplicate/release pairs. Any lost update would leave the final
    // count away from 1.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([object] {
            for (int i = 0; i < 20000; ++i)
            {
                object->duplicate();
                object->release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

}
