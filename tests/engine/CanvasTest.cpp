/*
 * Pins where the canvas routines put a quad's corners in each screen mode. A test picks a mode
 * through the global options, draws, and reads the result from a recorder that collects the quads.
 * DrawScaled rounds sizes to whole pixels, while the rotated and free quads keep their fractions.
 * The mode tables and options are global, so the fixture resets them before and after each test.
 */
#include "EngineTestSupport.h"
#include "engine/AsphyreCanvas.h"
#include "shell/OptionsUnit.h"
#include "shell/ScreenModesUnit.h"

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

// The "/wide" image has two patterns, 0 and 1, which makes 2 the first bad index; the other images
// have one.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenModeTables();
        GameOptions = TGameOptions{};
        // Recorded quads pile up over a whole test, so a test that loops over cases clears the
        // list before each draw.
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        wide = AddImage(images, "/wide", 100, 50, 2);
        square = AddImage(images, "/square", 100, 100);
        pixel = AddImage(images, "/pixel", 1, 1);
    }
    void TearDown() override {
        GameOptions = TGameOptions{};
        ResetScreenModeTables();
    }
    static void UseMode(int mode) { GameOptions.Resolution = static_cast<std::uint8_t>(mode); }

    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::vector<platform::RecordedQuad> quads;
    platform::Image* wide = nullptr;
    platform::Image* square = nullptr;
    platform::Image* pixel = nullptr;
};

// Mode 3's Y scale (1280 x 1024) as the table holds it: six decimals, not 4/3.
constexpr double kMode3Y = 1.333333;

} // namespace

TEST_F(CanvasTest, DrawScaledTurnsVirtualPositionsIntoDevicePixels) {
    struct Case {
        const char* what;
        int mode;
        platform::Image* image;
        double x, y, scaleX, scaleY;
        int centre;
        platform::Quad expected;
    };
    // Worked through for mode 1: 100 * 0.78125 = 78.125 for the position, with the width rounded
    // to 78. Centring adds half the lost size: (100 - 50) / 2 = 25 at half scale. Doubling a
    // height of 50 loses -50, so the quad moves up by 25, from 10 to -15.
    const Case cases[] = {
        // Sizes are whole pixels (39.0625 gives 39); the position keeps its fraction.
        {"mode 1, scale 1", 1, wide, 100, 100, 1, 1, 0, Rect(78.125f, 78.125f, 78, 39)},
        {"mode 1, centre switch at scale 1 changes nothing", 1, wide, 100, 100, 1, 1, 1,
         Rect(78.125f, 78.125f, 78, 39)},
        {"mode 2, centred at half scale", 2, square, 0, 0, 0.5, 0.5, 1, Rect(25, 25, 50, 50)},
        {"mode 2, half scale from the corner", 2, square, 0, 0, 0.5, 0.5, 0, Rect(0, 0, 50, 50)},
        {"mode 2, centred in one axis", 2, wide, 10, 10, 1, 2, 1, Rect(10, -15, 100, 100)},
        {"mode 3, non-uniform", 3, square, 12, 30, 1, 1, 0, Rect(15, float(30 * kMode3Y), 125, 133)},
        // The letterbox bar: a negative width mirrors the quad to the left of the point.
        {"mode 2, negative scale", 2, pixel, 0, 0, -171, 768, 0, Rect(0, 0, -171, 768)},
        // Halves of a pixel go to the even neighbour: 2.5 pixels become 2.
        {"half pixel", 2, pixel, 0, 0, 2.5, 3.5, 0, Rect(0, 0, 2, 4)},
        // A damaged option reads as mode 2.
        {"mode 0", 0, wide, 100, 100, 1, 1, 0, Rect(100, 100, 100, 50)},
        {"mode 9", 9, wide, 100, 100, 1, 1, 0, Rect(100, 100, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseMode(c.mode);
        quads.clear();
        canvas.DrawScaled(c.image, c.x, c.y, 0, c.scaleX, c.scaleY, c.centre, platform::kOpaqueWhite, false,
                          false, platform::kBlendNormal);
        // Stops the test when the count is wrong, because the next line indexes the list.
        ASSERT_EQ(quads.size(), 1u);
        ExpectQuadNear(quads[0].corners, c.expected);
    }
}

TEST_F(CanvasTest, DrawScaledMovesTheCentredQuadByHalfTheSizeItLost) {
    // In mode 2, centring a half-scale 100-pixel pattern moves it right by 25 pixels.
    UseMode(2);
    canvas.DrawScaled(square, 200, 100, 0, 0.5, 1, 0, platform::kOpaqueWhite, false, false, 1284);
    canvas.DrawScaled(square, 200, 100, 0, 0.5, 1, 1, platform::kOpaqueWhite, false, false, 1284);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].corners[0].x - quads[0].corners[0].x, 25.0f);
    // The Y scale is 1, so no height is lost and the centre switch leaves the top edge alone.
    EXPECT_FLOAT_EQ(quads[1].corners[0].y, quads[0].corners[0].y);
    EXPECT_FLOAT_EQ(quads[1].corners[1].x - quads[1].corners[0].x, 50.0f);
}

