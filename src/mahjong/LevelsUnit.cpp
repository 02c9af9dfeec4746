/*
 * Reads the location list and level files through LevelIniReader and starts a level from them.
 * ReadLocationsTable fills the table of locations, while ReadLevelFile gathers one level into a
 * local record, replacing bad values and reporting them through LevelsLogHook. LoadLevel resets
 * the globals, copies that record into them, has the tile sprites created in CreationOrder, then
 * places the bonus tiles and deals the kinds on Board. The sprites are created with provisional
 * kinds, so the applyBoardKinds hook has to run after the deal.
 */
#include "mahjong/LevelsUnit.h"

#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/ProfilesUnit.h"
#include "town/LevelThemeUnit.h"

#include <algorithm>
#include <cctype>
#include <climits>

std::vector<TLocation> LocationsTable;
int GoldTimeLimit = 1200;
int SilverTimeLimit = 1800;
TLevelReward LevelReward;
TLevelBonusSlots LevelBonusSlots{};
TLevelKinds LevelKinds;
std::array<TCoord3, 800> CreationOrder{};
bool HelpUsedFlag = false;
bool ShuffleUsedFlag = false;

// Readers hand this text back for a missing key, so a comparison with it tells a missing value
// from an empty one.
const char* const IniErrorText = "ini error";

