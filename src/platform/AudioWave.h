#pragma once
// RIFF WAVE bytes of plain PCM: the form in which effects are kept in the sound-effect cache.
#include "platform/AudioMixer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct PcmFormat {
    int channels = 1;
    int rate = kAudioRate;
    int bits = 16;
};

// The 44-byte header followed by the samples, sizes filled in.
std::vector<std::uint8_t> BuildWave(const PcmFormat& format, std::span<const std::uint8_t> data);

// Parses 8- or 16-bit PCM with one or two channels at any rate into a sound at kAudioRate.
// Anything else, or a truncated file, gives nothing.
std::optional<PcmSound> ParseWave(std::span<const std::uint8_t> bytes);

// Linear resampling of interleaved samples to kAudioRate.
std::vector<float> ResampleToMixRate(std::span<const float> samples, int channels, int rate);

} // namespace platform
