#pragma once

// The bond rule of an element pair fitted to a bond the user drew between two atoms.
#include "core/core_exceptions.h"
#include "core/element.h"

struct StructureRec;

// The bond-rule table is full.
QN_DECLARE_EXCEPTION(CQNXTooManyBonds, CQNXGraphicsWnd, 23192);

// The bond rule of the pair (either order) takes bonds of `length`: its maximum grows to it, and a minimum
// above it drops to just below it. A pair without one gets a new rule from 0 to `length` in the
// structure's default bond style and colours. Throws CQNXTooManyBonds, with nothing changed, when that needs a
// row the full table does not have.
void FitBondSpecToLength(StructureRec* structure, QNTypes::CQNElement a, QNTypes::CQNElement b, float length);
