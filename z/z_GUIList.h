#pragma once
#include "z_GUIView.h"

#include <Poco/Dynamic/Var.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class Display;
class GUIListModelSorter;
class GUIScrollPanel;

// The header row of a z::GUIList: the column cells, each holding its title button. Shows the
// column resize cursor while it is the hovered view (between titles). Built only by the list.
class GUIListViewHeaderView : public GUIView
{
public:
    ~GUIListViewHeaderView() override;

    void OnPointerEnter() override;
    void OnPointerLeave() override;

private:
    // The display the cursor shape was pushed on; popped there once.
    Display* cursorDisplay = nullptr;
};

// A multi-column list: a header of column titles over a scrolling column of rows, one row view
// per record holding one cell view per column (as a rule a z::GUILabel). Rows are selected by
// pointer and the Up and Down keys, activated by a second click, sorted by a title click
// through an owned z::GUIListModelSorter, and a column is resized by dragging the gap right of
// its title. Other keys are passed on through keyEvent. The view tree owns header, rows and
// cells; the pointers below are aliases. Main thread only.
class GUIList : public GUIView
{
public:
    using Properties = std::unordered_map<std::string, Poco::Dynamic::Var>;

    GUIList();
    // Releases the sorter.
    ~GUIList() override;

    // ---- View operations ----

    // Only the first record counts.
    void OnPointers(const std::vector<Pointer>& pointers) override;
    // Keeps the titles over their columns as the rows scroll sideways.
    void OnLayout() override;
    // Up and Down move the selection; every other key goes out through keyEvent. Always true.
    bool OnKey(const Display::KeyEventData& key) override;

    // ---- Columns ----

    // A column 100 wide; a sortable one sorts the rows when its title is clicked.
    void AddColumn(const std::string& title, bool sortable);
    void SetColumnWidth(std::size_t column, float width);
    std::size_t GetColumnCount() const;
    // The column's cell in the header, or null.
    GUIView* GetColumn(std::size_t column) const;

    // ---- Rows ----

    // One new label per text.
    void AddRow(const std::vector<std::string>& texts, const Properties& properties);
    // The row takes a reference on each view; the caller keeps its own.
    void AddRowViews(const std::vector<GUIView*>& cells, const Properties& properties);
    // Null out of range.
    GUIView* GetRow(std::size_t index) const;
    std::size_t GetRowCount() const;
    // Fires the selection-changed event first when a row was selected. Sorting settings stay.
    void Clear();
    // Every row gets the scaled row height and each cell its column's width; missing cells are
    // added as empty labels.
    void UpdateRowSizes();

    // ---- Selection ----

    int GetSelectedRow() const { return selectedRow; }
    // Moves the outline mark; fires nothing.
    void SetSelectedRow(int index);

    // ---- Sorting ----

    // Takes over the caller's reference and releases the previous sorter; null is allowed.
    void SetSorter(GUIListModelSorter* value);
    GUIListModelSorter* GetSorter() const { return sorter; }
    void SetSortingEnabled(bool enabled);
    bool IsSortingEnabled() const { return sortingEnabled; }
    std::size_t GetSortColumn() const { return sortColumn; }
    bool IsAscending() const { return ascending; }
    // Shows the sort icon and, with sorting enabled and a sorter set, reorders the rows; the
    // selection follows its record (with one selection-changed event when its index changes).
    void Sort();

    // ---- Events (sender: the list) ----

    Event<VoidEventArg> selectionChangedEvent;
    // A second click on the selected row (or below the rows with nothing selected).
    Event<VoidEventArg> rowActivatedEvent;
    Event<Display::KeyEventData> keyEvent;

    GUIListViewHeaderView* header = nullptr;
    // The scroll panel's document: its children are the rows in display order.
    GUIView* rowsView = nullptr;
    GUIScrollPanel* scrollPanel = nullptr;
    int fontSize;
    // Unscaled.
    float rowHeight;

private:
    bool OnHeaderButton(const void* sender, const bool& pressed);

    int selectedRow = -1;
    bool sortingEnabled = false;
    // Owned reference.
    GUIListModelSorter* sorter = nullptr;
    std::size_t sortColumn = 0;
    int resizeColumn = -1;
    float resizeStartX = 0.0f;
    float resizeStartWidth = 0.0f;
    bool ascending = true;
};

}
