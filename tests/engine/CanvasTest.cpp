#include "EngineTestSupport.h"
#include "engine/AsphyreCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

using engine_test::AddImage;
using engine_test::ExpectQuadNear;
using engine_test::Rect;
using platform::Point2f;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        wide = AddImage(images, "/wide", 100, 50, 2);
        square = AddImage(images, "/square", 100, 100);
        pixel = AddImage(images, "/pixel", 1, 1);
    }

    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::vector<platform::RecordedQuad> quads;
    platform::Image* wide = nullptr;
    platform::Image* square = nullptr;
    platform::Image* pixel = nullptr;
};

// The screen modes' scales: 800 x 600, 1024 x 768, 1280 x 1024.
constexpr double kMode1 = 0.78125;
constexpr double kMode3X = 1.25, kMode3Y = 1.333333;

} // namespace

TEST_F(CanvasTest, DrawScaledTurnsVirtualPositionsIntoDevicePixels) {
    struct Case {
        const char* what;
        double sx, sy;
        platform::Image* image;
        double x, y, scaleX, scaleY;
        int centre;
        platform::Quad expected;
    };
    const Case cases[] = {
        // Sizes are whole pixels (39.0625 gives 39); the position keeps its fraction.
        {"mode 1, scale 1", kMode1, kMode1, wide, 100, 100, 1, 1, 0, Rect(78.125f, 78.125f, 78, 39)},
        {"mode 1, centre switch at scale 1 changes nothing", kMode1, kMode1, wide, 100, 100, 1, 1, 1,
         Rect(78.125f, 78.125f, 78, 39)},
        {"mode 2, centred at half scale", 1, 1, square, 0, 0, 0.5, 0.5, 1, Rect(25, 25, 50, 50)},
        {"mode 2, half scale from the corner", 1, 1, square, 0, 0, 0.5, 0.5, 0, Rect(0, 0, 50, 50)},
        {"mode 2, centred in one axis", 1, 1, wide, 10, 10, 1, 2, 1, Rect(10, -15, 100, 100)},
        {"mode 3, non-uniform", kMode3X, kMode3Y, square, 12, 30, 1, 1, 0, Rect(15, 39.99999f, 125, 133)},
        // The letterbox bar: a negative width mirrors the quad to the left of the point.
        {"mode 2, negative scale", 1, 1, pixel, 0, 0, -171, 768, 0, Rect(0, 0, -171, 768)},
        // Halves of a pixel go to the even neighbour: 2.5 pixels become 2.
        {"half pixel", 1, 1, pixel, 0, 0, 2.5, 3.5, 0, Rect(0, 0, 2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.SetScreenScale(c.sx, c.sy);
        quads.clear();
        canvas.DrawScaled(c.image, c.x, c.y, 0, c.scaleX, c.scaleY, c.centre, platform::kOpaqueWhite, false,
                          false, platform::kBlendNormal);
        ASSERT_EQ(quads.size(), 1u);
        ExpectQuadNear(quads[0].corners, c.expected);
    }
}

TEST_F(CanvasTest, DrawScaledMovesTheCentredQuadByHalfTheSizeItLost) {
    // In mode 2, centring a half-scale 100-pixel pattern moves it right by 25 pixels.
    canvas.SetScreenScale(1, 1);
    canvas.DrawScaled(square, 200, 100, 0, 0.5, 1, 0, platform::kOpaqueWhite, false, false, 1284);
    canvas.DrawScaled(square, 200, 100, 0, 0.5, 1, 1, platform::kOpaqueWhite, false, false, 1284);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].corners[0].x - quads[0].corners[0].x, 25.0f);
    EXPECT_FLOAT_EQ(quads[1].corners[0].y, quads[0].corners[0].y);
    EXPECT_FLOAT_EQ(quads[1].corners[1].x - quads[1].corners[0].x, 50.0f);
}

