#pragma once
#include "z_GUIListModelSorter.h"

// Orders the rows of the mapping overview's MIDI table by the sort column, then by Type, CH and
// D1 (the column itself not twice), each key compared in natural order; descending is the exact
// reverse. Owned by its list; main thread only.
class BVListModelSorterMIDI : public z::GUIListModelSorter
{
public:
    static constexpr std::size_t kType = 2;
    static constexpr std::size_t kChannel = 3;
    static constexpr std::size_t kData1 = 4;

    void Sort(std::vector<z::GUIView*>& rows, std::size_t column, bool ascending) override;
    static bool Less(std::size_t column, const z::GUIView* a, const z::GUIView* b);
    // The cell text and the tie-break texts, one blank before each.
    static std::string Key(std::size_t column, const z::GUIView* row);
    // The text of a row's label cell; empty past the row's cells or for a cell that is no label.
    static std::string CellText(const z::GUIView* row, std::size_t column);
};
