/*
 * Tests the dealing side of the mahjong board: shuffling cells, giving kinds to tiles in pairs,
 * turning tiles into bonuses, counting moves and rebuilding a board as a compact stack. Boards
 * come from lists of column, row, layer and value, where 1 is a normal tile still waiting for a
 * kind, 43 a gold and 44 + n the tile of bonus n. The tested code draws from a shared random
 * source, so a test either seeds it with Randomize or keeps a ScriptedRandom in scope, which
 * records the range of each draw and can supply the results.
 */
#include "BoardFixture.h"
#include "ScriptedRandom.h"

#include "mahjong/LevelsUnit.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
// Writes at the old count and then raises it, so the kinds sit packed from index 0 and count ends
// as the length of the list. Nothing here checks the list against the size of the array.
TLevelKinds Kinds(std::initializer_list<int> list) {
    TLevelKinds k;
    for (int v : list) k.k[static_cast<std::size_t>(k.count++)] = v;
    return k;
}
} // namespace

// The cells carry their starting index as the column, so the columns read afterwards are the
// permutation itself. The expected order is tied to seed 0 and to how the draws are ranged and
// ordered.
TEST(ShuffleCells, SwapsEachEntryWithADrawOverTheWholeList) {
    Randomize(0);
    TCoord3Array cells;
    for (int i = 0; i < 5; ++i) cells.push_back({i, 0, 0});
    ShuffleCells(cells);
    std::vector<int> order;
    for (const TCoord3& c : cells) order.push_back(c.c);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 0, 3}));

    // Created after the seeded shuffle, so it records the draws of the one-entry list alone.
    ScriptedRandom script;
    TCoord3Array one{{7, 7, 0}};
    ShuffleCells(one);
    EXPECT_TRUE(script.Ranges().empty()); // a one-entry list draws nothing
}

TEST(DealKinds, SpecialCases) {
    Randomize(1234);
    {
        // Two free tiles get one kind.
        TMapClass board = MakeBoard(1, {{5, 5, 0, 1}, {9, 5, 0, 1}});
        // The draw decides which of the three kinds comes out, so the test asks for equal values
        // and for something other than the placeholder 1, which the kinds leave out.
        EXPECT_TRUE(DealKindsOnce(board, Kinds({3, 4, 5})).Cleared());
        EXPECT_EQ(board.Get(5, 5, 0), board.Get(9, 5, 0));
        EXPECT_NE(board.Get(5, 5, 0), 1);
    }
    {
        // Three lone tiles: a pair and one that keeps the placeholder, however often it is dealt again.
        TMapClass board = MakeBoard(1, {{5, 3, 0, 1}, {5, 7, 0, 1}, {5, 11, 0, 1}});
        // Three is odd, so a pass places one pair at most and leaves a tile over. No later attempt
        // can do better, which is why the attempts run up to the limit. The values are compared as
        // a multiset because the draw decides which tile is left.
        const TDealOutcome out = DealKinds(board, Kinds({3}));
        EXPECT_EQ(out.undealt, 1);
        EXPECT_EQ(out.attempts, DealAttemptLimit);
        std::multiset<int> values{board.Get(5, 3, 0), board.Get(5, 7, 0), board.Get(5, 11, 0)};
        EXPECT_EQ(values, (std::multiset<int>{1, 3, 3}));
    }
    {
        // A tile under a gold is never dealt.
        TMapClass board = MakeBoard(2, {{5, 5, 0, 1}, {5, 5, 1, 43}, {20, 5, 0, 1}, {24, 5, 0, 1}});
        // The gold on layer 1 stays on the board during a deal, so the tile below it does not
        // become free. Columns 20 and 24 form the one possible pair. The gold has nothing over it
        // and so does not count as blocked.
        const TDealOutcome out = DealKindsOnce(board, Kinds({8}));
        EXPECT_EQ(board.Get(5, 5, 0), 1);
        EXPECT_EQ(board.Get(20, 5, 0), 8);
        EXPECT_EQ(out.undealt, 1);
        EXPECT_EQ(out.blockedGolds, 0);
    }
    {
        // A free bonus tile leaves the copy first; it keeps its value and frees its neighbour.
        TMapClass board =
            MakeBoard(1, {{5, 5, 0, 47}, {7, 5, 0, 1}, {9, 5, 0, 1}, {11, 5, 0, 1}, {13, 5, 0, 1}});
        // Tiles two columns apart touch, so at first the bonus at 5 and the tile at 13 are the two
        // with an open side. Taking the bonus out opens 7; then 7 pairs with 13 and 9 with 11. A
        // bonus step carries its single cell in b.
        const TDealOutcome out = DealKindsOnce(board, Kinds({2, 6}));
        ASSERT_FALSE(out.steps.empty());
        EXPECT_TRUE(out.steps.front().IsBonus());
        EXPECT_EQ(out.steps.front().b, (TCoord3{5, 5, 0}));
        EXPECT_EQ(board.Get(5, 5, 0), 47);
        EXPECT_TRUE(out.Cleared());
    }
    {
        // With one kind every pair gets it; gold keeps its value.
        TMapClass board = MakeBoard(2, {{3, 3, 0, 1},
                                        {5, 3, 0, 1},
                                        {7, 3, 0, 1},
                                        {9, 3, 0, 1},
                                        {4, 3, 1, 1},
                                        {6, 3, 1, 1},
                                        {20, 3, 0, 43},
                                        {30, 3, 0, 43}});
        // With one kind the result does not depend on which tiles the draws pair up, so all six
        // values can be checked exactly.
        EXPECT_TRUE(DealKindsOnce(board, Kinds({17})).Cleared());
        for (const auto& [c, l] :
             std::vector<std::pair<int, int>>{{3, 0}, {5, 0}, {7, 0}, {9, 0}, {4, 1}, {6, 1}})
            EXPECT_EQ(board.Get(c, 3, l), 17);
        EXPECT_EQ(board.Get(20, 3, 0), 43);
    }
}

