#include "SoundTestSupport.h"

#include "platform/AudioCache.h"

#include <fstream>

using namespace soundtest;

namespace {

class SoundCache : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        AddEffectRecords();
    }
    soundlinks::TStandIn& Links() { return soundlinks::StandIn(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < platform::Audio().EffectCount(); ++i)
            names.push_back(platform::Audio().Effect(i).name);
        return names;
    }
    void Corrupt(const std::filesystem::path& path) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x5A');
    }
    const std::vector<std::string> expected{"/ButtonClick.wav", "/Loop.wav", "/Scroll1.wav"};
};

} // namespace

TEST_F(SoundCache, FirstStartBuildsTheCacheAndLaterStartsLoadIt) {
    LoadSoundCache(false);
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(std::filesystem::exists(SoundCachePath()));
    EXPECT_TRUE(Links().sndCache);
    EXPECT_EQ(Links().iniWrites["SndCache"], "1");
    EXPECT_EQ(Links().loadingSteps, 4); // every record advances the loading screen, converted or not

    // The stored items are the decoded sound as 16-bit PCM under the ".wav" names.
    const auto items = platform::ReadSoundCache(SoundCachePath());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0].name, "/ButtonClick.wav");
    EXPECT_EQ((*items)[0].wave.size(), 44u + 4410u * 2 * 2);

    // Next start: SndCache is set, the cache loads; the archive is not converted again.
    Reset();
    Links() = {};
    Links().sndCache = true;
    Links().dataFolder = dir / "appdata";
    Links().exeFolder = dir / "game";
    TMemorySoundArchive empty;
    Links().soundFxArchive = &empty;
    LoadSoundCache(false);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Links().loadingSteps, 0);
    EXPECT_TRUE(Links().iniWrites.empty());
    PlaySoundFx("/Loop.wav");
    EXPECT_TRUE(IsSoundFxPlaying("/Loop.wav"));
}

TEST_F(SoundCache, ADamagedCacheIsRebuiltOnceInTheSameStart) {
    LoadSoundCache(false);
    Links().iniWrites.clear();
    for (const bool truncate : {false, true}) {
        if (truncate)
            std::filesystem::resize_file(SoundCachePath(), 50);
        else
            Corrupt(SoundCachePath());
        Reset();
        Links().sndCache = true;
        Links().loadingSteps = 0;
        LoadSoundCache(false);
        EXPECT_EQ(Names(), expected) << truncate;
        EXPECT_EQ(Links().loadingSteps, 4);
        EXPECT_TRUE(Links().sndCache);
        EXPECT_EQ(Links().iniWrites["SndCache"], "1");
        EXPECT_TRUE(platform::ReadSoundCache(SoundCachePath()));
    }
    EXPECT_TRUE(Links().messages.empty());
}

TEST_F(SoundCache, ARecordThatDoesNotDecodeLeavesNoTrustedCache) {
    fxArchive.records["/Broken.ogg"] = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    LoadSoundCache(false);
    ASSERT_EQ(Links().messages.size(), 1u); // converted once, not again by the retry
    EXPECT_EQ(Links().messages[0], "Error converting sound! Terminating..");
    EXPECT_TRUE(Links().closeRequested);
    EXPECT_FALSE(Links().sndCache);
    EXPECT_TRUE(Links().iniWrites.empty());
    EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    // Effects then miss quietly: logged once, never a crash.
    PlaySoundFx("/Loop.wav");
    EXPECT_FALSE(IsSoundFxPlaying("/Loop.wav"));
}

TEST_F(SoundCache, ACacheThatCannotBeWrittenIsNotMarkedBuilt) {
    // The data folder is a file: nothing can be written under it.
    std::ofstream(dir / "appdata") << "x";
    LoadSoundCache(false);
    EXPECT_FALSE(Links().sndCache);
    EXPECT_TRUE(Links().iniWrites.empty());
    EXPECT_EQ(Links().loadingSteps, 4); // one conversion, no second try
}

TEST_F(SoundCache, APrebuiltCacheBesideTheGameWinsAndNothingIsWritten) {
    LoadSoundCache(false);
    std::filesystem::create_directories(PrebuiltSoundCachePath().parent_path());
    std::filesystem::rename(SoundCachePath(), PrebuiltSoundCachePath());
    for (const bool damaged : {false, true}) {
        if (damaged) Corrupt(PrebuiltSoundCachePath());
        Reset();
        Links().iniWrites.clear();
        Links().loadingSteps = 0;
        Links().sndCache = true;
        LoadSoundCache(false);
        EXPECT_EQ(Links().sndCache, !damaged);
        // A damaged prebuilt cache is not rebuilt: the collection stays empty and the flag is cleared in
        // memory.
        EXPECT_EQ(Names(), damaged ? std::vector<std::string>{} : expected);
        EXPECT_EQ(Links().loadingSteps, 0);
        EXPECT_TRUE(Links().iniWrites.empty());
        EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    }
}

TEST_F(SoundCache, SoundOffBuildsAndLoadsNothing) {
    Links().soundOff = true;
    LoadSoundCache(false);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    EXPECT_TRUE(Links().iniWrites.empty());
}
