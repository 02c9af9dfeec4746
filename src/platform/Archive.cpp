/*
 * Stores named records in one archive file and reads them back, each compressed with zlib and
 * guarded by a CRC of its raw bytes. The file holds a header, the packed records and a directory
 * that runs to the end. Writing goes through Pack, Assemble and a whole-file write; reading starts
 * with Update, which loads the directory, after which ReadRecord fetches single records through
 * the open descriptor. Adding records rewrites the whole file and loads it again. Keys match
 * regardless of ASCII case, and ResourcePack tidies names before it looks them up.
 */
#include "platform/Archive.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <zlib.h>

namespace platform {
namespace {

// Magic 4 bytes, version 2, a zero field 2, record count 4 and directory offset 8 make 20.
constexpr std::size_t kHeaderSize = 20;
// Key length 2, kind 1, raw size 4, packed size 4, offset 8 and CRC 4 make 23.
constexpr std::size_t kEntryFixedSize = 23; // everything of a directory entry but its key
// zlib cannot expand data by more than about 1032:1; a raw size beyond that is a lie.
constexpr std::uint64_t kMaxExpansion = 1100;

// A record in its stored form: bytes is the compressed data, while rawSize and crc describe the
// data before compression. WriteStreams can therefore carry old records over without unpacking
// them.
struct Packed {
    std::string key;
    int kind = kRecordPlain;
    std::uint32_t rawSize = 0;
    std::uint32_t crc = 0;
    std::vector<std::uint8_t> bytes;
};

// Numbers are stored with the low byte first, whatever the machine's own order; Get reads them
// back the same way.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Starts at the highest byte, so 34 12 in hex reads as 1234. The caller must have checked that the
// bytes are there, and at most 8 fit the result.
std::uint64_t Get(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length: feed large inputs in pieces.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

bool Pack(const ArchiveEntryRef& entry, Packed& out) {
    // Both sizes are stored in 32 bits, so an entry too large before or after compression is
    // refused rather than cut short.
    if (entry.bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    uLongf size = compressBound(static_cast<uLong>(entry.bytes.size()));
    out.bytes.resize(size);
    if (compress2(out.bytes.data(), &size, entry.bytes.data(), static_cast<uLong>(entry.bytes.size()), 9) !=
            Z_OK ||
        size > std::numeric_limits<std::uint32_t>::max())
        return false;
    // compress2 has replaced the worst-case bound in size with the real length. The spare memory
    // is given back because all packed records are held until the archive is assembled.
    out.bytes.resize(size);
    out.bytes.shrink_to_fit();
    out.key = std::string(entry.key);
    out.kind = entry.kind;
    out.rawSize = static_cast<std::uint32_t>(entry.bytes.size());
    out.crc = Crc(entry.bytes);
    return true;
}

bool CheckEntries(std::string_view magic, const std::vector<Packed>& records) {
    if (magic.size() != 4) {
        Log("Archive: bad magic \"" + std::string(magic) + "\"");
        return false;
    }
    std::unordered_set<std::string> seen;
    for (const auto& r : records) {
        // The key length is stored in 16 bits, so a key has 1 to 65535 bytes.
        if (r.key.empty() || r.key.size() > std::numeric_limits<std::uint16_t>::max()) {
            Log("Archive: bad record key \"" + r.key.substr(0, 80) + "\"");
            return false;
        }
        if (r.kind != kRecordImage && r.kind != kRecordPlain) {
            Log("Archive: bad kind " + std::to_string(r.kind) + " of record \"" + r.key + "\"");
            return false;
        }
        // Keys are compared folded, so \"A.png\" and \"a.PNG\" clash; a lookup could reach only
        // one of them.
        if (!seen.insert(FoldKey(r.key)).second) {
            Log("Archive: duplicate record key \"" + r.key + "\"");
            return false;
        }
    }
    return true;
}

// Lays out the complete file image in memory. Offsets count from the start of the file, so the
// first record sits at 20. One record with a 1-byte key and 10 packed bytes gives 20 + 10 + 23 + 1
// = 54 bytes.
bool Assemble(std::string_view magic, const std::vector<Packed>& records, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!CheckEntries(magic, records)) return false;
    if (records.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    std::size_t total = kHeaderSize;
    for (const auto& r : records) total += r.bytes.size() + kEntryFixedSize + r.key.size();
    out.reserve(total);
    out.insert(out.end(), magic.begin(), magic.end());
    Put16(out, kArchiveVersion);
    Put16(out, 0);
    Put32(out, static_cast<std::uint32_t>(records.size()));
    Put64(out, 0); // directory offset, filled below
    std::vector<std::uint64_t> offsets;
    offsets.reserve(records.size());
    for (const auto& r : records) {
        offsets.push_back(out.size());
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    const std::uint64_t directory = out.size();
    // The directory's place is known only once all records are written, so the zero put at bytes
    // 12 to 19 is overwritten here.
    for (int i = 0; i < 8; ++i) out[12 + i] = static_cast<std::uint8_t>(directory >> (8 * i));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        Put16(out, static_cast<std::uint16_t>(r.key.size()));
        out.insert(out.end(), r.key.begin(), r.key.end());
        out.push_back(static_cast<std::uint8_t>(r.kind));
        Put32(out, r.rawSize);
        Put32(out, static_cast<std::uint32_t>(r.bytes.size()));
        Put64(out, offsets[i]);
        Put32(out, r.crc);
    }
    return true;
}

// Succeeds only when every byte was read. pread may deliver less than asked, so the loop goes on
// from where it stopped; a signal causes a retry, and end of file counts as failure. The offset is
// passed in, so no shared file position moves.
bool PreadAll(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool WriteAssembled(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // An error here is ignored on purpose of the result: if the folder is missing, the write that
    // follows decides success.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return WriteWholeFile(file, bytes);
}

} // namespace

std::string FoldKey(std::string_view key) {
    std::string folded(key);
    // Only A to Z change; other bytes, including those of UTF-8 letters, stay as they are.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::vector<ArchiveEntryRef> Refs(const std::vector<ArchiveEntry>& entries) {
    std::vector<ArchiveEntryRef> refs;
    refs.reserve(entries.size());
    for (const auto& e : entries) refs.push_back({e.key, e.kind, e.bytes});
    return refs;
}

bool BuildArchive(std::string_view magic, std::span<const ArchiveEntryRef> entries,
                  std::vector<std::uint8_t>& out) {
    std::vector<Packed> records(entries.size());
    // One char per entry, not vector<bool>, whose packed bits would make threads write to the same
    // byte.
    std::vector<char> packed(entries.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread draws the next index from the atomic counter and touches only that entry's
        // slots, so no lock is needed and the records keep the order of the entries.
        for (std::size_t i; (i = next++) < entries.size();) packed[i] = Pack(entries[i], records[i]) ? 1 : 0;
    };
    // At most 8 threads and no more than there are entries: 3 entries on a 16-thread machine use
    // 3. The calling thread is one of them, so the pool loop starts at 1; with no entries nothing
    // is started.
    const std::size_t threads =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, entries.size()});
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& thread : pool) thread.join();
    // Failures are looked at after the join, so logging stays on the calling thread and the first
    // bad entry in order is named.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!packed[i]) {
            Log("Archive: cannot pack record \"" + std::string(entries[i].key) + "\"");
            out.clear();
            return false;
        }
    }
    return Assemble(magic, records, out);
}

