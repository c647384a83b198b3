#pragma once
#include <cstddef>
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
