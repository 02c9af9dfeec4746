#include "EngineTestSupport.h"
#include "support/OffscreenDevice.h"

#include <gtest/gtest.h>

using testing_support::OffscreenDevice;

namespace {

// Sprites drawn into a real back buffer: what the quad recorder cannot show (mirror and flip reaching
// the texture coordinates, the scale of the screen mode on real pixels).
class SpritePixels : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
        EngineFixture::SetUp();
        // 16 x 16, left half red, right half blue.
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t bgra[4] = {std::uint8_t(x < 8 ? 0 : 255), 0, std::uint8_t(x < 8 ? 255 : 0),
                                              255};
                px.insert(px.end(), bgra, bgra + 4);
            }
        }
        images.AddFromRecord("/halves", platform::BuildImageRecord(16, 16, 1, px));
        // The same turned a quarter: top half red, bottom half blue.
        std::vector<std::uint8_t> rows;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t bgra[4] = {std::uint8_t(y < 8 ? 0 : 255), 0, std::uint8_t(y < 8 ? 255 : 0),
                                              255};
                rows.insert(rows.end(), bgra, bgra + 4);
            }
        }
        images.AddFromRecord("/rows", platform::BuildImageRecord(16, 16, 1, rows));
    }
    std::uint32_t At(const std::vector<std::uint8_t>& frame, int x, int y) const {
        return OffscreenDevice::At(frame, 64, x, y);
    }

    OffscreenDevice gpu{64, 64};
};

constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;

} // namespace

TEST_F(SpritePixels, MirrorAndFlipReachThePicture) {
    auto make = [&](float x, float y, float angle, bool mirror, bool flip, const char* image = "/halves") {
        auto* s = new TSprite(engine.get());
        s->ImageName = image;
        s->X = x;
        s->Y = y;
        s->Mirror = mirror;
        s->Flip = flip;
        s->Angle = angle;
        s->SetDrawMode(angle != 0 ? 1 : 0);
    };
    make(0.01f, 0.01f, 0, false, false);
    make(32, 0.01f, 0, true, false);
    // Turned half a turn about its centre, a picture shows its right half on the left.
    make(8, 40, 3.14159265f, false, false);
    make(32, 32, 0, false, true, "/rows");
    const auto frame = gpu.Frame([&] {
        engine->Draw();
        canvas.Flush();
    });
    EXPECT_EQ(At(frame, 3, 8), kRed);
    EXPECT_EQ(At(frame, 12, 8), kBlue);
    EXPECT_EQ(At(frame, 35, 8), kBlue);
    EXPECT_EQ(At(frame, 44, 8), kRed);
    EXPECT_EQ(At(frame, 3, 40), kBlue);
    EXPECT_EQ(At(frame, 12, 40), kRed);
    EXPECT_EQ(At(frame, 40, 35), kBlue); // flipped: the bottom half on top
    EXPECT_EQ(At(frame, 40, 44), kRed);
}
