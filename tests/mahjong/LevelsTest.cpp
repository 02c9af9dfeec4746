/*
 * Checks how level data travels from ini text to a dealt board: parsing one number, reading the
 * table of locations, reading one level file, ordering tile creation and loading a whole level.
 * Ini text comes from an in-memory store that hands out a lookup function, so most tests fill the
 * store, pass its reader to the code and compare the result. The load test installs that reader
 * globally instead, because LoadLevel takes just a file name. Hooks, flags and the board are
 * globals shared with other tests, so a test that changes the reader or the log hook puts it back.
 */
#include "mahjong/LevelsUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {
// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII text.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return s;
}

// Ini files in memory: section and key names without case, "ini error" for anything missing.
class MemoryIni {
public:
    // Lowers the section and key on the way in, as Reader does on lookup, so "OPTIONS" and
    // "options" share one entry. The file name is stored as given. Setting the same key again
    // replaces the value, and returning the object allows chained calls.
    MemoryIni& Set(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
        files_[file][Lower(section)][Lower(key)] = value;
        return *this;
    }
    // The returned function keeps a pointer to this object, not a copy of the data. The store must
    // outlive the reader, and values set later are visible through it.
    TIniReader Reader() const {
        return [this](const std::string& file, const std::string& section, const std::string& key) {
            const auto f = files_.find(file);
            if (f == files_.end()) return std::string(IniErrorText);
            const auto s = f->second.find(Lower(section));
            if (s == f->second.end()) return std::string(IniErrorText);
            const auto k = s->second.find(Lower(key));
            return k == s->second.end() ? std::string(IniErrorText) : k->second;
        };
    }

private:
    // Nested as file, then section, then key. A section exists as soon as one key is set in it.
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> files_;
};

// File names are compared exactly, so this path must match what the level code asks for,
// backslashes included.
const std::string Locations = "Data\\Levels\\Locations.ini";
} // namespace

// One leading space or a sign is accepted, but trailing text, a lone sign or an empty string gives
// no value. Numbers outside the int range are refused rather than wrapped: 2147483647 passes and
// 2147483648 does not. The lowest int is written as -2147483647 - 1 because the literal 2147483648
// does not fit an int.
TEST(ParseLevelInteger, Table) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    for (const Case& k : std::vector<Case>{{"150", 150},
                                           {"-7", -7},
                                           {"+3", 3},
                                           {" 12", 12},
                                           {"abc", std::nullopt},
                                           {"", std::nullopt},
                                           {"1,5", std::nullopt},
                                           {"12 ", std::nullopt},
                                           {"-", std::nullopt},
                                           {"ini error", std::nullopt},
                                           {"2147483647", 2147483647},
                                           {"2147483648", std::nullopt},
                                           {"-2147483648", -2147483647 - 1},
                                           {"99999999999999999999", std::nullopt}})
        EXPECT_EQ(ParseLevelInteger(k.text), k.value) << k.text;
}

TEST(LocationsTable, SectionsLevelsAndDefaults) {
    MemoryIni ini;
    // A section counts as a location when it has an "int" key. Leaving out 5 shows that reading
    // stops at the first gap, so 6 and 7 are not reached.
    for (int i = 0; i <= 7; ++i)
        if (i != 5) ini.Set(Locations, std::to_string(i), "int", "1");
    ini.Set(Locations, "0", "Build_Stages", "2")
        .Set(Locations, "0", "Theme", "meadow.ini")
        .Set(Locations, "0", "Level0", "a.ini")
        .Set(Locations, "0", "Level1", "b.ini")
        .Set(Locations, "0", "Level3", "d.ini")
        .Set(Locations, "1", "Build_Stages", "x");
    // Six level keys are offered, one more than a location can hold.
    for (int k = 0; k <= 5; ++k)
        ini.Set(Locations, "2", "Level" + std::to_string(k), "l" + std::to_string(k));
    ini.Set("Data\\Levels\\a.ini", "OPTIONS", "Silver", "150")
        .Set("Data\\Levels\\a.ini", "options", "gold", "90")
        .Set("Data\\Levels\\a.ini", "OPTIONS", "BonusResourceKind", "3")
        .Set("Data\\Levels\\a.ini", "OPTIONS", "SilverBonusResourceCount", "12")
        .Set("Data\\Levels\\a.ini", "OPTIONS", "GoldBonusResourceCount", "20")
        .Set("Data\\Levels\\b.ini", "OPTIONS", "Silver", "abc");

    const std::vector<TLocation> table = ReadLocationsTable(ini.Reader());
    ASSERT_EQ(table.size(), 5u); // section 5 has no "int"
    EXPECT_EQ(table[0].Build_Stages, 2);
    EXPECT_EQ(table[0].Theme, "meadow.ini");
    ASSERT_EQ(table[0].LevelCount, 2); // Level0, Level1, then a gap
    const TLocLevel& a = table[0].Levels[0];
    EXPECT_EQ(a.FileName, "a.ini");
    // Times in the file are multiplied by ten: 150 becomes 1500 and 90 becomes 900.
    EXPECT_EQ(a.SilverTimeLimit, 1500);
    EXPECT_EQ(a.GoldTimeLimit, 900);
    EXPECT_EQ(a.BonusResourceKind, 3);
    // The file has a single BonusResourceKind key, and it fills both the silver and the gold
    // reward kind.
    EXPECT_EQ(a.GoldBonusResourceKind, 3);
    EXPECT_EQ(a.SilverBonusResourceCount, 12);
    EXPECT_EQ(a.GoldBonusResourceCount, 20);
    const TLocLevel& b = table[0].Levels[1];
    // "abc" is not a number, so silver falls back to 1800. The gold time and reward values are
    // absent from b.ini and take their defaults too.
    EXPECT_EQ(b.SilverTimeLimit, 1800);
    EXPECT_EQ(b.GoldTimeLimit, 1200);
    EXPECT_EQ(b.BonusResourceKind, 1);
    EXPECT_EQ(b.SilverBonusResourceCount, 10);
    EXPECT_EQ(b.GoldBonusResourceCount, 15);
    EXPECT_EQ(table[1].Build_Stages, 0);
    // A missing theme keeps the reader's error text, whereas an unreadable Build_Stages becomes 0.
    EXPECT_EQ(table[1].Theme, "ini error");
    EXPECT_EQ(table[1].LevelCount, 0);
    EXPECT_EQ(table[2].LevelCount, 5); // a sixth key is not counted

    // The temporary store lives until the end of the full expression, long enough for its reader
    // to be used.
    EXPECT_TRUE(ReadLocationsTable(MemoryIni().Reader()).empty());
}

