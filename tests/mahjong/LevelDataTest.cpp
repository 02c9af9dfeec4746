// The generated level data as the game reads it: the locations table, every story level and free-play
// board, each dealt over many seeds by the game's own deal and played out by the free and match rules.
#include "support/TempDir.h"

#include "mahjong/LevelsUnit.h"
#include "platform/Paths.h"
#include "shell/IniUnit.h"
#include "shell/RandomUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

// Applied to names both when storing and when looking up, which makes sections and keys
// case-insensitive. The unsigned char parameter matters: std::tolower is undefined for a negative
// char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return s;
}

// Reads the generated ini files from the build's game folder ("Data\Levels\x.ini").
class GameFolderIni {
public:
    // Looks up one value and answers IniErrorText when the section or the key is absent. A file
    // that cannot be opened loads as an empty map and so ends in the same answer. The value comes
    // back with its case unchanged.
    std::string Read(const std::string& file, const std::string& section, const std::string& key) {
        const auto& f = Load(file);
        const auto s = f.find(Lower(section));
        if (s == f.end()) return IniErrorText;
        const auto k = s->second.find(Lower(key));
        return k == s->second.end() ? std::string(IniErrorText) : k->second;
    }

private:
    using Sections = std::map<std::string, std::map<std::string, std::string>>;
    // Parses a file on first use and keeps the result, even an empty one, so the many reads of one
    // level open it once. The returned reference stays valid while other files are loaded, because
    // std::map does not move its nodes.
    const Sections& Load(const std::string& file) {
        auto it = cache_.find(file);
        if (it != cache_.end()) return it->second;
        std::string path = file;
        // The game names its files with backslashes, which are not separators on every platform.
        // The cache key keeps the name as it was asked for.
        std::replace(path.begin(), path.end(), '\\', '/');
        Sections sections;
        std::ifstream in(testing_support::BuildDir() / path, std::ios::binary);
        std::string line, current;
        while (std::getline(in, line)) {
            // The stream is binary, so a CRLF line still ends in '\r'; left in place it would stop
            // the ']' test from matching and end up in the values.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
                current = Lower(line.substr(1, line.size() - 2));
                sections[current];
            } else if (const auto eq = line.find('='); eq != std::string::npos && !current.empty()) {
                // Splits at the first '=', so "a=b=c" gives key a and value b=c. Blanks are not
                // trimmed, a repeated key takes its last value, and lines ahead of the first
                // section are dropped.
                sections[current][Lower(line.substr(0, eq))] = line.substr(eq + 1);
            }
        }
        return cache_.emplace(file, std::move(sections)).first->second;
    }
    std::map<std::string, Sections> cache_;
};

// The reader holds a reference to ini, so ini must outlive it and all reads share its cache.
TIniReader Reader(GameFolderIni& ini) {
    return [&ini](const std::string& f, const std::string& s, const std::string& k) {
        return ini.Read(f, s, k);
    };
}

// Number of building stages per location, in table order. The sum is also the number of story
// levels: 4 * 2 + 8 * 3 + 6 * 4 = 56.
constexpr int Stages[18] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};

// Result of dealing one layout many times. singleFailures counts deals that took more than one
// pass, uncleared those that were not cleared or could not be played out. microseconds is a total
// and has to be divided by deals.
struct Tally {
    int tiles = 0;
    int layers = 0;
    int deals = 0;
    int singleFailures = 0;
    int uncleared = 0;
    double microseconds = 0;
};

// Plays a dealt board out in the deal's order; true when every step removes free matching tiles and
// the gold pair is free and matching at the end.
bool PlaysOut(TMapClass board, const TDealOutcome& deal) {
    // The board is a copy, so emptying cells here leaves the caller's board alone. The steps must
    // run in the recorded order, since each removal may free the tiles of a later step.
    for (const TPairResult& step : deal.steps) {
        if (step.IsBonus()) {
            if (!IsBonusKind(board.Get(step.b)) || !IsTileFree(board, step.b.c, step.b.r, step.b.l))
                return false;
            board.Set(step.b, 0);
            continue;
        }
        // Both tiles have to be free before either is removed; one that is opened only by taking
        // its partner away does not make a legal pair.
        if (!IsTileFree(board, step.a.c, step.a.r, step.a.l) ||
            !IsTileFree(board, step.b.c, step.b.r, step.b.l))
            return false;
        if (!KindsMatch(board.Get(step.a), board.Get(step.b))) return false;
        board.Set(step.a, 0);
        board.Set(step.b, 0);
    }
    // After the steps no normal tile may be left and any gold must be free while the others still
    // lie there. The even count accepts both the two golds of a story level and the none of a
    // free-play board.
    std::vector<TCoord3> golds;
    for (int l = 0; l < board.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) {
                const int v = board.Get(c, r, l);
                if (IsNormalKind(v)) return false;
                if (v == GoldKind) {
                    if (!IsTileFree(board, c, r, l)) return false;
                    golds.push_back({c, r, l});
                }
            }
    return golds.size() % 2 == 0;
}

