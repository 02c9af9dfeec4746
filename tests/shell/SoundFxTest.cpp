#include "SoundTestSupport.h"

using namespace soundtest;

namespace {

class SoundFx : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        AddEffectRecords();
        LoadSoundCache(false);
        ASSERT_GE(platform::Audio().EffectCount(), 3);
    }
    platform::EffectInfo Item(const std::string& name) {
        return platform::Audio().Effect(platform::Audio().FindEffect(name));
    }
};

} // namespace

TEST_F(SoundFx, LevelsMapToHundredthsOfADecibel) {
    struct Case {
        int level;
        int millibels;
    } cases[] = {{10, 0}, {9, -400}, {5, -2000}, {1, -3600}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectLevelToMillibels(c.level), c.millibels);
        StopSoundFx("/ButtonClick.wav");
        PlaySoundFxAtVolume("/ButtonClick.wav", c.level);
        EXPECT_EQ(Item("/ButtonClick.wav").volume, c.millibels) << c.level;
        EXPECT_TRUE(IsSoundFxPlaying("/ButtonClick.wav"));
    }
    StopSoundFx("/ButtonClick.wav");
    PlaySoundFxAtVolume("/ButtonClick.wav", 0); // level 0 or less plays nothing
    PlaySoundFxWithPan("/ButtonClick.wav", -1, 300);
    EXPECT_FALSE(IsSoundFxPlaying("/ButtonClick.wav"));
    EXPECT_EQ(Item("/ButtonClick.wav").pan, 0);

    GameOptions.SoundFx = 7;
    PlaySoundFx("/buttonclick.WAV"); // effect names ignore case
    EXPECT_EQ(Item("/ButtonClick.wav").volume, -1200);

    struct Factor {
        int soundFx;
        double factor;
        int millibels;
    } factors[] = {{10, 0.8, -800}, {7, 0.8, -1760}, {10, 0.25, -3000}, {3, 1.0, -2800}};
    for (const auto& f : factors) {
        GameOptions.SoundFx = f.soundFx;
        SetSoundFxVolumeFactor("/Loop.wav", f.factor);
        EXPECT_EQ(Item("/Loop.wav").volume, f.millibels) << f.soundFx << " x " << f.factor;
    }
    EXPECT_FALSE(IsSoundFxPlaying("/Loop.wav")); // setting the factor does not play

    PlaySoundFxWithPan("/Loop.wav", 10, -700);
    EXPECT_EQ(Item("/Loop.wav").pan, -700);
    EXPECT_EQ(Item("/Loop.wav").volume, 0);
}

TEST_F(SoundFx, EffectsOffWithSoundOffOrLevelZeroButMusicAndTheMenuListGoOn) {
    PlaySoundFxLooped("/Loop.wav", true);
    ASSERT_TRUE(IsSoundFxPlaying("/Loop.wav"));

    GameOptions.SoundFx = 0;
    EXPECT_FALSE(IsSoundFxPlaying("/Loop.wav"));
    PlaySoundFx("/ButtonClick.wav");
    SetSoundFxVolumeFactor("/Loop.wav", 0.8);
    EXPECT_EQ(Item("/Loop.wav").volume, 0);
    EXPECT_FALSE(Item("/ButtonClick.wav").playing);
    // The menu's save and stop still run at level 0; the restore plays nothing but empties the list.
    SaveLoopingSounds();
    ASSERT_EQ(SavedSounds.size(), 1u);
    StopAllSoundFx();
    EXPECT_FALSE(Item("/Loop.wav").playing);
    RestoreSavedSounds();
    EXPECT_TRUE(SavedSounds.empty());
    EXPECT_FALSE(Item("/Loop.wav").playing);

    GameOptions.SoundFx = 10;
    GameOptions.SoundOff = 1;
    PlaySoundFx("/ButtonClick.wav");
    EXPECT_FALSE(Item("/ButtonClick.wav").playing);
    SavedSounds.push_back({"/Loop.wav", 0, 0, true});
    RestoreSavedSounds(); // does nothing at all while the sound is off
    EXPECT_EQ(SavedSounds.size(), 1u);
    ClearSavedSounds(); // except this
    EXPECT_TRUE(SavedSounds.empty());
}

TEST_F(SoundFx, AnInGameMenuRestoresExactlyTheLoopsThatPlayed) {
    PlaySoundFxPanned("/Loop.wav", true, 250);
    SetSoundFxVolumeFactor("/Loop.wav", 0.8);
    PlaySoundFxLooped("/Scroll1.wav", true);
    StopSoundFx("/Scroll1.wav");     // a loop that stopped before the menu opened
    PlaySoundFx("/ButtonClick.wav"); // a one-shot playing when it opened

    SaveLoopingSounds();
    StopAllSoundFx();
    ASSERT_EQ(SavedSounds.size(), 1u);
    EXPECT_EQ(SavedSounds[0].Name, "/Loop.wav");
    EXPECT_EQ(SavedSounds[0].Volume, -800);
    EXPECT_EQ(SavedSounds[0].Pan, 250);
    EXPECT_TRUE(SavedSounds[0].Looped);
    for (const char* name : {"/Loop.wav", "/Scroll1.wav", "/ButtonClick.wav"})
        EXPECT_FALSE(Item(name).playing);

    // While the menu is open the item's volume may change; the restore brings back the saved one.
    PlaySoundFx("/Loop.wav");
    StopSoundFx("/Loop.wav");
    RestoreSavedSounds();
    EXPECT_TRUE(SavedSounds.empty());
    EXPECT_TRUE(Item("/Loop.wav").playing);
    EXPECT_EQ(Item("/Loop.wav").volume, -800);
    EXPECT_EQ(Item("/Loop.wav").pan, 250);
    EXPECT_FALSE(Item("/Scroll1.wav").playing);
    EXPECT_FALSE(Item("/ButtonClick.wav").playing);
}

TEST_F(SoundFx, LoopFlagChangesStopAndIdlePlaysOnlyWhenIdle) {
    PlaySoundFxLooped("/Loop.wav", true);
    PlaySoundFxLooped("/Loop.wav", true); // still one voice
    EXPECT_TRUE(IsSoundFxPlaying("/Loop.wav"));
    Render(44100); // a loop outlasts its half second
    EXPECT_TRUE(IsSoundFxPlaying("/Loop.wav"));

    // The flag changes: the loop stops; the plain play then ends by itself.
    PlaySoundFxLooped("/Loop.wav", false);
    Render(44100);
    EXPECT_FALSE(IsSoundFxPlaying("/Loop.wav"));

    PlaySoundFxIfIdle("/ButtonClick.wav");
    PlaySoundFxIfIdle("/ButtonClick.wav");
    PlaySoundFxIfIdle("/ButtonClick.wav");
    // Plain plays overlap; the idle play added no second voice: the level is one click's.
    PlaySoundFx("/Loop.wav");
    StopSoundFx("/Loop.wav");
    float peak = 0;
    for (float v : Render(4410)) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.6f);
    EXPECT_GT(peak, 0.3f);
}

TEST_F(SoundFx, AMissingNameIsLoggedOnceAndIgnored) {
    auto count = [] {
        return std::count(soundlinks::Trace().log.begin(), soundlinks::Trace().log.end(),
                          "Wave '/NoSuchSound.wav' not found");
    };
    PlaySoundFx("/NoSuchSound.wav");
    PlaySoundFxLooped("/NoSuchSound.wav", true);
    StopSoundFx("/NoSuchSound.wav");
    EXPECT_FALSE(IsSoundFxPlaying("/NoSuchSound.wav"));
    EXPECT_EQ(count(), 1);
}
