#include "BVLocalMessageDesc.h"

#include "BVControl.h"

#include <Poco/Format.h>

BVLocalMessageDesc::BVLocalMessageDesc() : source(BVMessagePartial::VALUE, "", BVProperty::FLOAT, 0.0f, 1.0f)
{
}

BVLocalMessageDesc::BVLocalMessageDesc(const BVLocalMessageDesc& other)
    : z::RefCounted(other), enabled(other.enabled), triggers(other.triggers), source(other.source),
      target(other.target), dstType(other.dstType), dstVar(other.dstVar), dstID(other.dstID)
{
}

BVLocalMessageDesc& BVLocalMessageDesc::operator=(const BVLocalMessageDesc& other)
{
    if (this == &other)
        return *this;
    enabled = other.enabled;
    triggers = other.triggers;
    source = other.source;
    target = other.target;
    dstType = other.dstType;
    dstVar = other.dstVar;
    dstID = other.dstID;
    return *this;
}

bool BVLocalMessageDesc::operator==(const BVLocalMessageDesc& other) const
{
    return enabled == other.enabled && BVTriggerMapsEqual(triggers, other.triggers) && source == other.source &&
           target.Get() == other.target.Get() && dstType == other.dstType && dstVar == other.dstVar;
}

bool BVLocalMessageDesc::operator!=(const BVLocalMessageDesc& other) const
{
    return !(*this == other);
}

std::string BVLocalMessageDesc::GetText() const
{
    std::string sourceText = source.GetLabel();
    if (source.type != BVMessagePartial::INDEX && sourceText.size() > 12)
        sourceText = sourceText.substr(0, 10) + "...";
    std::string targetText;
    if (const BVControl* control = target.Get())
    {
        std::string name;
        auto found = control->GetProperties().find("name");
        if (found != control->GetProperties().end())
            found->second.GetString(name);
        targetText = name + " " + dstVar;
    }
    return Poco::format("%s → %s", sourceText, targetText);
}

Poco::AutoPtr<BVControl> BVLocalMessageDesc::GetTarget() const
{
    return Poco::AutoPtr<BVControl>(target.Get(), true);
}

void BVLocalMessageDesc::SetTarget(BVControl* control)
{
    target.Set(control);
}
