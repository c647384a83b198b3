/*
 * Tests the local message description, which sends a control's value or property to another
 * control. Its target is kept as a link: equality looks at the target object and not at `dstID`.
 * Copies share the target and keep the ID. The text shortens long source keys, and a description
 * whose target is gone reads as having none.
 */
#include "BVControl.h"
#include "BVLocalMessageDesc.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using quorbel::test::MakeControl;
using quorbel::test::Part;

namespace
{

TEST(BVLocalMessageDesc, NewDescription)
{
    const BVLocalMessageDesc d;
    EXPECT_TRUE(d.enabled);
    EXPECT_TRUE(d.triggers.empty());
    EXPECT_EQ(d.source, Part(BVMessagePartial::VALUE, "", BVProperty::FLOAT, 0.0f, 1.0f));
    // A new description links to no control, and `GetTarget` then tests false.
    EXPECT_EQ(d.target.Get(), nullptr);
    EXPECT_FALSE(d.GetTarget());
    EXPECT_EQ(d.dstType, BVMessagePartial::VALUE);
    EXPECT_TRUE(d.dstVar.empty());
    EXPECT_TRUE(d.dstID.empty());
}

TEST(BVLocalMessageDesc, EqualityComparesTheTargetObjectNotTheID)
{
    Poco::AutoPtr<BVControl> one = MakeControl(BVControlType::FADER);
    Poco::AutoPtr<BVControl> two = MakeControl(BVControlType::FADER);
    BVLocalMessageDesc a;
    BVLocalMessageDesc b;
    EXPECT_EQ(a, b);
    b.dstID = "some-id";
    // Different IDs alone leave two descriptions equal.
    EXPECT_EQ(a, b);
    a.SetTarget(one);
    b.SetTarget(two);
    // Two targets of the same type are still different objects, so the descriptions differ.
    EXPECT_NE(a, b);
    b.SetTarget(one);
    EXPECT_EQ(a, b);

    auto differs = [&](auto change) {
        BVLocalMessageDesc c(a);
        change(c);
        return c != a && !(c == a);
    };
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.enabled = false; }));
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.triggers["x"] = BVTriggerCondition::ANY; }));
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.source.value = "x"; }));
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.source.scaleMin = std::nanf(""); }));
    // Clearing the target of a copy whose target is set makes the copy differ.
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.SetTarget(nullptr); }));
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.dstType = BVMessagePartial::PROPERTY; }));
    EXPECT_TRUE(differs([](BVLocalMessageDesc& c) { c.dstVar = "y"; }));
}

TEST(BVLocalMessageDesc, CopiesShareTheTargetAndKeepTheID)
{
    Poco::AutoPtr<BVControl> fader = MakeControl(BVControlType::FADER);
    BVLocalMessageDesc source;
    source.SetTarget(fader);
    source.dstID = "id-1";
    source.dstVar = "x";
    Poco::AutoPtr<BVLocalMessageDesc> copy(new BVLocalMessageDesc(source));
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    // The copy points at the same fader, not a copy of it.
    EXPECT_EQ(copy->GetTarget(), fader);
    EXPECT_EQ(copy->dstID, "id-1");
    BVLocalMessageDesc assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetTarget(), fader);
    EXPECT_EQ(assigned.dstID, "id-1");
    EXPECT_EQ(assigned, source);
}

TEST(BVLocalMessageDesc, Text)
{
    // The second argument names the control; the text shows that name before the target key.
    Poco::AutoPtr<BVControl> fader = MakeControl(BVControlType::FADER, "fader1");
    BVLocalMessageDesc d;
    d.source.value = "x";
    EXPECT_EQ(d.GetText(), "x → ");
    d.SetTarget(fader);
    d.dstVar = "x";
    EXPECT_EQ(d.GetText(), "x → fader1 x");
    d.source.value = "abcdefghijkl";
    // A key of up to twelve characters is shown whole; at thirteen it is cut to ten characters
    // followed by "...".
    EXPECT_EQ(d.GetText(), "abcdefghijkl → fader1 x");
    d.source.value = "abcdefghijklm";
    EXPECT_EQ(d.GetText(), "abcdefghij... → fader1 x");
    d.source.type = BVMessagePartial::INDEX;
    // An index source always shows as "i", whatever its value text holds.
    EXPECT_EQ(d.GetText(), "i → fader1 x");
}

// Targets are links: messages between controls of one tree never keep that tree alive.
TEST(BVLocalMessageDesc, TargetsDoNotKeepControlsAlive)
{
    Poco::AutoPtr<BVControl> root = MakeControl(BVControlType::GROUP);
    root->AddChild(MakeControl(BVControlType::FADER));
    root->AddChild(MakeControl(BVControlType::FADER));
    Poco::AutoPtr<BVControl> first = root->GetChildren()[0];
    Poco::AutoPtr<BVControl> second = root->GetChildren()[1];
    Poco::AutoPtr<BVLocalMessageDesc> kept;
    for (BVControl* target : {root.get(), first.get(), second.get()})
    {
        Poco::AutoPtr<BVLocalMessageDesc> d(new BVLocalMessageDesc);
        d->source.value = "x";
        d->dstVar = "x";
        d->SetTarget(target);
        // All three descriptions are stored on `first` and point at root, at `first` itself, and
        // at its sibling, so they make cycles through the tree.
        first->GetLocalMessages().push_back(d);
        kept = d;
    }
    // Root gets its own copy of the last description, which points at `second`.
    root->GetLocalMessages().push_back(Poco::AutoPtr<BVLocalMessageDesc>(new BVLocalMessageDesc(*kept)));

    z::Link<BVControl> watchRoot(root.get());
    z::Link<BVControl> watchFirst(first.get());
    z::Link<BVControl> watchSecond(second.get());
    const int rootCount = root->GetReferenceCount();
    // Only the local `root` holds the root, so the messages added no references to it.
    EXPECT_EQ(rootCount, 1);
    first = nullptr;
    second = nullptr;
    // Dropping the last owners frees the whole tree, and each `z::Link` then reads null.
    root = nullptr;
    EXPECT_EQ(watchRoot.Get(), nullptr);
    EXPECT_EQ(watchFirst.Get(), nullptr);
    EXPECT_EQ(watchSecond.Get(), nullptr);
    // A description that outlives its target reads empty.
    EXPECT_FALSE(kept->GetTarget());
    EXPECT_EQ(kept->GetText(), "x → ");
}

}
