/*
 * Sorts a list's row views by a text key built from their label cells, so rows that tie on the
 * sort column fall back to Type, CH and D1 in that order. Sort builds each row's key once, sorts
 * the pairs, writes the rows back in the new order and reverses them for descending.
 */
#include "BVListModelSorterMIDI.h"

#include "z_GUILabel.h"
#include "z_GUIView.h"

#include <algorithm>

std::string BVListModelSorterMIDI::CellText(const z::GUIView* row, std::size_t column)
{
    if (column >= row->children.size())
        return {};
    const auto* label = dynamic_cast<const z::GUILabel*>(row->children[column]);
    return label != nullptr ? label->GetText() : std::string();
}

std::string BVListModelSorterMIDI::Key(std::size_t column, const z::GUIView* row)
{
    std::string key = CellText(row, column);
    // Example for sort column 3: the key is cell 3, then " " and cell 2, then " " and cell 4.
    for (const std::size_t tie : {kType, kChannel, kData1})
        if (tie != column)
            key += " " + CellText(row, tie);
    return key;
}

bool BVListModelSorterMIDI::Less(std::size_t column, const z::GUIView* a, const z::GUIView* b)
{
    return z::CompareNatural(Key(column, a), Key(column, b)) < 0;
}

void BVListModelSorterMIDI::Sort(std::vector<z::GUIView*>& rows, std::size_t column, bool ascending)
{
    if (rows.empty())
        return;
    // Keys once per row, not per comparison.
    std::vector<std::pair<std::string, z::GUIView*>> keyed;
    keyed.reserve(rows.size());
    for (z::GUIView* row : rows)
        keyed.emplace_back(Key(column, row), row);
    // std::sort keeps no set order among equal keys, and the descending reverse flips whatever
    // order they got.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return z::CompareNatural(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        rows[i] = keyed[i].second;
    if (!ascending)
        std::reverse(rows.begin(), rows.end());
}
