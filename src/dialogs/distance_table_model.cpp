/*
 * Turns one distance search record into table text and orders its rows. Cells and sorting both
 * resolve a result's site indices to labels through the record's structure, so without a structure
 * cells are empty and nothing is sorted. Sorting rearranges the record's own results, so a row
 * number can mean another result afterwards.
 */
#include "dialogs/distance_table_model.h"

#include "core/format_string.h"
#include "core/logical_compare.h"
#include "core/site_label.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"

#include <algorithm>
#include <array>

namespace {

// String ids in column order. The ids do not ascend with the columns, so the place in the array
// decides which header a column gets.
constexpr std::array<uint32_t, 7> kHeaders = {3514, 3510, 3512, 3517, 3511, 3516, 3515};
constexpr uint32_t kStrNotAvailable = 3513;

QString SiteLabelOf(const StructureRec* s, int site)
{
    return s && s->sites && site >= 0 && site < s->numSites ? s->sites[site].label.GetText() : QString();
}

// Negative, 0 or positive as a sorts before, with or after b by the column.
int CompareByColumn(const StructureRec* s, const DistanceResultRec& a, const DistanceResultRec& b, int column)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case 0:
        return order(a.rank, b.rank);
    case 1:
        return CompareTextLogical(a.bondLabel, b.bondLabel);
    // Both site columns compare the labels and not the indices; an index outside the structure's
    // sites counts as an empty label.
    case 2:
        return CompareLabelsLogical(SiteLabelOf(s, a.fromSite), SiteLabelOf(s, b.fromSite));
    case 3:
        return CompareLabelsLogical(SiteLabelOf(s, a.toSite), SiteLabelOf(s, b.toSite));
    case 4:
        return order(a.d, b.d);
    case 5:
        return order(a.sigma, b.sigma);
    case 6:
        return order(a.dOverSumR, b.dOverSumR);
    default:
        return 0;
    }
}

} // namespace

QString DistanceColumnHeader(int column)
{
    return column >= 0 && column < 7 ? LoadResString(kHeaders[static_cast<size_t>(column)]) : QString();
}

QString DistanceCellText(const DistanceSearchRec& record, int row, int column)
{
    const StructureRec* s = record.structure;
    // The negative test has to come before the cast to size_t below, which would turn -1 into a
    // huge index.
    if (!s || row < 0 || row >= static_cast<int>(record.results.size()))
        return QString();
    const DistanceResultRec& r = record.results[static_cast<size_t>(row)];
    switch (column) {
    case 0:
        return FormatString(QStringLiteral("%d"), r.rank);
    case 1:
        return r.bondLabel;
    case 2:
        return SiteLabelOf(s, r.fromSite);
    case 3:
        return SiteLabelOf(s, r.toSite);
    case 4:
        return FormatString(QStringLiteral("%.4f"), double(r.d));
    case 5:
        return s->hasCoordSU ? FormatString(QStringLiteral("%.4f"), double(r.sigma)) : LoadResString(kStrNotAvailable);
    case 6:
        return FormatString(QStringLiteral("%.4f"), double(r.dOverSumR));
    default:
        return QString();
    }
}

void SortDistanceResults(DistanceSearchRec& record, int column, bool ascending)
{
    const StructureRec* s = record.structure;
    if (!s)
        return;
    std::stable_sort(
        record.results.begin(), record.results.end(), [&](const DistanceResultRec& a, const DistanceResultRec& b) {
            const int c = CompareByColumn(s, a, b, column);
            // Descending tests c > 0 instead of negating c < 0, so equal rows compare false both
            // ways, as std::stable_sort requires, and keep their order.
            return ascending ? c < 0 : c > 0;
        });
}
