/*
 * Implements an intrusive doubly linked list: each element carries prev, next and its owning list,
 * and the list keeps first and last. Each public change takes the list's Poco::Mutex, then uses
 * Cut to detach and Link to splice, so an element moved between lists leaves the old one first.
 * Elements leave their list when destroyed, and a destroyed list deletes what it still holds.
 */
#include "z_List.h"

namespace z
{

ListElementBase::ListElementBase() : prev(nullptr), next(nullptr), owner(nullptr)
{
}

ListElementBase::~ListElementBase()
{
    // Locks the owning list's own mutex, so elements of different lists do not contend.
    if (ListBase* list = owner)
    {
        Poco::Mutex::ScopedLock lock(list->mutex);
        ListBase::Cut(this);
    }
}

void ListElementBase::Unlink()
{
    if (ListBase* list = owner)
    {
        Poco::Mutex::ScopedLock lock(list->mutex);
        ListBase::Cut(this);
    }
}

ListElementBase* ListElementBase::GetPrevElement() const
{
    return prev;
}

ListElementBase* ListElementBase::GetNextElement() const
{
    return next;
}

ListBase* ListElementBase::GetOwner() const
{
    return owner;
}

ListBase::ListBase() : first(nullptr), last(nullptr)
{
}

ListBase::~ListBase()
{
    DeleteAll();
}

// Takes no lock itself and edits the element's own owner, which may differ from the list being
// changed; an element in no list has null prev, next and owner, so nothing changes.
void ListBase::Cut(ListElementBase* element)
{
    ListBase* list = element->owner;
    if (element->prev)
        element->prev->next = element->next;
    if (element->next)
        element->next->prev = element->prev;
    if (list)
    {
        if (list->first == element)
            list->first = element->next;
        if (list->last == element)
            list->last = element->prev;
    }
    element->prev = nullptr;
    element->next = nullptr;
    element->owner = nullptr;
}

// Puts a cut-out element between two neighbours of this list (either may be null at an end).
void ListBase::Link(ListElementBase* element, ListElementBase* before, ListElementBase* after)
{
    element->prev = before;
    element->next = after;
    element->owner = this;
    if (before)
        before->next = element;
    else
        first = element;
    if (after)
        after->prev = element;
    else
        last = element;
}

void ListBase::Append(ListElementBase* element)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Cutting first also lets an element already in this list move to its end.
    Cut(element);
    Link(element, last, nullptr);
}

void ListBase::Prepend(ListElementBase* element)
{
    Poco::Mutex::ScopedLock lock(mutex);
    Cut(element);
    Link(element, nullptr, first);
}

void ListBase::InsertBefore(ListElementBase* element, ListElementBase* position)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // A null position means the end; the nested Append locks the same mutex again, which works
    // because Poco::Mutex is recursive.
    if (!position)
    {
        Append(element);
        return;
    }
    Cut(element);
    Link(element, position->prev, position);
}

void ListBase::InsertAfter(ListElementBase* element, ListElementBase* position)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // A null position means the front, mirroring InsertBefore.
    if (!position)
    {
        Prepend(element);
        return;
    }
    Cut(element);
    Link(element, position, position->next);
}

void ListBase::Remove(ListElementBase* element)
{
    Poco::Mutex::ScopedLock lock(mutex);
    Cut(element);
}

void ListBase::DetachAll()
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Detached elements stay alive but no longer refer to the list; nothing is deleted.
    ListElementBase* element = first;
    while (element)
    {
        ListElementBase* following = element->next;
        element->prev = nullptr;
        element->next = nullptr;
        element->owner = nullptr;
        element = following;
    }
    first = nullptr;
    last = nullptr;
}

void ListBase::DeleteAll()
{
    Poco::Mutex::ScopedLock lock(mutex);
    // The element's destructor takes it out of the list.
    while (first)
        delete first;
}

unsigned ListBase::GetCount() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    unsigned count = 0;
    // Counting walks the whole list, so it takes time linear in its length.
    for (ListElementBase* element = first; element; element = element->next)
        ++count;
    return count;
}

ListElementBase* ListBase::GetAt(unsigned index) const
{
    Poco::Mutex::ScopedLock lock(mutex);
    ListElementBase* element = first;
    while (element && index > 0)
    {
        element = element->next;
        --index;
    }
    return element;
}

ListElementBase* ListBase::GetFirstElement() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return first;
}

ListElementBase* ListBase::GetLastElement() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return last;
}

// GetPrevElement and GetNextElement take no lock; holding this mutex keeps the neighbours they
// read stable.
Poco::Mutex& ListBase::GetMutex() const
{
    return mutex;
}

}