TEST(LocationsTable, LevelNamesLeavingTheLevelsFolderAreRefused) {
    std::vector<std::string> notices;
    // The hook's lambda captures nothing, so it reaches the local list through a static pointer,
    // which is set anew on each run.
    static std::vector<std::string>* sink = nullptr;
    sink = &notices;
    LevelsLogHook = [](const std::string& line) { sink->push_back(line); };
    MemoryIni ini;
    ini.Set(Locations, "0", "int", "1")
        .Set(Locations, "0", "Level0", "..\\..\\secret.ini")
        .Set(Locations, "0", "Level1", "/etc/passwd")
        .Set(Locations, "0", "Level2", "fine.ini")
        .Set("Data\\Levels\\..\\..\\secret.ini", "OPTIONS", "Gold", "5")
        .Set("Data\\Levels\\fine.ini", "OPTIONS", "Gold", "5");
    const std::vector<TLocation> table = ReadLocationsTable(ini.Reader());
    // Refused names still take up a level slot, so the levels after them keep their index.
    ASSERT_EQ(table[0].LevelCount, 3);
    // The store does hold a gold time of 5 under this path. Reading it would give 50, so 1200
    // shows the file was not opened.
    EXPECT_EQ(table[0].Levels[0].GoldTimeLimit, 1200);
    EXPECT_EQ(table[0].Levels[1].GoldTimeLimit, 1200);
    EXPECT_EQ(table[0].Levels[2].GoldTimeLimit, 50);
    // One notice for each refused name. For the second name this is the telling check, since the
    // store has no data for it and its time would be 1200 either way.
    EXPECT_EQ(notices.size(), 2u);
    // Unhooked before the local list goes away, since the static pointer would then dangle.
    LevelsLogHook = nullptr;
}

