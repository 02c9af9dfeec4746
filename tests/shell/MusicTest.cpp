#include "SoundTestSupport.h"

using namespace soundtest;

namespace {

// One update step of the game is 1/105 s: 420 frames of sound.
constexpr std::size_t kStepFrames = platform::kAudioRate / 105;

struct StepLevels {
    int volumeA, volumeB;
    double rmsLeft, rmsRight;
};

class Music : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        static const auto a = SineOgg(440, 3.0, Side::Left);
        static const auto b = SineOgg(660, 3.0, Side::Right);
        musicArchive.records["/A.ogg"] = a;
        musicArchive.records["/B.ogg"] = b;
        musicArchive.records["/broken.ogg"] = {'O', 'g', 'g', 'S', 0, 0};
        musicArchive.records["/notes.txt"] = {1};
        LoadMusicAndSounds();
        CreateMusicObject();
        ASSERT_EQ(SoundSystem->Count, 2);
    }
    TSoundInfo& Info(const std::string& name) { return MusicObject->Sounds[MusicObject->IndexOf(name)]; }
    int Handle(const std::string& name) { return MusicObject->IndexOf(name); }

    // Moves the music object one step and mixes that step's sound.
    StepLevels Step() {
        MusicSpriteEngine->Move(1.0);
        const auto out = Render(kStepFrames);
        double l = 0, r = 0;
        for (std::size_t i = 0; i < kStepFrames; ++i) {
            l += out[2 * i] * out[2 * i];
            r += out[2 * i + 1] * out[2 * i + 1];
        }
        return {Info("/A.ogg").Volume, Info("/B.ogg").Volume, std::sqrt(l / kStepFrames),
                std::sqrt(r / kStepFrames)};
    }
    void Change(const std::string& track) { ChangeMusic(CurrentMusicName, track, true, 4.0, 1.0); }
};

} // namespace

TEST_F(Music, LoadsOnlyTheStreamsItCanPlay) {
    EXPECT_EQ(SoundSystem->GetSoundName(0), "/A.ogg");
    EXPECT_EQ(SoundSystem->GetSoundName(1), "/B.ogg");
    EXPECT_EQ(SoundSystem->GetSoundName(2), "");
    EXPECT_EQ(MusicObject->IndexOf("/a.ogg"), -1); // music names count letter case
    struct Case {
        const char* key;
        int soundClass;
    } cases[] = {{"/x.ogg", 3}, {"/x.OGG", 3}, {"/x.mp3", 2}, {"/x.wav", 4}, {"/x.xm", 1},
                 {"/x.It", 1},  {"/x.mo3", 1}, {"/x.txt", 0}, {"/noext", 0}, {"/a.b/c", 0}};
    for (const auto& c : cases) EXPECT_EQ(TBassSoundSystem::ClassOfFile(c.key), c.soundClass) << c.key;

    std::vector<std::string> errors;
    SoundSystem->OnError = [&](TBassSoundSystem&, const std::string& text) { errors.push_back(text); };
    EXPECT_FALSE(SoundSystem->LoadRecord("/broken.ogg", musicArchive));
    EXPECT_FALSE(SoundSystem->LoadRecord("/missing.ogg", musicArchive));
    EXPECT_FALSE(SoundSystem->LoadRecord("/notes.txt", musicArchive));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to load sound /broken.ogg - BASS errocode 41");
    // Every operation on an index outside the list does nothing.
    SoundSystem->Play(7, true);
    SoundSystem->SetVolume(-1, 50);
    EXPECT_FALSE(SoundSystem->IsPlaying(7));
    EXPECT_EQ(SoundSystem->GetPosition(-1), 0u);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(soundlinks::Trace().loadingSteps, 4); // every record of the archive counts
}

TEST_F(Music, ACrossFadeMovesBothTracksAlongStraightOppositeRamps) {
    Change("/A.ogg");
    EXPECT_EQ(soundlinks::Trace().log.back(), "Mixing music...");
    for (int i = 0; i < 250; ++i) Step();
    ASSERT_EQ(Info("/A.ogg").Volume, 100);
    EXPECT_FALSE(Info("/A.ogg").FadingIn);

    Change("/B.ogg");
    std::vector<StepLevels> curve;
    for (int i = 0; i < 260; ++i) curve.push_back(Step());
    // 0.4 volume units per step, in opposite directions, the sum held at full volume.
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const double expected = std::min(100.0, 0.4 * static_cast<double>(i + 1));
        EXPECT_NEAR(curve[i].volumeB, expected, 0.51) << i;
        EXPECT_NEAR(curve[i].volumeA + curve[i].volumeB, 100, 1) << i;
    }
    // What is heard follows the volumes: the left track's level falls as the right one's rises.
    const double fullLeft = 0.5 / std::sqrt(2.0);
    for (std::size_t i : {20u, 60u, 125u, 190u, 230u}) {
        EXPECT_NEAR(curve[i].rmsLeft, fullLeft * curve[i].volumeA / 100.0, 0.02) << i;
        EXPECT_NEAR(curve[i].rmsRight, fullLeft * curve[i].volumeB / 100.0, 0.02) << i;
    }
    EXPECT_EQ(Info("/A.ogg").Playing, 0);
    EXPECT_FALSE(SoundSystem->IsPlaying(Handle("/A.ogg")));
    EXPECT_LT(curve.back().rmsLeft, 1e-4);
}

