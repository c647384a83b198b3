/*
 * Deletes the page at index from a pager and, on undo, puts it back with the shown page it had.
 * The constructor keeps the page, which is null for an index past the end; Undo then puts nothing
 * back.
 */
#include "BVUAControlPageDelete.h"

#include "BVControl.h"
#include "BVPagerSteps.h"

BVUAControlPageDelete::BVUAControlPageDelete(const Poco::AutoPtr<BVControl>& pager, size_t index)
    : BVUARoot(pager), index(index)
{
    const std::vector<Poco::AutoPtr<BVControl>>& pages = Control().GetChildren();
    if (index < pages.size())
        page = pages[index];
    oldPageValue = pager->GetValueInt("page");
    const int at = static_cast<int>(index);
    // The shown page stays shown unless it is the one deleted; then the one before it is.
    if (at < oldPageValue || (at == oldPageValue && at > 0))
        newPageValue = oldPageValue - 1;
    else
        newPageValue = oldPageValue;
}

bool BVUAControlPageDelete::Undo()
{
    BVControl& pager = Control();
    BVPagerSteps::PutPage(pager, page, index);
    BVPagerSteps::UpdateRange(pager);
    BVPagerSteps::SetShownPage(pager, oldPageValue);
    return true;
}

bool BVUAControlPageDelete::Redo()
{
    BVControl& pager = Control();
    BVPagerSteps::TakePage(pager, index);
    BVPagerSteps::SetShownPage(pager, newPageValue);
    BVPagerSteps::UpdateRange(pager);
    return true;
}
