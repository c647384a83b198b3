// Layout of grids and pagers.
#include "BVControl.h"

// Grid cells and pager pages are laid out by the grid code; until it lands a layout only
// marks the control as laid out and a cell change is never consumed.
void BVControl::UpdateGrid()
{
    changed = false;
}

bool BVControl::OnGridCellValueChanged(const void* sender, const BVValueEventData& data)
{
    return false;
}
