/*
 * Pins the random generator to exact draws and seed values for known start seeds, so a change in
 * its arithmetic fails here.
 */
#include "shell/RandomUnit.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RandomUnit, ReproducesTheRuntimeSequence) {
    Randomize(0);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(Random(100));
    EXPECT_EQ(draws, (std::vector<int>{0, 3, 86, 20, 27, 67}));

    Randomize(0);
    // Called only to advance the seed three times; the results are dropped.
    for (int i = 0; i < 3; ++i) Random(1);
    EXPECT_EQ(RandSeed, 3698175007u);
}

TEST(RandomUnit, EmptyRangeGivesZeroAndStillAdvances) {
    Randomize(5);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandSeed, 5u * 134775813u + 1u);
    EXPECT_EQ(Random(-3), 0);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
    }
}
