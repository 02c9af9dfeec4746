// Over random layouts and seeds: the deal's pairs share a kind, its order read as a removal order only
// ever removes free tiles of the real board, and one seed gives one deal.
#include "shell/RandomUnit.h"

#include "mahjong/MahjongGameUnit.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Builds one to four layers of tiles with the value 1, which marks a tile still waiting for its
// kind, then turns a few of them into golds (43) and bonus tiles (45 to 52).
TMapClass RandomLayout(std::mt19937& gen) {
    const int layers = std::uniform_int_distribution<int>(1, 4)(gen);
    TMapClass board(layers);
    std::vector<TCoord3> tiles;
    for (int l = 0; l < layers; ++l) {
        const int tries = l == 0 ? 120 : 50;
        for (int i = 0; i < tries; ++i) {
            const int c = std::uniform_int_distribution<int>(2, 36)(gen);
            const int r = std::uniform_int_distribution<int>(2, 18)(gen);
            // Tiles span two cells each way, so two on one layer overlap when their columns and
            // rows both differ by at most one.
            bool clash = false;
            for (int dr = -1; dr <= 1 && !clash; ++dr)
                for (int dc = -1; dc <= 1 && !clash; ++dc) clash = board.Get(c + dc, r + dr, l) != 0;
            if (clash) continue;
            // Upper tiles rest on something.
            if (l > 0 && !IsTileCovered(board, c, r, l - 1) && board.Get(c, r, l - 1) == 0) continue;
            board.Set(c, r, l, 1);
            tiles.push_back({c, r, l});
        }
    }
    // Shuffled so that the special tiles fall on random cells and layers; next moves past each one
    // used, so no tile is changed twice.
    std::shuffle(tiles.begin(), tiles.end(), gen);
    std::size_t next = 0;
    if (tiles.size() > 6 && gen() % 2) {
        board.Set(tiles[next++], 43);
        board.Set(tiles[next++], 43);
    }
    for (int b = static_cast<int>(gen() % 3); b > 0 && next < tiles.size(); --b)
        board.Set(tiles[next++], 45 + static_cast<int>(gen() % 8));
    return board;
}

TLevelKinds SomeKinds(std::mt19937& gen) {
    TLevelKinds k;
    k.count = std::uniform_int_distribution<int>(1, 20)(gen);
    // Kinds run from 2 to 42: never 1, which would look undealt, and never the gold 43. Repeats
    // can occur.
    for (int i = 0; i < k.count; ++i) k.k[static_cast<std::size_t>(i)] = 2 + static_cast<int>(gen() % 41);
    return k;
}
} // namespace

