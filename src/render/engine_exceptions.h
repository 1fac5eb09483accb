#pragma once

// The errors the model engine and the renderer raise. The two family bases have no text of their own.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXEngine, CQNXProduct, 20980);
QN_DECLARE_EXCEPTION(CQNXQNEngine, CQNXEngine, 23028);
// Atom sprites could not be shaded (usually memory); the picture falls back to the wire frame.
QN_DECLARE_EXCEPTION(CQNXCantDrawAtoms, CQNXQNEngine, 23030);
