#pragma once
#include "z_Link.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

class BVControl;

// Something kept per control, by the control's address. An entry whose control died belongs to
// no one, even when a new control takes the address, and the dead ones are swept whenever the
// table has doubled since the last sweep. References stay valid until the next For that makes
// an entry. Main thread only.
template <class T>
class BVPerControl
{
public:
    // The least size at which a sweep is worth it.
    explicit BVPerControl(std::size_t least) : least(least), sweepSize(least) {}

    // control's entry; made, with T value-initialised, when it has none (made tells).
    T& For(const BVControl& control, bool& made)
    {
        auto it = entries.find(&control);
        made = it == entries.end() || it->second.control.Get() != &control;
        if (!made)
            return it->second.value;
        if (it != entries.end())
            entries.erase(it);
        if (entries.size() >= sweepSize)
        {
            std::erase_if(entries, [](const auto& entry) { return entry.second.control.Get() == nullptr; });
            sweepSize = std::max(least, 2 * entries.size());
        }
        Entry& entry = entries[&control];
        // The link only watches the control's lifetime.
        entry.control.Set(const_cast<BVControl*>(&control));
        return entry.value;
    }

    // Entries kept, the dead ones among them until the next sweep.
    std::size_t GetSize() const { return entries.size(); }

private:
    struct Entry
    {
        z::Link<BVControl> control;
        T value{};
    };

    std::unordered_map<const BVControl*, Entry> entries;
    std::size_t least;
    std::size_t sweepSize;
};