bool BuildArchive(std::string_view magic, const std::vector<ArchiveEntry>& entries,
                  std::vector<std::uint8_t>& out) {
    const auto refs = Refs(entries);
    return BuildArchive(magic, std::span<const ArchiveEntryRef>(refs), out);
}

bool WriteArchive(const std::filesystem::path& file, std::string_view magic,
                  std::span<const ArchiveEntryRef> entries) {
    std::vector<std::uint8_t> bytes;
    if (!BuildArchive(magic, entries, bytes)) {
        Log("Archive: not written: " + file.string());
        return false;
    }
    return WriteAssembled(file, bytes);
}

bool WriteArchive(const std::filesystem::path& file, std::string_view magic,
                  const std::vector<ArchiveEntry>& entries) {
    const auto refs = Refs(entries);
    return WriteArchive(file, magic, std::span<const ArchiveEntryRef>(refs));
}

// ---- Archive ----

Archive::Archive(std::string_view magic) : magic_(magic) {}

Archive::~Archive() {
    Close();
}

void Archive::SetFileName(const std::filesystem::path& file) {
    Close();
    fileName_ = file;
}

void Archive::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    // Index values are positions in records_, so the two are cleared together.
    records_.clear();
    index_.clear();
}

bool Archive::UpdateOnce() {
    return open_ || Update();
}

