#pragma once
#include <array>
#include <cstdint>

namespace platform {

// A colour as the game packs it: alpha in the high byte, red in the low byte (0xAABBGGRR).
// On a little-endian machine its bytes in memory are R, G, B, A.
using Color = std::uint32_t;
// Corner colours in quad order: top-left, top-right, bottom-right, bottom-left.
using ColorSet = std::array<Color, 4>;

constexpr Color MakeColor(int r, int g, int b, int a) {
    return (static_cast<Color>(a & 255) << 24) | (static_cast<Color>(b & 255) << 16) |
           (static_cast<Color>(g & 255) << 8) | static_cast<Color>(r & 255);
}
constexpr ColorSet Uniform(Color c) {
    return {c, c, c, c};
}

constexpr Color kOpaqueBlack = 0xFF000000u;
constexpr Color kOpaqueWhite = 0xFFFFFFFFu;

} // namespace platform