TEST_F(Music, ReturningToAFadedTrackResumesWhereItStopped) {
    Change("/A.ogg");
    for (int i = 0; i < 100; ++i) Step();
    Change("/B.ogg");
    for (int i = 0; i < 260; ++i) Step();
    const std::uint32_t saved = Info("/A.ogg").Position;
    // Faded in for 100 steps to 40, then out: its volume rounds to 0 on the 99th step down, which stops it
    // before that step is mixed (198 steps heard). Its channel is back at the start.
    EXPECT_EQ(saved, 198 * kStepFrames);
    EXPECT_EQ(SoundSystem->GetPosition(Handle("/A.ogg")), 0u);

    Change("/A.ogg");
    EXPECT_TRUE(SoundSystem->IsPlaying(Handle("/A.ogg")));
    EXPECT_EQ(SoundSystem->GetPosition(Handle("/A.ogg")), saved);

    // The same track again does nothing, not even the log line.
    const auto lines = soundlinks::Trace().log.size();
    ChangeMusic(CurrentMusicName, "/A.ogg", true, 4.0, 1.0);
    EXPECT_EQ(soundlinks::Trace().log.size(), lines);
    ChangeMusic(CurrentMusicName, "/nope.ogg", true, 4.0, 1.0); // an unknown track: nothing plays
    EXPECT_EQ(CurrentMusicName, "/nope.ogg");
    EXPECT_TRUE(Info("/A.ogg").FadingOut);
}

TEST_F(Music, PauseKeepsThePositionAndTheStartupSceneIsLeftAlone) {
    Change("/A.ogg");
    for (int i = 0; i < 50; ++i) Step();
    // Deactivation: stop the current track, end every fade-out.
    MusicObject->Stop(CurrentMusicName);
    MusicObject->FinishFadeOuts();
    EXPECT_EQ(Info("/A.ogg").Position, 50 * kStepFrames);
    Render(kStepFrames * 10);
    MusicObject->Resume(CurrentMusicName);
    EXPECT_EQ(SoundSystem->GetPosition(Handle("/A.ogg")), 50 * kStepFrames);

    CurrentScene = 4;
    MusicObject->Stop("/A.ogg");
    EXPECT_TRUE(SoundSystem->IsPlaying(Handle("/A.ogg")));
    CurrentScene = 5;
    MusicObject->Stop("/A.ogg");
    EXPECT_FALSE(SoundSystem->IsPlaying(Handle("/A.ogg")));
}

TEST_F(Music, KeepAliveRestartsAStalledTrackButNotOneStillFading) {
    // Music at 0: the fade-in sits at its target of 0 with its flag set, and the keep-alive leaves it.
    GameOptions.Music = 0;
    Change("/A.ogg");
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(Info("/A.ogg").FadingIn);
    EXPECT_EQ(Info("/A.ogg").Volume, 0);
    SoundSystem->Stop(Handle("/A.ogg")); // the channel dies under the object
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_FALSE(SoundSystem->IsPlaying(Handle("/A.ogg")));

    // A faded-out silent track is stopped at once rather than left playing unheard.
    Change("/B.ogg");
    Step();
    EXPECT_FALSE(Info("/A.ogg").FadingOut);
    EXPECT_EQ(Info("/A.ogg").Playing, 0);

    // Music at 10 with the fade done: within a hundred steps the keep-alive plays it again from the start.
    GameOptions.Music = 10;
    MusicObject->Play("/B.ogg", 10, true, 0);
    Step();
    SoundSystem->Stop(Handle("/B.ogg"));
    bool restarted = false;
    for (int i = 0; i < 100 && !restarted; ++i) {
        Step();
        restarted = SoundSystem->IsPlaying(Handle("/B.ogg"));
    }
    EXPECT_TRUE(restarted);
    EXPECT_EQ(Info("/B.ogg").Volume, 100);
}

TEST_F(Music, VolumeAndPanReachTheChannel) {
    MusicObject->Play("/A.ogg", 5, true, 0);
    EXPECT_EQ(Info("/A.ogg").Volume, 50);
    EXPECT_EQ(platform::Audio().MusicVolume(SoundSystem->Sounds[0]->Handle), 50);
    MusicObject->SetVolume("/A.ogg", 8);
    EXPECT_EQ(platform::Audio().MusicVolume(SoundSystem->Sounds[0]->Handle), 80);
    // A music track starts only while the sound is on.
    MusicObject->Stop("/A.ogg");
    GameOptions.SoundOff = 1;
    ChangeMusic("", "/B.ogg", true, 4.0, 1.0);
    EXPECT_TRUE(CurrentMusicName.empty());
    EXPECT_FALSE(SoundSystem->IsPlaying(Handle("/B.ogg")));
}
