/*
 * Exercises Link, a pointer to a LinkTarget that puts itself in the target's list of links, so the
 * target can count its links and clear them. The tests cover empty links, setting, retargeting and
 * copying. They also cover the two ways a pairing ends: releasing the target leaves every link
 * null, and destroying a link takes it out of the target's list. Target mixes in RefCounted so
 * Poco::AutoPtr and release can manage it.
 */
#include "z_Link.h"
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Empty body, because the tests need only the reference count and the link list that the two bases
// bring.
class Target : public z::RefCounted, public z::LinkTarget<Target>
{
};

TEST(Link, EmptyAndLinkedStates)
{
    z::Link<Target> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.GetOwner(), nullptr);

    Poco::AutoPtr<Target> target(new Target);
    z::Link<Target> link(target.get());
    EXPECT_EQ(link.Get(), target.get());
    EXPECT_EQ(target->GetLinkCount(), 1u);

    link.Set(nullptr);
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(link.GetOwner(), nullptr);
    EXPECT_EQ(target->GetLinkCount(), 0u);
}

TEST(Link, SettingTheSameTargetKeepsItsPlace)
{
    Poco::AutoPtr<Target> target(new Target);
    z::Link<Target> first(target.get());
    z::Link<Target> second(target.get());
    // Setting a link to the target it already holds leaves it at the front, ahead of second,
    // rather than moving it to the end.
    first.Set(target.get());
    EXPECT_EQ(first.GetNext(), &second);
    EXPECT_EQ(first.GetPrev(), nullptr);
}

TEST(Link, RetargetingMovesTheLinkBetweenLists)
{
    Poco::AutoPtr<Target> a(new Target);
    Poco::AutoPtr<Target> b(new Target);
    z::Link<Target> link(a.get());
    link.Set(b.get());
    EXPECT_EQ(link.Get(), b.get());
    EXPECT_EQ(a->GetLinkCount(), 0u);
    EXPECT_EQ(b->GetLinkCount(), 1u);
}

TEST(Link, DestroyedTargetLeavesEveryLinkNull)
{
    // A raw pointer instead of an AutoPtr, so the single release below ends the target while all
    // three links still exist.
    Target* target = new Target;
    auto a = std::make_unique<z::Link<Target>>(target);
    auto b = std::make_unique<z::Link<Target>>(target);
    // The copy joins the same target's list after b, which makes three links in the order a, b,
    // copy.
    auto copy = std::make_unique<z::Link<Target>>(*a);
    EXPECT_EQ(copy->Get(), target);
    EXPECT_EQ(target->GetLinkCount(), 3u);
    EXPECT_EQ(b->GetNext(), copy.get());

    target->release();
    for (z::Link<Target>* link : {a.get(), b.get(), copy.get()})
    {
        EXPECT_EQ(link->Get(), nullptr);
        EXPECT_EQ(link->GetOwner(), nullptr);
    }
    // Their own destruction touches nothing further.
    a.reset();
    b.reset();
    copy.reset();
}

TEST(Link, DestroyedLinkLeavesItsTarget)
{
    Poco::AutoPtr<Target> target(new Target);
    z::Link<Target> kept(target.get());
    {
        z::Link<Target> temporary(target.get());
        EXPECT_EQ(target->GetLinkCount(), 2u);
    }
    EXPECT_EQ(target->GetLinkCount(), 1u);
    // Once temporary is gone, kept has no next link, so destroying a link removed it from the
    // target's list.
    EXPECT_EQ(kept.GetNext(), nullptr);
}

TEST(Link, AssignmentAndCopiedTargetsStartWithoutLinks)
{
    Poco::AutoPtr<Target> a(new Target);
    z::Link<Target> first(a.get());
    z::Link<Target> second;
    // Assignment adds second to the target's list as another link, which makes the count 2.
    second = first;
    EXPECT_EQ(second.Get(), a.get());
    EXPECT_EQ(a->GetLinkCount(), 2u);

    // Copying a target does not carry over the links that point at the original, so the copy
    // starts with none.
    Poco::AutoPtr<Target> copy(new Target(*a));
    EXPECT_EQ(copy->GetLinkCount(), 0u);
}

}
