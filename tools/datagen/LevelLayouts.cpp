/*
 * Turns the text notation for boards into LevelLayout values, fills in what the text left out,
 * checks the result and renders the level files. Call ParseLayouts, then CompleteLayout, then
 * CheckLayout and LevelFileText: the check dereferences limits and a reward that completion
 * guarantees. Story rules hang on the pair of location and level, which DoneBefore compares with
 * unlock points both when defaults are chosen and when they are checked. Problems are gathered as
 * strings rather than thrown, so one pass can report several.
 */
#include "LevelLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace datagen {

namespace {

// Number of levels in each location. They add up to 56, so the story index in CompleteLayout runs
// from 0 to 55; changing an entry also means revisiting the 55 used there and the rows of Costs.
constexpr std::array<int, 18> BuildStages{2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};

// The building cost table: [location][level][kind 1..4].
constexpr int Costs[18][4][4] = {
    {{8, 0, 0, 0}, {80, 0, 0, 0}},
    {{12, 0, 0, 0}, {40, 0, 0, 0}},
    {{12, 0, 0, 0}, {40, 0, 0, 0}},
    {{45, 5, 0, 0}, {25, 25, 0, 0}},
    {{23, 0, 0, 0}, {27, 0, 0, 0}, {80, 90, 0, 0}},
    {{15, 15, 0, 0}, {15, 35, 0, 0}, {90, 80, 0, 0}},
    {{80, 0, 15, 0}, {0, 85, 15, 0}, {150, 0, 5, 0}},
    {{10, 30, 0, 0}, {25, 35, 0, 0}, {100, 0, 45, 0}},
    {{0, 0, 12, 0}, {0, 0, 7, 0}, {0, 50, 50, 0}},
    {{0, 140, 0, 8}, {0, 150, 15, 0}, {0, 220, 90, 0}},
    {{75, 75, 0, 0}, {35, 35, 0, 0}, {0, 0, 120, 45}},
    {{150, 0, 0, 8}, {95, 0, 0, 8}, {65, 0, 0, 80}},
    {{150, 0, 45, 0}, {125, 0, 65, 0}, {85, 0, 35, 0}, {650, 0, 0, 0}},
    {{0, 120, 0, 25}, {0, 90, 0, 17}, {0, 60, 0, 12}, {0, 500, 0, 0}},
    {{0, 0, 50, 50}, {0, 0, 35, 35}, {0, 0, 30, 30}, {0, 0, 125, 125}},
    {{0, 0, 350, 0}, {0, 0, 125, 0}, {0, 0, 75, 0}, {0, 0, 500, 0}},
    {{850, 0, 0, 0}, {350, 0, 50, 0}, {350, 0, 0, 50}, {2500, 0, 0, 0}},
    {{0, 1000, 0, 250}, {0, 800, 0, 120}, {0, 600, 0, 80}, {0, 1500, 0, 500}},
};

// When each bonus unlocks: (location, levels done there).
constexpr int BonusUnlock[9][2] = {{99, 99}, {1, 1},  {3, 1},  {6, 2}, {8, 2},
                                   {9, 2},   {11, 2}, {13, 3}, {16, 3}};

// Levels of earlier locations, and earlier levels of this one, are played first.
bool DoneBefore(int location, int level, int needLocation, int needDone) {
    return location > needLocation || (location == needLocation && level >= needDone);
}

// Returns how many resource kinds, counted from 1, are already delivered. The thresholds are
// tested from the latest to the earliest, since a late level passes the early tests too. Location
// 4, level 1 gives 1, and level 2 there gives 2.
int KindsInPlay(int location, int level) {
    if (DoneBefore(location, level, 10, 2)) return 4;
    if (DoneBefore(location, level, 7, 2)) return 3;
    if (DoneBefore(location, level, 4, 2)) return 2;
    return DoneBefore(location, level, 0, 1) ? 1 : 0;
}

// Nearest multiple of five, but at least 5. Halves round away from zero, so 247.5 becomes 250.
int RoundTo5(double v) {
    return std::max(5, static_cast<int>(std::lround(v / 5.0)) * 5);
}

// Carriage returns are stripped as well, so sources with CRLF line ends parse the same. A blank
// line gives an empty string.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The layer below as anchors, for the laying operations.
void LayOn(TMapClass& map, int below, const std::string& op) {
    // The new layer goes directly above the one given. Four tiles at (11,9), (13,9), (11,11) and
    // (13,11) get one "lid" tile at (12,10), which rests on a quarter of each.
    const int l = below + 1;
    map.SetLayerCount(l + 1);
    const auto at = [&](int c, int r) { return map.Get(c, r, below) > 0; };
    const auto place = [&](int c, int r) {
        // A tile covers two columns and two rows, so another anchor within one step in both
        // directions would overlap it. Such a spot is skipped silently, and the row-by-row scan
        // decides which of two rivals wins.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (map.Get(c + dc, r + dr, l) != 0) return;
        map.Set(c, r, l, 1);
    };
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c <= 40; ++c) {
            if (!at(c, r)) continue;
            if (op == "lid" && at(c + 2, r) && at(c, r + 2) && at(c + 2, r + 2)) place(c + 1, r + 1);
            if (op == "hlid" && at(c + 2, r)) place(c + 1, r);
            if (op == "vlid" && at(c, r + 2)) place(c, r + 1);
            if (op == "cap" && at(c - 2, r) && at(c + 2, r) && at(c, r - 2) && at(c, r + 2)) place(c, r);
            if (op == "copy") place(c, r);
        }
}

} // namespace

