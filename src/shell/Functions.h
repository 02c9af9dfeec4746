#pragma once
// Small shared helpers: mask images turned into rows of points for particle and building effects.
#include <cstdint>
#include <vector>

namespace platform {
class Image;
}

struct TMaskPoint {
    std::int32_t X = 0, Y = 0;
};
// One entry per pixel row of the mask.
using TScreenParticlesArray = std::vector<std::vector<TMaskPoint>>;

// For each row y of the image's first pattern, the points (x, y) whose pixel (0xAABBGGRR) differs from
// the key, in order of x. No image gives no rows.
TScreenParticlesArray ImageMaskPoints(platform::Image* image, std::uint32_t key);
// The same shifted by the origin, with `trim` points dropped from each end of every row (a row of no
// more than 2 x trim points becomes empty).
TScreenParticlesArray BuildMaskPoints(platform::Image* image, std::uint32_t key, int trim, TMaskPoint origin);
