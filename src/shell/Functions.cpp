/*
 * Turns the first pattern of a mask image into rows of points, testing each pixel's colour against
 * a key; the shorter call is the general one with no trim and no shift.
 */
#include "shell/Functions.h"

#include "platform/Image.h"

#include <algorithm>

namespace {
// PixelAt packs 0xAARRGGBB; keys are in the game's 0xAABBGGRR.
std::uint32_t GameColourAt(platform::Image& image, int x, int y) {
    const std::uint32_t p = image.PixelAt(0, x, y);
    // Swaps the red and blue bytes, so 0xFF112233 becomes 0xFF332211, while alpha and green stay
    // put.
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}
} // namespace

TScreenParticlesArray ImageMaskPoints(platform::Image* image, std::uint32_t key) {
    return BuildMaskPoints(image, key, 0, {0, 0});
}

TScreenParticlesArray BuildMaskPoints(platform::Image* image, std::uint32_t key, int trim,
                                      TMaskPoint origin) {
    TScreenParticlesArray rows;
    if (image == nullptr) return rows;
    rows.resize(static_cast<std::size_t>(std::max(0, image->PatternHeight())));
    const std::size_t cut = static_cast<std::size_t>(std::max(0, trim));
    for (int y = 0; y < image->PatternHeight(); ++y) {
        std::vector<TMaskPoint> row;
        for (int x = 0; x < image->PatternWidth(); ++x)
            if (GameColourAt(*image, x, y) != key) row.push_back({origin.X + x, origin.Y + y});
        auto& out = rows[static_cast<std::size_t>(y)];
        // With trim 2, a row of 5 points keeps its middle one and a row of 4 stays empty; the test
        // also stops the two iterators from crossing.
        if (row.size() > 2 * cut)
            out.assign(row.begin() + static_cast<std::ptrdiff_t>(cut),
                       row.end() - static_cast<std::ptrdiff_t>(cut));
    }
    return rows;
}
