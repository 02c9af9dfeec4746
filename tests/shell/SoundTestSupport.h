/*
 * Builds short sine tones as Vorbis records in memory and gives a test the surroundings the sound
 * unit needs: options, folders, archives and a sprite engine. SetUp wipes the sound globals before
 * it installs its own state, and TearDown wipes them again while the engine and the archives still
 * exist. A derived fixture runs this SetUp first, then adds its records and loads the cache.
 */
#pragma once
// Fixtures for the sound unit: short Vorbis records, the stand-in links pointed at a temporary folder,
// and the global sound state cleared around each test.
#include "platform/Audio.h"
#include "platform/AudioVorbis.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace soundtest {

// A sine on the left, the right or both channels.
enum class Side { Left, Right, Both };

// The muted channel is written as zeros, so a frame is two floats whichever side is chosen and the
// channel count of 2 given to the encoder stays right.
inline std::vector<std::uint8_t> SineOgg(double hz, double seconds, Side side, float amplitude = 0.5f) {
    std::vector<float> s;
    const auto frames = static_cast<std::size_t>(seconds * platform::kAudioRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) /
                                                    platform::kAudioRate));
        s.push_back(side == Side::Right ? 0.0f : v);
        s.push_back(side == Side::Left ? 0.0f : v);
    }
    return platform::EncodeVorbis(s, 2, 0.3f);
}

class SoundFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir{"kelvaro-sound"};
    TMemorySoundArchive musicArchive;
    TMemorySoundArchive fxArchive;
    std::unique_ptr<TSpriteEngine> engine;

    void SetUp() override {
        // Leftovers of an earlier test go first, before new options, paths and archives are in
        // place.
        Reset();
        GameOptions = TGameOptions{};
        GameOptions.Music = 10;
        GameOptions.SoundFx = 10;
        GameOptions.DataFolder = (dir / "appdata").string();
        std::filesystem::create_directories(dir / "appdata");
        platform::SetRootOverridesForTests(dir / "game", dir / "appdata");
        ClearIniCache();
        CurrentScene = 0;
        soundlinks::SetArchives(&musicArchive, &fxArchive);
        soundlinks::Trace() = {};
        engine = std::make_unique<TSpriteEngine>(nullptr, nullptr);
        // A plain pointer into the object the fixture owns, so TearDown nulls it before it frees
        // the engine.
        MusicSpriteEngine = engine.get();
    }
    void TearDown() override {
        Reset();
        MusicSpriteEngine = nullptr;
        engine.reset();
        soundlinks::SetArchives(nullptr, nullptr);
        platform::SetRootOverridesForTests({}, {});
        ClearIniCache();
        GameOptions = TGameOptions{};
    }
    static void Reset() {
        // Kill goes through the handle, so it must come before the handle is emptied.
        if (MusicObject) MusicObject->Kill();
        MusicObject.Reset();
        SoundSystem.reset();
        platform::Audio().ClearEffects();
        platform::Audio().FreeAllMusic();
        CurrentMusicName.clear();
        SavedSounds.clear();
    }
    // The value "game.ini" holds for SndCache ("ini error" when none).
    static std::string StoredSndCache() {
        // Without the clear, a cached copy could answer instead of the file on disk.
        ClearIniCache();
        return ReadIniString(GameIniFileName(), "OPTIONS", "SndCache");
    }

    // Every effect record the fixtures use.
    void AddEffectRecords() {
        // Static, so each tone is encoded once per test program and copied into the records.
        static const auto loop = SineOgg(300, 0.5, Side::Both);
        static const auto click = SineOgg(1200, 0.1, Side::Both);
        fxArchive.records["/Loop.ogg"] = loop;
        fxArchive.records["/Scroll1.ogg"] = loop;
        fxArchive.records["/ButtonClick.ogg"] = click;
        fxArchive.records["/readme.txt"] = {1, 2, 3};
    }

    std::vector<float> Render(std::size_t frames) {
        // Two interleaved samples per frame: Render(4410) returns 8820 floats.
        std::vector<float> out(frames * 2);
        platform::Audio().Render(out.data(), frames);
        return out;
    }
};

} // namespace soundtest
