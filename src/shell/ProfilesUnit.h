#pragma once
// The player's record and score, and the profile files that keep it: one scrambled UTF-16 ini file
// per player in the "Profiles" folder of the data folder.
//
// Arrays the game numbers from 1 (resource kinds, bonuses, awards) are indexed by that number; their
// entry 0 is unused.
#include "shell/OptionsUnit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TASTextMessage;

struct TSavedLevel {
    int State = 0;    // 0 locked, 10 just opened, 1 open, 2 won
    int Medal = 0;    // 0 none, 1 silver, 2 gold
    int BestTime = 0; // tenths of a second, 0 none
    std::uint8_t NoHelp = 1;
    std::uint8_t NoShuffle = 1;
    bool operator==(const TSavedLevel&) const = default;
};

struct TSavedLocation {
    int Index = 0;
    int Upgrade = 0; // levels won = buildings raised
    std::vector<TSavedLevel> Levels;
    bool operator==(const TSavedLocation&) const = default;
};

struct TSavedFreeGameLevel {
    std::uint8_t Completed = 0;
    int Award = 0;    // medal 0/1/2
    int BestTime = 0; // tenths
    bool operator==(const TSavedFreeGameLevel&) const = default;
};

struct TPlayerBonusSlot {
    int Bonus = 0;
    int Charges = 0;
    int Seconds = 0;
    bool operator==(const TPlayerBonusSlot&) const = default;
};

struct THelpRecharge {
    int Start = 0;
    int Target = 0;
    double Rate = 0.5;
    double Fill = 0.0;
    bool operator==(const THelpRecharge&) const = default;
};

struct TLiftState {
    double Level = -28.0; // the lift's position; at rest -28
    double Target = 0.0;  // lift time gathered in the current cycle, at most 87
    double Speed = 0.0;
    double Start = 0.0; // level and target when lift time was last added
    double End = 0.0;
    double EndMinus5 = 0.0; // where the climb slows
    double Overflow = 0.0;  // time kept aside beyond a full cycle or while the lift returns
    bool operator==(const TLiftState&) const = default;
};

struct TAwardProgress {
    int Counter = 10;
    int Level = 0; // 0 none, 1 bronze, 2 silver, 3 gold
    bool operator==(const TAwardProgress&) const = default;
};

inline constexpr int ProfileLocationCount = 18;
inline constexpr int ProfileFreeGameCount = 45;
inline constexpr int ResourceKindCount = 4;
inline constexpr int TutorialBonusCount = 8;
inline constexpr int AwardCount = 10;

struct TPlayer {
    int Episode = 1;
    int EpisodesOpened = 1;
    int Location = 0;
    int LevelIndex = 0;
    std::vector<TSavedLocation> Locations;
    std::vector<TSavedFreeGameLevel> FreeGameLevels;
    int SavedScene = 1;
    std::uint8_t GameWasStarted = 0;
    std::uint8_t GameCompleted = 0;
    std::uint8_t GameFullUpgradesCompleted = 0;
    int TutorialStepMark = -1;
    std::array<std::uint8_t, ResourceKindCount + 1> tut_Pick_Resource{};
    std::array<std::uint8_t, TutorialBonusCount + 1> tut_GetBonus{};
    std::uint8_t tut_HoteiHelpOpened = 0;
    std::uint8_t tut_FreeGameTutorialCompleted = 0;
    int FG_Locations_Page = 1;
    int FG_Levels_Page = 1;
    std::string FileName; // without folder
    std::string Name;     // UTF-8
    int Score = 0;
    int ShownScore = 0;
    double ShownScoreValue = 0.0;
    int LevelScore = 0;
    int LevelTime = 0; // tenths of a second
    std::array<TPlayerBonusSlot, 3> BonusSlots{};
    std::array<int, ResourceKindCount + 1> Resources{0, 10, 0, 0, 0};
    THelpRecharge HelpRecharge;
    std::uint8_t LiftResetFlag = 0;
    TLiftState LiftState;
    std::array<int, ResourceKindCount + 1> LifetimeResources{};
    int CollectedBonuses = 0;
    std::array<TAwardProgress, AwardCount + 1> Awards{};
    bool operator==(const TPlayer&) const = default;
};
extern TPlayer Player;

inline constexpr TSavedLevel ProfileLevelDefault{0, 0, 0, 1, 1};
inline constexpr TSavedLevel ProfileFirstLevelDefault{10, 0, 0, 1, 1};
// Levels, that is buildings, of locations 0..17.
inline constexpr std::array<int, ProfileLocationCount> LocationLevelCounts{2, 2, 2, 2, 3, 3, 3, 3, 3,
                                                                           3, 3, 3, 4, 4, 4, 4, 4, 4};
inline constexpr int LiftRestPosition = -28;
inline constexpr int LiftCycle = 87;
inline constexpr int ProfileVersion = 3;

// ---- the record ----

// A new game: every field to its start value but Name and GameFullUpgradesCompleted.
void ResetPlayer();
void ResetProfileLocations();
void ResetProfileFreeGame();
// Adds a match's points, raised by the town's sixteenth location and lowered by a slow clock; returns
// the points actually added.
int AddScore(int amount);
// One update step of the score drawn in the panel.
void AnimateShownScore();
// Feeds lift time to the resource lift.
void AddLiftTime(double amount);

// ---- the profile files ----

// GameOptions.DataFolder + "\Profiles".
std::string ProfilesFolderName();
// The file of a profile; empty when the name is not a bare ".ini" file name.
std::string ProfileFileName(const std::string& fileName);

// Writes Player to its file: the whole new file goes to a temporary file that is renamed over the old
// one, so a failure at any moment leaves the old profile or the new one. False (logged) when the
// record has no file or the file cannot be written.
bool SaveProfile();
// Starts from a reset record and overlays what the file holds. False, with the loader's message shown,
// when the file is missing, damaged, not a profile or of an older format.
bool LoadProfile(const std::string& fileName);
void CreateProfile(const std::string& name);
void CreateProfileFile(const std::string& name, const std::string& fileName);
void RestartProfile();
bool DeleteProfile(const std::string& fileName);
// The profiles on disk, newest first; creates the folder when it is missing.
TProfilesList ListProfiles();
void ReverseProfilesList(TProfilesList& list);
bool ProfileNameExists(const std::string& name);
std::string MakeDefaultProfileName();
std::string TrimLeadingSpaces(const std::string& text);
void LoadLastProfile();

// The loader's pieces, exposed for their tests.
TSavedLevel ParseLevelRecord(const std::string& text, char separator);
// "yyyy_mm_dd_hh_nn_ss.ini" for the given stamp, with "_1", "_2", ... added before ".ini" while a
// file of that name exists already.
std::string UniqueProfileFileName(const std::string& stamp);
// The local time as "yyyy_mm_dd_hh_nn_ss".
std::string ProfileTimeStamp();
// The loader's refusals go through here: the message box, unless a test listens.
extern void (*ShowProfileMessage)(const TASTextMessage& text, int kind, int messageId);