// Reloads the archive from disk. It closes first, so a failure on any path leaves the archive
// closed and empty. A missing file is an error unless OpenMode is opUpdate, which creates an
// archive without records and then opens it like any other.
bool Archive::Update() {
    Close();
    if (fileName_.empty()) {
        Log("Archive: no file name");
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(fileName_, ec)) {
        if (OpenMode != opUpdate) {
            Log("Missing archive: " + fileName_.string());
            return false;
        }
        std::vector<std::uint8_t> empty;
        if (!Assemble(magic_, {}, empty) || !WriteAssembled(fileName_, empty)) {
            Log("Archive: cannot create " + fileName_.string());
            return false;
        }
    }
    fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Log("Archive: cannot open " + fileName_.string() + ": " + std::strerror(errno));
        return false;
    }
    if (!ReadTable()) {
        Log("Archive: damaged record table in " + fileName_.string());
        Close();
        return false;
    }
    open_ = true;
    return true;
}

// Checks each size and offset against the real file before using it. Records collect in a local
// list and reach records_ only when the whole directory has passed.
bool Archive::ReadTable() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t header[kHeaderSize];
    if (fileSize < kHeaderSize || !PreadAll(fd_, header, kHeaderSize, 0)) return false;
    if (std::memcmp(header, magic_.data(), 4) != 0) return false;
    if (Get(header + 4, 2) != kArchiveVersion) return false;
    const std::uint64_t count = Get(header + 8, 4);
    const std::uint64_t directory = Get(header + 12, 8);
    if (directory < kHeaderSize || directory > fileSize) return false;
    const std::uint64_t directorySize = fileSize - directory;
    // Tested before memory is reserved: a directory of 230 bytes can hold at most 10 entries.
    // Dividing avoids the overflow that multiplying the count could bring.
    if (count > directorySize / kEntryFixedSize) return false;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(directorySize));
    if (!PreadAll(fd_, table.data(), table.size(), directory)) return false;

    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(count));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (table.size() - at < 2) return false;
        const std::size_t keyLength = static_cast<std::size_t>(Get(&table[at], 2));
        at += 2;
        // The 2 length bytes are already behind, so the key and 21 more bytes must remain. The
        // subtraction cannot wrap, since at never passes the table's end.
        if (keyLength == 0 || table.size() - at < keyLength + kEntryFixedSize - 2) return false;
        Record r;
        r.key.assign(reinterpret_cast<const char*>(&table[at]), keyLength);
        at += keyLength;
        r.kind = table[at++];
        r.rawSize = static_cast<std::uint32_t>(Get(&table[at], 4));
        r.packedSize = static_cast<std::uint32_t>(Get(&table[at + 4], 4));
        r.offset = Get(&table[at + 8], 8);
        r.crc = static_cast<std::uint32_t>(Get(&table[at + 16], 4));
        at += 20;
        // Records lie between the header and the directory.
        if (r.offset < kHeaderSize || r.offset > directory || r.packedSize > directory - r.offset)
            return false;
        // Keeps a false raw size from causing a huge allocation in ReadRecord: 10 packed bytes may
        // claim at most 11064 raw ones.
        if (r.rawSize > std::uint64_t{r.packedSize} * kMaxExpansion + 64) return false;
        records.push_back(std::move(r));
    }
    // Entries must fill the directory exactly; left-over bytes mark it as damaged.
    if (at != table.size()) return false;

    records_ = std::move(records);
    // Should two keys fold alike, emplace keeps the first, and the later record is reachable by
    // index only.
    for (std::size_t i = 0; i < records_.size(); ++i)
        index_.emplace(FoldKey(records_[i].key), static_cast<int>(i));
    return true;
}

std::string Archive::RecordKey(int index) const {
    if (index < 0 || index >= RecordCount()) return "[invalid-record-#]";
    return records_[static_cast<std::size_t>(index)].key;
}

int Archive::RecordType(int index) const {
    if (index < 0 || index >= RecordCount()) return 0;
    return records_[static_cast<std::size_t>(index)].kind;
}

int Archive::IndexOf(const std::string& key) const {
    const auto it = index_.find(FoldKey(key));
    return it == index_.end() ? -1 : it->second;
}

bool Archive::ReadPacked(const Record& record, std::vector<std::uint8_t>& packed) const {
    packed.resize(record.packedSize);
    return PreadAll(fd_, packed.data(), packed.size(), record.offset);
}

bool Archive::ReadStream(const std::string& key, std::vector<std::uint8_t>& bytes) const {
    const int index = IndexOf(key);
    if (index < 0) {
        bytes.clear();
        return false;
    }
    return ReadRecord(index, bytes);
}

