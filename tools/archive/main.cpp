// kelvaro-archive: looks into and edits ".dan" archives and the resource pack.
//   kelvaro-archive list FILE                       index, kind, size and key of every record
//   kelvaro-archive extract FILE KEY OUT            a record's bytes; an image record to OUT.png as a PNG
//   kelvaro-archive add-file FILE KEY SOURCE        SOURCE as a plain record (replacing one of that key)
//   kelvaro-archive add-png FILE KEY PNG [W H]      a PNG as an image record, cut into W x H patterns
//                                                   (row by row; the whole picture by default)
// Keys are looked up without regard to case. A missing FILE is created by the two add commands.
#include "platform/Archive.h"
#include "platform/Files.h"
#include "platform/Image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A missing or short file leaves zeros in the buffer and falls back to the archive magic; Update
// then decides whether the file can be used. The result views a platform constant, not the local
// buffer.
std::string_view MagicOf(const char* file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return std::string_view(magic, 4) == platform::kPackMagic ? platform::kPackMagic
                                                              : platform::kArchiveMagic;
}

// Mode and file name must both be set before Update, which does the opening. The error is printed
// here, so callers just return their exit code.
bool Open(platform::Archive& archive, const char* file, platform::TOpenMode mode) {
    archive.OpenMode = mode;
    archive.SetFileName(file);
    if (archive.Update()) return true;
    std::fprintf(stderr, "%s: not a readable archive\n", file);
    return false;
}

int List(const char* file) {
    platform::Archive archive(MagicOf(file));
    if (!Open(archive, file, platform::opReadOnly)) return 1;
    std::printf("%d records\n", archive.RecordCount());
    int damaged = 0;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < archive.RecordCount(); ++i) {
        // Every record is read in full, not just its index entry, because that is how damage
        // shows. One damaged record is enough to make the exit code 1.
        const bool ok = archive.ReadRecord(i, bytes);
        damaged += ok ? 0 : 1;
        std::printf("%5d  %d  %10zu  %s%s\n", i, archive.RecordType(i), bytes.size(),
                    archive.RecordKey(i).c_str(), ok ? "" : "  (damaged)");
    }
    return damaged ? 1 : 0;
}

// An image record's patterns side by side in one PNG.
bool WriteImagePng(const std::vector<std::uint8_t>& record, const std::string& out) {
    const auto header = platform::DecodeImageRecordHeader(record);
    // Zero or negative sizes are turned away before they enter the unsigned size calculation
    // below, where a negative one would become huge.
    if (!header || header->patternWidth <= 0 || header->patternHeight <= 0 || header->patternCount <= 0)
        return false;
    const int w = header->patternWidth, h = header->patternHeight, n = header->patternCount;
    const std::size_t need = static_cast<std::size_t>(w) * h * 4 * n;
    // The size must match exactly, which keeps every source index in the loops inside the record.
    // Two patterns of 64 by 32 need 64 * 32 * 4 * 2 = 16384 bytes after the header.
    if (record.size() != platform::kImageRecordHeaderSize + need) return false;
    std::vector<std::uint8_t> rgba(need);
    for (int p = 0; p < n; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The record stores its patterns one after another, while the PNG sets them side
                // by side. With two patterns of 64 by 32, the first pixel of pattern 1 is read
                // from pixel 32 * 64 = 2048 and written to pixel 64 of the top row.
                const std::uint8_t* src = &record[platform::kImageRecordHeaderSize +
                                                  ((static_cast<std::size_t>(p) * h + y) * w + x) * 4];
                std::uint8_t* dst = &rgba[(static_cast<std::size_t>(y) * w * n + p * w + x) * 4];
                // Records hold blue, green, red, alpha; the PNG is written as RGBA, so the first
                // and third bytes change places.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
            }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w * n);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, out.c_str(), 0, rgba.data(), w * n * 4, nullptr) != 0;
}

// The output name chooses the form: an image record becomes a picture when the name ends in ".png"
// in lower case, and under any other name its raw bytes are written, header included.
int Extract(const char* file, const char* key, const std::string& out) {
    platform::Archive archive(MagicOf(file));
    if (!Open(archive, file, platform::opReadOnly)) return 1;
    std::vector<std::uint8_t> bytes;
    if (!archive.ReadStream(key, bytes)) {
        std::fprintf(stderr, "%s: no readable record %s\n", file, key);
        return 1;
    }
    // The record has just been read under this key, so the index is expected to be valid for
    // RecordType.
    const int index = archive.IndexOf(key);
    const bool png = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
    if (png && archive.RecordType(index) == platform::kRecordImage) return WriteImagePng(bytes, out) ? 0 : 1;
    return platform::WriteWholeFile(out, bytes) ? 0 : 1;
}

