#pragma once

namespace z
{

// One receiver of an event's items. Events store clones and own them.
template <class Arg>
class AbstractEventHandler
{
public:
    virtual ~AbstractEventHandler() = default;

    // True consumes the argument: later handlers do not see it.
    virtual bool Invoke(const void* sender, const Arg& arg) const = 0;
    virtual bool Equals(const AbstractEventHandler& other) const = 0;
    virtual AbstractEventHandler* Clone() const = 0;
};

// Calls a member function of a target it does not own. Two handlers are equal when target and
// member function are the same; a virtual member function reaches the override.
template <class T, class Arg>
class EventHandler : public AbstractEventHandler<Arg>
{
public:
    using Method = bool (T::*)(const void* sender, const Arg& arg);

    EventHandler(T* target, Method method) : target(target), method(method)
    {
    }

    bool Invoke(const void* sender, const Arg& arg) const override
    {
        if (!target)
            return false;
        return (target->*method)(sender, arg);
    }

    bool Equals(const AbstractEventHandler<Arg>& other) const override
    {
        const auto* same = dynamic_cast<const EventHandler*>(&other);
        return same && same->target == target && same->method == method;
    }

    AbstractEventHandler<Arg>* Clone() const override
    {
        return new EventHandler(target, method);
    }

private:
    T* target;
    Method method;
};

}
