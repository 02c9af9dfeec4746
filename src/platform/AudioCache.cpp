/*
 * Turns a list of named sounds into one byte block and back, and moves that block to and from
 * disk. WriteSoundCache encodes first, so the disk is touched only once the complete image is in
 * memory; ReadSoundCache loads the file whole and passes it to DecodeSoundCache. Decoding checks
 * the CRC before it uses the item count or a length, still bounds each length against the bytes
 * left, and returns either the full list or nothing.
 */
#include "platform/AudioCache.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

namespace platform {

namespace {
constexpr char kMagic[8] = {'K', 'S', 'N', 'D', 'T', 'O', 'R', '1'};

// Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03
// 02 01, and Get32 reverses it.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
// zlib takes the length as a uInt, so larger input is fed in pieces of at most 2^30 bytes, each
// continuing the running value.
std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
        crc = crc32(crc, bytes.data() + at, n);
        at += n;
    }
    return static_cast<std::uint32_t>(crc);
}
} // namespace

std::vector<std::uint8_t> EncodeSoundCache(std::span<const CachedSound> items) {
    std::vector<std::uint8_t> b(kMagic, kMagic + 8);
    Put32(b, static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) {
        // The length field has 16 bits, so a longer name is cut to 65535 bytes; the same clipped
        // length governs the copy below, which keeps prefix and bytes in step.
        const auto len = static_cast<std::uint16_t>(std::min<std::size_t>(item.name.size(), 0xFFFF));
        b.push_back(static_cast<std::uint8_t>(len));
        b.push_back(static_cast<std::uint8_t>(len >> 8));
        b.insert(b.end(), item.name.begin(), item.name.begin() + len);
        Put32(b, static_cast<std::uint32_t>(item.wave.size()));
        b.insert(b.end(), item.wave.begin(), item.wave.end());
    }
    Put32(b, Crc(b));
    return b;
}

std::optional<std::vector<CachedSound>> DecodeSoundCache(std::span<const std::uint8_t> bytes) {
    // The smallest valid file is an empty cache: 8 magic bytes, 4 of count and 4 of CRC.
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kMagic, 8) != 0) return std::nullopt;
    const std::size_t body = bytes.size() - 4;
    if (Crc(bytes.first(body)) != Get32(bytes.data() + body)) return std::nullopt;
    const std::uint32_t count = Get32(bytes.data() + 8);
    std::size_t at = 12;
    std::vector<CachedSound> items;
    for (std::uint32_t i = 0; i < count; ++i) {
        // `at` never passes `body`, so this unsigned subtraction cannot wrap.
        if (body - at < 2) return std::nullopt;
        const std::size_t len = bytes[at] | bytes[at + 1] << 8;
        at += 2;
        // Covers the name and the size field after it: a 3-byte name needs 7 bytes here.
        if (body - at < len + 4) return std::nullopt;
        CachedSound item;
        item.name.assign(reinterpret_cast<const char*>(bytes.data() + at), len);
        at += len;
        const std::size_t size = Get32(bytes.data() + at);
        at += 4;
        if (body - at < size) return std::nullopt;
        item.wave.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        items.push_back(std::move(item));
    }
    if (at != body) return std::nullopt;
    return items;
}

bool WriteSoundCache(const std::filesystem::path& path, std::span<const CachedSound> items,
                     std::string* error) {
    const std::vector<std::uint8_t> bytes = EncodeSoundCache(items);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // Tested after the flush, because a failed write may surface only when buffered bytes
        // reach the file.
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::vector<CachedSound>> ReadSoundCache(const std::filesystem::path& path) {
    // Opening at the end makes tellg give the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return DecodeSoundCache(bytes);
}

} // namespace platform
