#pragma once
#include "BVMIDIMessageDesc.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <utility>
#include <vector>

class BVControl;

// The index from MIDI type, channel and data to the (control, description) pairs that receive it; one per
// document router. Main thread only.
// Until MIDI matching lands it keeps the filed pairs in filing order, which is all that
// the control tree needs: filing a description again after its channel or data changed.
class BVMIDITree
{
public:
    using Entry = std::pair<BVControl*, Poco::AutoPtr<BVMIDIMessageDesc>>;

    void Insert(const Poco::AutoPtr<BVMIDIMessageDesc>& description, BVControl* control)
    {
        entries.emplace_back(control, description);
    }

    void Remove(const Poco::AutoPtr<BVMIDIMessageDesc>& description, BVControl* control)
    {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.first == control && e.second == description; });
        if (it != entries.end())
            entries.erase(it);
    }

    const std::vector<Entry>& GetEntries() const
    {
        return entries;
    }

private:
    std::vector<Entry> entries;
};
