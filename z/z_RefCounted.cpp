/*
 * An intrusive atomic count: copying or assigning leaves the count alone, and release deletes the
 * object when its call takes the count to 0.
 */
#include "z_RefCounted.h"

namespace z
{

RefCounted::RefCounted() : count(1)
{
}

RefCounted::RefCounted(const RefCounted& other) : count(1)
{
}

RefCounted& RefCounted::operator=(const RefCounted& other)
{
    // The count belongs to this object, not to its contents.
    return *this;
}

RefCounted::~RefCounted() = default;

void RefCounted::duplicate() const
{
    count.fetch_add(1);
}

int RefCounted::release() const
{
    // fetch_sub returns the old value, hence the minus one.
    const int remaining = count.fetch_sub(1) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

int RefCounted::GetReferenceCount() const
{
    return count.load();
}

}
