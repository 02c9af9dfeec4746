#pragma once
// A colour of four Singles, so that it can fade by fractions per step. Channel i holds byte i of the
// packed colour: 0 red (the low byte), 1 green, 2 blue, 3 alpha.
#include <cstdint>

struct TSmoothColor {
    float C[4] = {0, 0, 0, 0};
};

// Negative channels become 0, colour channels above 255 become 255, alpha above 255 becomes 254.
void ClampSmoothColor(TSmoothColor& colour);
void SetSmoothColor(TSmoothColor& colour, bool clamp, float c0, float c1, float c2, float c3);
// Each channel rounded (halves to even) and masked to a byte; channel 0 in the low byte.
std::uint32_t SmoothColorToInt(const TSmoothColor& colour);
// Per channel: (byte i of target - channel i) / steps, unclamped.
TSmoothColor SmoothColorStep(const TSmoothColor& current, std::uint32_t target, float steps);
TSmoothColor FillSmoothColor(float value);
