/*
 * Lists the control's value keys as items and reports the picked key on valueChosenEvent. The
 * items have empty names, so the key is read back from the item text.
 */
#include "BVMenuValues.h"

#include "BVControl.h"
#include "z_EventHandler.h"

#include <cstddef>

BVMenuValues::BVMenuValues()
{
    itemChosenEvent.AddHandler(z::EventHandler<BVMenuValues, z::VoidEventArg>(this, &BVMenuValues::OnItemChosen));
}

BVMenuValues::~BVMenuValues() = default;

void BVMenuValues::SetControl(BVControl* control)
{
    RemoveAllItems();
    if (!control)
        return;
    for (const std::string& key : control->GetValueKeys())
        AddItemWithShortcut(key, "", "");
}

bool BVMenuValues::OnItemChosen(const void*, const z::VoidEventArg&)
{
    const int index = GetHighlightedItem();
    if (index < 0)
        return false;
    valueChosenEvent.Notify(this, GetItemText(static_cast<std::size_t>(index)));
    return false;
}