TEST_F(CanvasTest, RoutinesDrawNothingForAMissingImageABadPatternOrABadCentreSwitch) {
    const platform::ColorSet colours = platform::Uniform(platform::kOpaqueWhite);
    const TPoint4 points{Point2f{0, 0}, Point2f{1, 0}, Point2f{1, 1}, Point2f{0, 1}};
    const std::function<void(platform::Image*, int)> routines[] = {
        [&](platform::Image* i, int p) {
            canvas.DrawScaled(i, 0, 0, p, 1, 1, 0, 0xFFFFFFFF, false, false, 1284);
        },
        [&](platform::Image* i, int p) {
            canvas.DrawScaledColors(i, 0, 0, p, 1, 1, 0, colours, false, false, 1284);
        },
        [&](platform::Image* i, int p) {
            canvas.DrawRotated(i, 0, 0, p, 0, 1, 1, 0xFFFFFFFF, false, false, 1284);
        },
        [&](platform::Image* i, int p) { canvas.DrawQuad(i, points, p, colours, false, false, 1284); },
        [&](platform::Image* i, int p) { canvas.DrawImageRotated(i, 0, 0, p, 0, 1, 0xFFFFFFFF, 1284); },
    };
    for (const auto& draw : routines) {
        draw(nullptr, 0);
        draw(wide, -1);
        draw(wide, 2);
    }
    EXPECT_TRUE(quads.empty());
    for (int centre : {2, -1}) {
        canvas.DrawScaled(wide, 0, 0, 0, 0.5, 0.5, centre, 0xFFFFFFFF, false, false, 1284);
    }
    EXPECT_TRUE(quads.empty());
    for (const auto& draw : routines) draw(wide, 1);
    EXPECT_EQ(quads.size(), 5u);
}

TEST_F(CanvasTest, RotatedQuadsTurnAboutThePatternCentre) {
    const double quarter = std::numbers::pi / 2;
    // Mode 3 scales the axes differently before the turn; corner order stays TL, TR, BR, BL.
    canvas.SetScreenScale(kMode3X, 2.0);
    canvas.DrawRotated(wide, 100, 50, 1, 0, 1, 1, 0x80FFFFFFu, false, false, platform::kBlendAdd);
    canvas.DrawRotated(wide, 100, 50, 1, quarter, 0.5, 1, 0x80FFFFFFu, false, false, platform::kBlendAdd);
    // Particles give device pixels and one scale: the screen mode is not applied again.
    canvas.DrawImageRotated(wide, 100, 50, 0, quarter, 2, 0xFFFFFFFF, platform::kBlendNormal);
    ASSERT_EQ(quads.size(), 3u);

    ExpectQuadNear(quads[0].corners, Rect(125 - 62.5f, 100 - 50, 125, 100));
    EXPECT_EQ(quads[0].pattern, 1);
    EXPECT_EQ(quads[0].colors, platform::Uniform(0x80FFFFFFu));
    EXPECT_EQ(quads[0].blend, platform::kBlendAdd);
    // Half-sizes after scaling: 31.25 across, 50 down; a quarter turn sends (x, y) to (-y, x).
    ExpectQuadNear(quads[1].corners, {Point2f{125 + 50, 100 - 31.25f}, Point2f{125 + 50, 100 + 31.25f},
                                      Point2f{125 - 50, 100 + 31.25f}, Point2f{125 - 50, 100 - 31.25f}});
    ExpectQuadNear(quads[2].corners, {Point2f{100 + 50, 50 - 100}, Point2f{100 + 50, 50 + 100},
                                      Point2f{100 - 50, 50 + 100}, Point2f{100 - 50, 50 - 100}});
}

TEST_F(CanvasTest, DrawQuadScalesEachPointAndKeepsTheCornerColours) {
    canvas.SetScreenScale(kMode1, 2.0);
    const platform::ColorSet colours{1u, 2u, 3u, 4u};
    const TPoint4 points{Point2f{0, 0}, Point2f{128, 10}, Point2f{100, 100}, Point2f{-8, 50}};
    canvas.DrawQuad(wide, points, 1, colours, false, false, platform::kBlendNormal);
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuadNear(quads[0].corners,
                   {Point2f{0, 0}, Point2f{100, 20}, Point2f{78.125f, 200}, Point2f{-6.25f, 100}});
    EXPECT_EQ(quads[0].colors, colours);
}
