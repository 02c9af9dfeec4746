/*
 * Checks the three byte formats sound passes through: WAVE files, Ogg Vorbis data and the sound
 * cache that bundles named waves. The tests mostly build bytes with the encoder, then feed them to
 * the matching reader, so each pair of functions vouches for the other. Damaged copies of good
 * bytes show that a reader refuses bad input with an empty result. A generated sine gives the
 * lossy codec something measurable.
 */
#include "platform/AudioCache.h"
#include "platform/AudioVorbis.h"
#include "platform/AudioWave.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

using namespace platform;

namespace {
// Interleaves the channels, each carrying the same value, so the result holds frames * channels
// floats at kAudioRate.
std::vector<float> Sine(double hz, std::size_t frames, int channels, float amplitude = 0.5f) {
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz *
                                                                static_cast<double>(i) / kAudioRate)));
    return s;
}
} // namespace

TEST(AudioWave, HeaderMatchesThePcmItCarries) {
    struct Case {
        int channels, rate, bits;
    } cases[] = {{1, 44100, 16}, {2, 22050, 16}, {1, 11025, 8}};
    for (const auto& c : cases) {
        // 40 bytes is a whole number of frames in each case: 20 of two bytes, 10 of four and 40 of
        // one.
        const std::vector<std::uint8_t> data(40, 0x80);
        const auto wav = BuildWave({c.channels, c.rate, c.bits}, data);
        ASSERT_EQ(wav.size(), 44u + data.size());
        // Fields are put together from single bytes, low byte first, so the check depends on
        // neither the host's byte order nor alignment.
        auto u32 = [&](std::size_t at) {
            return std::uint32_t{wav[at]} | std::uint32_t{wav[at + 1]} << 8 |
                   std::uint32_t{wav[at + 2]} << 16 | std::uint32_t{wav[at + 3]} << 24;
        };
        auto u16 = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8; };
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // The RIFF size leaves out its own eight-byte preamble: 84 bytes in all give 76.
        EXPECT_EQ(u32(4), wav.size() - 8);
        EXPECT_EQ(u16(22), c.channels);
        EXPECT_EQ(u32(24), static_cast<std::uint32_t>(c.rate));
        // Bytes per second: 22050 * 2 * 16 / 8 = 88200 for the stereo case.
        EXPECT_EQ(u32(28), static_cast<std::uint32_t>(c.rate * c.channels * c.bits / 8));
        EXPECT_EQ(u16(32), c.channels * c.bits / 8);
        EXPECT_EQ(u16(34), c.bits);
        EXPECT_EQ(u32(40), data.size());

        const auto pcm = ParseWave(wav);
        ASSERT_TRUE(pcm) << c.rate;
        EXPECT_EQ(pcm->channels, c.channels);
        // Resampled to the mixing rate: the duration is kept.
        const std::size_t frames = data.size() / static_cast<std::size_t>(c.channels * c.bits / 8);
        // Ten frames at 22050 Hz become about 20 and 40 at 11025 Hz about 160; one frame of slack
        // allows for rounding in the resampler.
        EXPECT_NEAR(static_cast<double>(pcm->Frames()), frames * 44100.0 / c.rate, 1.0);
    }
}

TEST(AudioWave, RefusesWhatItCannotPlay) {
    // Each patched case starts from a fresh copy of this wave, so a refusal can only come from the
    // one field changed.
    auto good = BuildWave({1, 44100, 16}, std::vector<std::uint8_t>(8, 0));
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back({});
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 30)); // cut in the format chunk
    auto b = good;
    b[40] = 0xFF; // data size beyond the end
    bad.push_back(b);
    b = good;
    b[22] = 6; // six channels
    bad.push_back(b);
    b = good;
    b[34] = 24; // 24-bit
    bad.push_back(b);
    b = good;
    b[20] = 3; // float format
    bad.push_back(b);
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(ParseWave(bad[i])) << i;
}

TEST(AudioVorbis, EncodesDecodesAndStreamsFromMemory) {
    // Half a second at 440 Hz is 220 whole cycles, which keeps the energy measured below free of a
    // partial cycle.
    const auto samples = Sine(440, 22050, 2);
    const auto ogg = EncodeVorbis(samples, 2, 0.2f);
    ASSERT_GT(ogg.size(), 100u);
    // A random Ogg stream serial number would be enough to break this.
    EXPECT_EQ(EncodeVorbis(samples, 2, 0.2f), ogg); // deterministic

    const auto pcm = DecodeVorbis(ogg);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->format.channels, 2);
    EXPECT_EQ(pcm->format.rate, 44100);
    // Sizes here are in bytes: 22050 frames of two 16-bit channels.
    EXPECT_EQ(pcm->data.size(), 22050u * 2 * 2);

    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(ogg);
    auto stream = OpenVorbisStream(bytes);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Length(), 22050u);
    std::vector<float> buffer(2 * 30000);
    // Asking for more than the stream holds gives a short count, not a failure; the read after
    // that returns 0.
    EXPECT_EQ(stream->Read(buffer.data(), 30000), 22050u);
    double energy = 0;
    for (std::size_t i = 0; i < 22050 * 2; ++i) energy += buffer[i] * buffer[i];
    // The RMS of a sine is its amplitude over the square root of two, here about 0.354; the margin
    // absorbs the coding loss.
    EXPECT_NEAR(std::sqrt(energy / (22050 * 2)), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(stream->Read(buffer.data(), 10), 0u);
    ASSERT_TRUE(stream->Seek(1000));
    EXPECT_EQ(stream->Tell(), 1000u);

    int error = 0;
    const std::vector<std::uint8_t> junk(500, 7);
    EXPECT_FALSE(OpenVorbisStream(std::make_shared<const std::vector<std::uint8_t>>(junk), &error));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(DecodeVorbis(junk));
}

TEST(SoundCacheFile, RoundTripsAndRejectsAnyDamage) {
    // Covers a wave with samples, a wave with a header but no samples, and an entry with neither
    // name nor data.
    const std::vector<CachedSound> items = {
        {"/ButtonClick.wav", BuildWave({1, 44100, 16}, std::vector<std::uint8_t>{1, 2, 3, 4})},
        {"/Location_1.wav", BuildWave({2, 44100, 16}, {})},
        {"", {}}};
    const auto bytes = EncodeSoundCache(items);
    const auto back = DecodeSoundCache(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((*back)[i].name, items[i].name);
        EXPECT_EQ((*back)[i].wave, items[i].wave);
    }
    // Every single flipped byte and every truncation is caught.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto damaged = bytes;
        damaged[i] ^= 0x10;
        EXPECT_FALSE(DecodeSoundCache(damaged)) << "byte " << i;
        // The cuts run from an empty span to one byte short of the whole.
        EXPECT_FALSE(DecodeSoundCache(std::span(bytes).first(i))) << "cut at " << i;
    }

    testing_support::TempDir dir;
    const auto path = dir / "Data/Snd.tor";
    ASSERT_TRUE(WriteSoundCache(path, items));
    // A successful write must leave no temporary file beside the result.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    const auto read = ReadSoundCache(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 3u);
    EXPECT_FALSE(ReadSoundCache(dir / "none.tor"));
}
