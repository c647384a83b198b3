#pragma once
#include "z_Notification.h"

namespace z
{

// One receiver on a NotificationQueue; the queue owns clones of what callers pass in.
class AbstractNotificationHandler
{
public:
    virtual ~AbstractNotificationHandler() = default;

    // True for a non-null notification of the handler's type or a type derived from it.
    virtual bool Accepts(Notification* notification) const = 0;
    virtual void Notify(Notification* notification) const = 0;
    virtual bool Equals(const AbstractNotificationHandler& other) const = 0;
    virtual AbstractNotificationHandler* Clone() const = 0;
};

// Calls a member function of a target it does not own with notifications of type N (or derived
// from N); others are ignored. It takes no reference: a member that keeps the notification
// takes its own. Two handlers are equal when target and member function are the same.
template <class T, class N>
class NotificationHandler : public AbstractNotificationHandler
{
public:
    using Method = void (T::*)(N*);

    NotificationHandler(T* target, Method method) : target(target), method(method)
    {
    }

    bool Accepts(Notification* notification) const override
    {
        return dynamic_cast<N*>(notification) != nullptr;
    }

    void Notify(Notification* notification) const override
    {
        if (!target)
            return;
        if (N* typed = dynamic_cast<N*>(notification))
            (target->*method)(typed);
    }

    bool Equals(const AbstractNotificationHandler& other) const override
    {
        const auto* same = dynamic_cast<const NotificationHandler*>(&other);
        return same && same->target == target && same->method == method;
    }

    AbstractNotificationHandler* Clone() const override
    {
        return new NotificationHandler(target, method);
    }

private:
    T* target;
    Method method;
};

}
