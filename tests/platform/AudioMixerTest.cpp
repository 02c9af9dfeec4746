/*
 * Checks gain and pan arithmetic, the voice mixer and the AudioSystem built above them. Most tests
 * need no sound device: they call Render themselves, so they decide exactly how many frames pass
 * between two commands. Sources have predictable samples, either a count of frames that reveals
 * the position or a constant that reveals the gain. Output is interleaved stereo, with left at 2 *
 * i and right at 2 * i + 1.
 */
#include "platform/AudioMixer.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// Counts from 1, not 0, so that silence in the output can't be mistaken for the first frame. Mono.
std::shared_ptr<PcmSound> Ramp(std::size_t frames) {
    auto s = std::make_shared<PcmSound>();
    s->channels = 1;
    for (std::size_t i = 0; i < frames; ++i) s->samples.push_back(static_cast<std::int16_t>(i + 1));
    return s;
}

std::shared_ptr<PcmSound> Constant(float value, std::size_t frames, int channels = 1) {
    auto s = std::make_shared<PcmSound>();
    s->channels = channels;
    s->samples.assign(frames * static_cast<std::size_t>(channels),
                      static_cast<std::int16_t>(value * 32768.0f));
    return s;
}

// A stream of `length` frames whose left channel counts frames and whose right holds a constant.
class CountingStream final : public AudioStream {
public:
    CountingStream(std::uint64_t length, float right) : length_(length), right_(right) {}
    // Gives a short count at the end and never wraps by itself, so looping depends on the caller
    // seeking back to the start.
    std::size_t Read(float* stereo, std::size_t frames) override {
        std::size_t n = 0;
        for (; n < frames && at_ < length_; ++n, ++at_) {
            stereo[2 * n] = static_cast<float>(at_ + 1) / 32768.0f;
            stereo[2 * n + 1] = right_;
        }
        return n;
    }
    // Clamps to the length and reports success even for an empty stream, so a successful rewind
    // doesn't promise that more frames follow.
    bool Seek(std::uint64_t frame) override {
        at_ = std::min(frame, length_);
        return true;
    }
    std::uint64_t Tell() const override { return at_; }
    std::uint64_t Length() const override { return length_; }

private:
    std::uint64_t length_;
    std::uint64_t at_ = 0;
    float right_;
};

std::vector<float> Render(AudioSystem& audio, std::size_t frames) {
    std::vector<float> out(frames * 2);
    audio.Render(out.data(), frames);
    return out;
}

} // namespace

// Gain is 10^(millibels / 2000): -600 gives 10^-0.3 = 0.501. Values above 0 are held at 1. At
// -10000 the formula would still give 0.00001, but the result must be true zero, and the tolerance
// there is tight enough to tell them apart.
TEST(AudioGain, MillibelsFollowTenToTheTwoThousandth) {
    struct Case {
        int millibels;
        float gain;
    } cases[] = {{0, 1.0f},          {500, 1.0f},      {-2000, 0.1f},  {-4000, 0.01f}, {-600, 0.501187f},
                 {-3600, 0.015849f}, {-9999, 1.0e-5f}, {-10000, 0.0f}, {-20000, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MillibelsToGain(c.millibels), c.gain, c.gain * 1e-3f + 1e-7f) << c.millibels;
}

// Positive pan moves the sound right by lowering the left side, and negative pan does the reverse;
// the near side stays at 1. A pan of 400 millibels leaves 10^-0.2 = 0.631 on the left.
TEST(AudioGain, PanLowersOnlyTheFarSide) {
    struct Case {
        int pan;
        float left, right;
    } millibel[] = {{0, 1, 1}, {-2000, 1, 0.1f}, {2000, 0.1f, 1}, {-10000, 1, 0}, {400, 0.630957f, 1}};
    for (const auto& c : millibel) {
        const StereoGain g = MillibelPan(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-5f) << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-5f) << c.pan;
    }
    // Percent pan is linear: -25 leaves 0.75 on the right. Values beyond 100 either way are
    // clamped, so -300 equals -100.
    struct Case percent[] = {{0, 1, 1}, {50, 0.5f, 1}, {-25, 1, 0.75f}, {100, 0, 1}, {-300, 1, 0}};
    for (const auto& c : percent) {
        const StereoGain g = PercentPan(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-6f) << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-6f) << c.pan;
    }
}