std::vector<LevelLayout> ParseLayouts(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>& errors) {
    std::vector<LevelLayout> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Points into out, which may reallocate when a level is added; it is therefore set again right
    // after each emplace_back. Null means that no level is open.
    LevelLayout* cur = nullptr;
    // layer is -1 while no picture is open, which is how stray picture rows are caught.
    int originC = 0, originR = 0, pictureRow = 0, layer = -1;
    const auto fail = [&](const std::string& what) {
        errors.push_back(fileName + ":" + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        // Skipped lines do not advance pictureRow, so a blank row inside a picture has to be
        // written as a bare '|'.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '|') {
            if (!cur || layer < 0) {
                fail("picture row outside a layer");
                continue;
            }
            std::string cells = line.substr(1);
            int shift = 0;
            // The marker is removed before the cells are counted, so it shifts the row by one
            // column without taking up a cell itself.
            if (!cells.empty() && cells[0] == '>') {
                shift = 1;
                cells.erase(0, 1);
            }
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const char ch = cells[i];
                if (ch == '.' || ch == ' ') continue;
                int v = 0;
                if (ch == 'X')
                    v = 1;
                else if (ch == 'G')
                    v = GoldKind;
                else if (ch >= '1' && ch <= '8')
                    v = ch - '0' + BonusKindBase;
                else {
                    fail(std::string("unknown cell '") + ch + "'");
                    continue;
                }
                // Cells are two grid steps apart. With "layer 11 9", the second row "|>X.X" has
                // shift 1 and puts tiles at (12,11) and (16,11).
                const int c = originC + 2 * static_cast<int>(i) + shift, r = originR + 2 * pictureRow;
                if (!TMapClass::IsUsedCell(c, r)) {
                    fail("tile at column " + std::to_string(c) + ", row " + std::to_string(r) +
                         " is off the grid");
                    continue;
                }
                // Only tiles already drawn can be found here, so each clash is reported when the
                // later tile arrives. The tile is still set, and parsing goes on to find further
                // errors.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if (cur->map.Get(c + dc, r + dr, layer) != 0)
                            fail("tile at " + std::to_string(c) + "," + std::to_string(r) +
                                 " overlaps another");
                cur->map.Set(c, r, layer, v);
            }
            ++pictureRow;
            continue;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        // A new heading also closes the level before it, so "end" is optional between two levels.
        // The layer is reset so that picture rows cannot carry on from the previous board.
        if (word == "level" || word == "free") {
            out.emplace_back();
            cur = &out.back();
            cur->sourceLine = lineNo;
            layer = -1;
            std::string id;
            words >> id;
            if (word == "free") {
                cur->freePlay = true;
                cur->name = "fg" + id;
            } else {
                cur->name = id;
                int loc = 0, lvl = 0;
                if (std::sscanf(id.c_str(), "loc%2d_lvl%1d", &loc, &lvl) != 2)
                    fail("level names read locNN_lvlN");
                cur->location = loc - 1;
                cur->level = lvl - 1;
            }
            continue;
        }
        // From here on, the words change the open level, so cur must not be null.
        if (!cur) {
            fail("'" + word + "' before any level");
            continue;
        }
        if (word == "end") {
            cur = nullptr;
        } else if (word == "gold" || word == "silver" || word == "faces") {
            // A missing or malformed number is reported and stored as 0. The field then counts as
            // given, and CompleteLayout leaves it alone.
            int v = 0;
            if (!(words >> v)) fail(word + " needs a number");
            (word == "gold" ? cur->gold : word == "silver" ? cur->silver : cur->faces) = v;
        } else if (word == "reward") {
            std::array<int, 3> r{};
            if (!(words >> r[0] >> r[1] >> r[2])) fail("reward needs kind, silver count and gold count");
            cur->reward = r;
        } else if (word == "bonus") {
            // Each "bonus" line adds one slot. Setting bonusGiven stops CompleteLayout from adding
            // its own choice to the list.
            TLevelBonusSlot slot;
            if (!(words >> slot.bonus >> slot.count)) fail("bonus needs a bonus number and a count");
            cur->bonus.push_back(slot);
            cur->bonusGiven = true;
        } else if (word == "nobonus") {
            // The flag with an empty list means "no bonuses on purpose", as opposed to a level
            // that does not mention them.
            cur->bonusGiven = true;
        } else if (word == "kinds") {
            std::string item;
            while (words >> item) {
                int a = 0, b = 0;
                // The range form is tried first, because "%d" alone would also accept "1-10" and
                // read just the 1. "kinds 1-3 32" gives 1, 2, 3, 32; a range whose end is below
                // its start adds nothing.
                if (std::sscanf(item.c_str(), "%d-%d", &a, &b) == 2)
                    for (int k = a; k <= b; ++k) cur->kinds.push_back(k);
                else if (std::sscanf(item.c_str(), "%d", &a) == 1)
                    cur->kinds.push_back(a);
                else
                    fail("bad kind '" + item + "'");
            }
        } else if (word == "layer") {
            if (!(words >> originC >> originR)) fail("layer needs the column and row of its top-left tile");
            // The old layer count is the index of the new layer, so it has to be read before the
            // count grows.
            layer = cur->map.LayerCount();
            cur->map.SetLayerCount(layer + 1);
            pictureRow = 0;
        } else if (word == "lid" || word == "hlid" || word == "vlid" || word == "cap" || word == "copy") {
            if (cur->map.LayerCount() == 0) {
                fail(word + " needs a layer below");
                continue;
            }
            // The operation works on the topmost layer, so several in a row stack up, each resting
            // on the result of the one before.
            LayOn(cur->map, cur->map.LayerCount() - 1, word);
            // Closes the picture: rows that follow would otherwise be drawn into the layer below
            // the one just laid.
            layer = -1;
        } else {
            fail("unknown word '" + word + "'");
        }
    }
    return out;
}

