#pragma once
// The story's locations and their level files: "Data\Levels\Locations.ini" read once into
// LocationsTable, and one level file read into the level's globals and the Board when a level starts.
#include "mahjong/MahjongGameUnit.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TLocLevel {
    std::string FileName;
    int BonusResourceKind = 1;
    int SilverBonusResourceCount = 10;
    int GoldBonusResourceKind = 1; // always a copy of BonusResourceKind
    int GoldBonusResourceCount = 15;
    int SilverTimeLimit = 1800; // tenths of a second
    int GoldTimeLimit = 1200;
};
using TLocLevelsArray = std::vector<TLocLevel>;

struct TLocation {
    int Build_Stages = 0;
    std::string Theme;
    TLocLevelsArray Levels;
    int LevelCount = 0;
};

struct TLevelReward {
    int BonusResourceKind = 1;
    int SilverBonusResourceCount = 10;
    int GoldBonusResourceCount = 15;
    int GoldBonusResourceKind = 1;
};

extern std::vector<TLocation> LocationsTable;

// The current level, filled by LoadLevel.
extern int GoldTimeLimit;
extern int SilverTimeLimit;
extern TLevelReward LevelReward;
extern TLevelBonusSlots LevelBonusSlots;
extern TLevelKinds LevelKinds;
extern std::array<TCoord3, 800> CreationOrder; // (column, row, 0) of one layer, in creation order
extern bool HelpUsedFlag;
extern bool ShuffleUsedFlag;

// The player's levels done in a location (0 for a location the record does not hold).
int GetLocationLevelsDone(int location);
// Over the current location's levels 0 .. MaxUpgrade - 1, the highest index whose saved State is open (1),
// won (2) or newly opened (10); 0 when none is.
int GetLastOpenLevelIndex();

// How the loaders read a key: (file, section, key) -> value, "ini error" when the file, section or key
// is missing. File names are the game's own ("Data\Levels\Locations.ini").
using TIniReader =
    std::function<std::string(const std::string& file, const std::string& section, const std::string& key)>;
// The reader LoadLocations and LoadLevel use: ReadIniString, unless a test sets another.
extern TIniReader LevelIniReader;

extern const char* const IniErrorText; // "ini error"
// The integer conversion of ini values (TryStrToInt): optional blanks before, an optional sign, decimal
// digits and nothing after, inside 32 bits.
std::optional<int> ParseLevelInteger(const std::string& text);
int ReadLevelInteger(const TIniReader& read, const std::string& file, const std::string& section,
                     const std::string& key, int fallback);
// Consecutive sections "0", "1", ... whose key "int" holds an integer.
int CountLevelSections(const TIniReader& read, const std::string& file);

// Notices of bad data; the game log unless a test listens.
extern void (*LevelsLogHook)(const std::string& line);

int CountLocationLevels(const TIniReader& read, const std::string& file, const std::string& section);
std::vector<TLocation> ReadLocationsTable(const TIniReader& read);
void LoadLocations();

void BuildCreationOrder();
void ClearBoard();

// What a level file gives, before any tile is created or dealt.
struct TLevelFileData {
    int GoldTimeLimit = 1200;
    int SilverTimeLimit = 1800;
    TLevelReward Reward;
    TLevelBonusSlots BonusSlots{};
    int DicesLayoutIndex = 1;
    TLevelKinds Kinds;
    TMapClass Map;
};
// Reads "OPTIONS" and the layer sections of one level file ("Data\Levels\" + name).
TLevelFileData ReadLevelFile(const TIniReader& read, const std::string& file);
// Decodes one 40-character row into row r of layer l.
void DecodeLevelRow(TMapClass& map, int layer, int row, const std::string& text);
// Calls create(column, row, layer, kind) for every tile in the drawing order of the sprites: per layer,
// CreationOrder from its last entry back to its first; kind 43 for gold and 1 for the others.
void ForEachTileInCreationOrder(const TMapClass& map, const std::function<void(int, int, int, int)>& create);

// Loads one story level: the board, its tile sprites and the deal. Returns the deal's outcome.
TDealOutcome LoadLevel(const std::string& name);
