// The location's ambient loop starts with its scenery and stops only when the location's screens are left.
#include "shell/ProfilesUnit.h"
#include "shell/SoundTestSupport.h"
#include "town/LevelThemeUnit.h"

namespace {

class LevelThemeAmbient : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        fxArchive.records["/Location_3.ogg"] = soundtest::SineOgg(200, 0.5, soundtest::Side::Both);
        LoadSoundCache(false);
        Player = TPlayer{};
        Player.Location = 2;
        Player.Locations.assign(18, TSavedLocation{});
    }
    void TearDown() override {
        Player = TPlayer{};
        SoundFixture::TearDown();
    }
    platform::EffectInfo Ambient() {
        return platform::Audio().Effect(platform::Audio().FindEffect("/Location_3.wav"));
    }
};

TEST_F(LevelThemeAmbient, PlaysWhileTheSceneryStandsAndStopsOnLeaving) {
    ASSERT_GE(platform::Audio().FindEffect("/Location_3.wav"), 0);
    CreateLevelTheme("loc03.ini");
    EXPECT_TRUE(Ambient().playing);
    EXPECT_TRUE(Ambient().looped);
    DestroyLevelTheme(false); // a rebuild of the same location keeps the loop
    CreateLevelTheme("loc03.ini");
    EXPECT_TRUE(Ambient().playing);
    DestroyLevelTheme(true);
    EXPECT_FALSE(Ambient().playing);
}

TEST_F(LevelThemeAmbient, ALocationOutsideTheTablePlaysNothing) {
    Player.Location = 18;
    CreateLevelTheme("loc03.ini");
    DestroyLevelTheme(true);
    EXPECT_FALSE(Ambient().playing);
}

} // namespace