namespace {
// Adds up the predicate's true results over the whole grid, whose columns and rows count from 1.
int CountValue(const TMapClass& map, bool (*pred)(int)) {
    int n = 0;
    for (int l = 0; l < map.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) n += pred(map.Get(c, r, l));
    return n;
}
} // namespace

// Touches only fields that are still unset, and the order matters: silver is derived from gold,
// whether gold was given or computed here.
void CompleteLayout(LevelLayout& L) {
    const int tiles = L.map.CountTiles();
    // Free-play boards get time limits and nothing else. With 60 tiles, gold is 60 + 120 = 180
    // seconds and silver 270.
    if (L.freePlay) {
        if (!L.gold) L.gold = RoundTo5(60 + 2.0 * tiles);
        if (!L.silver) L.silver = RoundTo5(*L.gold * 1.5);
        return;
    }
    // Clamping keeps the lookups in BuildStages and Costs within their bounds.
    const int loc = std::clamp(L.location, 0, 17), lvl = std::clamp(L.level, 0, 3);
    // Fewer seconds per tile as the story goes on.
    int index = 0;
    // Position in the whole story: all levels of earlier locations plus this level. Location 4,
    // level 1 gives 2+2+2+2+1 = 9.
    for (int i = 0; i < loc; ++i) index += BuildStages[static_cast<std::size_t>(i)];
    index += lvl;
    const double progress = index / 55.0;
    // The allowance falls from 1.8 to 1.3 seconds per tile over the story, with 40 seconds fixed
    // and 6 per layer. At index 0, 60 tiles on 3 layers give 40 + 108 + 18 = 166, so gold is 165
    // and silver 250.
    if (!L.gold) L.gold = RoundTo5(40 + (1.8 - 0.5 * progress) * tiles + 6 * L.map.LayerCount());
    if (!L.silver) L.silver = RoundTo5(*L.gold * 1.5);
    // Three locations in a row share a face set: locations 0 to 2 use set 1, and 15 to 17 use set
    // 6.
    if (!L.faces) L.faces = (loc / 3) % 6 + 1;
    if (L.kinds.empty()) {
        // About two pairs per kind, from 10 kinds at the start to 34 at the end; flowers and seasons
        // from the second location on.
        const int want = std::clamp(10 + (24 * index + 27) / 55, 10, 34);
        static const int preference[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 10, 11, 12, 13, 14, 15, 16, 17,
                                         18, 1,  2,  3,  4,  5,  6,  7,  8,  9,  28, 29, 30, 31, 40, 41, 42};
        const bool groups = loc >= 1;
        // The eight kinds 32 to 39 count towards the wanted total, so that many fewer come from
        // the preference list. At location 1, level 0 the total is 11: 19, 20 and 21, then 32 to
        // 39. The list must stay longer than the largest share taken from it, which is 34 - 8 =
        // 26.
        const int plain = groups ? want - 8 : want;
        for (int i = 0; i < plain; ++i) L.kinds.push_back(preference[i]);
        if (groups)
            for (int k = 32; k <= 39; ++k) L.kinds.push_back(k);
    }
    if (!L.reward) {
        // The reward helps towards the next building: the location's next level, else the next
        // location's first. Kinds not yet delivered by the lift come first.
        int nextLoc = loc, nextLvl = lvl + 1;
        // Past the last level of a location, the target moves to the next one: location 3, level 1
        // leads to location 4, level 0. Location 17 has no successor, so its last level aims at
        // its own cost.
        if (nextLvl >= BuildStages[static_cast<std::size_t>(loc)]) {
            nextLoc = std::min(loc + 1, 17);
            nextLvl = loc == 17 ? lvl : 0;
        }
        const int* cost = Costs[nextLoc][nextLvl];
        // A kind the lift does not bring yet can only come from rewards: the silver reward covers it.
        const int inPlay = KindsInPlay(loc, lvl);
        int kind = 0;
        // Looks for the dearest needed kind that is not yet delivered; on a tie the lower number
        // stays. kind remains 0 if there is none. Kinds count from 1 and the cost columns from 0,
        // hence the - 1.
        for (int k = inPlay + 1; k <= 4; ++k)
            if (cost[k - 1] > 0 && (kind == 0 || cost[k - 1] > cost[kind - 1])) kind = k;
        int silver = 0;
        if (kind) {
            // Adding 2 before rounding to the nearest five makes the result never smaller than the
            // cost. After location 5, level 2 the next cost is 80 of kind 1 and 15 of kind 3; two
            // kinds are delivered, so the reward is kind 3 with 15 for silver and 25 for gold.
            silver = std::max(10, RoundTo5(cost[kind - 1] + 2));
        } else {
            kind = 1;
            for (int k = 2; k <= 4; ++k)
                if (cost[k - 1] > cost[kind - 1]) kind = k;
            // All needed kinds are delivered already, so a quarter of the largest cost is enough,
            // with a floor of 10. A cost of 23 gives 5.75, rounds to 5 and is raised to 10.
            silver = std::max(10, RoundTo5(cost[kind - 1] * 0.25));
        }
        L.reward = std::array<int, 3>{kind, silver, RoundTo5(silver * 1.5)};
    }
    // Counting down from 8 meets the latest unlocks first. At location 6, level 2 this picks
    // bonuses 3, 2 and 1 with 2, 2 and 4 tiles. Before location 1, level 1 nothing is unlocked and
    // the list stays empty.
    if (!L.bonusGiven) {
        // The three most recently unlocked bonuses.
        for (int b = 8; b >= 1 && L.bonus.size() < 3; --b)
            if (DoneBefore(loc, lvl, BonusUnlock[b][0], BonusUnlock[b][1]))
                L.bonus.push_back({b, b == 1 ? 4 : 2});
    }
}

