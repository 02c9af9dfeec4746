#pragma once
// The sound-effect cache file: effect items by name, each holding its RIFF WAVE bytes.
// Layout (little-endian): "KSNDTOR1", u32 item count, per item {u16 name length, UTF-8 name, u32 byte
// count, bytes}, then the CRC-32 of everything before it. Any damage makes the whole file unreadable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct CachedSound {
    std::string name;
    std::vector<std::uint8_t> wave;
};

std::vector<std::uint8_t> EncodeSoundCache(std::span<const CachedSound> items);
std::optional<std::vector<CachedSound>> DecodeSoundCache(std::span<const std::uint8_t> bytes);

// Writes whole to a temporary file renamed over the old one; false (and the reason) on failure.
bool WriteSoundCache(const std::filesystem::path& path, std::span<const CachedSound> items,
                     std::string* error = nullptr);
std::optional<std::vector<CachedSound>> ReadSoundCache(const std::filesystem::path& path);

} // namespace platform