TEST(DealKinds, DrawsInTheFixedOrder) {
    // One row of four: the ends (2 shuffle draws, 2 kind draws), the middle (2 + 2), an empty scan (0).
    TMapClass board = MakeBoard(1, {{3, 5, 0, 1}, {5, 5, 0, 1}, {7, 5, 0, 1}, {9, 5, 0, 1}});
    // In scope before the deal so that it sees the first draw. In its record a 2 is a draw over
    // the two free tiles and a 3 a draw over the three kinds. An added, dropped or moved draw can
    // make a given seed deal a different board.
    ScriptedRandom script;
    DealKindsOnce(board, Kinds({4, 5, 6}));
    EXPECT_EQ(script.Ranges(), (std::vector<int>{2, 2, 3, 3, 2, 2, 3, 3}));
}

TEST(ChooseKindForPair, AvoidsTheKindResting_onThePair) {
    const TPairResult pair{{5, 5, 0}, {15, 5, 0}};
    struct Case {
        const char* name;
        // A tile one column and one row off still covers the pair: (16,6) lies over (15,5) and
        // (4,4) over (5,5).
        std::vector<PlacedTile> above; // tiles on layer 1
        TLevelKinds kinds;
        std::vector<int> draws; // step-1 index, then m
        int expected;
    };
    // The first draw picks a fallback kind. The second, m, lets the first m + 1 kinds compete, and
    // the last of them that matches no tile lying on the pair replaces the fallback. Kinds 33 and
    // 10 with draws 0 and 1 under a 35: the fallback is 33, 33 is ruled out because flowers match
    // each other, 10 wins. Kinds 33 and 12 under a 35 and a 12: both are ruled out, so the
    // fallback 12 stays although it matches.
    const std::vector<Case> cases = {
        {"m = 0 considers only the first kind", {}, Kinds({1, 5, 7}), {2, 0}, 1},
        {"the first kind rests on a tile: the random kind stays",
         {{5, 5, 1, 1}},
         Kinds({1, 5, 7}),
         {2, 0},
         7},
        {"the last qualifying kind wins", {}, Kinds({1, 5, 7}), {0, 2}, 7},
        {"33 is avoided under a 35", {{16, 6, 1, 35}}, Kinds({33, 10}), {0, 1}, 10},
        {"nothing qualifies: the random kind stays",
         {{16, 6, 1, 35}, {4, 4, 1, 12}},
         Kinds({33, 12}),
         {1, 1},
         12},
        {"a season above rules out the seasons only", {{5, 5, 1, 37}}, Kinds({36, 33}), {0, 1}, 33},
    };
    for (const Case& k : cases) {
        TMapClass board(2);
        board.Set(5, 5, 0, 1);
        board.Set(15, 5, 0, 1);
        for (const PlacedTile& t : k.above) board.Set(t.c, t.r, t.l, t.v);
        // Lives for one case, so draws left over from it cannot reach the next.
        ScriptedRandom script(k.draws);
        EXPECT_EQ(ChooseKindForPair(board, k.kinds, pair), k.expected) << k.name;
    }
}

