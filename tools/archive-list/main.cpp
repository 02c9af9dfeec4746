// kelvaro-archive: lists the records of a ".dan" archive or of the resource pack, or writes one record's
// bytes to standard output.
//   kelvaro-archive FILE          index, kind, size and key of every record (damaged ones marked)
//   kelvaro-archive FILE KEY      the record's raw bytes (key looked up without regard to case)
#include "platform/Archive.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [KEY]\n", argv[0]);
        return 2;
    }
    // The magic tells the two kinds apart.
    std::ifstream in(argv[1], std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    const std::string_view kind(magic, 4);
    platform::Archive archive(kind == platform::kPackMagic ? platform::kPackMagic : platform::kArchiveMagic);
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(argv[1]);
    if (!archive.Update()) {
        std::fprintf(stderr, "%s: not a readable archive\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if (argc == 3) {
        if (!archive.ReadStream(argv[2], bytes)) {
            std::fprintf(stderr, "%s: no readable record %s\n", argv[1], argv[2]);
            return 1;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return 0;
    }
    std::printf("%s, %d records\n", std::string(kind).c_str(), archive.RecordCount());
    int damaged = 0;
    for (int i = 0; i < archive.RecordCount(); ++i) {
        const bool ok = archive.ReadRecord(i, bytes);
        damaged += ok ? 0 : 1;
        std::printf("%5d  %d  %10zu  %s%s\n", i, archive.RecordType(i), bytes.size(),
                    archive.RecordKey(i).c_str(), ok ? "" : "  (damaged)");
    }
    return damaged ? 1 : 0;
}