// Checks a layout before any dealing. Normal tiles leave in pairs, so their number must be even; a
// story level carries exactly one gold pair and a free-play board has no gold.
void CheckStructure(const std::string& name, const TMapClass& map, bool story) {
    int normal = 0, golds = 0;
    for (int l = 0; l < map.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) {
                const int v = map.Get(c, r, l);
                if (v == 0) continue;
                normal += v == 1;
                golds += v == GoldKind;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        // For a tile in column 1 or 40 this asks for column 0 or 41, which has to
                        // read as 0 for the check to pass.
                        if ((dr || dc) && map.Get(c + dc, r + dr, l) != 0) {
                            ADD_FAILURE() << name << ": overlap at " << c << "," << r << "," << l;
                        }
                    }
            }
    EXPECT_GT(map.CountTiles(), 0) << name;
    EXPECT_EQ(normal % 2, 0) << name;
    EXPECT_EQ(golds, story ? 2 : 0) << name;
}

// Deals the layout once per seed for each combination of locked and unlocked bonuses. Three
// bonuses and 12 seeds give 8 * 12 = 96 deals; without bonuses there is one combination and as
// many deals as seeds.
Tally DealMany(const TMapClass& map, const TLevelKinds& kinds, const TLevelBonusSlots& slots, int seeds) {
    Tally t;
    t.tiles = map.CountTiles();
    t.layers = map.LayerCount();
    std::vector<int> bonuses;
    for (const auto& s : slots)
        if (s.bonus >= 1 && s.bonus <= 8) bonuses.push_back(s.bonus);
    // Every unlock state of the level's bonuses.
    const int subsets = 1 << bonuses.size();
    for (int mask = 0; mask < subsets; ++mask) {
        // The unlock function below captures nothing, so what it reads needs static storage. Both
        // variables are assigned on every pass because their initialisers run once per thread and
        // bonuses is a new vector in each call.
        static thread_local int unlockedMask = 0;
        static thread_local std::vector<int>* unlockedList = nullptr;
        unlockedMask = mask;
        unlockedList = &bonuses;
        for (int seed = 1; seed <= seeds; ++seed) {
            TMapClass board = map;
            // Seeds lie 104729 apart and the mask is far smaller, so no two combinations of seed
            // and mask share a random sequence start.
            Randomize(static_cast<std::uint32_t>(seed * 104729 + mask));
            const auto start = std::chrono::steady_clock::now();
            PlaceLevelBonusTiles(board, slots, [](int bonus) {
                // Bit i of the mask stands for entry i of the list: with bonuses {2, 5} and mask
                // 2, bonus 2 is locked and bonus 5 unlocked.
                for (std::size_t i = 0; i < unlockedList->size(); ++i)
                    if ((*unlockedList)[i] == bonus) return ((unlockedMask >> i) & 1) != 0;
                return false;
            });
            const TDealOutcome deal = DealKinds(board, kinds);
            t.microseconds +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++t.deals;
            if (deal.attempts > 1) ++t.singleFailures;
            if (!deal.Cleared() || !PlaysOut(board, deal)) ++t.uncleared;
        }
    }
    return t;
}

// The column widths match those in PrintHeader and have to be changed together. Without deals the
// average prints as 0 instead of dividing by zero.
void PrintRow(const std::string& name, const Tally& t) {
    std::printf("%-12s %5d %6d %6d %8d %9d %10.1f\n", name.c_str(), t.tiles, t.layers, t.deals,
                t.singleFailures, t.uncleared, t.deals ? t.microseconds / t.deals : 0.0);
}

} // namespace