TEST(PlaceLevelBonusTiles, TurnsNormalTilesOfUnlockedSlotsOnly) {
    TMapClass board = MakeBoard(2, {{3, 3, 0, 1},
                                    {5, 3, 0, 1},
                                    {7, 3, 0, 1},
                                    {9, 3, 0, 1},
                                    {4, 3, 1, 1},
                                    {20, 3, 0, 43},
                                    {24, 3, 0, 43}});
    // Each slot is a bonus and a count. Of the five normal tiles two go to bonus 2 and the other
    // three to bonus 5; the golds are passed over. The third slot holds bonus 0, which the unlock
    // function below refuses.
    const TLevelBonusSlots slots{{{2, 2}, {5, 9}, {0, 3}}};
    Randomize(77);
    PlaceLevelBonusTiles(board, slots, [](int bonus) { return bonus == 2 || bonus == 5; });
    int bonus2 = 0, bonus5 = 0, normal = 0;
    for (int l = 0; l < 2; ++l)
        for (int c = 1; c <= 40; ++c) {
            const int v = board.Get(c, 3, l);
            bonus2 += v == 46;
            bonus5 += v == 49;
            normal += v == 1;
        }
    EXPECT_EQ(bonus2, 2);
    EXPECT_EQ(bonus5, 3); // the slot wanted 9 but only three normal tiles were left
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(board.Get(20, 3, 0), 43);

    TMapClass locked = MakeBoard(1, {{3, 3, 0, 1}, {5, 3, 0, 1}});
    // Without an unlock function no bonus counts as unlocked, so both tiles keep their 1 and add
    // up to 2.
    PlaceLevelBonusTiles(locked, slots, nullptr);
    EXPECT_EQ(locked.Get(3, 3, 0) + locked.Get(5, 3, 0), 2);
}

TEST(CountBoardMoves, Table) {
    struct Case {
        const char* name;
        std::vector<PlacedTile> tiles;
        int moves;
    };
    // A move is a pair of free matching tiles or one free bonus tile, and a tile counts in one
    // pair at most: three alike give 3 / 2 = 1 and four give 2, not the six possible pairings. In
    // the blocked case the 5 at column 7 is shut in between the 6s, so the other 5 has no partner
    // and the 6s give the one move.
    const std::vector<Case> cases = {
        {"only the golds are free", {{5, 5, 0, 43}, {7, 5, 0, 9}, {9, 5, 0, 8}, {11, 5, 0, 43}}, 1},
        {"three of a kind", {{5, 3, 0, 5}, {5, 7, 0, 5}, {5, 11, 0, 5}}, 1},
        {"four of a kind", {{5, 3, 0, 5}, {5, 7, 0, 5}, {5, 11, 0, 5}, {5, 15, 0, 5}}, 2},
        {"flowers match", {{5, 3, 0, 32}, {5, 7, 0, 35}}, 1},
        {"different kinds", {{5, 3, 0, 5}, {5, 7, 0, 6}}, 0},
        {"a free bonus tile", {{5, 3, 0, 50}}, 1},
        {"a blocked pair does not count", {{5, 3, 0, 6}, {7, 3, 0, 5}, {9, 3, 0, 6}, {7, 9, 0, 5}}, 1},
        {"border cells take part", {{1, 1, 0, 9}, {40, 20, 0, 9}}, 1},
    };
    for (const Case& k : cases) {
        TMapClass board(1);
        for (const PlacedTile& t : k.tiles) board.Set(t.c, t.r, t.l, t.v);
        EXPECT_EQ(CountBoardMoves(board), k.moves) << k.name;
    }
}

namespace {
struct Layers {
    std::vector<int> perLayer;
    int total = 0;
};
// Keeps a 0 for an empty layer, which the table below relies on: 24 tiles fill two layers and
// leave an empty third. Cells with a negative value are not counted.
Layers CountPerLayer(const TMapClass& board) {
    Layers out;
    for (int l = 0; l < board.LayerCount(); ++l) {
        int n = 0;
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) n += board.Get(c, r, l) > 0;
        out.perLayer.push_back(n);
        out.total += n;
    }
    return out;
}
} // namespace

