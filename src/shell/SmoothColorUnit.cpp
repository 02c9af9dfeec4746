/*
 * Keeps a colour as four float channels, so that it can be moved by fractions: SmoothColorStep
 * works out the change per step towards a packed colour, and SmoothColorToInt packs the result
 * again.
 */
#include "shell/SmoothColorUnit.h"

#include <cmath>

void ClampSmoothColor(TSmoothColor& colour) {
    for (int i = 0; i < 4; ++i) {
        if (colour.C[i] < 0) colour.C[i] = 0;
        if (i < 3 && colour.C[i] > 255) colour.C[i] = 255;
    }
    // The alpha ceiling is 254, not 255: faded particles never reach full opacity by a rate.
    if (colour.C[3] > 255) colour.C[3] = 254;
}

void SetSmoothColor(TSmoothColor& colour, bool clamp, float c0, float c1, float c2, float c3) {
    colour.C[0] = c0;
    colour.C[1] = c1;
    colour.C[2] = c2;
    colour.C[3] = c3;
    if (clamp) ClampSmoothColor(colour);
}

std::uint32_t SmoothColorToInt(const TSmoothColor& colour) {
    std::uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        // nearbyint rounds halves to even in the default rounding mode.
        const double v = std::nearbyint(static_cast<double>(colour.C[i]));
        // The signed 64-bit step keeps a negative value defined before the mask. The mask wraps
        // instead of limiting: 256 becomes 0 and -1 becomes 255, so clamp first where that
        // matters.
        const auto byte = static_cast<std::uint32_t>(static_cast<std::int64_t>(v) & 255);
        packed |= byte << (8 * i);
    }
    return packed;
}

TSmoothColor SmoothColorStep(const TSmoothColor& current, std::uint32_t target, float steps) {
    TSmoothColor step;
    for (int i = 0; i < 4; ++i) {
        const float byte = static_cast<float>((target >> (8 * i)) & 255);
        // From 55 to byte 255 in 10 steps gives 20 per step; steps must not be 0.
        step.C[i] = (byte - current.C[i]) / steps;
    }
    return step;
}

TSmoothColor FillSmoothColor(float value) {
    TSmoothColor colour;
    for (float& c : colour.C) c = value;
    return colour;
}