// An existing file keeps its own kind, so a resource pack stays a pack. A file that cannot be
// opened for reading is started with the plain archive magic.
int Add(const char* file, const char* key, int kind, std::vector<std::uint8_t> bytes) {
    platform::Archive archive(std::ifstream(file).good() ? MagicOf(file) : platform::kArchiveMagic);
    if (!Open(archive, file, platform::opUpdate)) return 1;
    if (!archive.WriteStream(key, bytes, kind)) {
        std::fprintf(stderr, "%s: the record %s could not be written\n", file, key);
        return 1;
    }
    return 0;
}

int AddPng(const char* file, const char* key, const char* pngFile, int patternW, int patternH) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pngFile)) {
        std::fprintf(stderr, "%s: not a readable PNG\n", pngFile);
        return 1;
    }
    // libpng converts to the format set between the begin and finish calls, and PNG_IMAGE_SIZE
    // depends on it too, so it must be set before the buffer is sized.
    image.format = PNG_FORMAT_BGRA; // the image records' pixel order
    std::vector<std::uint8_t> bgra(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", pngFile, image.message);
        return 1;
    }
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    // If either side is missing or not positive, the whole picture becomes one pattern. This also
    // covers arguments that are not numbers, for which atoi gives 0.
    if (patternW <= 0 || patternH <= 0) {
        patternW = w;
        patternH = h;
    }
    // Past this check a pattern is no larger than the picture, so there is at least one column and
    // one row.
    if (patternW > w || patternH > h || patternW > platform::kMaxTextureSize ||
        patternH > platform::kMaxTextureSize) {
        std::fprintf(stderr, "%s: patterns of %dx%d do not fit\n", pngFile, patternW, patternH);
        return 1;
    }
    // The division rounds down and leftover strips are dropped: a picture 100 pixels wide cut into
    // patterns of 30 gives 3 columns, and the last 10 pixels are not used.
    const int columns = w / patternW, rows = h / patternH;
    std::vector<std::uint8_t> patterns;
    patterns.reserve(static_cast<std::size_t>(columns) * rows * patternW * patternH * 4);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int y = 0; y < patternH; ++y) {
                // Each pattern's rows are appended in turn, so the patterns end up one after
                // another as the record needs them. In a picture 128 wide with 32 by 32 patterns,
                // row 1 and column 2 start at byte (32 * 128 + 64) * 4 = 16640.
                const std::uint8_t* row =
                    &bgra[(static_cast<std::size_t>(r * patternH + y) * w + c * patternW) * 4];
                patterns.insert(patterns.end(), row, row + patternW * 4);
            }
    return Add(file, key, platform::kRecordImage,
               platform::BuildImageRecord(patternW, patternH, columns * rows, patterns));
}

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s list FILE\n       %s extract FILE KEY OUT\n       %s add-file FILE KEY SOURCE\n"
                 "       %s add-png FILE KEY PNG [PATTERN_WIDTH PATTERN_HEIGHT]\n",
                 program, program, program, program);
    return 2;
}

} // namespace

// Exit codes are 0 for success, 1 for a failed command and 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc < 3) return Usage(argv[0]);
    const std::string command = argv[1];
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
    // The source is read before the archive is opened, so an unreadable source neither creates nor
    // changes an archive.
    if (command == "add-file" && argc == 5) {
        std::vector<std::uint8_t> bytes;
        if (!platform::ReadWholeFile(argv[4], bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[4]);
            return 1;
        }
        return Add(argv[2], argv[3], platform::kRecordPlain, std::move(bytes));
    }
    // The pattern size needs both numbers; a single one matches no command and ends in the usage
    // text.
    if (command == "add-png" && (argc == 5 || argc == 7))
        return AddPng(argv[2], argv[3], argv[4], argc == 7 ? std::atoi(argv[5]) : 0,
                      argc == 7 ? std::atoi(argv[6]) : 0);
    return Usage(argv[0]);
}
