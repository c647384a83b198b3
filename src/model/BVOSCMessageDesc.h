#pragma once
#include "BVConnectionBits.h"
#include "BVFilingKey.h"
#include "BVMessagePartial.h"
#include "BVTriggerCondition.h"

#include "z_RefCounted.h"

#include <string>
#include <unordered_map>
#include <vector>

class BVControl;

// What an OSC message description stores and compares: every field of the document's message.
struct BVOSCMessageFields
{
    using TriggerMap = std::unordered_map<std::string, BVTriggerCondition::Type>;

    bool operator==(const BVOSCMessageFields&) const = default;

    bool enabled = true;
    bool send = true;
    bool receive = true;
    bool feedback = false;
    BVConnectionBits<5> connections = BVConnectionBits<5>::GetDefault();
    TriggerMap triggers;
    std::vector<BVMessagePartial> path;
    std::vector<BVMessagePartial> arguments;
};

// One OSC message of a control: when it is sent (triggers, flags), on which connections, and
// how its address and arguments are made from parts. Owned by its control through
// Poco::AutoPtr; the OSC receive tree and the editor hold further references. Main thread only.
class BVOSCMessageDesc : public z::RefCounted, public BVOSCMessageFields
{
public:
    BVOSCMessageDesc() = default;
    // A copy starts unfiled; assignment keeps the target's filing.
    BVOSCMessageDesc(const BVOSCMessageDesc& other) = default;
    BVOSCMessageDesc& operator=(const BVOSCMessageDesc& other) = default;

    // Compares what documents store: not the editor selection nor the filing.
    bool operator==(const BVOSCMessageDesc& other) const
    {
        return static_cast<const BVOSCMessageFields&>(*this) == static_cast<const BVOSCMessageFields&>(other);
    }

    // --- texts of the editor's message list and the mapping overview; control may be null
    std::string GetPathText(const BVControl* control) const;
    std::string GetArgumentsText() const;
    std::string GetText(const BVControl* control) const;

    // --- run-time state, never stored
    bool selectionInArguments = false;
    int selectionIndex = -1;
    // The address under which the OSC receive tree files this description; empty while unfiled.
    BVFilingKey<std::string> insertPath;
};
