#pragma once

// Where a receive tree files a description (its address, its keys), kept in the description
// for the tree. The filing belongs to the tree: a copy of a description starts unfiled and
// assigning one description to another keeps the target's own filing, so a description's
// defaulted copy never claims a place in a tree. Reads and writes otherwise as a T.
template <class T>
class BVFilingKey : public T
{
public:
    using T::T;
    using T::operator=;

    BVFilingKey() = default;

    BVFilingKey(const BVFilingKey&) : T()
    {
    }

    BVFilingKey& operator=(const BVFilingKey&)
    {
        return *this;
    }
};
