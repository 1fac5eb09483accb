#pragma once

#include "core/matrix3x3.h"
#include "core/vector3.h"

// Angles, rounding and the small geometric algorithms of the system. Angles are in degrees except the
// direction angle of a 2-D line (LineAngle, radians).

// The angle reduced to [0, 360): the whole degrees modulo 360 plus the fraction; 360 itself becomes 0.
float WrapAngle360(float angle);
// lo <= x && x <= hi.
bool IsInRange(int lo, int x, int hi);
// Nearest integer, halves away from zero.
int RoundHalfAway(float x);