TEST(RebuildCompactBoard, BuildsTheCompactStack) {
    struct Case {
        int tiles;
        std::vector<int> perLayer;
    };
    for (const Case& k :
         std::vector<Case>{{27, {12, 12, 4}}, {1, {2}}, {0, {2}}, {24, {12, 12, 0}}, {12, {12, 0}}}) {
        TMapClass board(1);
        for (int i = 0; i < k.tiles; ++i) board.Set(1 + 2 * (i % 20), 1 + 2 * (i / 20), 0, 7);
        board.Set(40, 20, 0, 47 * (k.tiles > 0)); // a bonus tile counts and is lost
        // Taking out (1,1) makes up for the added bonus, so the count stays at k.tiles. 27 is then
        // rounded up to 28 and stacked as 12, 12 and 4; with 0 tiles the stack still gets its two
        // golds.
        if (k.tiles > 0) board.Set(1, 1, 0, 0);
        RebuildCompactBoard(board);
        EXPECT_EQ(CountPerLayer(board).perLayer, k.perLayer) << k.tiles;
        EXPECT_EQ(board.Get(18, 9, 0), 43);
        EXPECT_EQ(board.Get(20, 9, 0), 43);
    }
}

TEST(RebuildCompactBoard, EveryCountGivesAnEvenStackWithoutOverlaps) {
    for (int t = 1; t <= 300; ++t) {
        TMapClass board(t / 40 + 1);
        // One layer takes 20 columns by 10 rows, 200 tiles, so i / 200 picks the layer; t = 201
        // needs a second one and t / 40 + 1 gives six. The filler value 3 makes a tile left from
        // the old board fail the check for 1 or 43 below.
        for (int i = 0; i < t; ++i) board.Set(1 + 2 * (i % 20), 1 + 2 * ((i / 20) % 10), i / 200, 3);
        RebuildCompactBoard(board);
        // Odd counts go up to the next even number and the two golds set the minimum: 27 gives 28
        // tiles and 28 / 12 + 1 = 3 layers.
        const int expected = std::max(2, t + t % 2);
        ASSERT_EQ(board.CountTiles(), expected) << t;
        ASSERT_EQ(board.LayerCount(), expected / 12 + 1) << t;
        int golds = 0;
        for (int l = 0; l < board.LayerCount(); ++l)
            for (int r = 1; r <= 20; ++r)
                for (int c = 1; c <= 40; ++c) {
                    const int v = board.Get(c, r, l);
                    if (v <= 0) continue;
                    golds += v == 43;
                    ASSERT_TRUE(v == 1 || v == 43);
                    // Two tiles on a layer overlap when they are less than two cells apart in both
                    // directions, so the eight cells around a tile have to be empty.
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc) {
                            if (dr != 0 || dc != 0) {
                                ASSERT_EQ(board.Get(c + dc, r + dr, l), 0) << t;
                            }
                        }
                }
        ASSERT_EQ(golds, 2);
    }
}

TEST(DealKinds, DealsAgainWhenASinglePassStrandsTiles) {
    // The compact stack of 36 tiles strands tiles behind a gold in a few per cent of single passes.
    const TLevelKinds kinds = Kinds({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    TMapClass rebuilt(1);
    for (int i = 0; i < 36; ++i) rebuilt.Set(1 + 2 * (i % 20), 1 + 2 * (i / 20), 0, 5);
    RebuildCompactBoard(rebuilt);

    std::uint32_t failing = 0;
    bool found = false;
    // Searches for a seed whose single pass fails instead of naming one. Each try starts from a
    // copy, because a deal overwrites the placeholders.
    for (std::uint32_t seed = 1; seed < 5000 && !found; ++seed) {
        TMapClass board = rebuilt;
        Randomize(seed);
        if (!DealKindsOnce(board, kinds).Cleared()) {
            failing = seed;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    TMapClass board = rebuilt;
    // With the same seed the first pass inside DealKinds repeats the failed one, so a cleared
    // result has to come from a later attempt. A 1 left anywhere would be a tile that got no kind.
    Randomize(failing);
    const TDealOutcome out = DealKinds(board, kinds);
    EXPECT_TRUE(out.Cleared());
    EXPECT_GT(out.attempts, 1);
    for (int l = 0; l < board.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) EXPECT_NE(board.Get(c, r, l), 1) << c << "," << r << "," << l;
}