// One level file covers options, kinds and map rows together. Kinds is read as two-digit numbers,
// so "0102033536" gives 1, 2, 3, 35 and 36.
TEST(LevelFile, OptionsKindsAndRows) {
    const std::string f = "Data\\Levels\\x.ini";
    MemoryIni ini;
    ini.Set(f, "OPTIONS", "Gold", "100")
        .Set(f, "OPTIONS", "Silver", "160")
        .Set(f, "OPTIONS", "Bonus1_kind", "2")
        .Set(f, "OPTIONS", "Bonus1_count", "4")
        .Set(f, "OPTIONS", "Bonus3_kind", "9")
        .Set(f, "OPTIONS", "Bonus3_count", "-2")
        .Set(f, "OPTIONS", "DicesLayoutIndex", "4")
        .Set(f, "OPTIONS", "KindsCount", "5")
        .Set(f, "OPTIONS", "Kinds", "0102033536")
        .Set(f, "0", "int", "1")
        .Set(f, "0", "y01", "0.G.12345678.9g x")
        .Set(f, "0", "Y05", std::string(36, '.') + "0.0.") // 40 characters, names without case
        .Set(f, "0", "y06", std::string(38, '.'))
        .Set(f, "0", "y7", "0")   // not a row key
        .Set(f, "1", "int", "1")  // a layer without rows
        .Set(f, "3", "int", "1"); // after a gap: not a layer
    LevelsLogHook = nullptr;
    const TLevelFileData d = ReadLevelFile(ini.Reader(), f);
    EXPECT_EQ(d.GoldTimeLimit, 1000);
    EXPECT_EQ(d.SilverTimeLimit, 1600);
    EXPECT_EQ(d.BonusSlots[0].bonus, 2);
    EXPECT_EQ(d.BonusSlots[0].count, 4);
    EXPECT_EQ(d.BonusSlots[1].bonus, 0);
    EXPECT_EQ(d.BonusSlots[2].bonus, 0); // 9 is no bonus
    EXPECT_EQ(d.BonusSlots[2].count, 0);
    EXPECT_EQ(d.DicesLayoutIndex, 4);
    ASSERT_EQ(d.Kinds.count, 5);
    EXPECT_EQ(std::vector<int>(d.Kinds.k.begin(), d.Kinds.k.begin() + 5),
              (std::vector<int>{1, 2, 3, 35, 36}));
    // Layers 0 and 1 count, the second even without rows. Section 2 is missing, so reading ends
    // before 3.
    ASSERT_EQ(d.Map.LayerCount(), 2);
    // Row y01 by character: '0' is 1, 'G' is 43 and the digits 1 to 8 are 45 to 52. The '9', small
    // 'g', space and 'x' leave empty cells, as does the column past the end of the text.
    const std::vector<int> row1{1, 0, 43, 0, 45, 46, 47, 48, 49, 50, 51, 52, 0, 0, 0, 0, 0, 0};
    for (std::size_t j = 0; j < row1.size(); ++j)
        EXPECT_EQ(d.Map.Get(static_cast<int>(j) + 1, 1, 0), row1[j]) << j;
    EXPECT_EQ(d.Map.Get(37, 5, 0), 1);
    EXPECT_EQ(d.Map.Get(39, 5, 0), 1);
    EXPECT_EQ(d.Map.Get(40, 6, 0), 0);
    EXPECT_EQ(d.Map.Get(1, 7, 0), 0);
    // Ten tiles come from row 1 and two from row 5.
    EXPECT_EQ(d.Map.CountTiles(), 12);
}

// Each case gives the options written and the kinds, face set and reward kind expected. Entries
// are dropped one by one: "43005207" splits into 43, 00, 52 and 07, and just 7 stays. When no
// usable kind is left, the list becomes 1 to 34.
TEST(LevelFile, BadValuesTakeSafeDefaults) {
    const std::string f = "Data\\Levels\\bad.ini";
    struct Case {
        const char* name;
        std::map<std::string, std::string> options;
        std::vector<int> kinds;
        int layout;
        int rewardKind;
    };
    std::vector<int> plain;
    for (int k = 1; k <= 34; ++k) plain.push_back(k);
    const std::vector<int> many(64, 7);
    std::string seventy;
    // Seventy valid entries, so the cut to 64 comes from the limit and not from the text running
    // out.
    for (int i = 0; i < 70; ++i) seventy += "07";
    const std::vector<Case> cases = {
        {"no kinds at all", {}, plain, 1, 1},
        {"kinds beyond 42 and 00 skipped", {{"KindsCount", "4"}, {"Kinds", "43005207"}}, {7}, 1, 1},
        {"a short text reads what is there", {{"KindsCount", "6"}, {"Kinds", "0405x"}}, {4, 5}, 1, 1},
        {"not digits", {{"KindsCount", "2"}, {"Kinds", "a1b2"}}, plain, 1, 1},
        {"KindsCount 0 with kinds", {{"KindsCount", "0"}, {"Kinds", "0102"}}, plain, 1, 1},
        {"KindsCount above 64 is cut", {{"KindsCount", "70"}, {"Kinds", seventy}}, many, 1, 1},
        {"face set and reward kind out of range",
         {{"KindsCount", "1"}, {"Kinds", "09"}, {"DicesLayoutIndex", "9"}, {"BonusResourceKind", "0"}},
         {9},
         1,
         1},
    };
    LevelsLogHook = nullptr;
    for (const Case& k : cases) {
        MemoryIni ini;
        for (const auto& [key, value] : k.options) ini.Set(f, "OPTIONS", key, value);
        const TLevelFileData d = ReadLevelFile(ini.Reader(), f);
        EXPECT_EQ(std::vector<int>(d.Kinds.k.begin(), d.Kinds.k.begin() + d.Kinds.count), k.kinds) << k.name;
        EXPECT_EQ(d.DicesLayoutIndex, k.layout) << k.name;
        EXPECT_EQ(d.Reward.BonusResourceKind, k.rewardKind) << k.name;
        EXPECT_EQ(d.Map.LayerCount(), 0) << k.name;
    }
}

