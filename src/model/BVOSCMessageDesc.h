#pragma once
#include "BVConnectionBits.h"
#include "BVMessagePartial.h"
#include "BVTriggerCondition.h"

#include "z_RefCounted.h"

#include <string>
#include <unordered_map>
#include <vector>

class BVControl;

// One OSC message of a control: when it is sent (triggers, flags), on which connections, and
// how its address and arguments are made from parts. Owned by its control through
// Poco::AutoPtr; the OSC receive tree and the editor hold further references. Main thread only.
class BVOSCMessageDesc : public z::RefCounted
{
public:
    using TriggerMap = std::unordered_map<std::string, BVTriggerCondition::Type>;

    BVOSCMessageDesc();
    // A copy starts unfiled; assignment keeps the target's filing.
    BVOSCMessageDesc(const BVOSCMessageDesc& other);
    BVOSCMessageDesc& operator=(const BVOSCMessageDesc& other);

    // Compares what documents store: not the editor selection nor the filing.
    bool operator==(const BVOSCMessageDesc& other) const;
    bool operator!=(const BVOSCMessageDesc& other) const;

    // --- texts of the editor's message list and the mapping overview; control may be null
    std::string GetPathText(const BVControl* control) const;
    std::string GetArgumentsText() const;
    std::string GetText(const BVControl* control) const;

    bool enabled = true;
    bool send = true;
    bool receive = true;
    bool feedback = false;
    BVConnectionBits<5> connections = BVConnectionBits<5>::GetDefault();
    TriggerMap triggers;
    std::vector<BVMessagePartial> path;
    std::vector<BVMessagePartial> arguments;

    // --- run-time state, never stored
    bool selectionInArguments = false;
    int selectionIndex = -1;
    // The address under which the OSC receive tree files this description; empty while unfiled.
    std::string insertPath;
};

// Same size and, for every key of the left map, the same condition in the right one.
bool BVTriggerMapsEqual(const BVOSCMessageDesc::TriggerMap& left, const BVOSCMessageDesc::TriggerMap& right);