std::string LevelFileText(const LevelLayout& L) {
    std::string s;
    const auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    line("[OPTIONS]");
    // The fallbacks here and below apply only to a layout that has not been through
    // CompleteLayout.
    line("Gold=" + std::to_string(L.gold.value_or(120)));
    line("Silver=" + std::to_string(L.silver.value_or(180)));
    if (!L.freePlay) {
        const auto reward = L.reward.value_or(std::array<int, 3>{1, 10, 15});
        line("BonusResourceKind=" + std::to_string(reward[0]));
        line("SilverBonusResourceCount=" + std::to_string(reward[1]));
        line("GoldBonusResourceCount=" + std::to_string(reward[2]));
        // Three slots are written whatever the list holds: missing ones get a default slot, and a
        // fourth or later one is left out.
        for (std::size_t n = 0; n < 3; ++n) {
            const TLevelBonusSlot slot = n < L.bonus.size() ? L.bonus[n] : TLevelBonusSlot{};
            line("Bonus" + std::to_string(n + 1) + "_kind=" + std::to_string(slot.bonus));
            line("Bonus" + std::to_string(n + 1) + "_count=" + std::to_string(slot.count));
        }
        line("DicesLayoutIndex=" + std::to_string(L.faces.value_or(1)));
        line("KindsCount=" + std::to_string(L.kinds.size()));
        std::string kinds;
        for (int k : L.kinds) {
            char two[8];
            // Two digits per kind and no separator, so the width is part of the format: kinds 1, 2
            // and 32 become "010232".
            std::snprintf(two, sizeof two, "%02d", k);
            kinds += two;
        }
        line("Kinds=" + kinds);
    }
    for (int l = 0; l < L.map.LayerCount(); ++l) {
        line("");
        line(std::string("[").append(std::to_string(l)).append("]"));
        line("int=1");
        for (int r = 1; r <= 20; ++r) {
            // Starts with an empty row of 40 cells; grid column c lands at index c - 1. A value
            // that matches none of the cases below stays a dot.
            std::string row(40, '.');
            for (int c = 1; c <= 40; ++c) {
                const int v = L.map.Get(c, r, l);
                if (v == 1)
                    row[static_cast<std::size_t>(c - 1)] = '0';
                else if (v == GoldKind)
                    row[static_cast<std::size_t>(c - 1)] = 'G';
                else if (IsBonusKind(v))
                    row[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + v - BonusKindBase);
            }
            char key[8];
            std::snprintf(key, sizeof key, "y%02d", r);
            line(std::string(key) + "=" + row);
        }
    }
    return s;
}

