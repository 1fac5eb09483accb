#pragma once

// The rows of the distance explorer's "from" and "to" lists without widgets. The "from" list shows the sites
// of the structure sorted by label, or, grouped by element, one row per element (by its sites' first
// occupant, in element order) followed by that element's sites while the group is expanded. A group's tick
// reads 1 when all its sites are ticked, 0 when none is and 2 (indeterminate) otherwise.
#include "dialogs/distance_explorer_model.h"

#include <QString>

#include <vector>

struct FromListRow {
    bool group = false;
    QNTypes::CQNElement element; // the group's element, or the site's first occupant
    int entry = -1; // a site row: index into the record's "from" sites; a group: -1
};

struct TickSummary {
    bool anyTicked = false;
    bool anyUnticked = false;
};

// The rows shown, in order.
std::vector<FromListRow> FromListRows(const DistanceSearchRec& record);
// 0 unticked, 1 ticked, 2 some of a group's sites ticked.
int FromRowState(const DistanceSearchRec& record, const FromListRow& row);
// Ticks or unticks a site, or every site of a group.
void SetFromRowTicked(DistanceSearchRec& record, const FromListRow& row, bool ticked);
// A group shows its sites, or hides them again.
void ToggleFromGroup(DistanceSearchRec& record, QNTypes::CQNElement element);
bool IsFromGroupExpanded(const DistanceSearchRec& record, QNTypes::CQNElement element);
// A group: its element symbol; a site: its label.
QString FromRowText(const DistanceSearchRec& record, const FromListRow& row);

// The sites of the ticked "from" entries in the groups' own order, each group's sites in theirs, whether the list
// groups or not: the order the search ranks its results in.
std::vector<int> TickedFromSites(const DistanceSearchRec& record);
// Elements first met among the "from" sites join the groups at the end.
void AddFromGroups(DistanceSearchRec& record);
// While grouping: the groups into element order and each group's sites by label. Not grouping leaves both as they
// are (the list shows its sites by label all the same).
void SortFromList(DistanceSearchRec& record);
// Grouping turned on or off; turned on, the list is sorted.
void SetFromGrouping(DistanceSearchRec& record, bool group);

// Ticks or unticks every entry of a list.
void SetAllFrom(DistanceSearchRec& record, bool ticked);
void SetAllTo(DistanceSearchRec& record, bool ticked);
TickSummary FromTickSummary(const DistanceSearchRec& record);
TickSummary ToTickSummary(const DistanceSearchRec& record);
