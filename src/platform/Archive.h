#pragma once
// Our record container, used both for the ".dan" archives (magic "KDAN") and the resource pack
// "tdata.asd" (magic "KPAK"). Little-endian throughout:
//   header    {char magic[4], u16 version, u16 flags, u32 record count, u64 directory offset}
//   records   zlib streams (level 9), one per record, between the header and the directory
//   directory per record {u16 key length, UTF-8 key, u8 kind, u32 raw size, u32 packed size,
//                         u64 offset, u32 CRC-32 of the raw bytes}
// Keys keep their "/" and are looked up without regard to case. Nothing read from the file is trusted:
// a truncated or inconsistent file fails to open, a record whose CRC differs fails to read.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

constexpr std::string_view kArchiveMagic = "KDAN";
constexpr std::string_view kPackMagic = "KPAK";
constexpr std::uint16_t kArchiveVersion = 1;
constexpr int kRecordImage = 1;
constexpr int kRecordPlain = 2;

struct ArchiveEntry {
    std::string key;
    int kind = kRecordPlain;
    std::vector<std::uint8_t> bytes;
};

// A record handed to the writer without copying its bytes.
struct ArchiveEntryRef {
    std::string_view key;
    int kind = kRecordPlain;
    std::span<const std::uint8_t> bytes;
};

// The bytes of a whole archive holding entries in the given order; the same input gives the same bytes
// on every run (records are compressed in parallel, each on its own). False (and a log line) for a bad
// magic, a duplicate key (ignoring case), an empty or over-long key, a kind other than 1 or 2, or a
// record too large for the format.
bool BuildArchive(std::string_view magic, std::span<const ArchiveEntryRef> entries,
                  std::vector<std::uint8_t>& out);
bool BuildArchive(std::string_view magic, const std::vector<ArchiveEntry>& entries,
                  std::vector<std::uint8_t>& out);
// BuildArchive written safely (temporary file renamed over the old one); creates missing folders.
bool WriteArchive(const std::filesystem::path& file, std::string_view magic,
                  std::span<const ArchiveEntryRef> entries);
bool WriteArchive(const std::filesystem::path& file, std::string_view magic,
                  const std::vector<ArchiveEntry>& entries);

// ASCII case folding used for every key comparison.
std::string FoldKey(std::string_view key);

enum TOpenMode { opUpdate, opReadOnly };

// TASDb: one archive file. Open it with Update; read records by key; a write rewrites the file.
class Archive {
public:
    explicit Archive(std::string_view magic = kArchiveMagic);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const std::filesystem::path& FileName() const { return fileName_; }
    // Closes the archive and remembers the new file.
    void SetFileName(const std::filesystem::path& file);
    // opUpdate creates a missing file on Update and allows writes; opReadOnly does neither.
    TOpenMode OpenMode = opUpdate;

    // Opens the file and reads its record table.
    bool Update();
    // Update unless already open.
    bool UpdateOnce();
    bool IsOpen() const { return open_; }
    void Close();

    int RecordCount() const { return static_cast<int>(records_.size()); }
    // "[invalid-record-#]" out of range.
    std::string RecordKey(int index) const;
    // 1 image, 2 plain; 0 out of range.
    int RecordType(int index) const;
    // Case-insensitive; -1 when missing.
    int IndexOf(const std::string& key) const;
    // Reads and checks one record; false (bytes emptied, a log line) when missing or damaged.
    bool ReadStream(const std::string& key, std::vector<std::uint8_t>& bytes) const;
    bool ReadRecord(int index, std::vector<std::uint8_t>& bytes) const;
    // Adds the record, or replaces the one of that key (keeping its place), and rewrites the file.
    bool WriteStream(const std::string& key, std::span<const std::uint8_t> bytes, int kind);
    // The same for several records at once: one rewrite of the file. Unchanged records are copied
    // as they lie, without being unpacked.
    bool WriteStreams(const std::vector<ArchiveEntry>& entries);

private:
    struct Record {
        std::string key;
        int kind = 0;
        std::uint32_t rawSize = 0;
        std::uint32_t packedSize = 0;
        std::uint64_t offset = 0;
        std::uint32_t crc = 0;
    };
    bool ReadTable();
    bool ReadPacked(const Record& record, std::vector<std::uint8_t>& packed) const;

    std::string magic_;
    std::filesystem::path fileName_;
    int fd_ = -1;
    bool open_ = false;
    std::vector<Record> records_;
    std::unordered_map<std::string, int> index_;
};

// TGLVfsPAK: the resource pack. Names are game paths: "\" is read as "/", a leading "/" is dropped,
// repeated "/" collapse, case is ignored ("Data\Lang\main.ini" finds "Data/Lang/main.ini").
class ResourcePack {
public:
    // Opens the pack read-only; false when it is missing or damaged (the pack then finds nothing).
    bool Open(const std::filesystem::path& file);
    void Close() { archive_.Close(); }
    bool IsOpen() const { return archive_.IsOpen(); }
    const std::filesystem::path& FileName() const { return archive_.FileName(); }

    static std::string EntryName(std::string_view name);
    bool FileExists(std::string_view name) const;
    bool ReadFile(std::string_view name, std::vector<std::uint8_t>& bytes) const;

    // Replaces the contents of entries by name, adding those the pack lacks (as plain records under the
    // normalised name), and rewrites the pack through a temporary file; the pack is then reopened.
    bool ReplaceEntries(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& replacements);

    const Archive& Records() const { return archive_; }

private:
    Archive archive_{kPackMagic};
};

} // namespace platform
