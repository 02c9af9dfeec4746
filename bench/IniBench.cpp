// Costs of the ini reads (a cache hit and a miss over a level-sized file) and of archive records.
#include "platform/Archive.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/IniUnit.h"
#include "shell/OptionsUnit.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

// Declare it first in a benchmark: it must outlive everything that uses files in the folder, since
// its destructor deletes them. The process id in the name keeps benches running at the same time
// apart.
struct BenchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvaro-bench-" + std::to_string(::getpid()));
    BenchFolder() {
        std::filesystem::create_directories(path / "data");
        platform::SetRootOverridesForTests(path, path / "data");
        GameOptions.DataFolder = (path / "data").string();
    }
    ~BenchFolder() {
        platform::SetRootOverridesForTests({}, {});
        // With an error code, a failed removal is reported in ec and does not throw a filesystem
        // error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A level file: 20 rows of 40 cells and a few settings, in several sections.
void WriteLevel(const std::filesystem::path& file) {
    std::string text;
    // Sections are named 0 to 7 and rows y01 to y20, so the key the benchmarks ask for, y20 in
    // section 7, is the very last one in the file.
    for (int s = 0; s < 8; ++s) {
        text += "[" + std::to_string(s) + "]\r\nint=1\r\nTime=300\r\n";
        for (int row = 1; row <= 20; ++row)
            text += "y" + TwoDigits(row) + "=" + std::string(40, '1') + "\r\n";
    }
    platform::WriteWholeFile(
        file, platform::EncodeText(platform::Utf8ToUtf16(text), platform::TextEncoding::Utf8Bom));
}

void BM_IniReadCacheHit(benchmark::State& state) {
    BenchFolder folder;
    WriteLevel(folder.path / "level.ini");
    // Drops whatever an earlier benchmark left cached. The first read then loads the file and the
    // later ones repeat the same request.
    ClearIniCache();
    for (auto _ : state) benchmark::DoNotOptimize(ReadIniString("level.ini", "7", "y20"));
}
BENCHMARK(BM_IniReadCacheHit);

void BM_IniReadCacheMiss(benchmark::State& state) {
    BenchFolder folder;
    WriteLevel(folder.path / "a.ini");
    WriteLevel(folder.path / "b.ini");
    ClearIniCache();
    // Flips before each read, giving a, b, a, b and so on. No read asks for the file of the read
    // before it, which forces a miss as long as the cache holds a single file.
    bool flip = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString((flip = !flip) ? "a.ini" : "b.ini", "7", "y20"));
}
BENCHMARK(BM_IniReadCacheMiss);

void BM_ArchiveReadRecord(benchmark::State& state) {
    BenchFolder folder;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(state.range(0)));
    // i * 31 alone would repeat every 256 bytes; the shifted term changes the pattern every 512.
    // Byte 0 is 0 and byte 512 is 1.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
    platform::WriteArchive(folder.path / "a.dan", platform::kArchiveMagic, {{"/image", 1, pixels}});
    platform::Archive archive;
    archive.SetFileName(folder.path / "a.dan");
    archive.Update();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) benchmark::DoNotOptimize(archive.ReadStream("/image", bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ArchiveReadRecord)->Arg(64 << 10)->Arg(4 << 20);

} // namespace
