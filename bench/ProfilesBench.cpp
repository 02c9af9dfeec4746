// A full profile (18 locations, 45 free-play boards) written and read back in a temporary data folder.
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TempDataFolder {
public:
    TempDataFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // pattern then holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        GameOptions.DataFolder = path_.string();
    }
    ~TempDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        // Puts all options back to their defaults, not to the values they had before the
        // constructor ran.
        GameOptions = TGameOptions{};
    }

private:
    std::filesystem::path path_;
};

// Stands in for the message callback, so a message raised during loading shows nothing.
void NoMessage(const TASTextMessage&, int, int) {}

// The loops overwrite entries that exist and add none, so ResetPlayer has to come first. The name
// has a non-ASCII letter, which takes the text encoding beyond plain ASCII.
void FillPlayer() {
    ResetPlayer();
    Player.Name = "Zoë";
    Player.FileName = "2014_03_02_09_05_07.ini";
    for (auto& location : Player.Locations)
        for (auto& level : location.Levels) level = {2, 2, 1234, 0, 0};
    for (auto& level : Player.FreeGameLevels) level = {1, 2, 4321};
}

void BM_SaveProfile(benchmark::State& state) {
    TempDataFolder folder;
    FillPlayer();
    for (auto _ : state) benchmark::DoNotOptimize(SaveProfile());
}
BENCHMARK(BM_SaveProfile);

void BM_LoadProfile(benchmark::State& state) {
    TempDataFolder folder;
    ShowProfileMessage = NoMessage;
    FillPlayer();
    // Writes the file that the loop reads; the name passed to LoadProfile must equal the FileName
    // set in FillPlayer.
    SaveProfile();
    for (auto _ : state) benchmark::DoNotOptimize(LoadProfile("2014_03_02_09_05_07.ini"));
}
BENCHMARK(BM_LoadProfile);

} // namespace
