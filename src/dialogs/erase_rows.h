#pragma once

// Removing the selected rows of a dialog's list: each index once, out-of-range ones ignored, the others keeping
// their order.
#include <algorithm>
#include <vector>

template <typename Row> void EraseRows(std::vector<Row>& list, std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(list.size()))
            list.erase(list.begin() + *it);
}