TEST(AudioMixer, LoopedSoundWrapsWithoutAGapAcrossOddBlocks) {
    constexpr std::size_t kLength = 100;
    std::vector<Voice> voices(2);
    voices[0].pcm = Ramp(kLength);
    voices[0].looped = true;
    voices[1].stream = std::make_shared<CountingStream>(kLength, 0.0f);
    voices[1].looped = true;
    std::vector<float> scratch;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        // Mixed alone, so the output is this voice's samples and nothing else. The position
        // carries over from block to block in this copy.
        std::vector<Voice> one{voices[v]};
        std::size_t frame = 0;
        // The blocks add up to 314 frames, and the ends at 100, 200 and 300 all fall inside a
        // block, where a wrap has to join two pieces.
        for (std::size_t block : {37u, 1u, 99u, 64u, 100u, 13u}) {
            // Cleared first, so a frame the mixer skipped would read 0, a value the counting
            // sources never produce.
            std::vector<float> out(block * 2, 0.0f);
            MixVoices(one, out.data(), block, scratch);
            for (std::size_t i = 0; i < block; ++i, ++frame) {
                const float expected = static_cast<float>(frame % kLength + 1) / 32768.0f;
                ASSERT_FLOAT_EQ(out[2 * i], expected) << "voice " << v << " frame " << frame;
            }
        }
        EXPECT_TRUE(one[0].playing);
    }
}

TEST(AudioMixer, PlainSoundEndsAndAnEmptyLoopedStreamStops) {
    std::vector<Voice> voices(2);
    voices[0].pcm = Ramp(10);
    // Rewinding this stream succeeds but yields no frames, so a mixer that kept retrying would
    // never return.
    voices[1].stream = std::make_shared<CountingStream>(0, 0.0f);
    voices[1].looped = true;
    std::vector<float> out(64 * 2, 0.0f), scratch;
    MixVoices(voices, out.data(), 64, scratch);
    EXPECT_FALSE(voices[0].playing);
    EXPECT_FALSE(voices[1].playing);
    // The tenth and last sample is still heard; the frame after it is silent within the same
    // block.
    EXPECT_FLOAT_EQ(out[2 * 9], 10.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.0f);
}

TEST(AudioEffects, PlainItemsOverlapUpToTheCapAndALoopedItemHasOneVoice) {
    AudioSystem audio;
    // Long enough that no voice runs out during the 16 frames rendered. The two levels differ, so
    // the sum shows how many voices of each item are sounding.
    const int plain = audio.AddEffect("/Click.wav", Constant(0.125f, 10000));
    const int loop = audio.AddEffect("/Loop.wav", Constant(0.015625f, 1000));
    audio.SetEffectLooped(loop, true);
    for (int i = 0; i < kEffectVoiceCap + 3; ++i) audio.PlayEffect(plain);
    for (int i = 0; i < 3; ++i) audio.PlayEffect(loop);
    const auto out = Render(audio, 16);
    // The three extra plays of the plain item add nothing, and three plays of the looped one count
    // once.
    EXPECT_FLOAT_EQ(out[0], 0.125f * kEffectVoiceCap + 0.015625f);
    EXPECT_FLOAT_EQ(out[1], 0.125f * kEffectVoiceCap + 0.015625f);

    // Names are found without regard to case; a stopped item is silent.
    EXPECT_EQ(audio.FindEffect("/click.WAV"), plain);
    EXPECT_EQ(audio.FindEffect("/missing.wav"), -1);
    audio.StopEffect(plain);
    EXPECT_FALSE(audio.IsEffectPlaying(plain));
    // The stop is heard on the very next frame, without a fade; only the loop's level is left.
    EXPECT_FLOAT_EQ(Render(audio, 1)[0], 0.015625f);
}

TEST(AudioEffects, VolumeAndPanChangesReachAPlayingVoice) {
    AudioSystem audio;
    const int item = audio.AddEffect("/Loop.wav", Constant(0.5f, 300));
    // Set before playing, because changing the flag stops the item.
    audio.SetEffectLooped(item, true);
    audio.PlayEffect(item);
    // The source is constant, so any change in the output from here on is a change of gain.
    EXPECT_NEAR(Render(audio, 100)[0], 0.5f, 1e-6f);

    audio.SetEffectVolume(item, -2000);
    auto out = Render(audio, kGainRampFrames + 10);
    // The change glides in over the ramp, never overshooting, then holds.
    for (int i = 1; i < kGainRampFrames; ++i) EXPECT_LE(out[2 * i], out[2 * (i - 1)]);
    // -2000 millibels is a gain of 0.1, so 0.5 settles at 0.05 once kGainRampFrames frames have
    // passed.
    EXPECT_NEAR(out[2 * kGainRampFrames], 0.05f, 1e-5f);
    EXPECT_NEAR(out[2 * kGainRampFrames + 1], 0.05f, 1e-5f);

    audio.SetEffectPan(item, -2000); // to the left: the right side drops by 20 dB
    out = Render(audio, kGainRampFrames + 1);
    EXPECT_NEAR(out[2 * kGainRampFrames], 0.05f, 1e-5f);
    // Volume and pan multiply: 0.5 * 0.1 * 0.1.
    EXPECT_NEAR(out[2 * kGainRampFrames + 1], 0.005f, 1e-6f);
    EXPECT_EQ(audio.Effect(item).volume, -2000);
    EXPECT_EQ(audio.Effect(item).pan, -2000);
    EXPECT_TRUE(audio.Effect(item).playing);

    // A new voice starts at the item's gain at once, with no ramp from silence.
    audio.StopEffect(item);
    audio.PlayEffect(item);
    out = Render(audio, 1);
    EXPECT_NEAR(out[0], 0.05f, 1e-5f);
}

