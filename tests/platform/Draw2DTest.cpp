/*
 * Checks images made of equal-sized patterns and the drawing of them as textured quads. Records
 * are built in memory, added to an ImageList and drawn through Draw2D. Tests without a device look
 * at list results or at the quads a recorder receives. The others share a fixture that renders
 * into a 64 x 64 offscreen frame and compare its pixels, and they are skipped where no GL device
 * can be made.
 */
#include "platform/Draw2D.h"
#include "platform/Image.h"
#include "support/OffscreenDevice.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::OffscreenDevice;

namespace {

// An image of `count` patterns of w x h, pattern i filled with the B,G,R,A colour fill(i).
Image* AddSolid(ImageList& list, const std::string& name, int w, int h, int count,
                std::function<std::array<std::uint8_t, 4>(int, int, int)> fill) {
    // Pixels are laid out pattern after pattern, each row by row from the top, four bytes a pixel.
    // The total must be w * h * count * 4 for the record to be accepted.
    std::vector<std::uint8_t> px;
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto c = fill(i, x, y);
                px.insert(px.end(), c.begin(), c.end());
            }
    return list.AddFromRecord(name, BuildImageRecord(w, h, count, px));
}

// Corners run clockwise from the top left: top left, top right, bottom right, bottom left. Corner
// colours follow the same order.
Quad Rect(float x, float y, float w, float h) {
    return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

} // namespace

TEST(ImageList, FindsWithoutCaseAndRefusesDamagedRecords) {
    ImageList list;
    auto white = [](int, int, int) { return std::array<std::uint8_t, 4>{255, 255, 255, 255}; };
    ASSERT_NE(AddSolid(list, "/Buttons/Light", 4, 4, 2, white), nullptr);
    EXPECT_EQ(list.IndexOf("/buttons/LIGHT"), 0);
    EXPECT_EQ(list.Find("/missing"), nullptr);

    auto record = BuildImageRecord(4, 4, 2, std::vector<std::uint8_t>(4 * 4 * 4 * 2, 0));
    auto shortRecord = record;
    // One byte less than the 128 bytes of pixels that two 4 x 4 patterns need.
    shortRecord.resize(shortRecord.size() - 1);
    EXPECT_EQ(list.AddFromRecord("/short", shortRecord), nullptr);
    EXPECT_EQ(list.AddFromRecord("/tiny", {1, 2, 3}), nullptr);
    auto lying = record;
    lying[17] = 200; // pattern count far beyond the pixels present
    EXPECT_EQ(list.AddFromRecord("/lying", lying), nullptr);
    auto huge = BuildImageRecord(4, 4, 1, std::vector<std::uint8_t>(64, 0));
    // The width is stored low byte first, so 0x00 then 0x20 reads as 0x2000.
    huge[1] = 0x00;
    huge[2] = 0x20; // pattern width 8192: beyond the texture limit
    EXPECT_EQ(list.AddFromRecord("/huge", huge), nullptr);
    // Refused records leave no entry behind, so only the first image counts.
    EXPECT_EQ(list.Count(), 1);
}

TEST(ImageList, LaysPatternsRowMajorIntoPagesAndReadsPixels) {
    ImageList list;
    Image* img = AddSolid(list, "/strip", 1500, 10, 7, [](int i, int x, int) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(x & 255),
                                           0, 255};
    });
    ASSERT_NE(img, nullptr);
    // Two 1500-pixel patterns fit side by side in 4096.
    EXPECT_EQ(img->PatternColumns(), 2);
    // With two columns, pattern 3 sits in column 1 of row 1, one pattern width across and one
    // height down.
    EXPECT_EQ(img->Place(3).x, 1500);
    EXPECT_EQ(img->Place(3).y, 10);
    // The result is packed as A, R, G, B from the high byte: blue 5 is the pattern number and
    // green 7 is x.
    EXPECT_EQ(img->PixelAt(5, 7, 3), 0xFF000705u);
    // The last column is 1499; a position outside the pattern gives 0 instead of reading on into
    // the page.
    EXPECT_EQ(img->PixelAt(5, 1500, 0), 0u);
}

TEST(Draw2D, RecordsEveryQuadAndSkipsMissingImagesAndPatterns) {
    ImageList list;
    Image* img = AddSolid(list, "/a", 2, 2, 3, [](int, int, int) {
        return std::array<std::uint8_t, 4>{0, 0, 0, 255};
    });
    Draw2D draw;
    std::vector<RecordedQuad> seen;
    // The recorder reports quads without any GL device, so this test can run anywhere.
    draw.SetRecorder([&](const RecordedQuad& q) { seen.push_back(q); });
    draw.TexMap(img, Rect(1, 2, 3, 4), Uniform(0x80FFFFFF), {2}, kBlendAdd);
    // The image has patterns 0 to 2, so 3 is one past the end and nothing is recorded.
    draw.TexMap(img, Rect(0, 0, 1, 1), Uniform(0xFFFFFFFF), {3}, kBlendNormal);
    draw.TexMap(nullptr, Rect(0, 0, 1, 1), Uniform(0xFFFFFFFF), {0}, kBlendNormal);
    draw.TexMap(img, Rect(0, 0, 1, 1), Uniform(0xFFFFFFFF), {0}, 999);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].image, "/a");
    EXPECT_EQ(seen[0].pattern, 2);
    // Corner 2 is the bottom right: 1 + 3 across and 2 + 4 down.
    EXPECT_FLOAT_EQ(seen[0].corners[2].x, 4);
    EXPECT_FLOAT_EQ(seen[0].corners[2].y, 6);
    EXPECT_EQ(seen[0].blend, kBlendAdd);
    EXPECT_EQ(seen[1].blend, kBlendNormal); // unknown codes are drawn as normal alpha
}

