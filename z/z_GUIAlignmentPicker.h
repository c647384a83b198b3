#pragma once
#include "z_GUIView.h"

namespace z
{

class GUICheckbox;

// Nine cells in a 3 x 3 grid choose a horizontal and a vertical alignment (start, centre, end
// each); the checked cell shows a dot. Each cell's own view alignment is its pair and also places
// it in the picker's stack. The view tree owns the cells; cells[] are aliases. Main thread only.
class GUIAlignmentPicker : public GUIView
{
public:
    // The top-left cell, (1, 1), is checked.
    GUIAlignmentPicker();
    ~GUIAlignmentPicker() override;

    // The first checked cell's pair in cell order; (1, 1) when none is checked.
    GUIAlignment GetAlignment() const;
    // Checks the cell of that pair and unchecks the others (all, for a pair that names no cell).
    // Fires nothing.
    void SetAlignment(const GUIAlignment& value);

    // The handler of every cell's clicked event: checks the sender and fires changedEvent when
    // the alignment changed. Consumes the notification.
    bool OnCellClicked(const void* sender, const VoidEventArg& arg);

    // Sender: the picker, after a click changed the alignment.
    Event<VoidEventArg> changedEvent;
    // Cell 3 x row + column has the pair (column + 1, row + 1).
    GUICheckbox* cells[9] = {};
};

}