namespace {
const std::string LevelsFolder = "Data\\Levels\\";

void LogNotice(const std::string& line) {
    WriteLog(line, 0);
}

std::string GameIniReader(const std::string& file, const std::string& section, const std::string& key) {
    return ReadIniString(file, section, key);
}

void Notice(const std::string& line) {
    if (LevelsLogHook) LevelsLogHook(line);
}

// Level names come from a data file and are joined to the levels folder: only plain relative names
// below it are followed.
bool IsSafeLevelName(const std::string& name) {
    // A missing key arrives as the marker text, which would otherwise be taken for a file name.
    if (name.empty() || name == IniErrorText) return false;
    if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    // Both separators split the name, and a part is refused when it is exactly two dots: a\..\b is
    // refused, a..b passes.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}
} // namespace

TIniReader LevelIniReader = GameIniReader;
void (*LevelsLogHook)(const std::string& line) = LogNotice;

std::optional<int> ParseLevelInteger(const std::string& text) {
    int value = 0;
    if (!TryStrToInt(text, value)) return std::nullopt;
    return value;
}

int ReadLevelInteger(const TIniReader& read, const std::string& file, const std::string& section,
                     const std::string& key, int fallback) {
    return ParseLevelInteger(read(file, section, key)).value_or(fallback);
}

// Counting stops at the first gap: with sections 0, 1 and 3 the result is 2 and section 3 is not
// read.
int CountLevelSections(const TIniReader& read, const std::string& file) {
    int n = 0;
    while (ParseLevelInteger(read(file, std::to_string(n), "int"))) ++n;
    return n;
}

// Gives the number of consecutive keys from Level0 on, capped at 5. Level0 to Level2 give 3; with
// Level0 to Level7 the loop stops at k = 5 and the later names are ignored.
int CountLocationLevels(const TIniReader& read, const std::string& file, const std::string& section) {
    for (int k = 0;; ++k) {
        if (read(file, section, "Level" + std::to_string(k)) == IniErrorText) return k;
        if (k == 5) return 5;
    }
}

std::vector<TLocation> ReadLocationsTable(const TIniReader& read) {
    const std::string file = LevelsFolder + "Locations.ini";
    std::vector<TLocation> table(static_cast<std::size_t>(CountLevelSections(read, file)));
    for (std::size_t i = 0; i < table.size(); ++i) {
        TLocation& loc = table[i];
        const std::string section = std::to_string(i);
        loc.Build_Stages = ReadLevelInteger(read, file, section, "Build_Stages", 0);
        loc.Theme = read(file, section, "Theme");
        loc.LevelCount = CountLocationLevels(read, file, section);
        loc.Levels.resize(static_cast<std::size_t>(loc.LevelCount));
        for (int j = 0; j < loc.LevelCount; ++j) {
            TLocLevel& level = loc.Levels[static_cast<std::size_t>(j)];
            level.FileName = read(file, section, "Level" + std::to_string(j));
            if (!IsSafeLevelName(level.FileName)) {
                Notice("Locations.ini: level name \"" + level.FileName + "\" refused");
                // The refused entry keeps its place and its default limits and rewards, so the
                // levels after it keep their indexes. LoadLevel checks the name again.
                continue;
            }
            const std::string levelFile = LevelsFolder + level.FileName;
            // The file's number is multiplied by ten to give tenths of a second, so 120 becomes
            // 1200. The fallback is already in tenths and is not multiplied.
            const auto tenths = [&](const char* key, int fallback) {
                const auto v = ParseLevelInteger(read(levelFile, "OPTIONS", key));
                return v ? *v * 10 : fallback;
            };
            level.SilverTimeLimit = tenths("Silver", 1800);
            level.GoldTimeLimit = tenths("Gold", 1200);
            level.BonusResourceKind = ReadLevelInteger(read, levelFile, "OPTIONS", "BonusResourceKind", 1);
            level.GoldBonusResourceKind = level.BonusResourceKind;
            level.SilverBonusResourceCount =
                ReadLevelInteger(read, levelFile, "OPTIONS", "SilverBonusResourceCount", 10);
            level.GoldBonusResourceCount =
                ReadLevelInteger(read, levelFile, "OPTIONS", "GoldBonusResourceCount", 15);
        }
    }
    return table;
}

void LoadLocations() {
    LocationsTable = ReadLocationsTable(LevelIniReader);
}

// Lists the 40 by 20 cells of a layer along diagonals of equal column plus row: (1,1), then (1,2),
// (2,1), then (1,3) and so on to (40,20). The row check drops the parts of a diagonal outside the
// board, which leaves exactly the 800 entries the array holds.
void BuildCreationOrder() {
    std::size_t i = 0;
    for (int sum = 2; sum <= 60; ++sum)
        for (int c = 1; c <= 40; ++c) {
            const int r = sum - c;
            if (r >= 1 && r <= 20) CreationOrder[i++] = {c, r, 0};
        }
}

void ClearBoard() {
    Board.Zero();
    Board.SetLayerCount(0);
    LevelKinds = TLevelKinds{};
}

void DecodeLevelRow(TMapClass& map, int layer, int row, const std::string& text) {
    // Character c - 1 describes column c. A 0 becomes the provisional kind 1 that the deal
    // replaces, G a gold tile, 1 to 8 a bonus tile, and other characters clear the cell. Columns
    // beyond the end of a short row are left as they were.
    for (int c = 40; c >= 1; --c) {
        if (static_cast<std::size_t>(c) > text.size()) continue;
        const char ch = text[static_cast<std::size_t>(c - 1)];
        int v = 0;
        if (ch == '0')
            v = 1;
        else if (ch == 'G')
            v = GoldKind;
        else if (ch >= '1' && ch <= '8')
            v = ch - '0' + BonusKindBase;
        map.Set(c, row, layer, v);
    }
}

TLevelFileData ReadLevelFile(const TIniReader& read, const std::string& file) {
    // Results are gathered in this record and no level global is touched, so reading a file
    // doesn't disturb the level in play.
    TLevelFileData d;
    const std::string opt = "OPTIONS";
    const auto tenths = [&](const char* key, int fallback) {
        const auto v = ParseLevelInteger(read(file, opt, key));
        return v ? *v * 10 : fallback;
    };
    d.GoldTimeLimit = tenths("Gold", 1200);
    d.SilverTimeLimit = tenths("Silver", 1800);
    d.Reward.BonusResourceKind = ReadLevelInteger(read, file, opt, "BonusResourceKind", 1);
    if (d.Reward.BonusResourceKind < 1 || d.Reward.BonusResourceKind > 4) {
        // The result scroll indexes the player's resources with it.
        Notice(file + ": BonusResourceKind " + std::to_string(d.Reward.BonusResourceKind) + " taken as 1");
        d.Reward.BonusResourceKind = 1;
    }
    d.Reward.GoldBonusResourceKind = d.Reward.BonusResourceKind;
    d.Reward.SilverBonusResourceCount = ReadLevelInteger(read, file, opt, "SilverBonusResourceCount", 10);
    d.Reward.GoldBonusResourceCount = ReadLevelInteger(read, file, opt, "GoldBonusResourceCount", 15);
    for (int n = 1; n <= 3; ++n) {
        TLevelBonusSlot& slot = d.BonusSlots[static_cast<std::size_t>(n - 1)];
        const std::string base = "Bonus" + std::to_string(n);
        slot.bonus = ReadLevelInteger(read, file, opt, base + "_kind", 0);
        slot.count = ReadLevelInteger(read, file, opt, base + "_count", 0);
        if (slot.bonus < 0 || slot.bonus > 8) {
            Notice(file + ": " + base + "_kind " + std::to_string(slot.bonus) + " taken as 0");
            slot.bonus = 0;
        }
        slot.count = std::max(slot.count, 0);
    }
    d.DicesLayoutIndex = ReadLevelInteger(read, file, opt, "DicesLayoutIndex", 1);
    if (d.DicesLayoutIndex < 1 || d.DicesLayoutIndex > 6) {
        // Only six face sets exist; a missing one would leave no tile clickable.
        Notice(file + ": DicesLayoutIndex " + std::to_string(d.DicesLayoutIndex) + " taken as 1");
        d.DicesLayoutIndex = 1;
    }
    // ChooseKindForPair draws from at most 64 kinds, so the count is held to the same limit here.
    const int count = std::clamp(ReadLevelInteger(read, file, opt, "KindsCount", 0), 0, 64);
    const std::string kinds = read(file, opt, "Kinds");
    if (kinds != IniErrorText) {
        for (int i = 0; i < count; ++i) {
            // Each kind takes two characters: with KindsCount 3 the text 010534 gives the kinds 1,
            // 5 and 34.
            const std::size_t at = static_cast<std::size_t>(2 * i);
            if (at + 2 > kinds.size()) {
                Notice(file + ": Kinds is shorter than KindsCount");
                break;
            }
            const char a = kinds[at], b = kinds[at + 1];
            // Two digits can't produce -1, so a malformed pair stays distinct from a real 00.
            const int k =
                std::isdigit(static_cast<unsigned char>(a)) && std::isdigit(static_cast<unsigned char>(b))
                    ? (a - '0') * 10 + (b - '0')
                    : -1;
            // Kinds beyond 42 would deal gold or bonus tiles, 0 would empty cells.
            if (!IsNormalKind(k)) {
                Notice(file + ": kind \"" + kinds.substr(at, 2) + "\" skipped");
                continue;
            }
            // The count grows with accepted kinds alone, so skipped pairs leave no holes for the
            // random draw to hit.
            d.Kinds.k[static_cast<std::size_t>(d.Kinds.count++)] = k;
        }
    }
    if (d.Kinds.count == 0) {
        Notice(file + ": no tile kinds, the 34 plain kinds are used");
        for (int k = 1; k <= 34; ++k) d.Kinds.k[static_cast<std::size_t>(d.Kinds.count++)] = k;
    }
    const int layers = CountLevelSections(read, file);
    // The layers must exist before rows are decoded, because TMapClass::Set ignores cells in
    // layers the map doesn't have. New layers start at zero, so a missing row stays empty.
    d.Map.SetLayerCount(layers);
    for (int l = 0; l < layers; ++l)
        for (int r = 20; r >= 1; --r) {
            const std::string row = read(file, std::to_string(l), std::string("y").append(TwoDigits(r)));
            if (row != IniErrorText) DecodeLevelRow(d.Map, l, r, row);
        }
    return d;
}

void ForEachTileInCreationOrder(const TMapClass& map, const std::function<void(int, int, int, int)>& create) {
    // The order is built on first use. Its last entry is (40,20,0) once built, so a zero there
    // means the array hasn't been filled.
    if (CreationOrder.back() == TCoord3{}) BuildCreationOrder();
    for (int l = 0; l < map.LayerCount(); ++l)
        for (auto it = CreationOrder.rbegin(); it != CreationOrder.rend(); ++it) {
            const int v = map.Get(it->c, it->r, l);
            // Bonus cells are reported as kind 1 as well; the sprites get their real faces from
            // the board after the deal. Lifted (negative) and empty cells are skipped.
            if (v > 0) create(it->c, it->r, l, v == GoldKind ? GoldKind : 1);
        }
}

// The resets come first so that a refused name leaves defaults instead of the previous level's
// values. The resetLevelState hook must also run before any sprite is created, because
// CreateDiceSprite raises the moving-tile count that the hook sets to zero.
TDealOutcome LoadLevel(const std::string& name) {
    ClearBoard();
    GoldTimeLimit = 1200;
    SilverTimeLimit = 1800;
    LevelReward = TLevelReward{};
    LevelBonusSlots = TLevelBonusSlots{};
    DicesLayoutIndex = 1;
    HelpUsedFlag = false;
    ShuffleUsedFlag = false;
    if (LevelModeHooks.resetLevelState) LevelModeHooks.resetLevelState();

    TLevelFileData d;
    if (IsSafeLevelName(name))
        d = ReadLevelFile(LevelIniReader, LevelsFolder + name);
    else
        Notice("level name \"" + name + "\" refused");
    GoldTimeLimit = d.GoldTimeLimit;
    SilverTimeLimit = d.SilverTimeLimit;
    LevelReward = d.Reward;
    LevelBonusSlots = d.BonusSlots;
    DicesLayoutIndex = d.DicesLayoutIndex;
    // PlaceLevelBonusTiles and DealKinds read the level's globals, so these have to be filled
    // before the two calls below.
    LevelKinds = d.Kinds;
    Board = std::move(d.Map);
    if (Board.CountTiles() == 0) Notice("level \"" + name + "\" has no tiles");

    if (LevelModeHooks.createDiceSprite) ForEachTileInCreationOrder(Board, LevelModeHooks.createDiceSprite);
    // Bonuses are placed before the deal because the deal leaves them in place and takes each off
    // its working copy alone, without a partner. Both steps change values in occupied cells
    // without adding or removing tiles, so the sprites created above still fit the board.
    PlaceLevelBonusTiles(Board);
    TDealOutcome deal = DealKinds(Board);
    if (LevelModeHooks.applyBoardKinds) LevelModeHooks.applyBoardKinds();
    if (LevelModeHooks.prepareResourceKinds) LevelModeHooks.prepareResourceKinds();
    return deal;
}

int GetLocationLevelsDone(int location) {
    if (location < 0 || location >= static_cast<int>(Player.Locations.size())) return 0;
    return Player.Locations[static_cast<std::size_t>(location)].Upgrade;
}

int GetLastOpenLevelIndex() {
    const int loc = Player.Location;
    if (loc < 0 || loc >= static_cast<int>(Player.Locations.size())) return 0;
    const std::vector<TSavedLevel>& levels = Player.Locations[static_cast<std::size_t>(loc)].Levels;
    // The saved list can be shorter than the upgrade count, so the smaller bound is used. Saved
    // states 2, 2, 1, 0 with MaxUpgrade 4 give index 2.
    const int last = std::min(UpgradeBuilding.MaxUpgrade, static_cast<int>(levels.size()));
    int result = 0;
    for (int i = 0; i < last; ++i) {
        const int state = levels[static_cast<std::size_t>(i)].State;
        if (state == 1 || state == 2 || state == 10) result = i;
    }
    return result;
}
