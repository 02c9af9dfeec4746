#pragma once
// Fixtures for the sound unit: short Vorbis records, the stand-in links pointed at a temporary folder,
// and the global sound state cleared around each test.
#include "platform/Audio.h"
#include "platform/AudioVorbis.h"
#include "shell/SoundAndMusicUnit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace soundtest {

// A sine on the left, the right or both channels.
enum class Side { Left, Right, Both };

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

    void SetUp() override {
        Reset();
        auto& s = soundlinks::StandIn();
        s = {};
        s.dataFolder = dir / "appdata";
        s.exeFolder = dir / "game";
        s.musicArchive = &musicArchive;
        s.soundFxArchive = &fxArchive;
    }
    void TearDown() override {
        Reset();
        soundlinks::StandIn() = {};
    }
    static void Reset() {
        FreeMusicObject();
        SoundSystem.reset();
        platform::Audio().ClearEffects();
        platform::Audio().FreeAllMusic();
        CurrentMusicName.clear();
        SavedSounds.clear();
    }

    // Every effect record the fixtures use.
    void AddEffectRecords() {
        static const auto loop = SineOgg(300, 0.5, Side::Both);
        static const auto click = SineOgg(1200, 0.1, Side::Both);
        fxArchive.records["/Loop.ogg"] = loop;
        fxArchive.records["/Scroll1.ogg"] = loop;
        fxArchive.records["/ButtonClick.ogg"] = click;
        fxArchive.records["/readme.txt"] = {1, 2, 3};
    }

    std::vector<float> Render(std::size_t frames) {
        std::vector<float> out(frames * 2);
        platform::Audio().Render(out.data(), frames);
        return out;
    }
};

} // namespace soundtest