TEST_F(CanvasTest, TheDesktopFittedModeScalesByItsFittedRow) {
    // A 1920 x 1080 back buffer: the virtual screen is scaled by 1080 / 768.
    FitVirtualScreen(1920, 1080);
    // The factor is 1.40625, so x = 100 lands on 140.625: the position is scaled and no horizontal
    // offset is added.
    UseMode(4);
    canvas.DrawScaled(wide, 100, 0, 0, 1, 1, 0, platform::kOpaqueWhite, false, false, 1284);
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuadNear(quads[0].corners, Rect(140.625f, 0, 141, 70)); // 140.625 x 70.3125 rounded
}

TEST_F(CanvasTest, RoutinesDrawNothingForAMissingImageABadPatternOrABadCentreSwitch) {
    const platform::ColorSet colours = platform::Uniform(platform::kOpaqueWhite);
    const TPoint4 points{Point2f{0, 0}, Point2f{1, 0}, Point2f{1, 1}, Point2f{0, 1}};
    // Gives the five routines one signature, so each of them meets the same bad images and
    // patterns.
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
        // Pattern 2 is one past the last of the image's two patterns.
        draw(wide, 2);
    }
    EXPECT_TRUE(quads.empty());
    // The scale is 0.5 because at scale 1 the switch would make no difference; values other than 0
    // and 1 must suppress the quad.
    for (int centre : {2, -1}) {
        canvas.DrawScaled(wide, 0, 0, 0, 0.5, 0.5, centre, 0xFFFFFFFF, false, false, 1284);
    }
    EXPECT_TRUE(quads.empty());
    // The same routines with valid arguments give one quad each, which shows that the empty lists
    // above came from the bad arguments.
    for (const auto& draw : routines) draw(wide, 1);
    EXPECT_EQ(quads.size(), 5u);
}

TEST_F(CanvasTest, RotatedQuadsTurnAboutThePatternCentre) {
    const double quarter = std::numbers::pi / 2;
    // Mode 3 scales the axes differently before the turn; corner order stays TL, TR, BR, BL.
    UseMode(3);
    // Unlike DrawScaled, the given point is the centre of the quad and not its top left corner.
    canvas.DrawRotated(wide, 100, 50, 1, 0, 1, 1, 0x80FFFFFFu, false, false, platform::kBlendAdd);
    canvas.DrawRotated(wide, 100, 50, 1, quarter, 0.5, 1, 0x80FFFFFFu, false, false, platform::kBlendAdd);
    // Particles give device pixels and one scale: the screen mode is not applied again.
    canvas.DrawImageRotated(wide, 100, 50, 0, quarter, 2, 0xFFFFFFFF, platform::kBlendNormal);
    ASSERT_EQ(quads.size(), 3u);

    // The centre (100, 50) becomes (125, 66.67) in mode 3, and the half height 25 becomes 33.33.
    // These sizes are not rounded to whole pixels.
    const float cx = 125, cy = float(50 * kMode3Y), hh = float(25 * kMode3Y);
    ExpectQuadNear(quads[0].corners, Rect(cx - 62.5f, cy - hh, 125, 2 * hh));
    EXPECT_EQ(quads[0].pattern, 1);
    EXPECT_EQ(quads[0].colors, platform::Uniform(0x80FFFFFFu));
    EXPECT_EQ(quads[0].blend, platform::kBlendAdd);
    // Half-sizes after scaling: 31.25 across, hh down; a quarter turn sends (x, y) to (-y, x).
    ExpectQuadNear(quads[1].corners, {Point2f{cx + hh, cy - 31.25f}, Point2f{cx + hh, cy + 31.25f},
                                      Point2f{cx - hh, cy + 31.25f}, Point2f{cx - hh, cy - 31.25f}});
    // At scale 2 the half sizes are 100 and 50. The top left corner (-100, -50) turns to (50,
    // -100), which puts it at (150, -50).
    ExpectQuadNear(quads[2].corners, {Point2f{100 + 50, 50 - 100}, Point2f{100 + 50, 50 + 100},
                                      Point2f{100 - 50, 50 + 100}, Point2f{100 - 50, 50 - 100}});
}

TEST_F(CanvasTest, DrawQuadScalesEachPointAndKeepsTheCornerColours) {
    UseMode(3);
    // Four different values, so that swapped corners would show in the comparison.
    const platform::ColorSet colours{1u, 2u, 3u, 4u};
    // The points have no relation to the image's size: each is scaled by itself, 128 to 160 and -8
    // to -10 across, and the fractions stay.
    const TPoint4 points{Point2f{0, 0}, Point2f{128, 10}, Point2f{100, 100}, Point2f{-8, 50}};
    canvas.DrawQuad(wide, points, 1, colours, false, false, platform::kBlendNormal);
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuadNear(quads[0].corners, {Point2f{0, 0}, Point2f{160, float(10 * kMode3Y)},
                                      Point2f{125, float(100 * kMode3Y)}, Point2f{-10, float(50 * kMode3Y)}});
    EXPECT_EQ(quads[0].colors, colours);
}
