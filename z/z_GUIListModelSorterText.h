#pragma once
#include "z_GUIListModelSorter.h"
#include "z_GUIView.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace z
{

// Orders rows by the text of their cell at the sort column in natural order; descending is the
// exact reverse of ascending. T is the cell's view class and has GetText (the framework uses
// z::GUILabel). A row without such a cell at the column sorts as empty text. The column is kept
// process-wide while sorting, so text sorts never run on two threads at once; main thread only.
template <class T>
class GUIListModelSorterText : public GUIListModelSorter
{
public:
    void Sort(std::vector<GUIView*>& rows, std::size_t column, bool ascending) override
    {
        sortColumn = column;
        if (rows.empty())
            return;
        // Each row's text is looked up once, not at every comparison; the keys sort exactly as
        // the rows would, since the sort sees the same comparisons. The buffer is kept, so
        // sorting again allocates nothing.
        static std::vector<Key> keys;
        keys.clear();
        keys.reserve(rows.size());
        for (GUIView* row : rows)
            keys.push_back(Key{Text(row), row});
        std::sort(keys.begin(), keys.end(),
                  [](const Key& a, const Key& b) { return CompareNaturalImpl(a.text, b.text) < 0; });
        for (std::size_t i = 0; i < keys.size(); ++i)
            rows[i] = keys[i].row;
        if (!ascending)
            std::reverse(rows.begin(), rows.end());
    }

    // The column of the last sort.
    static std::size_t GetSortColumn() { return sortColumn; }

private:
    static const char* Text(const GUIView* row)
    {
        if (sortColumn >= row->children.size())
            return "";
        const T* cell = dynamic_cast<const T*>(row->children[sortColumn]);
        return cell != nullptr ? cell->GetText().c_str() : "";
    }

    struct Key
    {
        const char* text;
        GUIView* row;
    };

    static inline std::size_t sortColumn = 0;
};

}
