#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

class Tracked : public z::RefCounted
{
public:
    explicit Tracked(int& destroyed) : destroyed(&destroyed)
    {
    }

    ~Tracked() override
    {
        ++*destroyed;
    }

private:
    int* destroyed;
};

TEST(RefCounted, LastReleaseDeletesThroughVirtualDestructor)
{
    int destroyed = 0;
    Tracked* object = new Tracked(destroyed);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    object->duplicate();
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, AutoPtrTakesOverTheCreatorsReference)
{
    int destroyed = 0;
    {
        Poco::AutoPtr<Tracked> first(new Tracked(destroyed));
        EXPECT_EQ(first->GetReferenceCount(), 1);
        Poco::AutoPtr<Tracked> second = first;
        EXPECT_EQ(first->GetReferenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, CopyStartsWithItsOwnReference)
{
    int destroyed = 0;
    Poco::AutoPtr<Tracked> original(new Tracked(destroyed));
    Poco::AutoPtr<Tracked> extra = original;
    Poco::AutoPtr<Tracked> copy(new Tracked(*original));
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    *copy = *original;
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_EQ(original->GetReferenceCount(), 2);
}

TEST(RefCounted, CountIsExactUnderConcurrentUse)
{
    int destroyed = 0;
    Tracked* object = new Tracked(destroyed);
    std::vector<std::thread> threads;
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