class Draw2DPixels : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last, after the list and the drawer that were used
    // with it.
    OffscreenDevice gpu{64, 64};
    ImageList list;
    Draw2D draw;
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running.
        if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
    }
    // The 64 is the frame width and must match the size given to gpu. Red is the low byte of the
    // result, whereas PixelAt has blue there.
    std::uint32_t At(const std::vector<std::uint8_t>& f, int x, int y) {
        return OffscreenDevice::At(f, 64, x, y);
    }
};

TEST_F(Draw2DPixels, BlendCodesMirrorFlipAndCornerColours) {
    // Left half red, right half blue; top rows opaque, bottom rows half transparent.
    Image* img = AddSolid(list, "/halves", 16, 16, 1, [](int, int x, int y) {
        const std::uint8_t a = y < 8 ? 255 : 128;
        return x < 8 ? std::array<std::uint8_t, 4>{0, 0, 255, a} : std::array<std::uint8_t, 4>{255, 0, 0, a};
    });
    auto frame = gpu.Frame(
        [&] {
            // Drawn at twice its size, so frame row 28 comes from image row 14, in the
            // half-transparent part. The sample points stay well away from the edges between
            // areas, where filtering would mix colours.
            draw.TexMap(img, Rect(0, 0, 32, 32), Uniform(kOpaqueWhite), {0}, kBlendNormal);
            PatternRect mirrored{0};
            mirrored.mirror = true;
            draw.TexMap(img, Rect(32, 0, 32, 32), Uniform(kOpaqueWhite), mirrored, kBlendNormal);
            PatternRect flipped{0};
            flipped.flip = true;
            draw.TexMap(img, Rect(0, 32, 32, 32), Uniform(kOpaqueWhite), flipped, kBlendNormal);
            draw.Flush();
        },
        MakeColor(0, 100, 0, 255));
    EXPECT_EQ(At(frame, 4, 4), 0xFF0000FFu);  // red, top-left
    EXPECT_EQ(At(frame, 28, 4), 0xFFFF0000u); // blue, top-right
    EXPECT_EQ(At(frame, 36, 4), 0xFFFF0000u); // mirrored: blue on the left
    EXPECT_EQ(At(frame, 60, 4), 0xFF0000FFu);
    // Half-transparent red over the green clear colour.
    const std::uint32_t blendedBottom = At(frame, 4, 28);
    EXPECT_NEAR(blendedBottom & 255, 128, 2);
    // Alpha 128 lets through 127/255 of the green 100 behind it, about 50.
    EXPECT_NEAR((blendedBottom >> 8) & 255, 50, 2);
    // Flipped: the transparent rows are on top.
    EXPECT_NEAR(At(frame, 4, 36) & 255, 128, 2);
    // Near the bottom of the flipped quad the opaque top rows of the image appear.
    EXPECT_EQ(At(frame, 4, 60), 0xFF0000FFu);

    Image* white = AddSolid(list, "/white", 4, 4, 1, [](int, int, int) {
        return std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    frame = gpu.Frame(
        [&] {
            draw.TexMap(white, Rect(0, 0, 64, 64), {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}, {0},
                        kBlendNormal);
            // Adds 200 * 128 / 255, about 100, to the blue already there and leaves red as it was.
            draw.TexMap(white, Rect(0, 0, 8, 8), Uniform(MakeColor(0, 0, 200, 128)), {0}, kBlendAdd);
            draw.Flush();
        },
        kOpaqueBlack);
    // The centre of pixel 1 is about 2% of the way across, so neighbouring corner colours shift it
    // by some 6 levels; hence the wider margin.
    EXPECT_NEAR(At(frame, 1, 1) & 255, 254, 8);           // top-left corner colour: red
    EXPECT_NEAR((At(frame, 1, 1) >> 16) & 255, 100, 8);   // plus half of 200 blue, added
    EXPECT_NEAR((At(frame, 62, 1) >> 8) & 255, 250, 8);   // top-right: green
    EXPECT_NEAR((At(frame, 62, 62) >> 16) & 255, 250, 8); // bottom-right: blue
}

TEST_F(Draw2DPixels, RenderTargetsKeepStableSlotsAndDrawUpright) {
    RenderTargets targets(gpu.Device());
    // Adds three targets in one call, in slots 0 to 2.
    ASSERT_TRUE(targets.Add(3, 16, 16));
    targets.Remove(1);
    EXPECT_EQ(targets.Item(1), nullptr);
    // The new target takes the freed slot 1, so slot 2 keeps its number and the count is 3 again.
    ASSERT_TRUE(targets.Add(1, 16, 16));
    EXPECT_NE(targets.Item(1), nullptr);
    EXPECT_EQ(targets.Count(), 3);

    // The two halves differ in colour because GL puts a texture's origin at the bottom, and a
    // target drawn without allowing for that would come out upside down.
    Image* img = AddSolid(list, "/topred", 4, 4, 1, [](int, int, int y) {
        return y < 2 ? std::array<std::uint8_t, 4>{0, 0, 255, 255}
                     : std::array<std::uint8_t, 4>{0, 255, 0, 255};
    });
    auto frame = gpu.Frame([&] {
        targets.RenderOn(2, 0, true, [&] {
            draw.TexMap(img, Rect(0, 0, 16, 16), Uniform(kOpaqueWhite), {0}, kBlendNormal);
        });
        draw.TexMapTexture(targets.Item(2), Rect(0, 0, 32, 32), Uniform(kOpaqueWhite), kBlendNormal);
        draw.Flush();
    });
    EXPECT_EQ(At(frame, 10, 2), 0xFF0000FFu); // red stays on top
    EXPECT_EQ(At(frame, 10, 30), 0xFF00FF00u);
}

TEST_F(Draw2DPixels, WholePatternsDrawSharpAtOneToOneAndNeverTakeTheirNeighbours) {
    // Alternating black and white columns must come back exactly at 1:1.
    Image* stripes = AddSolid(list, "/stripes", 8, 8, 1, [](int, int x, int) {
        const std::uint8_t v = x % 2 ? 255 : 0;
        return std::array<std::uint8_t, 4>{v, v, v, 255};
    });
    auto frame = gpu.Frame([&] {
        // Shifting the sampling by half a pixel would average neighbouring columns into grey, so
        // exact 0 and 255 prove that the alignment is right.
        draw.TexMap(stripes, Rect(0, 0, 8, 8), Uniform(kOpaqueWhite), {0}, kBlendNormal);
        draw.Flush();
    });
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(frame, x, 4) & 255, x % 2 ? 255u : 0u) << "column " << x;

    // Red and blue patterns side by side in one page: the red one drawn small and large shows no blue.
    Image* pair = AddSolid(list, "/pair", 16, 16, 2, [](int i, int, int) {
        return i == 0 ? std::array<std::uint8_t, 4>{0, 0, 255, 255}
                      : std::array<std::uint8_t, 4>{255, 0, 0, 255};
    });
    frame = gpu.Frame([&] {
        // Shrinking and enlarging both sample between pixels, and at the right edge an unguarded
        // sample would reach the blue neighbour.
        draw.TexMap(pair, Rect(0, 0, 7, 7), Uniform(kOpaqueWhite), {0}, kBlendNormal);
        draw.TexMap(pair, Rect(10, 10, 50, 50), Uniform(kOpaqueWhite), {0}, kBlendNormal);
        draw.Flush();
    });
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::uint32_t p = At(frame, x, y);
            // The scan also covers pixels no quad touched, so the clear colour must have no blue
            // either.
            ASSERT_EQ((p >> 16) & 255, 0u) << "blue at " << x << "," << y;
        }
}

