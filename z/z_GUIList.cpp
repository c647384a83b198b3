/*
 * Builds a table from nested views. A vertical layout stacks a header strip of column cells over a
 * scroll panel, and the panel's document view holds one row view per record; each row is a
 * horizontal strip of cells. Column widths live in the header cells, and UpdateRowSizes copies
 * them into every row, adding empty labels where a row is short; it runs again after each width,
 * sort or layout change. Sorting hands the row views to an external sorter and keeps the selection
 * on the same row view. Pointer input selects rows or drags a column edge, and the arrow keys move
 * the selection.
 */
#include "z_GUIList.h"

#include "z_Factory.h"
#include "z_GUIButton.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIListModelSorter.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIScrollbar.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"
#include "z_Key.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

class listViewFactory : public FactoryBase<GUIView>
{
public:
    listViewFactory() : FactoryBase<GUIView>("list", typeid(GUIList)) {}

    GUIView* Create() override { return new GUIList(); }
};

// A column is never dragged narrower than this.
constexpr float kMinimumColumnWidth = 50.0f;
// How far from a column's right edge a press starts a resize, before scaling.
constexpr float kResizeZone = 6.0f;
}

static listViewFactory listFactory;

// ---- Header ----

GUIListViewHeaderView::~GUIListViewHeaderView()
{
    // The cursor is popped only when the display it was pushed on is still current.
    if (cursorDisplay != nullptr && cursorDisplay == Display::GetCurrent())
        cursorDisplay->PopCursor();
}

void GUIListViewHeaderView::OnPointerEnter()
{
    Display* display = Display::GetCurrent();
    // cursorDisplay doubles as the pushed flag, so a second enter without a leave pushes nothing.
    if (display == nullptr || cursorDisplay != nullptr)
        return;
    display->PushCursor(7);
    cursorDisplay = display;
}

void GUIListViewHeaderView::OnPointerLeave()
{
    if (cursorDisplay == nullptr)
        return;
    // The pop is skipped when another display is current, but the record is cleared either way, so
    // the next enter can push again.
    if (cursorDisplay == Display::GetCurrent())
        cursorDisplay->PopCursor();
    cursorDisplay = nullptr;
}

// ---- List ----

GUIList::GUIList() : fontSize(GUIDefaultFontSize), rowHeight(float(GUIDefaultFontSize) + 10.0f)
{
    foregroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    SetFlag(GUIViewFlag::POINTER, true);

    // The list's column: the header keeps its fixed height of 25 and fits its width to its titles,
    // and the scroll panel, FILL on both axes, takes the remaining height and the full width.
    auto* column = new GUILayoutVertical();
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    column->SetSpacing(0.0f, 1.0f);
    SetLayout(column);

    header = new GUIListViewHeaderView();
    // A hover colour equal to the background means hovering shows no change of fill.
    header->hoverColor = header->backgroundColor;
    header->SetFlag(GUIViewFlag::GLOSS, true);
    header->SetFlag(GUIViewFlag::HOVER, true);
    auto* titles = new GUILayoutHorizontal();
    titles->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    titles->SetSpacing(1.0f, 0.0f);
    header->SetLayout(titles);
    header->SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FIXED, 1.0f, 1.0f});
    header->SetHeight(25.0f);
    AddView(header);
    header->release();

    scrollPanel = new GUIScrollPanel();
    scrollPanel->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    AddView(scrollPanel);
    scrollPanel->release();

    rowsView = new GUIView();
    // rowsView fits itself to its rows on both axes, so its size is the table's size.
    rowsView->SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* rows = new GUILayoutVertical();
    rows->SetSpacing(0.0f, 1.0f);
    rows->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    rowsView->SetLayout(rows);
    scrollPanel->SetDocumentView(rowsView);
    rowsView->release();
}

GUIList::~GUIList()
{
    // The list holds one reference to the sorter, taken over in SetSorter.
    if (sorter != nullptr)
        sorter->release();
}

// ---- Columns ----

