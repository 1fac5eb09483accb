/*
 * Turns cell repeats or outline points above kMaxGeneratedAtoms into a CQNXPlotRangeTooLarge
 * exception.
 */
#include "model/plot_range.h"

#include <algorithm>

void CheckGeneratedAtomCount(const StructureRec* structure, long long a, long long b, long long c)
{
    const long long perCell = structure ? std::max(structure->numAtomsInCell, 0) : 0;
    // Checked factor by factor so that the product itself cannot overflow.
    long long total = perCell;
    for (long long factor : {a, b, c}) {
        if (factor <= 0 || total == 0) {
            total = 0;
            break;
        }
        // With 100 atoms per cell and a factor of 100001, the limit divided by the factor is 99,
        // so 100 is refused before multiplying.
        if (total > kMaxGeneratedAtoms / factor)
            throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 16);
        total *= factor;
    }
}

void CheckCellOutlineSize(long long points)
{
    if (points < 0 || points > kMaxGeneratedAtoms)
        throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 24);
}