// Needs a completed layout, since gold, silver and, for story levels, the reward are dereferenced
// without a test. Faults do not end the check, so one mistake may show up under several rules.
std::vector<std::string> CheckLayout(const LevelLayout& L) {
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& f) { faults.push_back(L.name + ": " + f); };
    const TMapClass& m = L.map;
    const int normal = CountValue(m, [](int v) { return v == 1; });
    const int golds = CountValue(m, [](int v) { return v == GoldKind; });
    const int bonusTiles = CountValue(m, [](int v) { return IsBonusKind(v); });
    if (m.CountTiles() == 0) fault("no tiles");
    // Every tile's body stays clear of the panel: x 110..900, y 75..600 on the 1024x768 screen.
    for (int l = 0; l < m.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) {
                if (m.Get(c, r, l) == 0) continue;
                const TTilePlacement p = GetTilePlacement(c, r, l);
                // The body spans X + 7 to X + 58 and Y to Y + 66, so a placement passes with X
                // from 103 to 842 and Y from 75 to 534.
                if (p.X + 7 < 110 || p.X + 58 > 900 || p.Y < 75 || p.Y + 66 > 600)
                    fault("tile " + std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(l) +
                          " lies under the panel");
                // The centre cell is the tile itself and is left out. An overlapping pair is
                // reported twice, once from each side.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if ((dr || dc) && m.Get(c + dc, r + dr, l) != 0) fault("overlapping tiles");
            }
    // Free-play boards return early because the rules after this block concern gold tiles, kinds,
    // rewards and bonuses, which they do not have.
    if (L.freePlay) {
        if (golds || bonusTiles) fault("free-play boards hold plain tiles only");
        if (normal % 2) fault("odd tile count");
        if (*L.gold >= *L.silver) fault("gold limit not below silver");
        return faults;
    }
    if (golds != 2) fault("needs exactly two gold tiles, has " + std::to_string(golds));
    if (normal % 2) fault("odd count of normal tiles (" + std::to_string(normal) + ")");
    for (int l = 0; l < m.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (m.Get(c, r, l) == GoldKind && IsTileFree(m, c, r, l))
                    fault("a gold tile is free at the start");
    if (L.kinds.empty() || L.kinds.size() > 64) fault("needs 1 to 64 kinds");
    for (int k : L.kinds)
        if (!IsNormalKind(k)) fault("kind " + std::to_string(k) + " is not a tile kind");
    if (*L.gold >= *L.silver) fault("gold limit not below silver");
    if ((*L.reward)[0] < 1 || (*L.reward)[0] > 4) fault("reward kind outside 1..4");
    std::vector<int> seen;
    for (const TLevelBonusSlot& s : L.bonus) {
        if (s.bonus < 1 || s.bonus > 8) fault("bonus outside 1..8");
        if (s.count % 2) fault("odd bonus tile count");
        if (std::find(seen.begin(), seen.end(), s.bonus) != seen.end()) fault("a bonus in two slots");
        seen.push_back(s.bonus);
        // A number outside 1 to 8 was only reported above, so the index is clamped before the
        // lookup. Zero or less lands on entry 0, whose 99 is beyond any story location.
        if (!DoneBefore(L.location, L.level, BonusUnlock[std::clamp(s.bonus, 0, 8)][0],
                        BonusUnlock[std::clamp(s.bonus, 0, 8)][1]) &&
            !(L.location == 2 && L.level == 0 && s.bonus == 1))
            fault("bonus " + std::to_string(s.bonus) + " is still locked here");
    }
    if (L.bonus.size() > 3) fault("more than three bonus slots");
    const bool tutorialBonus = L.location == 2 && L.level == 0;
    if (bonusTiles && !tutorialBonus) fault("bonus tiles in the layout");
    if (L.location == 0 && L.level == 0) {
        // The first tutorial lets only (15,12,4) and (21,12,4) respond: they must be the only free tiles.
        std::vector<TCoord3> free;
        // The scan runs by layer, row and column, and the comparison below depends on that order:
        // both tiles share layer and row, so column 15 comes before 21.
        for (int l = 0; l < m.LayerCount(); ++l)
            for (int r = 1; r <= 20; ++r)
                for (int c = 1; c <= 40; ++c)
                    if (m.Get(c, r, l) > 0 && m.Get(c, r, l) != GoldKind && IsTileFree(m, c, r, l))
                        free.push_back({c, r, l});
        if (free != std::vector<TCoord3>{{15, 12, 4}, {21, 12, 4}})
            fault("the first tutorial needs (15,12,4) and (21,12,4) as the only free tiles");
        if (!L.bonus.empty()) fault("the first level has no bonus");
    }
    // The fixed tile has to lie in the layout itself, and bonus 1 must also fill a slot; the two
    // are checked separately.
    if (tutorialBonus) {
        if (m.Get(6, 13, 0) != 45 || !IsTileFree(m, 6, 13, 0))
            fault("the bonus tutorial needs a free bonus-1 tile at (6,13,0)");
        if (bonusTiles != 1) fault("the bonus tutorial's tile is the only layout bonus tile");
        if (std::none_of(L.bonus.begin(), L.bonus.end(),
                         [](const TLevelBonusSlot& s) { return s.bonus == 1; }))
            fault("the bonus tutorial needs bonus 1 in a slot");
    }
    if (L.location == 1 && L.level == 0) {
        // CompleteLayout adds these eight kinds by itself from location 1 on, so this catches a
        // "kinds" line in the source that leaves some out.
        for (int k = 32; k <= 39; ++k)
            if (std::find(L.kinds.begin(), L.kinds.end(), k) == L.kinds.end())
                fault("the flowers-and-seasons tutorial needs kinds 32 to 39");
    }
    return faults;
}

} // namespace datagen
