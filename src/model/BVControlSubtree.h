#pragma once
#include "BVControl.h"

#include <vector>

// The control and all below it, parents before their children; null children are skipped.
inline void CollectSubtree(const BVControl& control, std::vector<const BVControl*>& out)
{
    out.push_back(&control);
    for (const Poco::AutoPtr<BVControl>& child : control.GetChildren())
    {
        if (child)
            CollectSubtree(*child, out);
    }
}
