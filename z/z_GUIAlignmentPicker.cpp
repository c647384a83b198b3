/*
 * Lays out nine round checkboxes in a stack; each cell's view alignment is both where the stack
 * puts it and the pair it stands for. Clicks reach OnCellClicked, which checks only the sender and
 * compares GetAlignment before and after, so changedEvent fires only on a real change.
 * SetAlignment sets the same checked state without firing anything.
 */
#include "z_GUIAlignmentPicker.h"

#include "z_GUICheckbox.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"

namespace z
{

GUIAlignmentPicker::GUIAlignmentPicker()
{
    SetLayout(new GUILayoutStack());
    backgroundColor = ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f);
    SetFlag(GUIViewFlag::GLOSS, true);

    for (GUICheckbox*& cell : cells)
    {
        cell = new GUICheckbox();
        cell->SetFlag(GUIViewFlag::ROUNDED, true);
        cell->SetSize(17.0f, 17.0f);
        cell->SetFlag(GUIViewFlag::GLOSS, false);
        cell->manualToggle = true;
        cell->icon->type = GUIStandardIcon::Type::CIRCLE_FILLED;
        cell->icon->insets = GUIMargins{1.0f, 1.0f, 1.0f, 1.0f};
        cell->clicked.AddHandler(
            EventHandler<GUIAlignmentPicker, VoidEventArg>(this, &GUIAlignmentPicker::OnCellClicked));
        AddView(cell);
        // Drops the reference taken by new, so the view tree holds the only one and the cells[]
        // pointers stay valid only while the cells remain children.
        cell->release();
    }
    for (int r = 0; r < 3; ++r)
    {
        // Example: row 1, column 2 gives cells[5] the pair (3, 2).
        for (int c = 0; c < 3; ++c)
            cells[3 * r + c]->SetAlignment(GUIAlignment{c + 1, r + 1});
    }
    // Runs only after every cell has its pair, since SetAlignment finds the cell by comparing
    // pairs.
    SetAlignment(GUIAlignment{1, 1});
}

GUIAlignmentPicker::~GUIAlignmentPicker() = default;

GUIAlignment GUIAlignmentPicker::GetAlignment() const
{
    for (const GUICheckbox* cell : cells)
    {
        if (cell->checked)
            return cell->alignment;
    }
    return GUIAlignment{1, 1};
}

void GUIAlignmentPicker::SetAlignment(const GUIAlignment& value)
{
    for (GUICheckbox* cell : cells)
        cell->SetChecked(cell->alignment == value);
}

bool GUIAlignmentPicker::OnCellClicked(const void* sender, const VoidEventArg&)
{
    const GUIAlignment old = GetAlignment();
    // A sender that is no cell leaves every cell unchecked, and GetAlignment then reports (1, 1).
    for (GUICheckbox* cell : cells)
        cell->SetChecked(static_cast<const void*>(cell) == sender);
    // Clicking the cell that is already checked leaves the pair unchanged and fires nothing.
    if (!(GetAlignment() == old))
        changedEvent.Notify(this, VoidEventArg());
    return true;
}

}
