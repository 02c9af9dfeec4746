// Renders a strip of the generated effects over time on the offscreen GL device: smoke, sand and a
// tile sparkle, each at 0.25, 0.5, 1 and 2 seconds. The PNG goes to the snapshot folder to be looked at.
#include "engine/AsphyreCanvas.h"
#include "particles/ParticleFixture.h"
#include "platform/Archive.h"
#include "shell/ScreenModesUnit.h"
#include "support/Harness.h"
#include "support/OffscreenDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace particles_test;

namespace {

constexpr int kCell = 200;
constexpr int kWidth = 4 * kCell, kHeight = 3 * kCell;
constexpr double kStepsPerSecond = 105;
constexpr double kSeconds[4] = {0.25, 0.5, 1.0, 2.0};

// Screen mode 1:1 without offsets for the test.
struct UnitScreen {
    double scales[12];
    std::int32_t xs[6], ys[6];
    UnitScreen() {
        std::copy(std::begin(ScaleTable), std::end(ScaleTable), scales);
        std::copy(std::begin(XOffsetTable), std::end(XOffsetTable), xs);
        std::copy(std::begin(YOffsetTable), std::end(YOffsetTable), ys);
        std::fill(std::begin(ScaleTable), std::end(ScaleTable), 1.0);
        std::fill(std::begin(XOffsetTable), std::end(XOffsetTable), 0);
        std::fill(std::begin(YOffsetTable), std::end(YOffsetTable), 0);
    }
    ~UnitScreen() {
        std::copy(std::begin(scales), std::end(scales), ScaleTable);
        std::copy(std::begin(xs), std::end(xs), XOffsetTable);
        std::copy(std::begin(ys), std::end(ys), YOffsetTable);
    }
};

struct Row {
    const char* name;
    double dtPerStep; // the owner's advance per update step
    TPoint2 at;       // spawn point inside the cell
};

float MeanY(const TXParticleSystem& s) {
    double sum = 0;
    for (int i = 0; i < s.LiveCount(); ++i) sum += s.Particle(i).Pos.Y;
    return s.LiveCount() > 0 ? static_cast<float>(sum / s.LiveCount()) : 0.0f;
}

} // namespace

TEST(ParticleSnapshot, SmokeRisesSandFallsSparklesGlow) {
    testing_support::OffscreenDevice gpu{kWidth, kHeight};
    if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
    UnitScreen screen;
    SeedGuard seeds;

    platform::Archive archive;
    archive.SetFileName(testing_support::BuildDir() / "Data/Graphic/Particles.dan");
    archive.OpenMode = platform::opReadOnly;
    ASSERT_TRUE(archive.Update());
    platform::ImageList images;
    std::vector<std::uint8_t> sheet;
    ASSERT_TRUE(archive.ReadStream("/particles.image", sheet));
    TAsphyreCanvas canvas;
    TXParticleManager manager;
    manager.Canvas = &canvas;
    manager.Image = images.AddFromRecord("/particles.image", sheet);
    ASSERT_NE(manager.Image, nullptr);
    ASSERT_GT(manager.LoadTemplates(archive), 40);

    const Row rows[3] = {
        {"/interface/shop/smoke01.pss", 0.1 * 0.05, {100, 170}},
        {"/mahjongpanel/sandglassfx1_gold.pss", 0.1 / 20, {100, 20}},
        {"/mahjongpanel/help_hotei_activate.pss", 0.1 / 25, {80, 74}},
    };
    float meanShift[3] = {0, 0, 0};
    std::vector<ParticleRef> systems;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const TPoint2 at{c * kCell + rows[r].at.X, r * kCell + rows[r].at.Y};
            ParticleRef s = manager.Spawn(rows[r].name, at);
            ASSERT_TRUE(s) << rows[r].name;
            if (r == 2) { // the outline of a tile, as a tile mask gives it
                s->ClearEmitters();
                for (int i = 0; i <= 40; i += 2) {
                    s->AddEmitter({i, 0});
                    s->AddEmitter({i, 52});
                }
                for (int j = 0; j <= 52; j += 2) {
                    s->AddEmitter({0, j});
                    s->AddEmitter({40, j});
                }
                s->Start();
            }
            const int steps = static_cast<int>(std::lround(kSeconds[c] * kStepsPerSecond));
            for (int i = 0; i < steps; ++i) s->Update(static_cast<float>(rows[r].dtPerStep));
            ASSERT_GT(s->LiveCount(), 0) << rows[r].name << " at " << kSeconds[c] << " s";
            if (c == 3) meanShift[r] = MeanY(*s.Get()) - at.Y;
            systems.push_back(s);
        }
    EXPECT_LT(meanShift[0], -20) << "smoke rises";
    EXPECT_GT(meanShift[1], 20) << "sand falls";
    EXPECT_EQ(systems.back()->Template().BlendOp, 260) << "sparks glow additively";

    const auto frame = gpu.Frame([&] { manager.Draw(0, 0); }, 0xFF281810u);
    const auto file = testing_support::SnapshotFolder() / "particles-strip.png";
    EXPECT_TRUE(testing_support::WritePng(file, frame, kWidth, kHeight));
    // Every cell shows something besides the background.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            int lit = 0;
            for (int y = r * kCell; y < (r + 1) * kCell; ++y)
                for (int x = c * kCell; x < (c + 1) * kCell; ++x)
                    if (testing_support::OffscreenDevice::At(frame, kWidth, x, y) != 0xFF281810u) ++lit;
            EXPECT_GT(lit, 10) << "cell " << r << "," << c;
        }
}
