#pragma once

struct Vector3;

// The angle of a direction on the screen (its x and y) in [0, 2 pi): 0 along +x, pi / 2 along +y. A direction with
// no x part points up (pi / 2) when its y is positive and down (3 pi / 2) otherwise, the zero vector included.
float ScreenAngle(const Vector3& v);
