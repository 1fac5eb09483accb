#pragma once

// The refusals and questions of the selection, visibility and deletion commands of the structure window.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXNoAtomsSelected, CQNXGraphicsWnd, 23174);
QN_DECLARE_EXCEPTION(CQNXHideMolecules, CQNXGraphicsWnd, 23172);
QN_DECLARE_EXCEPTION(CQNXDeleteAtoms, CQNXGraphicsWnd, 23163);
QN_DECLARE_EXCEPTION(CQNXDeleteSites, CQNXGraphicsWnd, 23164);
