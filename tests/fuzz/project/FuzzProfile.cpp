// Any bytes as a profile file: the loader must neither crash nor read out of bounds, a profile it
// accepts is whole (every location and level, every free-play board), and what it saves loads back
// the same.
#include "engine/AsphyreSprite.h"
#include "mahjong/LevelsUnit.h"
#include "platform/Log.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/LogUnit.h"
#include "shell/MessagesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/TextsUnit.h"
#include "town/AwardsUnit.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// What the profile code stands on outside the ini and scramble units.
TGameOptions GameOptions;
double FrameTimeStep = 0.1;
int GoldTimeLimit = 1200;
int SilverTimeLimit = 1800;
int CurrentScene = 2;
TASTextArray text_default_name;
TASTextMessage text_msg_Error_ProfileVersion;
TASTextMessage text_msg_Error_ProfileLoading;
std::vector<TAwardQueueEntry> AwardQueue;
int NewAwardPopupCount = 0;
void EvaluateAwards() {}
void FreeNewAwardPopups() {}
void UpdateFreeGameBoard() {}
void ChooseProfileScene(int) {}
void ResetChooseProfileList() {}
void UpdateChooseProfileScrollBar() {}
void EnterNameScene(int, bool) {}
void ShowMessageScroll(const TASTextMessage&, int, int) {}
bool SaveGameOptions() {
    return true;
}
std::string LastProfileIniFileName() {
    return GameOptions.DataFolder + "\\lprof.ini";
}
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckWhole() {
    Check(Player.Locations.size() == LocationLevelCounts.size());
    for (std::size_t i = 0; i < Player.Locations.size(); ++i) {
        const TSavedLocation& location = Player.Locations[i];
        Check(static_cast<int>(location.Levels.size()) == LocationLevelCounts[i]);
        Check(location.Upgrade >= 0 && location.Upgrade <= LocationLevelCounts[i]);
    }
    Check(Player.FreeGameLevels.size() == static_cast<std::size_t>(ProfileFreeGameCount));
    Check(Player.Episode >= 1 && Player.Episode <= 6 && Player.EpisodesOpened >= 1 &&
          Player.EpisodesOpened <= 6);
    for (int i = 1; i <= AwardCount; ++i) Check(Player.Awards[i].Level >= 0 && Player.Awards[i].Level <= 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of our own; in memory where the system has one, as every save is flushed to the disk.
    static const std::filesystem::path folder = [] {
        platform::SetLogSink([](const std::string&) {});
        LoggingEnabled = 0;
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        const auto base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kelvaro-fuzz-profile-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Profiles");
        static std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    GameOptions.DataFolder = folder.string();
    {
        std::ofstream out(folder / "Profiles" / "f.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const bool listed = ListProfiles().size() == 1;
    if (!LoadProfile("f.ini")) {
        // A refused profile leaves a whole start record that cannot be saved over the file.
        CheckWhole();
        Check(Player.FileName.empty() && !SaveProfile());
        return 0;
    }
    Check(listed);
    CheckWhole();
    (void)AddScore(6);

    // The first save may clean the name of characters a line cannot hold; from then on the record
    // goes round unchanged.
    Check(SaveProfile());
    Check(LoadProfile("f.ini"));
    const TPlayer once = Player;
    Check(SaveProfile());
    Check(LoadProfile("f.ini"));
    Check(Player == once);
    return 0;
}
