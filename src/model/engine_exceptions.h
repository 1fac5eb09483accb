#pragma once

// The error families of the model engine, which the renderer's errors join too, and the errors the model's own
// edits raise in them. The two family bases have no text of their own.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXEngine, CQNXProduct, 20980);
QN_DECLARE_EXCEPTION(CQNXQNEngine, CQNXEngine, 23028);
// A polyhedron could not be made from the selection (fewer than two atoms selected).
QN_DECLARE_EXCEPTION(CQNXCantMakePoly, CQNXQNEngine, 23031);
