#include "z_EventQueue.h"

#include "z_UDPSendBatch.h"

#include <Poco/Exception.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace z
{

EventQueue::EventQueue() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (wakeFd < 0)
        throw Poco::SystemException("Cannot create the event queue's wake-up descriptor");
}

EventQueue::~EventQueue()
{
    {
        Poco::Mutex::ScopedLock lock(mutex);
        CloseOpenRun();
    }
    close(wakeFd);
}

void EventQueue::CloseOpenRun()
{
    if (open == nullptr)
        return;
    // The open run is always the last registration.
    registrations.back().items += static_cast<std::size_t>(open->openItems.exchange(-1));
    open = nullptr;
}

void EventQueue::Forget(AbstractEvent* event)
{
    Poco::Mutex::ScopedLock lock(mutex);
    if (open == event)
        CloseOpenRun();
}

void EventQueue::Add(AbstractEvent* event, std::size_t items)
{
    Poco::Mutex::ScopedLock lock(mutex);
    if (!registrations.empty() && registrations.back().event.Get() == event)
    {
        registrations.back().items += items;
        OpenRunOf(event);
        return;
    }
    CloseOpenRun();
    const bool wasEmpty = registrations.empty();
    if (spare.empty())
        registrations.emplace_back(event, items);
    else
    {
        // A node an earlier round left: a steady stream of runs allocates nothing.
        spare.front().event.Set(event);
        spare.front().items = items;
        registrations.splice(registrations.end(), spare, spare.begin());
    }
    OpenRunOf(event);
    // Only the first registration wakes: the queue is drained as a whole.
    if (wasEmpty)
        GiveWakeUp();
}

void EventQueue::OpenRunOf(AbstractEvent* event)
{
    if (open == event)
        return;
    open = event;
    event->openItems.store(0);
}

void EventQueue::GiveWakeUp()
{
    const std::uint64_t one = 1;
    // A full counter already means "wake up", so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof(one));
}

void EventQueue::TakeWakeUp()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = read(wakeFd, &count, sizeof(count));
}

bool EventQueue::WaitForEvents(double timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long long>(std::max(timeoutMs, 0.0) * 1000.0));
    for (;;)
    {
        if (GetCount() > 0)
            return true;
        const double left =
            std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wake = {wakeFd, POLLIN, 0};
        const int ready = poll(&wake, 1, left <= 0.0 ? 0 : static_cast<int>(std::ceil(left)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return GetCount() > 0;
        // A wake-up whose events a delivery already took would keep the descriptor readable:
        // taken here, and a registration after this one writes it again.
        TakeWakeUp();
    }
}

void EventQueue::DispatchAll(const std::function<void()>& afterEach)
{
    DispatchSome(std::numeric_limits<std::size_t>::max(), afterEach);
}

std::size_t EventQueue::DispatchSome(std::size_t maxItems, const std::function<void()>& afterEach)
{
    // Taken before the registrations: one that comes after them wakes the next wait. Outside the
    // lock, which raising threads take to register; one that registers in between only makes the
    // next wait return at once.
    TakeWakeUp();
    std::list<Run> taken;
    {
        Poco::Mutex::ScopedLock lock(mutex);
        CloseOpenRun();
        // Splicing moves the nodes, so the links stay where they are in their events' lists.
        taken.splice(taken.end(), registrations);
    }
    if (taken.empty())
        return 0;
    std::size_t budget = maxItems;
    std::size_t delivered = 0;
    {
        // What the round's handlers send over UDP leaves together when the round ends.
        UDPSendBatch batch;
        auto it = taken.begin();
        while (it != taken.end() && budget > 0)
        {
            // Null once the event is gone, also when an earlier handler of this round destroyed it.
            AbstractEvent* event = it->event.Get();
            if (event == nullptr)
            {
                ++it;
                continue;
            }
            const std::size_t share = std::min(it->items, budget);
            it->items -= share;
            budget -= share;
            delivered += event->DispatchPendingUpTo(share);
            if (afterEach)
                afterEach();
            // A run the budget cut keeps its place for the rest.
            if (it->items == 0)
                ++it;
        }
        for (auto done = taken.begin(); done != it; ++done)
            done->event.Set(nullptr);
        Poco::Mutex::ScopedLock lock(mutex);
        spare.splice(spare.end(), taken, taken.begin(), it);
        if (it != taken.end())
        {
            // Events the budget did not reach keep their place ahead of everything newer.
            registrations.splice(registrations.begin(), taken, it, taken.end());
            GiveWakeUp();
        }
    }
    return delivered;
}

size_t EventQueue::GetCount() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return registrations.size();
}

}
