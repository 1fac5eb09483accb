#pragma once

// The one-line account of what is selected in a structure, shown over the model while the selection lasts.
#include <QString>

struct StructureRec;

// "2 atoms, 1 vector selected"; empty when nothing is selected, or "No objects in selected region" while a
// region drag persists.
QString SelectionSummaryText(const StructureRec* structure, bool dragPersists);
