#pragma once
#include "BVMessagePartial.h"

#include "../z/z_RefCounted.h"

#include <vector>

// How a control sends and receives one OSC message: its address parts and argument parts.
// Owned by the control's OSC list through Poco::AutoPtr; main thread only.
// Holds only the fields the control tree reads so far; flags, triggers, connections and the
// receive-tree record come with the message descriptions.
class BVOSCMessageDesc : public z::RefCounted
{
public:
    BVOSCMessageDesc() = default;
    BVOSCMessageDesc(const BVOSCMessageDesc& other) = default;

    std::vector<BVMessagePartial> path;
    std::vector<BVMessagePartial> arguments;
};