TEST_F(Draw2DPixels, AnUploadedImageLetsItsRecordGoAndReadsItAgainForItsPixels) {
    int reloads = 0;
    std::vector<std::uint8_t> px(4 * 4 * 4, 0);
    px[0] = 9; // blue of the first pixel
    px[3] = 255;
    const auto record = BuildImageRecord(4, 4, 1, px);
    // The callback holds references to locals of this test while the list belongs to the fixture
    // and lives longer, so nothing may ask for a reload after the body ends.
    Image* img = list.AddFromRecord("/kept", record, [&](std::vector<std::uint8_t>& out) {
        ++reloads;
        out = record;
        return true;
    });
    ASSERT_NE(img, nullptr);
    gpu.Frame([&] {
        draw.TexMap(img, Rect(0, 0, 4, 4), Uniform(kOpaqueWhite), {0}, kBlendNormal);
        draw.Flush();
    });
    // Drawing needs only the record handed over at the start; uploading must not trigger a reload.
    EXPECT_EQ(reloads, 0);
    // Blue 9 and alpha 255 pack to 0xFF000009.
    EXPECT_EQ(img->PixelAt(0, 0, 0), 0xFF000009u); // the record comes back for the pixels...
    EXPECT_EQ(img->PixelAt(0, 1, 0), 0u);          // transparent black
    EXPECT_EQ(reloads, 1);                         // ...once, and they are kept
}
