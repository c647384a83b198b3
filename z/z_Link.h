#pragma once
#include "z_List.h"

#include <atomic>

namespace z
{

template <class T>
class LinkTarget;

// A non-owning pointer to a T that reads null once the T is destroyed. While it points at an
// object it sits in that object's link list (T derives from LinkTarget<T>). A link and its
// target are never destroyed at the same time on different threads; reading a link while its
// target dies on another thread gives either the target or null.
template <class T>
class Link : public ListElement<Link<T>>
{
public:
    Link() : target(nullptr) {}

    explicit Link(T* t) : target(nullptr) { Set(t); }

    // A new link to the same target, after the target's existing links.
    Link(const Link& other) : target(nullptr) { Set(other.Get()); }

    Link& operator=(const Link& other)
    {
        Set(other.Get());
        return *this;
    }

    // Leaving the target's list is the element destructor's job.
    ~Link() override = default;

    void Set(T* t)
    {
        T* const old = Get();
        if (t == old)
            return;
        if (old)
            ListOf(old).Remove(this);
        if (t)
            ListOf(t).Append(this);
        target.store(t, std::memory_order_release);
    }

    T* Get() const { return target.load(std::memory_order_acquire); }

    // Links are equal when they point at the same object (or both at none).
    bool operator==(const Link& other) const { return Get() == other.Get(); }

private:
    friend class LinkTarget<T>;

    static ListBase& ListOf(T* t)
    {
        LinkTarget<T>* base = t;
        return base->links;
    }

    std::atomic<T*> target;
};

// Base of objects that links may point at. The links are owned by whoever holds them; when the
// object dies, every link to it is taken out of its list and reads null. A copy of a target
// starts without links.
template <class T>
class LinkTarget
{
public:
    LinkTarget() = default;

    LinkTarget(const LinkTarget&) {}

    LinkTarget& operator=(const LinkTarget&) { return *this; }

    virtual ~LinkTarget() { DetachLinks(); }

    unsigned GetLinkCount() const { return links.GetCount(); }

protected:
    // Empties every link to this object. Derived classes whose links are read from other
    // threads call it first in their destructor, before their own state goes.
    void DetachLinks()
    {
        for (;;)
        {
            ListElementBase* element = links.GetFirstElement();
            if (!element)
                return;
            Link<T>* link = static_cast<Link<T>*>(element);
            links.Remove(link);
            link->target.store(nullptr, std::memory_order_release);
        }
    }

private:
    friend class Link<T>;

    ListBase links;
};

}
