/*
 * Implements the page steps on a pager's children and its "page" value; a pager without that value
 * has its value steps do nothing. TakePage and PutPage check the position against the child count
 * and log a warning to the bv.BVUARoot logger. They refuse or append rather than throw.
 */
#include "BVPagerSteps.h"

#include "BVControl.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <algorithm>

namespace BVPagerSteps
{

void SetShownPage(BVControl& pager, int page)
{
    BVValueMap& values = pager.GetValueMap();
    auto it = values.find("page");
    if (it != values.end())
        it->second.Set(page, BVValue::CURRENT, -1);
}

void UpdateRange(BVControl& pager)
{
    BVValueMap& values = pager.GetValueMap();
    auto it = values.find("page");
    if (it != values.end())
        it->second.SetIntRange(0, std::max(0, static_cast<int>(pager.GetChildren().size()) - 1));
}

bool TakePage(BVControl& pager, size_t index)
{
    if (index >= pager.GetChildren().size())
    {
        Poco::Logger::get("bv.BVUARoot")
            .warning("page position " + std::to_string(index) + " past the end of " + pager.GetID() +
                     "'s pages, nothing removed");
        return false;
    }
    // A local reference keeps the page held while RemoveChild runs.
    Poco::AutoPtr<BVControl> page = pager.GetChildren()[index];
    pager.RemoveChild(page);
    return true;
}

void PutPage(BVControl& pager, const Poco::AutoPtr<BVControl>& pageRef, size_t index)
{
    Poco::AutoPtr<BVControl> page = pageRef;
    if (!page)
        return;
    // An index equal to the page count appends without a warning; only larger ones are logged.
    size_t at = index;
    if (at > pager.GetChildren().size())
    {
        Poco::Logger::get("bv.BVUARoot")
            .warning("page position " + std::to_string(at) + " past the end of " + pager.GetID() +
                     "'s pages, appended");
        at = pager.GetChildren().size();
    }
    // Inserting into a pager switches the outline off; the page comes back as it left.
    std::map<std::string, BVProperty>& properties = page->GetProperties();
    auto outline = properties.find("outline");
    const bool hadOutline = outline != properties.end();
    const BVProperty saved = hadOutline ? outline->second : BVProperty(false);
    try
    {
        pager.InsertChild(page, at);
    }
    catch (const Poco::Exception& e)
    {
        z::LogWarning(Poco::Logger::get("bv.BVUARoot"), "page: " + e.displayText());
        return;
    }
    // Puts back the saved value, or drops the key the insertion added when the page had none.
    if (hadOutline)
        properties.insert_or_assign("outline", saved);
    else
        properties.erase("outline");
}

}
