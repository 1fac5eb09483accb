#pragma once

// What the structure and bonding editors tell the user.
#include "core/core_exceptions.h"
#include "model/bond_spec_fitting.h" // CQNXTooManyBonds

// A site occupancy that cannot be read.
QN_DECLARE_EXCEPTION(CQNXInvalidSiteOcc, CQNXGraphicsWnd, 23173);
// Site occupancies that add up to more than 1.
QN_DECLARE_EXCEPTION(CQNXSiteOccSumNotOne, CQNXGraphicsWnd, 23188);
// A bonding row without an element.
QN_DECLARE_EXCEPTION(CQNXBondRowWithoutElement, CQNXGraphicsWnd, 23294);
// A bonding row asked for in a structure without sites.
QN_DECLARE_EXCEPTION(CQNXNoSitesToBond, CQNXGraphicsWnd, 23295);
// A space-group symbol that names no group.
QN_DECLARE_EXCEPTION(CQNXBadSpacegroup, CQNXGraphicsWnd, 23139);
