/*
 * Checks the rules of the mahjong board on small hand-laid boards: reads past the edges, which
 * tiles are free, which kinds match, which tiles are hidden from sight, and how tile sprites are
 * placed and shown. A test lays its tiles, asks one rule and compares the answer, often from a
 * table of cases. A tile is stored in one cell but spans two columns and two rows, so its side
 * neighbours sit two columns away. In a cell, 0 means empty and a negative value means a lifted
 * tile.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Board, ReadsOutsideTheGridOrLayersAsEmptyAndKeepsTheBorderZero) {
    TMapClass board(1);
    board.Set(40, 5, 0, 7);
    board.Set(1, 6, 0, 9);
    // The flat index of (42, 5) would be (0, 6): it must not wrap into the next row.
    EXPECT_EQ(board.Get(42, 5, 0), 0);
    EXPECT_EQ(board.Get(-1, 6, 0), 0);
    EXPECT_EQ(board.Get(1, 6, 1), 0);
    EXPECT_EQ(board.Get(1, 6, -1), 0);
    EXPECT_EQ(board.Get(5, 22, 0), 0);
    // The first four pairs lie on the border, one on each side, and the last lies far outside; a
    // write to any of them must be dropped.
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{0, 3}, {41, 3}, {3, 0}, {3, 21}, {50, 50}}) {
        board.Set(c, r, 0, 5);
        EXPECT_EQ(board.Get(c, r, 0), 0) << c << "," << r;
    }
    // Only (40, 5) and (1, 6) count. A dropped write that strayed into another empty cell would
    // raise the number.
    EXPECT_EQ(board.CountTiles(), 2);
}

struct FreeCase {
    const char* name;
    int layers;
    std::vector<PlacedTile> tiles;
    PlacedTile probe; // v unused
    bool free;
};

TEST(IsTileFree, Table) {
    // A tile is free when nothing covers it and its left or right side is open. A side is shut by
    // a tile two columns away and at most one row off: around (5, 5), the tiles at (3, 6) and (7,
    // 4) shut both sides, while one at (3, 7) leaves the left open. Cover comes from the next
    // layer only, within one cell, so (6, 6) covers and (7, 7) does not.
    const std::vector<FreeCase> cases = {
        {"lone tile", 1, {{5, 5, 0, 1}}, {5, 5, 0, 0}, true},
        {"row end", 1, {{3, 5, 0, 1}, {5, 5, 0, 1}, {7, 5, 0, 1}}, {3, 5, 0, 0}, true},
        {"row middle", 1, {{3, 5, 0, 1}, {5, 5, 0, 1}, {7, 5, 0, 1}}, {5, 5, 0, 0}, false},
        {"one side removed", 1, {{5, 5, 0, 1}, {7, 5, 0, 1}}, {5, 5, 0, 0}, true},
        {"neighbours a row lower and higher",
         1,
         {{3, 6, 0, 1}, {5, 5, 0, 1}, {7, 4, 0, 1}},
         {5, 5, 0, 0},
         false},
        {"neighbour two rows lower", 1, {{3, 7, 0, 1}, {5, 5, 0, 1}, {7, 5, 0, 1}}, {5, 5, 0, 0}, true},
        {"covered on the next layer", 2, {{5, 5, 0, 1}, {6, 6, 1, 1}}, {5, 5, 0, 0}, false},
        {"upper tile two cells off", 2, {{5, 5, 0, 1}, {7, 7, 1, 1}}, {5, 5, 0, 0}, true},
        {"only the layer right above covers", 3, {{5, 5, 0, 1}, {5, 5, 2, 1}}, {5, 5, 0, 0}, true},
        {"lifted neighbour", 1, {{3, 5, 0, -7}, {5, 5, 0, 1}, {7, 5, 0, 1}}, {5, 5, 0, 0}, true},
        {"lifted tile above", 2, {{5, 5, 0, 1}, {5, 5, 1, -3}}, {5, 5, 0, 0}, true},
        {"gold neighbours block", 1, {{3, 5, 0, 43}, {5, 5, 0, 1}, {7, 5, 0, 43}}, {5, 5, 0, 0}, false},
        {"bonus neighbours block", 1, {{3, 5, 0, 47}, {5, 5, 0, 1}, {7, 5, 0, 52}}, {5, 5, 0, 0}, false},
        {"left border column", 2, {{1, 5, 1, 1}, {3, 5, 1, 1}}, {1, 5, 1, 0}, true},
        {"right border column", 2, {{38, 5, 1, 1}, {40, 5, 1, 1}}, {40, 5, 1, 0}, true},
        {"empty cell", 1, {{5, 5, 0, 1}}, {6, 5, 0, 0}, false},
        {"lifted cell itself", 1, {{5, 5, 0, -4}}, {5, 5, 0, 0}, false},
        {"gold itself", 1, {{5, 5, 0, 43}}, {5, 5, 0, 0}, true},
    };
    for (const FreeCase& k : cases) {
        TMapClass board(k.layers);
        for (const PlacedTile& t : k.tiles) board.Set(t.c, t.r, t.l, t.v);
        EXPECT_EQ(IsTileFree(board, k.probe.c, k.probe.r, k.probe.l), k.free) << k.name;
    }
}

TEST(IsTileFree, TileAtRowStartIsNotBlockedByTheEndOfThePreviousRow) {
    // With a flat index, (c - 2) of column 1 is column 41 of the row above; here the row above holds a
    // tile at 39/40 and the tile at (1, 5) also has a right neighbour.
    TMapClass board(1);
    board.Set(40, 4, 0, 1);
    board.Set(40, 5, 0, 1);
    board.Set(40, 6, 0, 1);
    board.Set(1, 5, 0, 1);
    board.Set(3, 5, 0, 1);
    // The neighbour at (3, 5) shuts the right side, so the answer rests on the left alone: column
    // -1 has to read as open.
    EXPECT_TRUE(IsTileFree(board, 1, 5, 0));
}

TEST(KindsMatch, Table) {
    struct Case {
        int a, b;
        bool match;
    };
    // Equal kinds match, and so do different kinds inside 32 to 35 or inside 36 to 39. The pairs
    // 31 and 32, 35 and 36, 39 and 40 test the edges of these two groups.
    for (const Case& k : std::vector<Case>{{5, 5, true},
                                           {5, 6, false},
                                           {32, 35, true},
                                           {33, 35, true},
                                           {35, 36, false},
                                           {36, 39, true},
                                           {31, 32, false},
                                           {39, 40, false},
                                           {43, 43, true},
                                           {43, 1, false},
                                           {42, 43, false}})
        EXPECT_EQ(KindsMatch(k.a, k.b), k.match) << k.a << " " << k.b;
}

TEST(FindHiddenTiles, FourUpperTilesHideATileAndRemovingOneShowsIt) {
    // The upper tiles stand one cell off on each diagonal, so each hides about a quarter of the
    // tile at (5, 5), and taking one away brings its quarter back into view.
    TMapClass board = MakeBoard(2, {{5, 5, 0, 3}, {4, 4, 1, 1}, {6, 4, 1, 1}, {4, 6, 1, 1}, {6, 6, 1, 1}});
    EXPECT_EQ(FindHiddenTiles(board), (TMapDicesIndexes{{5, 5, 0}}));
    EXPECT_TRUE(IndexListContains({5, 5, 0}, FindHiddenTiles(board)));
    board.Set(6, 6, 1, 0);
    EXPECT_TRUE(FindHiddenTiles(board).empty()); // also shows the mask is cleared between calls
}

TEST(FindHiddenTiles, Table) {
    struct Case {
        const char* name;
        int layers;
        std::vector<PlacedTile> tiles;
        TMapDicesIndexes hidden;
    };
    // A cap right above a tile is drawn a little to the left and up, so alone it leaves part of
    // the tile in view; only with the neighbours at (7, 5) and (5, 7) does the tile count as
    // hidden.
    const std::vector<Case> cases = {
        {"aligned cap alone", 2, {{5, 5, 0, 1}, {5, 5, 1, 1}}, {}},
        {"cap and same-layer neighbours",
         2,
         {{5, 5, 0, 1}, {7, 5, 0, 1}, {5, 7, 0, 1}, {5, 5, 1, 1}},
         {{5, 5, 0}}},
        {"two upper tiles are not enough", 2, {{5, 5, 0, 1}, {4, 4, 1, 1}, {6, 6, 1, 1}}, {}},
        {"bonus tiles neither hide nor are hidden",
         2,
         {{5, 5, 0, 46}, {4, 4, 1, 45}, {6, 4, 1, 45}, {4, 6, 1, 45}, {6, 6, 1, 45}},
         {}},
        {"gold can be hidden",
         2,
         {{5, 5, 0, 43}, {4, 4, 1, 1}, {6, 4, 1, 1}, {4, 6, 1, 1}, {6, 6, 1, 1}},
         {{5, 5, 0}}},
    };
    for (const Case& k : cases) {
        TMapClass board(k.layers);
        for (const PlacedTile& t : k.tiles) board.Set(t.c, t.r, t.l, t.v);
        EXPECT_EQ(FindHiddenTiles(board), k.hidden) << k.name;
    }
}

TEST(TilePlacement, FollowsTheLayerShift) {
    const TTilePlacement p = GetTilePlacement(10, 5, 2);
    // Each layer moves a tile 6 pixels left and 7 up. At layer 2 that gives X = 220 - 12 + 58 =
    // 266 and Y = 145 - 14 = 131.
    EXPECT_DOUBLE_EQ(p.X, 22 * 10 - 12 + 58);
    EXPECT_DOUBLE_EQ(p.Y, 29 * 5 - 14);
    EXPECT_EQ(p.Z, 24);
    const TTileHitBox box = GetTileHitBox(p.X, p.Y, 128, 128);
    // The box runs from 273 to 317 across and from 131 to 189 down. Its 44 by 58 pixels are
    // exactly two columns of 22 and two rows of 29, so the boxes of adjoining tiles meet without
    // overlapping.
    EXPECT_EQ(box.left, 266 + 7);
    EXPECT_EQ(box.top, 131);
    EXPECT_EQ(box.right, 266 + 67 - 16); // 128 * 0.52 = 66.56
    EXPECT_EQ(box.bottom, 131 + 58);     // 131 + 66.56 - 9
    DicesLayoutIndex = 3;
    EXPECT_EQ(GetTileImageName(), "/dices_layout_3");
    // The index is global: a 3 left behind would reach the tests that run after this one.
    DicesLayoutIndex = 1;
}

TEST(RefreshTileLooks, LooksVisibilityShadowsAndActivation) {
    // (5,5,0) hidden under four tiles; (20,5,0) free; (22,5,0) blocked between (20,5) and (24,5);
    // (30,5,0) lifted and blocked; an empty sprite entry.
    TMapClass board = MakeBoard(2, {{5, 5, 0, 3},
                                    {4, 4, 1, 1},
                                    {6, 4, 1, 1},
                                    {4, 6, 1, 1},
                                    {6, 6, 1, 1},
                                    {20, 5, 0, 2},
                                    {22, 5, 0, 2},
                                    {24, 5, 0, 2},
                                    {28, 5, 0, 9},
                                    {30, 5, 0, -9},
                                    {32, 5, 0, 9}});
    // One list goes through all four calls below, so the flags a call leaves are the input of the
    // next.
    std::vector<TTileLook> looks(6);
    looks[0].cell = {5, 5, 0};
    // Starts out shown, so the call itself has to turn both flags off.
    looks[0].visible = looks[0].overlayVisible = true;
    looks[1].cell = {20, 5, 0};
    looks[2].cell = {22, 5, 0};
    looks[3].cell = {30, 5, 0};
    looks[3].lifted = true;
    looks[4].present = false;
    looks[5].cell = {4, 4, 1};
    looks[5].freeFlag = true; // already free: no second activation

    RefreshTileLooks(board, looks, 0, true);
    EXPECT_FALSE(looks[0].visible);
    EXPECT_FALSE(looks[0].overlayVisible);
    EXPECT_FALSE(looks[0].shadowVisible);
    EXPECT_TRUE(looks[1].visible && looks[1].freeFlag && looks[1].collision && looks[1].shadowVisible);
    EXPECT_EQ(looks[1].alpha, 255);
    EXPECT_TRUE(looks[1].activate);
    EXPECT_TRUE(looks[2].visible);
    // A blocked tile stays in view but is dimmed, with alpha 235 and tint 170 instead of 255, and
    // its collision is off.
    EXPECT_FALSE(looks[2].freeFlag || looks[2].collision || looks[2].activate);
    EXPECT_EQ(looks[2].alpha, 235);
    EXPECT_EQ(looks[2].tint, 170);
    // IsTileFree says no to a negative cell, and this one is shut in by (28, 5) and (32, 5) as
    // well; the look of a lifted tile must be free and bright all the same.
    EXPECT_TRUE(looks[3].freeFlag && looks[3].collision);
    EXPECT_EQ(looks[3].tint, 255);
    EXPECT_FALSE(looks[4].visible);
    EXPECT_TRUE(looks[5].freeFlag);
    // Activation marks the change from blocked to free, not the state of being free.
    EXPECT_FALSE(looks[5].activate);

    // Mode 1 shows every tile whose cell holds something, the hidden one too.
    RefreshTileLooks(board, looks, 1, true);
    EXPECT_TRUE(looks[0].visible);

    // No activation while the tiles are still falling in.
    looks[1].freeFlag = false;
    // With freeFlag cleared the tile turns free once more, so only the false argument can hold the
    // activation back.
    RefreshTileLooks(board, looks, 0, false);
    EXPECT_TRUE(looks[1].freeFlag);
    EXPECT_FALSE(looks[1].activate);

    // A removed tile's sprite disappears with its shadow.
    board.Set(20, 5, 0, 0);
    RefreshTileLooks(board, looks, 0, true);
    EXPECT_FALSE(looks[1].visible);
    EXPECT_FALSE(looks[1].shadowVisible);
}

TEST(FindHiddenTiles, AHighLayerPushedOffTheScreenEdgeIsNotDrawn) {
    // Layer 20 at column 1 starts left of the screen: its box is empty, so it adds nothing.
    TMapClass board(21);
    // At 6 pixels a layer the left edge of the box is 22 - 120 + 58 + 7 = -33. A tile that leaves
    // no pixel counts as hidden, though nothing lies above it; the one at (30, 15) shows that the
    // layer itself is not the cause.
    board.Set(1, 5, 20, 1);
    board.Set(30, 15, 20, 1);
    EXPECT_EQ(FindHiddenTiles(board), (TMapDicesIndexes{{1, 5, 20}}));
}
