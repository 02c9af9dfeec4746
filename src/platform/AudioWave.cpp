/*
 * Builds and reads plain PCM WAVE data. BuildWave writes a fixed header in front of samples it
 * does not inspect. ParseWave walks the chunks, takes the format from "fmt " and returns at the
 * first "data" chunk; 16-bit sound already at the mix rate is copied directly, and the rest goes
 * through floats, ResampleToMixRate and PcmSound::FromFloat, so callers always get 16-bit samples
 * at kAudioRate.
 */
#include "platform/AudioWave.h"

#include <cstring>

namespace platform {

namespace {
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
} // namespace

std::vector<std::uint8_t> BuildWave(const PcmFormat& format, std::span<const std::uint8_t> data) {
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz the byte rate below is
    // 176400.
    const auto blockAlign = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data.size());
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length, hence 36 rather than 44.
    Put32(b, static_cast<std::uint32_t>(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // 16 is the length of the format fields that follow, and the 1 after it marks uncompressed
    // PCM.
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(format.channels));
    Put32(b, static_cast<std::uint32_t>(format.rate));
    Put32(b, static_cast<std::uint32_t>(blockAlign) * static_cast<std::uint32_t>(format.rate));
    Put16(b, blockAlign);
    Put16(b, static_cast<std::uint16_t>(format.bits));
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<float> ResampleToMixRate(std::span<const float> samples, int channels, int rate) {
    // A matching rate needs no work, and a non-positive rate or channel count would break the
    // divisions below, so the input is returned unchanged.
    if (rate == kAudioRate || rate <= 0 || channels <= 0) return {samples.begin(), samples.end()};
    const std::size_t inFrames = samples.size() / static_cast<std::size_t>(channels);
    if (inFrames == 0) return {};
    // Source frames per output frame: at 22050 Hz the step is 0.5, so 100 frames become 200.
    // Output frame 3 then lies at 1.5, halfway between source frames 1 and 2.
    const double step = static_cast<double>(rate) / kAudioRate;
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / step);
    std::vector<float> out(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double at = static_cast<double>(f) * step;
        const auto i = static_cast<std::size_t>(at);
        // The last source frame has no successor and is blended with itself, which avoids reading
        // past the end.
        const std::size_t j = i + 1 < inFrames ? i + 1 : i;
        const auto t = static_cast<float>(at - static_cast<double>(i));
        for (int c = 0; c < channels; ++c) {
            const float a = samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            const float b = samples[j * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = a + (b - a) * t;
        }
    }
    return out;
}

std::optional<PcmSound> ParseWave(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = Get32(chunk + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees that `body` is within the data, so the subtraction cannot
        // wrap; a chunk claiming more than is left rejects the file.
        if (size > bytes.size() - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Offsets count from the chunk's tag, so the fields start at 8; the 16-byte minimum
            // covers the bit depth at 22.
            if (size < 16 || Get16(chunk + 8) != 1) return std::nullopt;
            channels = Get16(chunk + 10);
            rate = static_cast<int>(Get32(chunk + 12));
            bits = Get16(chunk + 22);
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format the sample width and channel count are unknown, so "data" must come
            // after "fmt ".
            if (!haveFormat) return std::nullopt;
            const std::size_t width = static_cast<std::size_t>(bits / 8);
            // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4
            // are kept.
            const std::size_t count =
                size / width / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
            const std::uint8_t* p = bytes.data() + body;
            PcmSound sound;
            sound.channels = channels;
            // Skipping the floats also keeps the values exact: the other path divides by 32768 but
            // scales back by 32767, turning -32768 into -32767.
            if (bits == 16 && rate == kAudioRate) { // the usual case: the bytes are the samples
                sound.samples.resize(count);
                for (std::size_t i = 0; i < count; ++i)
                    sound.samples[i] = static_cast<std::int16_t>(Get16(p + 2 * i));
                return sound;
            }
            std::vector<float> samples(count);
            for (std::size_t i = 0; i < count; ++i) {
                // 8-bit WAVE samples are unsigned with silence at 128, while 16-bit ones are
                // signed around 0.
                samples[i] = bits == 8
                                 ? (static_cast<float>(p[i]) - 128.0f) / 128.0f
                                 : static_cast<float>(static_cast<std::int16_t>(Get16(p + 2 * i))) / 32768.0f;
            }
            return PcmSound::FromFloat(channels, ResampleToMixRate(samples, channels, rate));
        }
        // Chunks are padded to an even length that the size field does not count: a 5-byte chunk
        // takes 6. Unknown chunks are skipped the same way.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace platform
