#pragma once

// The positions 0..steps of an up-down control spread evenly over a number's range lo..hi: a float range in equal
// parts, an int range in whole numbers rounded down.
#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

template <typename T> T StepToValue(T lo, T hi, int steps, int position)
{
    if constexpr (std::is_same_v<T, float>)
        return (hi - lo) * static_cast<float>(position) / static_cast<float>(steps) + lo;
    else
        return static_cast<int>(lo + (static_cast<long long>(hi) - lo) * position / steps);
}

// The position nearest `value`; 0 for an empty range, which has one position.
template <typename T> int ValueToStep(T lo, T hi, int steps, T value)
{
    if (!(hi > lo))
        return 0;
    if constexpr (std::is_same_v<T, float>) {
        const double pos = (static_cast<double>(value) - lo) * steps / (static_cast<double>(hi) - lo);
        return static_cast<int>(std::clamp(std::round(pos), double(INT_MIN), double(INT_MAX)));
    } else {
        return static_cast<int>((static_cast<long long>(value) - lo) * steps / (static_cast<long long>(hi) - lo));
    }
}
