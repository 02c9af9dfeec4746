// Any bytes as an archive file: opening it and reading every record must never read out of bounds nor
// allocate without limit; a record either reads whole or fails.
#include "platform/Archive.h"
#include "platform/Log.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The scratch file the inputs are written to, removed when the run ends.
struct ScratchFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvaro-fuzz-" + std::to_string(::getpid()) + ".dan");
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch = [] {
        platform::SetLogSink([](const std::string&) {});
        return ScratchFile{};
    }();
    const std::filesystem::path& file = scratch.path;
    // Overwritten in place, without the safe writer's flush to disk: speed matters here, not safety.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = (size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) &&
                         ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!written) return 0;
    platform::Archive archive;
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(file);
    if (archive.Update()) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < archive.RecordCount(); ++i) {
            (void)archive.RecordKey(i);
            (void)archive.RecordType(i);
            if (archive.ReadRecord(i, bytes) && archive.IndexOf(archive.RecordKey(i)) < 0) std::abort();
        }
    }
    return 0;
}
