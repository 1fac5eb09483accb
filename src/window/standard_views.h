#pragma once

// The standard view table: the directions the toolbar's view items look along, each with the crystal direction
// that points up on screen. A direction not in the table looks with c up.
#include "core/vector3.h"

// The up vector for looking along `direction`; directions match the table's components exactly.
Vector3 StandardViewUp(const Vector3& direction);
