#include "BoardFixture.h"

#include "mahjong/LevelsUnit.h"

#include <gtest/gtest.h>

TEST(CountMovesAndFindHint, Table) {
    struct Case {
        const char* name;
        std::vector<TMoveTile> tiles;
        int moves;
        std::vector<int> hint;
    };
    const std::vector<Case> cases = {
        {"three clickable of a kind", {{5, true}, {5, true}, {5, true}}, 1, {1, 0}},
        {"two different kinds", {{5, true}, {6, true}}, 0, {}},
        {"flowers", {{33, true}, {34, true}}, 1, {1, 0}},
        {"a bonus tile", {{48, true}, {7, true}}, 1, {0}},
        {"two golds", {{43, true}, {43, true}}, 1, {1, 0}},
        {"blocked tiles do not count", {{5, true}, {5, false}, {6, false}, {6, false}}, 0, {}},
        {"two pairs: the last found", {{5, true}, {9, true}, {5, true}, {9, true}}, 2, {2, 0}},
        {"gold does not match a tile", {{43, true}, {1, true}}, 0, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CountMoves(k.tiles), k.moves) << k.name;
        EXPECT_EQ(FindHint(k.tiles), k.hint) << k.name;
    }
}

TEST(Shuffle, LiftedTilesComeDownAndTakePartInTheRedeal) {
    LevelKinds = {};
    LevelKinds.k[0] = 11;
    LevelKinds.count = 1;
    // Two free tiles of different kinds, one of them lifted: the re-deal gives them one kind.
    TMapClass board = MakeBoard(1, {{5, 5, 0, 3}, {9, 5, 0, -4}, {20, 5, 0, 47}});
    UnliftBoard(board);
    EXPECT_EQ(board.Get(9, 5, 0), 4);
    EXPECT_TRUE(RedealForShuffle(board));
    EXPECT_EQ(board.Get(5, 5, 0), 11);
    EXPECT_EQ(board.Get(9, 5, 0), 11);
    EXPECT_EQ(board.Get(20, 5, 0), 47); // bonus tiles keep their bonus
}

TEST(Shuffle, AStuckRemainderIsRebuiltAroundTheGoldPair) {
    LevelKinds = {};
    LevelKinds.k[0] = 11;
    LevelKinds.k[1] = 12;
    LevelKinds.count = 2;
    // A stack of three with a bonus tile in the middle: no re-deal gives a move, so the shuffle rebuilds.
    TMapClass board = MakeBoard(3, {{5, 5, 0, 3}, {5, 5, 1, 46}, {5, 5, 2, 4}});
    EXPECT_FALSE(RedealForShuffle(board));
    const TDealOutcome out = RebuildAndDeal(board);
    EXPECT_TRUE(out.Cleared());
    EXPECT_EQ(board.CountTiles(), 4); // three tiles rounded up to four, the bonus lost
    EXPECT_EQ(board.Get(18, 9, 0), 43);
    EXPECT_EQ(board.Get(20, 9, 0), 43);
    EXPECT_GT(CountBoardMoves(board), 0);
}
