#pragma once
#include <atomic>

namespace z
{

// Base of shared objects: an intrusive, atomic reference count that is 1 after construction, so
// the creator owns the first reference. Poco::AutoPtr holds these objects; the reference that
// brings the count to 0 deletes the object on whichever thread drops it.
class RefCounted
{
public:
    RefCounted();
    // A copy is a new object with its own single reference.
    RefCounted(const RefCounted& other);
    RefCounted& operator=(const RefCounted& other);
    virtual ~RefCounted();

    // The two operations Poco::AutoPtr calls.
    void duplicate() const;
    // Returns the new count; at 0 the object is gone before the call returns.
    int release() const;

    int GetReferenceCount() const;

private:
    mutable std::atomic<int> count;
};

}
