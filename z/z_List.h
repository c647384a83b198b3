#pragma once
#include <Poco/Mutex.h>

namespace z
{

class ListBase;

// An element of a locked intrusive list: it carries its own neighbours and the list it is in,
// so linking and unlinking allocate nothing. Destroying an element takes it out of its list
// under that list's mutex. Elements are not copyable: a copy would claim a place it is not in.
class ListElementBase
{
public:
    ListElementBase();
    ListElementBase(const ListElementBase&) = delete;
    ListElementBase& operator=(const ListElementBase&) = delete;
    virtual ~ListElementBase();

    // Leaves the owner list; the element stays alive.
    virtual void Unlink();

    ListElementBase* GetPrevElement() const;
    ListElementBase* GetNextElement() const;
    ListBase* GetOwner() const;

private:
    friend class ListBase;

    ListElementBase* prev;
    ListElementBase* next;
    ListBase* owner;
};

// A doubly linked list of elements it owns, guarded by a recursive mutex that every operation
// holds for its whole run (so an element's destructor may run inside DeleteAll). Moving an
// element from another list cuts it out of that list without its mutex: only do so where no
// other thread uses the old list.
class ListBase
{
public:
    ListBase();
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;
    // Deletes whatever is still in the list.
    ~ListBase();

    void Append(ListElementBase* element);
    void Prepend(ListElementBase* element);
    // A null position appends.
    void InsertBefore(ListElementBase* element, ListElementBase* position);
    // A null position prepends.
    void InsertAfter(ListElementBase* element, ListElementBase* position);
    // The element must be in this list; not checked.
    void Remove(ListElementBase* element);

    // Empties the list without deleting anything.
    void DetachAll();
    // Deletes every element through its virtual destructor; the list stays usable.
    void DeleteAll();

    unsigned GetCount() const;
    // Null at or past the count.
    ListElementBase* GetAt(unsigned index) const;
    ListElementBase* GetFirstElement() const;
    ListElementBase* GetLastElement() const;

    // For walks that must see a consistent list; recursive, so list operations may run inside.
    Poco::Mutex& GetMutex() const;

private:
    friend class ListElementBase;

    // Takes the element out of whatever list holds it, without locking that list.
    static void Cut(ListElementBase* element);
    void Link(ListElementBase* element, ListElementBase* before, ListElementBase* after);

    mutable Poco::Mutex mutex;
    ListElementBase* first;
    ListElementBase* last;
};

// The typed element of a list of T (T derives from ListElement<T>): typed neighbours.
template <class T>
class ListElement : public ListElementBase
{
public:
    T* GetPrev() const
    {
        return static_cast<T*>(GetPrevElement());
    }

    T* GetNext() const
    {
        return static_cast<T*>(GetNextElement());
    }
};

}
