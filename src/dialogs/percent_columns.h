#pragma once

// Column widths given as percentages of a list's client width.
#include <functional>

class QTableView;

// Lays out the list (and the dialog around it) and gives each of its `columns` the width `percentOf(column)`
// percent of the client width. A stretched last column still takes whatever width remains.
void SetPercentColumnWidths(QTableView* list, int columns, const std::function<int(int)>& percentOf);
