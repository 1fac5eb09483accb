/*
 * Derives the rows, tick states and search order of the lists from a DistanceSearchRec, which
 * holds all the state; the functions keep none of their own. Rows refer to "from" entries by index
 * and to groups by element, so they must be built again once the entries change. Elements and
 * labels are looked up in the structure each time. Two orders exist side by side: the one shown,
 * built by FromListRows, and the one the search uses, built by TickedFromSites from the record's
 * groups.
 */
#include "dialogs/distance_from_list.h"

#include "core/site_label.h"
#include "model/structure_rec.h"

#include <algorithm>

namespace {

// With no structure, no sites or a site number out of range, the result is a default element, so
// an outdated entry does not read past the array.
QNTypes::CQNElement SiteElement(const DistanceSearchRec& record, const FromListSite& site)
{
    const StructureRec* s = record.structure;
    if (!s || !s->sites || site.site < 0 || site.site >= s->numSites)
        return {};
    return s->sites[site.site].elements[0];
}

// Only the site number is checked against the structure; the entry itself must be a valid index
// into fromList.
QString SiteLabelText(const DistanceSearchRec& record, int entry)
{
    const StructureRec* s = record.structure;
    const int site = record.fromList[static_cast<size_t>(entry)].site;
    if (!s || !s->sites || site < 0 || site >= s->numSites)
        return {};
    return s->sites[site].label.GetText();
}

// The "from" entries sorted by label (equal labels keep site order).
std::vector<int> EntriesByLabel(const DistanceSearchRec& record)
{
    std::vector<int> entries(record.fromList.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<int>(i);
    // Labels are fetched once, before sorting, and labels[k] belongs to entry k because entries
    // still counts 0, 1, 2 here. The comparison looks up by entry, not by position: labels B, A, B
    // give the order 1, 0, 2.
    std::vector<QString> labels;
    labels.reserve(entries.size());
    for (int entry : entries)
        labels.push_back(SiteLabelText(record, entry));
    std::stable_sort(entries.begin(), entries.end(),
        [&labels](int a, int b) { return CompareLabelsLogical(labels[size_t(a)], labels[size_t(b)]) < 0; });
    return entries;
}

// Visits the site of a site row, or every site of a group's element.
template <typename Record, typename Visit> void ForEachSiteOf(Record& record, const FromListRow& row, Visit visit)
{
    // Record may be const or not, so reading and setting ticks share this walk. A site row whose
    // index no longer fits is passed over silently.
    if (!row.group) {
        if (row.entry >= 0 && size_t(row.entry) < record.fromList.size())
            visit(record.fromList[size_t(row.entry)]);
        return;
    }
    for (auto& site : record.fromList) {
        if (SiteElement(record, site) == row.element)
            visit(site);
    }
}

} // namespace

// Take entries O1, C2, C1 with grouping on and only C expanded. If C sorts before O, the rows are
// group C, C1 (entry 2), C2 (entry 1), group O.
std::vector<FromListRow> FromListRows(const DistanceSearchRec& record)
{
    const std::vector<int> byLabel = EntriesByLabel(record);
    std::vector<FromListRow> rows;
    if (!record.groupByElement) {
        for (int entry : byLabel)
            rows.push_back(FromListRow{false, SiteElement(record, record.fromList[size_t(entry)]), entry});
        return rows;
    }
    // Collected from the entries, not from fromGroups, whose order may differ from element order.
    std::vector<QNTypes::CQNElement> elements;
    for (const FromListSite& site : record.fromList) {
        const QNTypes::CQNElement element = SiteElement(record, site);
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
            elements.push_back(element);
    }
    std::stable_sort(elements.begin(), elements.end());
    for (const QNTypes::CQNElement& element : elements) {
        rows.push_back(FromListRow{true, element, -1});
        if (!IsFromGroupExpanded(record, element))
            continue;
        for (int entry : byLabel) {
            if (SiteElement(record, record.fromList[size_t(entry)]) == element)
                rows.push_back(FromListRow{false, element, entry});
        }
    }
    return rows;
}

// Returns site numbers, not entry indexes. The outer loop runs over fromGroups, so a ticked site
// whose element is missing there is left out; AddFromGroups has to run first. With groups O, C and
// ticked entries C at site 0 and O at site 1, the result is 1, 0.
std::vector<int> TickedFromSites(const DistanceSearchRec& record)
{
    std::vector<int> entries;
    if (record.fromSitesByLabel) {
        entries = EntriesByLabel(record);
    } else {
        for (size_t i = 0; i < record.fromList.size(); ++i)
            entries.push_back(static_cast<int>(i));
    }
    std::vector<int> sites;
    for (const QNTypes::CQNElement& element : record.fromGroups)
        for (int entry : entries) {
            const FromListSite& site = record.fromList[size_t(entry)];
            if (site.ticked && SiteElement(record, site) == element)
                sites.push_back(site.site);
        }
    return sites;
}

// Groups already present keep their places, and those without sites are not removed; they add
// nothing to TickedFromSites.
void AddFromGroups(DistanceSearchRec& record)
{
    for (const FromListSite& site : record.fromList) {
        const QNTypes::CQNElement element = SiteElement(record, site);
        if (std::find(record.fromGroups.begin(), record.fromGroups.end(), element) == record.fromGroups.end())
            record.fromGroups.push_back(element);
    }
}

void SortFromList(DistanceSearchRec& record)
{
    if (!record.groupByElement)
        return;
    std::stable_sort(record.fromGroups.begin(), record.fromGroups.end());
    // The entries are not moved; this flag makes TickedFromSites go by label. Nothing here clears
    // it, so the order outlasts turning grouping off.
    record.fromSitesByLabel = true;
}

void SetFromGrouping(DistanceSearchRec& record, bool group)
{
    // Set first, because SortFromList returns at once when this is false.
    record.groupByElement = group;
    SortFromList(record);
}

int FromRowState(const DistanceSearchRec& record, const FromListRow& row)
{
    bool ticked = false;
    bool unticked = false;
    // Each site raises one of the two flags, so a single site can't read 2. A row that matches no
    // site raises neither and reads 0.
    ForEachSiteOf(record, row, [&](const FromListSite& site) { (site.ticked ? ticked : unticked) = true; });
    if (ticked && unticked)
        return 2;
    return ticked ? 1 : 0;
}

void SetFromRowTicked(DistanceSearchRec& record, const FromListRow& row, bool ticked)
{
    ForEachSiteOf(record, row, [ticked](FromListSite& site) { site.ticked = ticked; });
}

// An element is expanded exactly while it is in this list, so toggling adds or removes it.
void ToggleFromGroup(DistanceSearchRec& record, QNTypes::CQNElement element)
{
    auto& expanded = record.expandedGroups;
    const auto at = std::find(expanded.begin(), expanded.end(), element);
    if (at == expanded.end())
        expanded.push_back(element);
    else
        expanded.erase(at);
}

bool IsFromGroupExpanded(const DistanceSearchRec& record, QNTypes::CQNElement element)
{
    const auto& expanded = record.expandedGroups;
    return std::find(expanded.begin(), expanded.end(), element) != expanded.end();
}

QString FromRowText(const DistanceSearchRec& record, const FromListRow& row)
{
    if (row.group)
        return ElementSymbolText(row.element);
    // Checked here because SiteLabelText indexes the entries without a check.
    if (row.entry < 0 || size_t(row.entry) >= record.fromList.size())
        return {};
    return SiteLabelText(record, row.entry);
}

// Works on the entries, not the rows, so sites in collapsed groups change too.
void SetAllFrom(DistanceSearchRec& record, bool ticked)
{
    for (FromListSite& site : record.fromList)
        site.ticked = ticked;
}

void SetAllTo(DistanceSearchRec& record, bool ticked)
{
    for (ToListSite& entry : record.toList)
        entry.ticked = ticked;
}

// A mixed list sets both flags, and an empty list leaves both false.
TickSummary FromTickSummary(const DistanceSearchRec& record)
{
    TickSummary summary;
    for (const FromListSite& site : record.fromList)
        (site.ticked ? summary.anyTicked : summary.anyUnticked) = true;
    return summary;
}

TickSummary ToTickSummary(const DistanceSearchRec& record)
{
    TickSummary summary;
    for (const ToListSite& entry : record.toList)
        (entry.ticked ? summary.anyTicked : summary.anyUnticked) = true;
    return summary;
}
