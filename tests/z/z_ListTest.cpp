/*
 * Tests ListBase, an intrusive doubly linked list whose elements derive from ListElement and
 * record the list that owns them. ItemNames walks each list in both directions, so every test also
 * checks that next and previous links, owners and the count agree. The list's destructor and
 * DeleteAll delete the elements still held. Tests whose items live on the stack therefore end with
 * DetachAll.
 */
#include "z_List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Test element with a one-letter name. When given a string, its destructor appends the name there,
// so deletions and their order can be seen.
class Item : public z::ListElement<Item>
{
public:
    Item(char name, std::string* destroyed = nullptr) : name(name), destroyed(destroyed)
    {
    }

    ~Item() override
    {
        if (destroyed)
            *destroyed += name;
    }

    char name;

private:
    // Null for stack items whose destruction need not be recorded.
    std::string* destroyed;
};

// Walks forwards and backwards and checks that both agree and every owner is the list.
std::string ItemNames(const z::ListBase& list)
{
    std::string forward;
    for (auto* e = static_cast<Item*>(list.GetFirstElement()); e; e = e->GetNext())
    {
        EXPECT_EQ(e->GetOwner(), &list);
        forward += e->name;
    }
    std::string backward;
    // Each name is put in front while walking back from the last element, which rebuilds the
    // forward order. The two strings match only if the back links mirror the forward ones.
    for (auto* e = static_cast<Item*>(list.GetLastElement()); e; e = e->GetPrev())
        backward.insert(backward.begin(), e->name);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(list.GetCount(), forward.size());
    return forward;
}

TEST(List, InsertsAndRemovesKeepBothDirectionsInStep)
{
    z::ListBase list;
    Item a('a'), b('b'), c('c'), d('d'), e('e');
    list.Append(&b);
    list.Prepend(&a);
    list.Append(&d);
    // Order so far is a b d, so c goes before d. The following InsertAfter then gives a b c d e.
    list.InsertBefore(&c, &d);
    list.InsertAfter(&e, &d);
    EXPECT_EQ(ItemNames(list), "abcde");

    list.Remove(&a);
    list.Remove(&e);
    list.Remove(&c);
    EXPECT_EQ(ItemNames(list), "bd");
    EXPECT_EQ(a.GetOwner(), nullptr);
    EXPECT_EQ(a.GetNextElement(), nullptr);

    // Re-appending an element moves it rather than linking it twice.
    list.Append(&b);
    // b moves from the front to the end, so "bd" becomes "db".
    EXPECT_EQ(ItemNames(list), "db");
    // The list must let go first, because its destructor deletes what it still holds and these
    // items live on the stack.
    list.DetachAll();
}

TEST(List, NullPositionsMeanTheEnds)
{
    z::ListBase list;
    Item a('a'), b('b'), c('c');
    list.Append(&b);
    // A null position means the end for InsertBefore and the front for InsertAfter, so b becomes b
    // c and then a b c.
    list.InsertBefore(&c, nullptr);
    list.InsertAfter(&a, nullptr);
    EXPECT_EQ(ItemNames(list), "abc");
    list.DetachAll();
}

TEST(List, GetAtStopsAtTheCount)
{
    z::ListBase list;
    // An empty list gives null for index 0, and index 2 of a two-item list is past the end and
    // also gives null.
    EXPECT_EQ(list.GetAt(0), nullptr);
    Item a('a'), b('b');
    list.Append(&a);
    list.Append(&b);
    EXPECT_EQ(list.GetAt(1), &b);
    EXPECT_EQ(list.GetAt(2), nullptr);
    list.DetachAll();
}

TEST(List, ElementMovesBetweenLists)
{
    z::ListBase first, second;
    Item a('a'), b('b'), c('c');
    first.Append(&a);
    first.Append(&b);
    first.Append(&c);
    // Appending b to second takes it out of first, which leaves first holding a and c.
    second.Append(&b);
    EXPECT_EQ(ItemNames(first), "ac");
    EXPECT_EQ(ItemNames(second), "b");
    first.DetachAll();
    second.DetachAll();
}

TEST(List, ElementDestructorAndUnlinkLeaveTheList)
{
    z::ListBase list;
    Item a('a'), c('c');
    list.Append(&a);
    {
        Item b('b');
        list.Append(&b);
        list.Append(&c);
        EXPECT_EQ(ItemNames(list), "abc");
    }
    EXPECT_EQ(ItemNames(list), "ac");
    a.Unlink();
    EXPECT_EQ(ItemNames(list), "c");
    EXPECT_EQ(a.GetOwner(), nullptr);
    list.DetachAll();
    EXPECT_EQ(ItemNames(list), "");
    EXPECT_EQ(c.GetOwner(), nullptr);
}

TEST(List, DestroyingAListDeletesWhatItHolds)
{
    std::string destroyed;
    {
        z::ListBase list;
        list.Append(new Item('a', &destroyed));
        list.Append(new Item('b', &destroyed));
        list.Append(new Item('c', &destroyed));
        // DeleteAll deletes the items in list order and empties the list, which can still take d
        // afterwards.
        list.DeleteAll();
        EXPECT_EQ(destroyed, "abc");
        EXPECT_EQ(list.GetCount(), 0u);
        list.Append(new Item('d', &destroyed));
    }
    EXPECT_EQ(destroyed, "abcd");
}

}
