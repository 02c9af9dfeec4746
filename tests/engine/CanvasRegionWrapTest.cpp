// A source region that runs past its pattern's edges repeats the pattern, piece by piece.
#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;

class CanvasRegionWrap : public EngineFixture {};

TEST_F(CanvasRegionWrap, RegionsPastTheEdgesAreDrawnInRepeats) {
    platform::Image* band = engine_test::AddImage(images, "/band", 512, 96);
    // Source rectangles are in image pixels. The fixture runs at scale 1 and the target has the
    // source's size, so the expected quads are the source pieces themselves.
    struct Case {
        const char* name;
        float srcX, srcY, srcW, srcH;
        std::vector<std::array<float, 4>> quads; // left, top, width, height
    };
    // The start wraps into the image first: 1100 lies 76 into the third repeat of 512, which
    // leaves 436 pixels before the edge and 76 after it. A top of -10 wraps to 86 of 96, giving 10
    // rows and then 20. With both axes split, pieces come row by row.
    const Case cases[] = {
        {"inside: one quad", 10, 0, 300, 96, {{0, 0, 300, 96}}},
        {"past the right edge", 400, 0, 300, 96, {{0, 0, 112, 96}, {112, 0, 188, 96}}},
        {"a whole period beyond", 1100, 0, 512, 96, {{0, 0, 436, 96}, {436, 0, 76, 96}}},
        {"above the top", 0, -10, 512, 30, {{0, 0, 512, 10}, {0, 10, 512, 20}}},
        {"both axes", 500, 90, 24, 12, {{0, 0, 12, 6}, {12, 0, 12, 6}, {0, 6, 12, 6}, {12, 6, 12, 6}}},
    };
    for (const Case& c : cases) {
        quads.clear();
        platform::PatternRect region;
        region.srcX = c.srcX;
        region.srcY = c.srcY;
        region.srcW = c.srcW;
        region.srcH = c.srcH;
        canvas.DrawRegion(band, 0, 0, c.srcW, c.srcH, region, platform::Uniform(platform::kOpaqueWhite),
                          platform::kBlendNormal);
        ASSERT_EQ(quads.size(), c.quads.size()) << c.name;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const auto& q = c.quads[i];
            engine_test::ExpectQuadNear(quads[i].corners, engine_test::Rect(q[0], q[1], q[2], q[3]));
        }
    }
}

// 100 source pixels are stretched to 200. The edge falls after 50 of them, so each piece is 100
// wide and the second starts at 20 + 100.
TEST_F(CanvasRegionWrap, ScaledTargetsKeepTheirProportions) {
    platform::Image* band = engine_test::AddImage(images, "/band", 100, 10);
    platform::PatternRect region;
    region.srcX = 50;
    region.srcW = 100;
    region.srcH = 10;
    canvas.DrawRegion(band, 20, 0, 200, 10, region, platform::Uniform(platform::kOpaqueWhite),
                      platform::kBlendNormal);
    ASSERT_EQ(quads.size(), 2u);
    engine_test::ExpectQuadNear(quads[0].corners, engine_test::Rect(20, 0, 100, 10));
    engine_test::ExpectQuadNear(quads[1].corners, engine_test::Rect(120, 0, 100, 10));
}

} // namespace
