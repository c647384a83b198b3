/*
 * Undoable move of one page inside a pager. The constructor reads the shown page index and works
 * out which index that same page will have after the move. Redo moves the page from `from` to `to`
 * and shows the new index. Undo moves it back and restores the index read at construction. Both
 * moves go through `MovePage`, which takes the page out and puts it back with `BVPagerSteps`.
 */
#include "BVUAControlPageSwap.h"

#include "BVControl.h"
#include "BVPagerSteps.h"

#include <Poco/Logger.h>

namespace
{

void MovePage(BVControl& pager, size_t from, size_t to)
{
    if (from == to)
        return;
    const std::vector<Poco::AutoPtr<BVControl>>& pages = pager.GetChildren();
    if (from >= pages.size() || to >= pages.size())
    {
        Poco::Logger::get("bv.BVUARoot")
            .warning("page move: position past the end of " + pager.GetID() + "'s pages, nothing moved");
        return;
    }
    // The counted copy holds the page between `TakePage` and `PutPage`.
    Poco::AutoPtr<BVControl> page = pages[from];
    BVPagerSteps::TakePage(pager, from);
    BVPagerSteps::PutPage(pager, page, to);
}

}

BVUAControlPageSwap::BVUAControlPageSwap(const Poco::AutoPtr<BVControl>& pager, size_t from, size_t to)
    : BVUARoot(pager), from(from), to(to), oldPageValue(Control().GetValueInt("page"))
{
    // Example: shown page 2, move from 0 to 3. Pages 1 to 3 each shift down one, so the shown page
    // is now index 1 (the `oldPageValue - 1` case).
    const int f = static_cast<int>(from);
    const int t = static_cast<int>(to);
    // The shown page keeps being shown wherever it moves.
    if (f == oldPageValue)
        newPageValue = t;
    else if (f < oldPageValue && t >= oldPageValue)
        newPageValue = oldPageValue - 1;
    else if (f > oldPageValue && t <= oldPageValue)
        newPageValue = oldPageValue + 1;
    else
        newPageValue = oldPageValue;
}

bool BVUAControlPageSwap::Undo()
{
    BVControl& pager = Control();
    MovePage(pager, to, from);
    BVPagerSteps::SetShownPage(pager, oldPageValue);
    return true;
}

bool BVUAControlPageSwap::Redo()
{
    BVControl& pager = Control();
    MovePage(pager, from, to);
    BVPagerSteps::SetShownPage(pager, newPageValue);
    return true;
}