void GUIList::AddColumn(const std::string& title, bool sortable)
{
    // A column is a header cell with a FIXED width of 100 at full header height. It holds a FILL
    // button showing the title, and the button holds a hidden sort icon at its end edge.
    auto* cell = new GUIView();
    cell->backgroundColor = GUITheme::GetInstance()->GetColor("button.background.off");
    auto* row = new GUILayoutHorizontal();
    row->SetPadding(GUIMargins{0.0f, 0.0f, 3.0f, 3.0f});
    cell->SetLayout(row);
    cell->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    cell->SetWidth(100.0f);
    header->AddView(cell);
    cell->release();

    auto* button = new GUIButton();
    button->name = "button";
    button->backgroundOff = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    button->UpdateColors();
    button->SetFlag(GUIViewFlag::GLOSS, false);
    button->label->SetText(title);
    button->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    // OnHeaderButton finds the column by comparing the sender with each cell's first child, so the
    // button must stay the cell's first child.
    button->pressedEvent.AddHandler(EventHandler<GUIList, bool>(this, &GUIList::OnHeaderButton));
    cell->AddView(button);
    button->release();

    auto* icon = new GUIStandardIcon(GUIStandardIcon::Type::TRIANGLE_DOWN);
    icon->name = "icon";
    // Stored as given; the 2D drawing's byte conversion shows it as a light grey.
    icon->foregroundColor = ColorRGBA(75.0f, 75.0f, 75.0f, 1.0f);
    icon->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    icon->SetAlignment(GUIAlignment{3, 2});
    icon->SetSize(3.0f, 2.0f);
    icon->SetMargins(GUIMargins{0.0f, 0.0f, 5.0f, 5.0f});
    icon->SetVisible(false);
    button->AddView(icon);
    icon->release();

    // Read by OnHeaderButton; a column added as not sortable never changes the sort.
    cell->properties["sort"] = sortable;
    // Sort ends in UpdateRowSizes, so existing rows gain an empty cell for the new column.
    Sort();
}

void GUIList::SetColumnWidth(std::size_t column, float width)
{
    // Out-of-range column indexes are ignored.
    if (column >= header->children.size())
        return;
    header->children[column]->SetWidth(width);
    UpdateRowSizes();
}

std::size_t GUIList::GetColumnCount() const
{
    return header->children.size();
}

GUIView* GUIList::GetColumn(std::size_t column) const
{
    return column < header->children.size() ? header->children[column] : nullptr;
}

// ---- Rows ----

void GUIList::AddRow(const std::vector<std::string>& texts, const Properties& properties)
{
    // Each new label's creation reference sits in an AutoPtr and is released when the vector
    // leaves scope, after AddRowViews has added the labels.
    std::vector<Poco::AutoPtr<GUIView>> labels;
    std::vector<GUIView*> cells;
    for (const std::string& text : texts)
    {
        auto* label = new GUILabel();
        label->SetText(text);
        labels.emplace_back(label);
        cells.push_back(label);
    }
    AddRowViews(cells, properties);
}

void GUIList::AddRowViews(const std::vector<GUIView*>& cells, const Properties& properties)
{
    auto* row = new GUIView();
    row->properties = properties;
    // This colour shows once SetSelectedRow sets the OUTLINE flag on the row.
    row->outlineColor = ColorRGBA(1.0f, 1.0f, 0.0f, 0.66f);
    row->SetSizeMode(GUISizeMode{GUISizeMode::FIT, GUISizeMode::FIXED, 1.0f, 1.0f});
    auto* strip = new GUILayoutHorizontal();
    strip->SetSpacing(1.0f, 0.0f);
    strip->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetLayout(strip);
    rowsView->AddView(row);
    row->release();
    for (GUIView* cell : cells)
    {
        // Null cells are skipped, which shifts later cells one column towards the start;
        // UpdateRowSizes pads the end of the row with empty labels.
        if (cell != nullptr)
            row->AddView(cell);
    }
    // Every insertion re-sorts, so a new row can land at any index, and the selection index
    // follows its row.
    Sort();
}

GUIView* GUIList::GetRow(std::size_t index) const
{
    return index < rowsView->children.size() ? rowsView->children[index] : nullptr;
}

std::size_t GUIList::GetRowCount() const
{
    return rowsView->children.size();
}

