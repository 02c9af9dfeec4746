// Every generated location at every building count, built by the real theme code from the generated
// data set and drawn on the offscreen GL device. The frames are written side by side into one PNG for
// review ("scenery-contact-sheet.png" in the snapshot folder), and each stage is checked to change the
// picture where its building stands.
#include "ThemeFixture.h"

#include "engine/AsphyreImages.h"
#include "platform/Archive.h"
#include "support/Harness.h"
#include "support/OffscreenDevice.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A tile keeps one pixel in kShrink along both axes, so a 1024 by 768 frame becomes a 256 by 192
// tile.
constexpr int kW = 1024, kH = 768, kShrink = 4;
constexpr int kTileW = kW / kShrink, kTileH = kH / kShrink;

// Takes the zero-based location: 0 to 3 have two stages, 4 to 11 three and the rest four. The
// largest result plus the empty stage gives the five columns of the sheet.
int BuildingCount(int loc) {
    return loc < 4 ? 2 : loc < 12 ? 3 : 4;
}

class SceneryContactSheet : public ThemeFixture {
protected:
    // The base set-up has to run first, even when the test is then skipped: a skip does not stop
    // TearDown, which frees sprites through the two engines created there.
    void SetUp() override {
        ThemeFixture::SetUp();
        if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
        platform::SetRootOverridesForTests(testing_support::BuildDir(), DataDir());
        // The roots have just changed, so ini text cached under the earlier ones must not be used
        // again.
        ClearIniCache();
        // Takes off the recorder that the base fixture installs, since the test compares pixels
        // and not recorded quads.
        canvas.SetRecorder(nullptr);
        ASSERT_TRUE(Load("Data/Graphic/Main.dan"));
        ASSERT_TRUE(Load("Data/Graphic/Particles.dan"));
        for (int e = 1; e <= 6; ++e) ASSERT_TRUE(Load("Data/Graphic/_Levels_" + std::to_string(e) + ".dan"));
        platform::Archive particles;
        particles.OpenMode = platform::opReadOnly;
        particles.SetFileName(testing_support::BuildDir() / "Data/Graphic/Particles.dan");
        ASSERT_TRUE(particles.Update());
        // The image is looked up in the list that the Load calls above filled, so Particles.dan
        // must be loaded before this loop.
        for (TXParticleManager& m : managers) {
            m.LoadTemplates(particles);
            m.Image = images.Find("/particles.image");
        }
    }
    bool Load(const std::string& name) {
        platform::Archive archive;
        archive.OpenMode = platform::opReadOnly;
        archive.SetFileName(testing_support::BuildDir() / name);
        return LoadFromArchive(images, archive);
    }

    testing_support::OffscreenDevice gpu{kW, kH};
};

// The mean per-channel difference of two frames over a rectangle.
double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0,
                  int w, int h) {
    // Alpha is left out, so the result lies between 0 and 255. Two pixels that differ by 30 in all
    // three colours sum to 180, and 180 / (3 * 2 * 1) gives 30. The rectangle must lie inside the
    // frame and hold at least one pixel.
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            for (int ch = 0; ch < 3; ++ch) sum += std::abs(int(a[i + ch]) - int(b[i + ch]));
        }
    return sum / (3.0 * w * h);
}

TEST_F(SceneryContactSheet, EveryLocationAtEveryBuildingCount) {
    const int columns = 5;
    std::vector<std::uint8_t> lastFrame;
    // One row per location, five tiles wide, four bytes per pixel. Tiles of stages that a location
    // does not have keep the fill value 40.
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kTileW) * columns * kTileH * 18 * 4, 40);
    for (int loc = 0; loc < 18; ++loc) {
        char name[16];
        std::snprintf(name, sizeof name, "loc%02d.ini", loc + 1);
        Player.Location = loc;
        std::vector<std::vector<std::uint8_t>> frames;
        for (int b = 0; b <= BuildingCount(loc); ++b) {
            // The stage must be set before the theme is built from it; b = 0 gives the location
            // without buildings.
            Player.Locations[static_cast<std::size_t>(loc)].Upgrade = b;
            CreateLevelTheme(name);
            ASSERT_EQ(LevelTheme.Upgrades.size(), std::size_t(BuildingCount(loc))) << name;
            Step(20);
            // The flush belongs inside the callback, so that batched quads reach the device before
            // the frame is read back.
            frames.push_back(gpu.Frame([&] {
                theme->Draw();
                canvas.Flush();
            }));
            const auto& f = frames.back();
            for (int y = 0; y < kTileH; ++y)
                for (int x = 0; x < kTileW; ++x)
                    for (int ch = 0; ch < 4; ++ch) {
                        const std::size_t from =
                            ((static_cast<std::size_t>(y) * kShrink) * kW + x * kShrink) * 4;
                        // Tile rows follow the location and tile columns the stage. Location 2 at
                        // stage 1 starts at pixel (2 * 192) * 1280 + 256 = 491776, times 4 for the
                        // byte.
                        const std::size_t to =
                            ((static_cast<std::size_t>(loc) * kTileH + y) * kTileW * columns + b * kTileW +
                             x) *
                            4;
                        sheet[to + ch] = ch == 3 ? 255 : f[from + ch];
                    }
            theme->FreeDead();
            main->FreeDead();
        }
        lastFrame = frames.back();
        // Stage k changes the picture where its building rises.
        for (int k = 0; k < BuildingCount(loc); ++k) {
            // frames[k] shows k buildings and frames[k + 1] one more, so the pair differs by stage
            // k. LevelTheme still holds the last theme built, and the first section that the stage
            // adds is taken as its building.
            const TLevelUpgrades& u = LevelTheme.Upgrades[static_cast<std::size_t>(k)];
            const TThemeSection& house = ThemeSections[static_cast<std::size_t>(u.add.at(0))];
            ASSERT_EQ(house.Kind, kThemePlain);
            const TLevelObj& o = LevelTheme.Objects[static_cast<std::size_t>(house.Index)];
            const int w = ThemeGraphics[std::size_t(house.Index)]->PatternWidth();
            const int h = ThemeGraphics[std::size_t(house.Index)]->PatternHeight();
            ASSERT_GT(w * h, 0) << name << " building " << k;
            // Measured on the full-size frames at the building's own position and pattern size,
            // not on the shrunken tiles.
            EXPECT_GT(Difference(frames[std::size_t(k)], frames[std::size_t(k) + 1], o.X, o.Y, w, h), 20.0)
                << name << " building " << k;
        }
    }
    const auto full = testing_support::SnapshotFolder() / "scenery-loc18-full.png";
    std::filesystem::create_directories(full.parent_path());
    EXPECT_TRUE(testing_support::WritePng(full, lastFrame, kW, kH));
    const auto file = testing_support::SnapshotFolder() / "scenery-contact-sheet.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(testing_support::WritePng(file, sheet, kTileW * columns, kTileH * 18)) << file;
}

} // namespace