TEST(LevelData, LocationsTableMatchesTheTown) {
    GameFolderIni ini;
    const std::vector<TLocation> table = ReadLocationsTable(Reader(ini));
    // An assertion that ends the test, because the loop below indexes Stages, which has 18
    // entries.
    ASSERT_EQ(table.size(), 18u);
    int levels = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TLocation& loc = table[i];
        EXPECT_EQ(loc.Build_Stages, Stages[i]) << i;
        EXPECT_EQ(loc.LevelCount, loc.Build_Stages) << i;
        EXPECT_NE(loc.Theme, "ini error") << i;
        for (const TLocLevel& level : loc.Levels) {
            EXPECT_TRUE(std::filesystem::exists(testing_support::BuildDir() / "Data/Levels" / level.FileName))
                << level.FileName;
            EXPECT_LT(level.GoldTimeLimit, level.SilverTimeLimit) << level.FileName;
            EXPECT_GE(level.BonusResourceKind, 1);
            EXPECT_LE(level.BonusResourceKind, 4);
            EXPECT_GT(level.SilverBonusResourceCount, 0);
            EXPECT_GE(level.GoldBonusResourceCount, level.SilverBonusResourceCount);
            ++levels;
        }
    }
    EXPECT_EQ(levels, 56);
}

void PrintHeader() {
    std::printf("%-12s %5s %6s %6s %8s %9s %10s\n", "layout", "tiles", "layers", "deals", "redealt",
                "uncleared", "us/deal");
}

// Adds up the counts and times but not tiles and layers, which mean nothing as a sum. The std::max
// keeps an empty list from dividing by zero.
void PrintSum(const char* what, const std::vector<Tally>& rows) {
    Tally sum;
    for (const Tally& t : rows) {
        sum.deals += t.deals;
        sum.singleFailures += t.singleFailures;
        sum.uncleared += t.uncleared;
        sum.microseconds += t.microseconds;
    }
    std::printf("%s: %d deals, %d needed a second pass, %d could not be cleared, %.1f us per deal\n", what,
                sum.deals, sum.singleFailures, sum.uncleared, sum.microseconds / std::max(sum.deals, 1));
}

TEST(LevelData, EveryStoryLevelDealsAndClearsOverManySeeds) {
    GameFolderIni ini;
    const TIniReader read = Reader(ini);
    const std::vector<TLocation> table = ReadLocationsTable(read);
    LevelsLogHook = nullptr;
    PrintHeader();
    std::vector<Tally> rows;
    for (const TLocation& loc : table)
        for (const TLocLevel& level : loc.Levels) {
            const TLevelFileData d = ReadLevelFile(read, "Data\\Levels\\" + level.FileName);
            CheckStructure(level.FileName, d.Map, true);
            // Every unlock state of the level's bonus slots, 12 seeds each.
            const Tally t = DealMany(d.Map, d.Kinds, d.BonusSlots, 12);
            // Cuts off the four characters of ".ini", so loc01_lvl1.ini prints as loc01_lvl1.
            PrintRow(level.FileName.substr(0, level.FileName.size() - 4), t);
            EXPECT_EQ(t.uncleared, 0) << level.FileName;
            rows.push_back(t);
        }
    // Without this count an empty locations table would pass, as the loops would check nothing.
    EXPECT_EQ(rows.size(), 56u);
    PrintSum("story", rows);
}

TEST(LevelData, EveryFreePlayBoardDealsAndClearsOverManySeeds) {
    GameFolderIni ini;
    const TIniReader read = Reader(ini);
    LevelsLogHook = nullptr;
    // Fills the kinds 1 to 34 in order, since these boards are dealt here without a kinds list of
    // their own.
    TLevelKinds plain;
    for (int k = 1; k <= 34; ++k) plain.k[static_cast<std::size_t>(plain.count++)] = k;
    PrintHeader();
    std::vector<Tally> rows;
    for (int n = 1; n <= 45; ++n) {
        const std::string file = "Data\\Levels\\fg\\fg" + std::to_string(n) + ".ini";
        const TLevelFileData d = ReadLevelFile(read, file);
        CheckStructure(file, d.Map, false);
        EXPECT_LT(d.GoldTimeLimit, d.SilverTimeLimit) << file;
        // Free play deals faces at random; the paired deal shows the board can be taken apart.
        const Tally t = DealMany(d.Map, plain, {}, 24);
        PrintRow("fg" + std::to_string(n), t);
        EXPECT_EQ(t.uncleared, 0) << file;
        rows.push_back(t);
    }
    PrintSum("free play", rows);
}

