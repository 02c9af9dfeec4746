#include "../../tools/datagen/SoundSynth.h"

#include "platform/AudioVorbis.h"
#include "shell/SoundNames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace soundsynth;

namespace {

float Peak(const Sound& s) {
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::fabs(v));
    return m;
}

// The jump across the wrap point, against the largest step inside the sound: a loop has no seam when the
// wrap is no bigger than what the sound does anyway.
void ExpectSeamless(const Sound& s, const std::string& what) {
    const std::size_t ch = static_cast<std::size_t>(s.channels), n = s.Frames();
    for (std::size_t c = 0; c < ch; ++c) {
        float largest = 0;
        for (std::size_t i = 1; i < n; ++i)
            largest = std::max(largest, std::fabs(s.samples[i * ch + c] - s.samples[(i - 1) * ch + c]));
        const float wrap = std::fabs(s.samples[c] - s.samples[(n - 1) * ch + c]);
        EXPECT_LE(wrap, largest * 0.5f) << what << " channel " << c;
    }
}

} // namespace

TEST(SoundSynth, EveryEffectIsMadeAudibleUnclippedAndShort) {
    for (const auto name : SoundFxNames) {
        const Sound s = Effect(name);
        const std::string what(name);
        ASSERT_FALSE(s.samples.empty()) << what;
        EXPECT_GT(Peak(s), 0.2f) << what;
        EXPECT_LE(Peak(s), 0.7f) << what;
        const double seconds = static_cast<double>(s.Frames()) / kRate;
        EXPECT_GE(seconds, 0.05) << what;
        EXPECT_LE(seconds, 4.5) << what;
        if (s.looped) {
            ExpectSeamless(s, what);
        } else {
            // One-shots start and end in silence: no click when they begin or are cut off at their end.
            EXPECT_EQ(s.samples.front(), 0.0f) << what;
            EXPECT_LT(std::fabs(s.samples.back()), 0.01f) << what;
        }
    }
    // The sounds the game plays looped are made as loops.
    for (const char* loop :
         {"/Scroll1.wav", "/map_Loop.wav", "/buildnewhouse.wav", "/ResultScoreUp.wav", "/Dice_Match_fly.wav",
          "/GoldDice_Match_Fly.wav", "/Lift_Up.wav", "/Bonus_6_Loop.wav"})
        EXPECT_TRUE(Effect(loop).looped) << loop;
    EXPECT_GE(Effect("/Help_Fx.wav").Frames(), static_cast<std::size_t>(2 * kRate));
}

TEST(SoundSynth, AmbienceLoopsAreLongAndSeamless) {
    for (int i : {0, 10, 17}) { // summer with a stream, winter with a shore, autumn with bells
        const Sound s = Ambience(i);
        EXPECT_EQ(s.channels, 1);
        EXPECT_TRUE(s.looped);
        EXPECT_GE(s.Frames(), static_cast<std::size_t>(12 * kRate));
        EXPECT_GT(Peak(s), 0.2f);
        ExpectSeamless(s, AmbientSoundName(i));
    }
    EXPECT_NE(Ambience(0).samples, Ambience(1).samples);
}

TEST(SoundSynth, MusicIsWholeBarsAndLoopsSeamlessly) {
    // Rendered short here (two bars of three styles, one with drums); the game's tracks are the same
    // code at a minute or more.
    for (std::size_t index : {0u, 3u, 6u}) {
        const MusicStyle& style = MusicStyles()[index];
        EXPECT_GE(MusicBars(style, 60.0) * 4 * 60.0 / style.bpm, 60.0);
        EXPECT_EQ(MusicBars(style, 60.0) % 8, 0);
        const Sound s = Music(style, 2);
        const std::string what(style.name);
        const double bar = 4 * 60.0 / style.bpm;
        const double seconds = static_cast<double>(s.Frames()) / kRate;
        EXPECT_NEAR(std::fmod(seconds + bar / 2, bar) - bar / 2, 0.0, 1.0 / kRate * 8) << what;
        EXPECT_LE(Peak(s), 0.6f + 1e-6f) << what;
        ExpectSeamless(s, what);
    }
    const Sound a = Music(MusicStyles()[1], 1), b = Music(MusicStyles()[1], 1);
    EXPECT_EQ(a.samples, b.samples); // deterministic
}

TEST(SoundSynth, ALoopKeepsItsLengthAndSeamThroughTheEncoder) {
    // What the game plays is the decoded Vorbis record: its length must be the loop's and its wrap as
    // smooth as the loop made.
    for (const char* name : {"/Scroll1.wav", "/Lift_Up.wav"}) {
        const Sound made = Effect(name);
        const auto ogg = platform::EncodeVorbis(made.samples, made.channels, 0.3f);
        const auto pcm = platform::DecodeVorbis(ogg);
        ASSERT_TRUE(pcm) << name;
        Sound decoded;
        decoded.channels = pcm->format.channels;
        decoded.looped = true;
        for (std::size_t i = 0; i + 1 < pcm->data.size(); i += 2)
            decoded.samples.push_back(
                static_cast<float>(static_cast<std::int16_t>(pcm->data[i] | pcm->data[i + 1] << 8)) /
                32768.0f);
        EXPECT_EQ(decoded.Frames(), made.Frames()) << name;
        ExpectSeamless(decoded, name);
    }
}
