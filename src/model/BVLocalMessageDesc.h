#pragma once
#include "BVMessagePartial.h"
#include "BVOSCMessageDesc.h"

#include "z_Link.h"
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;

// What a local message description compares: every field but the target's stored ID. The
// target counts as the same object (or both empty).
struct BVLocalMessageFields
{
    bool operator==(const BVLocalMessageFields&) const = default;

    bool enabled = true;
    BVOSCMessageFields::TriggerMap triggers;
    BVMessagePartial source{BVMessagePartial::VALUE, "", BVProperty::FLOAT, 0.0f, 1.0f};
    z::Link<BVControl> target;
    // VALUE: dstVar is a value key of the target; PROPERTY: a property key.
    BVMessagePartial::Type dstType = BVMessagePartial::VALUE;
    std::string dstVar;
};

// A message from a control to another control of the same document: when a trigger holds, the
// source evaluated on the owning control is written into a value or property of the target.
// The target is a non-owning link, so a control pointing at itself, an ancestor or a sibling
// never keeps a closed document alive; it reads empty once the target dies. Owned by its
// control through Poco::AutoPtr; main thread only.
class BVLocalMessageDesc : public z::RefCounted, public BVLocalMessageFields
{
public:
    using TriggerMap = BVOSCMessageFields::TriggerMap;

    // Defaulted where BVControl is complete, which copying the target's link needs.
    BVLocalMessageDesc();
    // Copies share the target and keep dstID.
    BVLocalMessageDesc(const BVLocalMessageDesc& other);
    BVLocalMessageDesc& operator=(const BVLocalMessageDesc& other);

    // dstID takes no part.
    bool operator==(const BVLocalMessageDesc& other) const
    {
        return static_cast<const BVLocalMessageFields&>(*this) == static_cast<const BVLocalMessageFields&>(other);
    }

    // "source → target" for the editor's message list.
    std::string GetText() const;

    // --- the target, resolved through the link when used
    Poco::AutoPtr<BVControl> GetTarget() const;
    void SetTarget(BVControl* control);

    // The target's ID as read from a document, until the document resolves it into target.
    std::string dstID;
};