TEST(DealProperties, PairsMatchTheOrderIsPlayableAndTheSeedDecides) {
    std::mt19937 gen(20261219);
    for (int round = 0; round < 100; ++round) {
        const TMapClass layout = RandomLayout(gen);
        const TLevelKinds kinds = SomeKinds(gen);
        const std::uint32_t seed = static_cast<std::uint32_t>(gen());

        TMapClass board = layout;
        Randomize(seed);
        const TDealOutcome out = DealKindsOnce(board, kinds);

        // The steps are played on replay while board keeps the whole deal; touched serves as a set
        // of the cells that were given a kind.
        TMapClass replay = board;
        TMapClass touched(layout.LayerCount());
        for (const TPairResult& step : out.steps) {
            ASSERT_FALSE(step.IsNone());
            // A bonus tile goes alone, and its cell is in b.
            if (step.IsBonus()) {
                ASSERT_TRUE(IsBonusKind(replay.Get(step.b))) << round;
                ASSERT_TRUE(IsTileFree(replay, step.b.c, step.b.r, step.b.l)) << round;
                replay.Set(step.b, 0);
                continue;
            }
            // Kinds are read from the full board. That a tile is still there is proved on replay,
            // as an empty cell is never free, so a tile taken twice fails below.
            const int ka = board.Get(step.a), kb = board.Get(step.b);
            ASSERT_EQ(ka, kb) << round;
            ASSERT_TRUE(std::find(kinds.k.begin(), kinds.k.begin() + kinds.count, ka) !=
                        kinds.k.begin() + kinds.count);
            // Both tiles are tested before either is removed: a pair must be free at the same
            // moment.
            ASSERT_TRUE(IsTileFree(replay, step.a.c, step.a.r, step.a.l)) << round;
            ASSERT_TRUE(IsTileFree(replay, step.b.c, step.b.r, step.b.l)) << round;
            replay.Set(step.a, 0);
            replay.Set(step.b, 0);
            touched.Set(step.a, 1);
            touched.Set(step.b, 1);
        }
        int undealt = 0;
        for (int l = 0; l < layout.LayerCount(); ++l)
            for (int r = 1; r <= 20; ++r)
                for (int c = 1; c <= 40; ++c) {
                    const int before = layout.Get(c, r, l), after = board.Get(c, r, l);
                    if (before == 43 || IsBonusKind(before)) {
                        ASSERT_EQ(after, before);
                    }
                    // A tile that no step dealt must still hold its 1; these are counted to check
                    // the number the deal reports.
                    if (before == 1 && !touched.Get(c, r, l)) {
                        ASSERT_EQ(after, 1);
                        ++undealt;
                    }
                }
        EXPECT_EQ(undealt, out.undealt);

        TMapClass again = layout;
        // The first deal moved the generator on, so the seed has to be set again before each
        // repeat.
        Randomize(seed);
        const TDealOutcome second = DealKindsOnce(again, kinds);
        ASSERT_EQ(again, board) << round;
        ASSERT_EQ(second.steps.size(), out.steps.size());

        // With the re-deal: a cleared outcome leaves a board that can be played out to the golds.
        TMapClass mended = layout;
        Randomize(seed);
        const TDealOutcome best = DealKinds(mended, kinds);
        // Lower is better: from the same seed, the re-deal may not end with more undealt tiles and
        // blocked golds than the single pass.
        EXPECT_LE(best.undealt + best.blockedGolds, out.undealt + out.blockedGolds);
        if (best.Cleared()) {
            TMapClass play = mended;
            for (const TPairResult& step : best.steps) {
                if (!step.IsBonus()) {
                    ASSERT_TRUE(IsTileFree(play, step.a.c, step.a.r, step.a.l));
                    play.Set(step.a, 0);
                }
                // Here b is tested after a has gone, so a tile that its own partner was blocking
                // passes, unlike in the replay above.
                ASSERT_TRUE(IsTileFree(play, step.b.c, step.b.r, step.b.l));
                play.Set(step.b, 0);
            }
            for (int l = 0; l < play.LayerCount(); ++l)
                for (int r = 1; r <= 20; ++r)
                    for (int c = 1; c <= 40; ++c) {
                        // No normal tile may be left over, and a gold still lying there must be
                        // free.
                        ASSERT_FALSE(IsNormalKind(play.Get(c, r, l)));
                        if (play.Get(c, r, l) == 43) {
                            ASSERT_TRUE(IsTileFree(play, c, r, l));
                        }
                    }
        }
    }
}

TEST(DealProperties, TheDealIsThePlainLoopOverTakeFreePair) {
    // The deal walks only the copy's tiles; it must give the board and the draws of the plain loop.
    std::mt19937 gen(7);
    for (int round = 0; round < 40; ++round) {
        const TMapClass layout = RandomLayout(gen);
        const TLevelKinds kinds = SomeKinds(gen);
        const std::uint32_t seed = static_cast<std::uint32_t>(gen());

        TMapClass plain = layout;
        Randomize(seed);
        // Tiles are taken from w while the kinds go into plain, so each removal can free the next
        // tiles without losing what was dealt.
        TMapClass w = CopyBoard(plain);
        for (;;) {
            const TPairResult p = TakeFreePair(w);
            if (p.IsNone()) break;
            if (p.IsBonus()) {
                w.Set(p.b, 0);
                continue;
            }
            // The choice sees the kinds dealt so far in plain, so it has to be made before this
            // pair is written.
            const int q = ChooseKindForPair(plain, kinds, p);
            plain.Set(p.a, q);
            plain.Set(p.b, q);
            w.Set(p.a, 0);
            w.Set(p.b, 0);
        }
        // Kept now because the next Randomize overwrites it. Comparing it at the end catches an
        // extra or missing draw that equal boards would not show.
        const std::uint32_t seedAfterPlain = RandSeed;

        TMapClass dealt = layout;
        Randomize(seed);
        DealKindsOnce(dealt, kinds);
        ASSERT_EQ(dealt, plain) << round;
        ASSERT_EQ(RandSeed, seedAfterPlain) << round;
    }
}