// Leaves bytes empty on every failure, so a caller never gets a half-read record.
bool Archive::ReadRecord(int index, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    if (!open_ || index < 0 || index >= RecordCount()) return false;
    const Record& record = records_[static_cast<std::size_t>(index)];
    std::vector<std::uint8_t> packed;
    bool ok = ReadPacked(record, packed);
    if (ok) {
        bytes.resize(record.rawSize);
        // size goes in as the buffer's capacity and comes back as the length produced. Data that
        // expands too far makes uncompress fail, too little shows in the comparison, and changed
        // content in the CRC.
        uLongf size = record.rawSize;
        ok = uncompress(bytes.data(), &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
             size == record.rawSize && Crc(bytes) == record.crc;
    }
    if (!ok) {
        Log("Archive: damaged record \"" + record.key + "\" in " + fileName_.string());
        bytes.clear();
    }
    return ok;
}

// Each call rewrites the whole archive, so several records are better passed to WriteStreams
// together.
bool Archive::WriteStream(const std::string& key, std::span<const std::uint8_t> bytes, int kind) {
    return WriteStreams({ArchiveEntry{key, kind, {bytes.begin(), bytes.end()}}});
}

bool Archive::WriteStreams(const std::vector<ArchiveEntry>& entries) {
    if (OpenMode != opUpdate) {
        Log("Archive: opened read-only, not written: " + fileName_.string());
        return false;
    }
    // The existing records must be loaded first, because the new file is built from them and
    // anything not carried over would be lost.
    if (!UpdateOnce()) return false;
    std::vector<Packed> records;
    records.reserve(records_.size() + entries.size());
    for (const Record& r : records_) {
        Packed p;
        p.key = r.key;
        p.kind = r.kind;
        p.rawSize = r.rawSize;
        p.crc = r.crc;
        if (!ReadPacked(r, p.bytes)) {
            Log("Archive: cannot read " + fileName_.string());
            return false;
        }
        records.push_back(std::move(p));
    }
    std::unordered_map<std::string, std::size_t> places;
    for (std::size_t i = 0; i < records.size(); ++i) places.emplace(FoldKey(records[i].key), i);
    for (const ArchiveEntry& entry : entries) {
        Packed p;
        if (!Pack({entry.key, entry.kind, entry.bytes}, p)) {
            Log("Archive: cannot pack record \"" + entry.key + "\"");
            return false;
        }
        // With 3 records loaded, a new key gets place 3 and is appended, while a known key returns
        // its old place and is replaced there. If a key comes twice in entries, the later one
        // wins.
        const auto [it, added] = places.emplace(FoldKey(entry.key), records.size());
        if (added)
            records.push_back(std::move(p));
        else
            records[it->second] = std::move(p);
    }
    std::vector<std::uint8_t> bytes;
    if (!Assemble(magic_, records, bytes) || !WriteAssembled(fileName_, bytes)) {
        Log("Archive: not written: " + fileName_.string());
        return false;
    }
    // The rewrite moves offsets, so the table and descriptor are loaded afresh.
    return Update();
}

// ---- ResourcePack ----

bool ResourcePack::Open(const std::filesystem::path& file) {
    archive_.SetFileName(file);
    // Set before Update, which in opUpdate would create a missing pack instead of reporting it.
    archive_.OpenMode = opReadOnly;
    return archive_.Update();
}

// Turns backslashes into slashes, drops leading ones and merges repeats, so \\gfx//a.png becomes
// gfx/a.png. A single slash at the end stays, and letter case is left to FoldKey.
std::string ResourcePack::EntryName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\\') c = '/';
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(c);
    }
    return out;
}

bool ResourcePack::FileExists(std::string_view name) const {
    return archive_.IsOpen() && archive_.IndexOf(EntryName(name)) >= 0;
}

bool ResourcePack::ReadFile(std::string_view name, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    return archive_.IsOpen() && archive_.ReadStream(EntryName(name), bytes);
}

bool ResourcePack::ReplaceEntries(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& replacements) {
    if (!archive_.IsOpen()) return false;
    std::vector<ArchiveEntry> entries;
    for (const auto& [name, bytes] : replacements) {
        // A known record keeps its stored key spelling and kind; an unknown name is added as a
        // plain record.
        const int index = archive_.IndexOf(EntryName(name));
        if (index < 0)
            entries.push_back({EntryName(name), kRecordPlain, bytes});
        else
            entries.push_back({archive_.RecordKey(index), archive_.RecordType(index), bytes});
    }
    // Writing is allowed for this one call only, and the mode goes back to read-only whether or
    // not it succeeds.
    archive_.OpenMode = opUpdate;
    const bool ok = archive_.WriteStreams(entries);
    archive_.OpenMode = opReadOnly;
    // A failed reload leaves the archive closed, so one more attempt is made to keep the pack
    // readable; the result still reports the failure.
    if (!ok && !archive_.IsOpen()) archive_.Update();
    return ok;
}

} // namespace platform