// Cells are grouped by column plus row, starting at (1,1), with the column rising inside a group:
// sum 3 gives (1,2) and then (2,1).
TEST(CreationOrder, AntiDiagonalsFromTheTopLeft) {
    BuildCreationOrder();
    const std::vector<TCoord3> first(CreationOrder.begin(), CreationOrder.begin() + 6);
    EXPECT_EQ(first,
              (std::vector<TCoord3>{{1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {1, 3, 0}, {2, 2, 0}, {3, 1, 0}}));
    EXPECT_EQ(CreationOrder.back(), (TCoord3{40, 20, 0}));
    std::set<std::pair<int, int>> distinct;
    for (const TCoord3& c : CreationOrder) distinct.insert({c.c, c.r});
    // The grid has 40 columns by 20 rows, which makes 800 cells.
    EXPECT_EQ(distinct.size(), 800u);

    // Sprites are created walking the order backwards, layer by layer, so (40,20) comes first.
    TMapClass map(2);
    map.Set(1, 1, 0, 1);
    map.Set(40, 20, 0, 43);
    map.Set(10, 10, 0, 47);
    map.Set(2, 2, 1, 1);
    std::vector<std::array<int, 4>> created;
    ForEachTileInCreationOrder(map, [&](int c, int r, int l, int kind) {
        created.push_back({c, r, l, kind});
    });
    // Layer 0 is finished before layer 1 starts, whatever order the cells were set in. The bonus
    // tile 47 is passed on as plain kind 1, while gold 43 keeps its kind.
    EXPECT_EQ(created,
              (std::vector<std::array<int, 4>>{{40, 20, 0, 43}, {10, 10, 0, 1}, {1, 1, 0, 1}, {2, 2, 1, 1}}));
}

TEST(LoadLevel, ResetsTheLevelAndDealsTheBoard) {
    const TIniReader gameReader = LevelIniReader; // later tests load the game's own levels
    MemoryIni ini;
    const std::string f = "Data\\Levels\\small.ini";
    ini.Set(f, "OPTIONS", "Gold", "60")
        .Set(f, "OPTIONS", "KindsCount", "1")
        .Set(f, "OPTIONS", "Kinds", "12")
        .Set(f, "OPTIONS", "Bonus1_kind", "3")
        .Set(f, "OPTIONS", "Bonus1_count", "2")
        .Set(f, "0", "int", "1")
        .Set(f, "0", "y03", "..0.0.0.0.0.0...G...G")
        .Set(f, "1", "int", "1");
    // This global reader points into the local store, so it has to be replaced before the test
    // returns.
    LevelIniReader = ini.Reader();
    static int created = 0;
    created = 0;
    LevelModeHooks = {};
    LevelModeHooks.createDiceSprite = [](int, int, int, int) { ++created; };
    LevelModeHooks.isBonusUnlocked = [](int bonus) { return bonus == 3; };
    // The flags and the face set start with values a fresh level should not have, so the checks
    // below prove that LoadLevel resets them.
    HelpUsedFlag = ShuffleUsedFlag = true;
    DicesLayoutIndex = 5;

    const TDealOutcome out = LoadLevel("small.ini");
    EXPECT_FALSE(HelpUsedFlag || ShuffleUsedFlag);
    EXPECT_EQ(DicesLayoutIndex, 1);
    EXPECT_EQ(GoldTimeLimit, 600);
    EXPECT_EQ(SilverTimeLimit, 1800);
    // The row has six normal tiles and two golds, and the hook runs once for each.
    EXPECT_EQ(created, 8);
    EXPECT_EQ(Board.LayerCount(), 2);
    int bonus = 0, dealt = 0;
    for (int c = 1; c <= 40; ++c) {
        bonus += Board.Get(c, 3, 0) == 47;
        dealt += Board.Get(c, 3, 0) == 12;
    }
    // Bonus 3 is tile kind 47 and the file asks for two. They take two of the six normal tiles,
    // which leaves four to be dealt kind 12, the one kind listed.
    EXPECT_EQ(bonus, 2);
    EXPECT_EQ(dealt, 4);
    EXPECT_TRUE(out.Cleared());

    // A missing file leaves an empty board with every default.
    LevelModeHooks = {};
    LoadLevel("missing.ini");
    EXPECT_EQ(Board.LayerCount(), 0);
    // The 600 from the level loaded before must not carry over.
    EXPECT_EQ(GoldTimeLimit, 1200);
    ClearBoard();
    EXPECT_EQ(LevelKinds.count, 0);
    LevelIniReader = [](const std::string&, const std::string&, const std::string&) {
        return std::string(IniErrorText);
    };
    LevelIniReader = gameReader;
}
