#pragma once
// Rounding as the game rounds everywhere: to the nearest integer, halves to the even neighbour.
#include <cmath>

inline double RoundToEven(double value) {
    const double nearest = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return nearest;
}
