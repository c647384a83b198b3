#pragma once
#include "BVOSCMessageDesc.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <utility>
#include <vector>

class BVControl;

// The index from OSC address to the (control, description) pairs that receive it; one per
// document router. Main thread only.
// Until address matching lands it keeps the filed pairs in filing order, which is all that
// the control tree needs: filing a description again after its address changed.
class BVOSCTree
{
public:
    using Entry = std::pair<BVControl*, Poco::AutoPtr<BVOSCMessageDesc>>;

    void Insert(const Poco::AutoPtr<BVOSCMessageDesc>& description, BVControl* control)
    {
        entries.emplace_back(control, description);
    }

    void Remove(const Poco::AutoPtr<BVOSCMessageDesc>& description, BVControl* control)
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
