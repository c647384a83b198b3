#pragma once
#include "z_GUIButton.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

// A connections page keeps one row view per connection slot, each holding its connection and
// drawing it on Refresh. Extra connections beyond the rows are left out.
template <class Row, class Connection>
void SetRowConnections(const std::vector<Row*>& rows, const std::vector<Connection>& connections)
{
    for (std::size_t i = 0; i < connections.size() && i < rows.size(); ++i)
    {
        rows[i]->connection = connections[i];
        rows[i]->Refresh();
    }
}

template <class Row>
auto GetRowConnections(const std::vector<Row*>& rows)
{
    std::vector<decltype(Row::connection)> result;
    result.reserve(rows.size());
    for (const Row* row : rows)
        result.push_back(row->connection);
    return result;
}

// Adds a new row to the page as its next slot: the row's Browse buttons carry the slot's index
// ("connectionIndex") to the page's handler, and the row shows its connection.
template <class Page, class Row, class Connection>
void AddConnectionRow(Page* page, std::vector<Row*>& rows, Row* row, const Connection& connection,
                      std::initializer_list<z::GUIButton*> browseButtons,
                      bool (Page::*onBrowse)(const void*, const bool&))
{
    for (z::GUIButton* button : browseButtons)
    {
        button->properties["connectionIndex"] = static_cast<unsigned long>(rows.size());
        button->pressedEvent.AddHandler(z::EventHandler<Page, bool>(page, onBrowse));
    }
    row->connection = connection;
    row->Refresh();
    page->AddView(row);
    row->release();
    rows.push_back(row);
}
