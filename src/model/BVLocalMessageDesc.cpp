/*
 * Formats a local message for the editor's list and reaches its target through the non-owning
 * link. GetText names the target by its "name" property.
 */
#include "BVLocalMessageDesc.h"

#include "BVControl.h"

#include <Poco/Format.h>

BVLocalMessageDesc::BVLocalMessageDesc() = default;
BVLocalMessageDesc::BVLocalMessageDesc(const BVLocalMessageDesc& other) = default;
BVLocalMessageDesc& BVLocalMessageDesc::operator=(const BVLocalMessageDesc& other) = default;

std::string BVLocalMessageDesc::GetText() const
{
    std::string sourceText = source.GetLabel();
    // A label longer than 12 characters keeps 10 and gains "...", 13 characters in all. INDEX
    // always shows "i".
    if (source.type != BVMessagePartial::INDEX && sourceText.size() > 12)
        sourceText = sourceText.substr(0, 10) + "...";
    std::string targetText;
    if (const BVControl* control = target.Get())
    {
        std::string name;
        auto found = control->GetProperties().find("name");
        if (found != control->GetProperties().end())
            found->second.GetString(name);
        // Without a "name" property the text starts with a space; with an empty link the target
        // text stays empty.
        targetText = name + " " + dstVar;
    }
    return Poco::format("%s → %s", sourceText, targetText);
}

Poco::AutoPtr<BVControl> BVLocalMessageDesc::GetTarget() const
{
    // The true flag adds a reference, so the caller holds its own; an empty link gives a null
    // AutoPtr.
    return Poco::AutoPtr<BVControl>(target.Get(), true);
}

void BVLocalMessageDesc::SetTarget(BVControl* control)
{
    target.Set(control);
}
