#pragma once
// Ogg Vorbis from memory through libvorbisfile: music is streamed from the record's bytes, effects are
// decoded once to 16-bit PCM.
#include "platform/AudioMixer.h"
#include "platform/AudioWave.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A stream over Ogg Vorbis bytes that it keeps alive. Null when the bytes are not Vorbis at kAudioRate
// with one or two channels; `error` then holds libvorbisfile's code.
std::unique_ptr<AudioStream> OpenVorbisStream(SharedBytes bytes, int* error = nullptr);

struct DecodedPcm {
    PcmFormat format;               // 16 bits
    std::vector<std::uint8_t> data; // little-endian samples
};

// Decodes a whole Vorbis record to 16-bit PCM; nothing when it is not Vorbis.
std::optional<DecodedPcm> DecodeVorbis(const std::vector<std::uint8_t>& bytes, int* error = nullptr);

// Encodes interleaved float samples (one or two channels, kAudioRate) as Ogg Vorbis at a VBR quality
// of -0.1..1. The serial number is fixed so the same samples give the same bytes.
std::vector<std::uint8_t> EncodeVorbis(std::span<const float> samples, int channels, float quality,
                                       int serial = 1);

} // namespace platform