TEST(LevelData, TheTutorialLevelsHaveWhatTheTutorialsNeed) {
    GameFolderIni ini;
    const TIniReader read = Reader(ini);
    const std::vector<TLocation> table = ReadLocationsTable(read);
    ASSERT_GE(table.size(), 3u);

    // The first tutorial lets only (15,12,4) and (21,12,4) respond, so they must be the first pair dealt.
    const TLevelFileData first = ReadLevelFile(read, "Data\\Levels\\" + table[0].Levels.at(0).FileName);
    // The scan goes by layer, row and column, which sets the order of the expected list. With just
    // these two tiles free, the first pair of any deal must be them, whatever the seed.
    std::vector<TCoord3> free;
    for (int l = 0; l < first.Map.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (first.Map.Get(c, r, l) > 0 && IsTileFree(first.Map, c, r, l)) free.push_back({c, r, l});
    EXPECT_EQ(free, (std::vector<TCoord3>{{15, 12, 4}, {21, 12, 4}}));
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        TMapClass board = first.Map;
        Randomize(seed);
        DealKinds(board, first.Kinds);
        EXPECT_EQ(board.Get(15, 12, 4), board.Get(21, 12, 4));
    }

    // The flowers-and-seasons tutorial needs both groups in the kinds.
    const TLevelFileData second = ReadLevelFile(read, "Data\\Levels\\" + table[1].Levels.at(0).FileName);
    // The search stops at count, because array entries past it are not kinds of the level. A
    // missing kind makes std::find return that same end.
    for (int k = 32; k <= 39; ++k)
        EXPECT_NE(std::find(second.Kinds.k.begin(), second.Kinds.k.begin() + second.Kinds.count, k),
                  second.Kinds.k.begin() + second.Kinds.count)
            << k;

    // The bonus tutorial waits for the free bonus-1 tile at (6,13,0) and a slot holding bonus 1.
    const TLevelFileData third = ReadLevelFile(read, "Data\\Levels\\" + table[2].Levels.at(0).FileName);
    // The map value of a bonus tile is 44 plus its number, so bonus 1 reads as 45.
    EXPECT_EQ(third.Map.Get(6, 13, 0), 45);
    EXPECT_TRUE(IsTileFree(third.Map, 6, 13, 0));
    EXPECT_TRUE(std::any_of(third.BonusSlots.begin(), third.BonusSlots.end(),
                            [](const TLevelBonusSlot& s) { return s.bonus == 1; }));
}

TEST(LevelData, TheGameReadsItThroughItsIniAccess) {
    testing_support::TempDir data("levels");
    // The game files come from the build folder, while written data goes to a temporary folder
    // that lives as long as this test.
    platform::SetRootOverridesForTests(testing_support::BuildDir(), data.Path());
    LevelIniReader = [](const std::string& f, const std::string& s, const std::string& k) {
        return ReadIniString(f, s, k);
    };
    LoadLocations();
    ASSERT_EQ(LocationsTable.size(), 18u);
    EXPECT_EQ(LocationsTable[0].Levels.at(0).FileName, "loc01_lvl1.ini");
    // Empty hooks let LoadLevel read and deal the level without creating sprites.
    LevelModeHooks = {};
    Randomize(5);
    const TDealOutcome deal = LoadLevel(LocationsTable[0].Levels[0].FileName);
    EXPECT_EQ(Board.LayerCount(), 5);
    EXPECT_EQ(Board.CountTiles(), 74);
    EXPECT_TRUE(deal.Cleared());
    EXPECT_EQ(Board.Get(15, 12, 4), Board.Get(21, 12, 4));
    // The board, the table, the ini cache and the folder overrides are global, so they are emptied
    // here to keep later tests from seeing this level.
    ClearBoard();
    LocationsTable.clear();
    ClearIniCache();
    platform::SetRootOverridesForTests({}, {});
}
