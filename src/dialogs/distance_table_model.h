#pragma once

// The distance explorer's table without widgets: the cell texts of its seven columns and the stable sort of the
// results by any column, ascending or descending.
#include "dialogs/distance_explorer_model.h"

#include <QString>

// The header of column 0..6: "Rank", "Bond", "From", "To", "d[Å]", "σ(d)", "d/Σr".
QString DistanceColumnHeader(int column);
// The text of a cell; empty for a row or column outside the table. σ(d) reads "n/a" when the structure has no
// coordinate uncertainties.
QString DistanceCellText(const DistanceSearchRec& record, int row, int column);
// Sorts the results by the column, keeping the order of equal rows in both directions; without a structure the
// rows keep their order.
void SortDistanceResults(DistanceSearchRec& record, int column, bool ascending);
