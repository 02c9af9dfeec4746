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
    soundlinks::TTrace& Trace() { return soundlinks::Trace(); }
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
    // "game.ini" as a start finds it: without the key the cache code writes.
    void ForgetStoredFlag() {
        std::filesystem::remove(platform::ResolveGamePath(GameIniFileName()));
        ClearIniCache();
    }
    const std::vector<std::string> expected{"/ButtonClick.wav", "/Loop.wav", "/Scroll1.wav"};
};

} // namespace

TEST_F(SoundCache, FirstStartBuildsTheCacheAndLaterStartsLoadIt) {
    LoadSoundCache(false);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(SoundCachePath(), dir / "appdata" / "Data" / "Snd.tor");
    EXPECT_TRUE(std::filesystem::exists(SoundCachePath()));
    EXPECT_EQ(GameOptions.SndCache, 1);
    EXPECT_EQ(StoredSndCache(), "1");
    EXPECT_EQ(Trace().loadingSteps, 4); // every record advances the loading screen, converted or not

    // The stored items are the decoded sound as 16-bit PCM under the ".wav" names.
    const auto items = platform::ReadSoundCache(SoundCachePath());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0].name, "/ButtonClick.wav");
    EXPECT_EQ((*items)[0].wave.size(), 44u + 4410u * 2 * 2);

    // Next start: SndCache is set and the cache loads; the archive is not converted again.
    Reset();
    ForgetStoredFlag();
    Trace() = {};
    TMemorySoundArchive empty;
    soundlinks::SetArchives(&musicArchive, &empty);
    LoadSoundCache(false);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Trace().loadingSteps, 0);
    EXPECT_NE(StoredSndCache(), "1");
    PlaySoundFx("/Loop.wav");
    EXPECT_TRUE(IsSoundFxPlaying("/Loop.wav"));
}

TEST_F(SoundCache, ADamagedCacheIsRebuiltOnceInTheSameStart) {
    LoadSoundCache(false);
    for (const bool truncate : {false, true}) {
        if (truncate)
            std::filesystem::resize_file(SoundCachePath(), 50);
        else
            Corrupt(SoundCachePath());
        Reset();
        ForgetStoredFlag();
        GameOptions.SndCache = 1;
        Trace().loadingSteps = 0;
        LoadSoundCache(false);
        EXPECT_EQ(Names(), expected) << truncate;
        EXPECT_EQ(Trace().loadingSteps, 4);
        EXPECT_EQ(GameOptions.SndCache, 1);
        EXPECT_EQ(StoredSndCache(), "1");
        EXPECT_TRUE(platform::ReadSoundCache(SoundCachePath()));
    }
    EXPECT_TRUE(Trace().messages.empty());
}

TEST_F(SoundCache, ARecordThatDoesNotDecodeLeavesNoTrustedCache) {
    fxArchive.records["/Broken.ogg"] = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    LoadSoundCache(false);
    ASSERT_EQ(Trace().messages.size(), 1u); // converted once, not again by the retry
    EXPECT_EQ(Trace().messages[0], "Error converting sound! Terminating..");
    EXPECT_TRUE(Trace().closeRequested);
    EXPECT_EQ(GameOptions.SndCache, 0);
    EXPECT_NE(StoredSndCache(), "1");
    EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    // Effects then miss quietly: logged once, never a crash.
    PlaySoundFx("/Loop.wav");
    EXPECT_FALSE(IsSoundFxPlaying("/Loop.wav"));
}

TEST_F(SoundCache, ACacheThatCannotBeWrittenIsNotMarkedBuilt) {
    // "Data" in the data folder is a file: the cache cannot be written under it.
    std::ofstream(dir / "appdata" / "Data") << "x";
    LoadSoundCache(false);
    EXPECT_EQ(GameOptions.SndCache, 0);
    EXPECT_NE(StoredSndCache(), "1");
    EXPECT_EQ(Trace().loadingSteps, 4); // one conversion, no second try
}

TEST_F(SoundCache, APrebuiltCacheBesideTheGameWinsAndNothingIsWritten) {
    LoadSoundCache(false);
    std::filesystem::create_directories(dir / "game" / "Data" / "Sound");
    std::filesystem::rename(SoundCachePath(), dir / "game" / "Data" / "Sound" / "Snd.tor");
    EXPECT_EQ(PrebuiltSoundCachePath(), dir / "game" / "Data" / "Sound" / "Snd.tor");
    for (const bool damaged : {false, true}) {
        if (damaged) Corrupt(PrebuiltSoundCachePath());
        Reset();
        ForgetStoredFlag();
        Trace().loadingSteps = 0;
        GameOptions.SndCache = 1;
        LoadSoundCache(false);
        // A damaged prebuilt cache is not rebuilt: the collection stays empty and the flag is cleared in
        // memory.
        EXPECT_EQ(GameOptions.SndCache, damaged ? 0 : 1);
        EXPECT_EQ(Names(), damaged ? std::vector<std::string>{} : expected);
        EXPECT_EQ(Trace().loadingSteps, 0);
        EXPECT_FALSE(std::filesystem::exists(platform::ResolveGamePath(GameIniFileName())));
        EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    }
}

TEST_F(SoundCache, SoundOffBuildsAndLoadsNothing) {
    GameOptions.SoundOff = 1;
    LoadSoundCache(false);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(std::filesystem::exists(SoundCachePath()));
    EXPECT_FALSE(std::filesystem::exists(platform::ResolveGamePath(GameIniFileName())));
}