TEST(AudioEffects, ChangingTheLoopFlagStopsTheItem) {
    AudioSystem audio;
    const int item = audio.AddEffect("/Loop.wav", Constant(0.5f, 300));
    audio.PlayEffect(item);
    audio.SetEffectLooped(item, false); // unchanged: keeps playing
    EXPECT_TRUE(audio.IsEffectPlaying(item));
    audio.SetEffectLooped(item, true);
    EXPECT_FALSE(audio.IsEffectPlaying(item));
    audio.PlayEffect(item);
    // More than three times the length of the sound, so only a loop can still be playing.
    Render(audio, 1000);
    EXPECT_TRUE(audio.IsEffectPlaying(item));
}

TEST(AudioMusic, StreamsPlayStopRewindAndKeepTheirPositionWhenPaused) {
    AudioSystem audio;
    const auto a = audio.AddMusicStream(std::make_unique<CountingStream>(1000, 0.0f));
    audio.SetMusicLooped(a, true);
    audio.SetMusicAttributes(a, 100, 0);
    EXPECT_TRUE(audio.PlayMusic(a));
    // 1700 frames over a length of 1000 leave the position at 700.
    Render(audio, 1700);
    EXPECT_EQ(audio.MusicPosition(a), 700u); // wrapped once at its end
    audio.PauseMusic(a);
    Render(audio, 50);
    EXPECT_EQ(audio.MusicPosition(a), 700u);
    audio.PlayMusic(a);
    // Resuming carries on with frame 700, whose sample is 701, at full gain from the first frame.
    EXPECT_FLOAT_EQ(Render(audio, 1)[0], 701.0f / 32768.0f);
    audio.StopMusic(a);
    EXPECT_FALSE(audio.IsMusicActive(a));
    EXPECT_EQ(audio.MusicPosition(a), 0u);
    // Stopping rewinds, but a position set while stopped is kept by the next play.
    audio.SetMusicPosition(a, 400);
    audio.PlayMusic(a);
    EXPECT_FLOAT_EQ(Render(audio, 1)[0], 401.0f / 32768.0f);

    // An unlooped stream ends and goes inactive; unknown handles do nothing.
    const auto b = audio.AddMusicStream(std::make_unique<CountingStream>(10, 0.0f));
    audio.PlayMusic(b);
    Render(audio, 20);
    EXPECT_FALSE(audio.IsMusicActive(b));
    EXPECT_FALSE(audio.PlayMusic(999));
    EXPECT_EQ(audio.MusicPosition(999), 0u);
    // Freed while still playing; its handle then answers like an unknown one.
    audio.FreeMusic(a);
    EXPECT_FALSE(audio.IsMusicActive(a));
}

TEST(AudioMusic, TwoStreamsMixWithTheirOwnVolumeAndPan) {
    AudioSystem audio;
    // Only the constant right channel is compared, as the left one changes with each frame. The
    // length keeps both streams from ending during the test.
    const auto a = audio.AddMusicStream(std::make_unique<CountingStream>(100000, 0.5f));
    const auto b = audio.AddMusicStream(std::make_unique<CountingStream>(100000, 0.25f));
    audio.SetMusicAttributes(a, 40, 0);
    audio.SetMusicAttributes(b, 100, -50); // right side at half
    audio.PlayMusic(a);
    audio.PlayMusic(b);
    auto out = Render(audio, 1);
    // Volume is in percent here: 0.5 * 0.4 + 0.25 * 0.5 = 0.325.
    EXPECT_NEAR(out[1], 0.5f * 0.4f + 0.25f * 0.5f, 1e-6f);
    audio.SetMusicAttributes(a, 0, 0);
    // One frame past the ramp, when the muted stream has faded out completely.
    out = Render(audio, kGainRampFrames + 1);
    EXPECT_NEAR(out[2 * kGainRampFrames + 1], 0.25f * 0.5f, 1e-6f);
    EXPECT_EQ(audio.MusicVolume(a), 0);
}

// Repeats the basic effect calls while a device is open. A machine without a usable audio driver
// skips the test instead of failing it.
TEST(AudioDevice, OpensOnTheDummyDriverAndKeepsWorkingUnderItsLock) {
    AudioSystem audio;
    std::string error;
    if (!audio.OpenDevice(&error)) GTEST_SKIP() << "no audio driver: " << error;
    EXPECT_TRUE(audio.DeviceOpen());
    const int item = audio.AddEffect("/Loop.wav", Constant(0.5f, 300));
    audio.SetEffectLooped(item, true);
    audio.PlayEffect(item);
    audio.SetEffectVolume(item, -1000);
    EXPECT_TRUE(audio.IsEffectPlaying(item));
    audio.CloseDevice();
    EXPECT_FALSE(audio.DeviceOpen());
}
