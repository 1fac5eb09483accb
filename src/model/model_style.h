#pragma once

#include <cstdint>

// The model a structure is drawn as. Documents and the display settings keep it as a 32-bit code (`model`);
// code that chooses by it converts the code once and names the styles.
enum class ModelStyle : int32_t {
    BallAndStick = 1,
    SpaceFilling = 2,
    Polyhedral = 3,
    WireFrame = 4,
    Stick = 5,
    ThermalEllipsoids = 6,
};

constexpr ModelStyle ModelStyleOf(int32_t code)
{
    return static_cast<ModelStyle>(code);
}

constexpr int32_t ModelCodeOf(ModelStyle style)
{
    return static_cast<int32_t>(style);
}