void GUIList::Clear()
{
    // The selection event fires before the rows are removed, and only when a row was selected.
    if (selectedRow >= 0)
    {
        selectedRow = -1;
        selectionChangedEvent.Notify(this, VoidEventArg());
    }
    rowsView->RemoveAllViews();
    // Both scrollbars return to position 0.
    for (GUIScrollbar* bar : {scrollPanel->GetScrollbarH(), scrollPanel->GetScrollbarV()})
    {
        bar->SetPosition(0.0f);
        scrollPanel->UpdateScrollbars();
    }
    UpdateRowSizes();
}

void GUIList::UpdateRowSizes()
{
    for (GUIView* row : rowsView->children)
    {
        // Example: a rowHeight of 22 at scale 1.5 gives rows 33 units tall.
        row->SetHeight(rowHeight * scale);
        for (std::size_t j = 0; j < header->children.size(); ++j)
        {
            if (j >= row->children.size())
            {
                auto* empty = new GUILabel();
                row->AddView(empty);
                empty->release();
            }
            // Cell j always takes the width of header column j; cells beyond the column count keep
            // their widths.
            row->children[j]->SetWidth(header->children[j]->frame.w);
        }
    }
}

// ---- Selection ----

void GUIList::SetSelectedRow(int index)
{
    // Any index is stored, but only an index inside the rows gets an outline; -1 clears the
    // selection. This method fires no event, and its callers in this file notify
    // selectionChangedEvent themselves.
    if (index == selectedRow)
        return;
    if (GUIView* old = selectedRow >= 0 ? GetRow(std::size_t(selectedRow)) : nullptr)
        old->SetFlag(GUIViewFlag::OUTLINE, false);
    selectedRow = index;
    if (GUIView* row = index >= 0 ? GetRow(std::size_t(index)) : nullptr)
        row->SetFlag(GUIViewFlag::OUTLINE, true);
}

// ---- Sorting ----

void GUIList::SetSorter(GUIListModelSorter* value)
{
    // The caller hands over a reference of its own, even when it passes the current sorter.
    if (sorter != nullptr)
        sorter->release();
    sorter = value;
    Sort();
}

void GUIList::SetSortingEnabled(bool enabled)
{
    sortingEnabled = enabled;
    Sort();
}

void GUIList::Sort()
{
    for (std::size_t i = 0; i < header->children.size(); ++i)
    {
        GUIView* button = header->children[i]->FindView("button");
        auto* icon = button != nullptr ? dynamic_cast<GUIStandardIcon*>(button->FindView("icon")) : nullptr;
        if (icon == nullptr)
            continue;
        // Only the sort column's icon shows, and only while sorting is enabled; every icon's
        // direction follows ascending.
        icon->SetVisible(sortingEnabled && i == sortColumn);
        icon->type = ascending ? GUIStandardIcon::Type::TRIANGLE_UP : GUIStandardIcon::Type::TRIANGLE_DOWN;
    }
    if (sortingEnabled && sorter != nullptr)
    {
        // The selection follows its record. Found by the row itself, so a caller's own
        // properties are never read or changed.
        GUIView* selected = selectedRow >= 0 ? GetRow(std::size_t(selectedRow)) : nullptr;
        // The sorter receives rowsView's child list, the column and the direction; the layout is
        // invalidated so that the rows move at the next layout pass.
        sorter->Sort(rowsView->children, sortColumn, ascending);
        rowsView->layout->Invalidate();
        if (selected != nullptr)
        {
            const auto& rows = rowsView->children;
            // Example: a selected row at index 4 that sorts to index 1 moves the selection to 1
            // and fires selectionChangedEvent once.
            const int now = int(std::find(rows.begin(), rows.end(), selected) - rows.begin());
            if (now != selectedRow && now < int(rows.size()))
            {
                SetSelectedRow(now);
                selectionChangedEvent.Notify(this, VoidEventArg());
            }
        }
    }
    UpdateRowSizes();
}

bool GUIList::OnHeaderButton(const void* sender, const bool& pressed)
{
    // Only a release sorts, because pressed is false then; presses, and any event while sorting is
    // off, are ignored. The handler always returns true.
    if (!sortingEnabled || pressed)
        return true;
    for (std::size_t i = 0; i < header->children.size(); ++i)
    {
        GUIView* cell = header->children[i];
        if (cell->children.empty() || static_cast<const void*>(cell->children[0]) != sender)
            continue;
        const auto it = cell->properties.find("sort");
        // Converted by the Dynamic::Var rules; an empty or unconvertible value throws.
        if (it == cell->properties.end() || !it->second.convert<bool>())
            return true;
        // Clicking the current sort column flips the direction; another column becomes the sort
        // column and keeps the current direction.
        if (i == sortColumn)
            ascending = !ascending;
        else
            sortColumn = i;
        Sort();
        return true;
    }
    return true;
}

// ---- Input ----

void GUIList::OnPointers(const std::vector<Pointer>& pointers)
{
    if (pointers.empty())
        return;
    const Pointer& pointer = pointers.front();
    // Only the first pointer is used, converted into the list's own coordinates.
    const glm::vec2 p = ConvertFromRoot({pointer.x, pointer.y}) - glm::vec2(frame.x, frame.y);
    const float headerHeight = header->frame.h;
    switch (pointer.state)
    {
    case PointerState::DOWN:
        if (p.y > headerHeight)
        {
            // The row pitch is the scaled row height plus the rows' spacing. Example: rowHeight 22
            // at scale 1 with spacing 1 gives 23; with a header of 25 and rowsView at y 0, a press
            // at y 75 gives floor(50 / 23) = 2.
            const float pitch = rowHeight * scale + rowsView->layout->spacing.y;
            const float at = std::floor((p.y - rowsView->frame.y - headerHeight) / pitch);
            // A press below the last row gives -1, which clears the selection.
            const int index = at >= 0.0f && at < float(GetRowCount()) ? int(at) : -1;
            if (index == selectedRow)
            {
                // Pressing the already selected row only matters as a double click, which fires
                // rowActivatedEvent.
                if (pointer.clickCount == 2)
                    rowActivatedEvent.Notify(this, VoidEventArg());
            }
            else
            {
                SetSelectedRow(index);
                selectionChangedEvent.Notify(this, VoidEventArg());
            }
        }
        else
        {
            const float x = p.x - rowsView->frame.x;
            resizeColumn = -1;
            for (std::size_t i = 0; i < header->children.size(); ++i)
            {
                const Rectangle<float>& cell = header->children[i]->frame;
                // A press within kResizeZone scaled units of a column's right edge, on either
                // side, starts resizing that column; the first matching column wins.
                if (std::abs(x - (cell.x + cell.w)) <= kResizeZone * scale)
                {
                    resizeColumn = int(i);
                    resizeStartX = pointer.x - frame.x;
                    resizeStartWidth = cell.w;
                    break;
                }
            }
        }
        break;
    case PointerState::MOVE:
        if (resizeColumn >= 0 && std::size_t(resizeColumn) < header->children.size())
        {
            // Start width plus the horizontal drag, floored and never below the minimum. Example:
            // a width of 100 dragged 37.6 units left gives floor(62.4) = 62.
            const float width = std::floor(resizeStartWidth + (pointer.x - frame.x) - resizeStartX);
            header->children[std::size_t(resizeColumn)]->SetWidth(std::max(width, kMinimumColumnWidth));
            UpdateRowSizes();
        }
        break;
    case PointerState::UP:
    case PointerState::CANCEL:
        // A release or cancel ends any resize in progress.
        resizeColumn = -1;
        break;
    default:
        break;
    }
}

bool GUIList::OnKey(const Display::KeyEventData& key)
{
    if (key.key == Key::DOWN || key.key == Key::UP)
    {
        // Arrow keys are always consumed; the selection moves only for the action value tested
        // here, and it stops at the first and last rows.
        if (key.action != 2)
            return true;
        const int next = selectedRow + (key.key == Key::DOWN ? 1 : -1);
        if (next >= 0 && next < int(GetRowCount()))
        {
            SetSelectedRow(next);
            selectionChangedEvent.Notify(this, VoidEventArg());
        }
        return true;
    }
    // Other keys are passed on to keyEvent listeners and are still reported as handled.
    keyEvent.Notify(this, key);
    return true;
}

void GUIList::OnLayout()
{
    // The header takes rowsView's x so that its columns line up with the row cells; the widths are
    // then copied again.
    header->SetX(rowsView->frame.x);
    UpdateRowSizes();
}

}
