/*
 * Checks the rules that work on the global Player record: what a reset clears and keeps, how
 * points are scaled by the town and the clock, how the displayed score catches up with the real
 * one, and how lift time is stored. Each test sets fields of Player directly, calls one routine
 * and reads the fields back. The gold and silver time limits are globals as well, so the fixture
 * sets them before each test and restores them after it. Exact rounding matters here: halves go to
 * the even number.
 */
#include "mahjong/LevelsUnit.h"
#include "shell/ProfilesUnit.h"
#include "town/AwardsUnit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PlayerTest : public ::testing::Test {
protected:
    // ResetPlayer keeps the name and the full-upgrades flag, so a blank record is assigned first;
    // otherwise those two would carry over from an earlier test.
    void SetUp() override {
        Player = TPlayer{};
        ResetPlayer();
        GoldTimeLimit = 1200;
        SilverTimeLimit = 1800;
    }
    void TearDown() override {
        Player = TPlayer{};
        GoldTimeLimit = 1200;
        SilverTimeLimit = 1800;
    }
};

TEST_F(PlayerTest, ResetGivesANewGameButKeepsTheNameAndTheFullUpgrades) {
    // Name and GameFullUpgradesCompleted are the two fields the reset must keep. The others below
    // are set to values it must clear, including lists of the wrong size and the award queue,
    // which lives outside the record.
    Player.Name = "Ängla";
    Player.GameFullUpgradesCompleted = 1;
    Player.Episode = 4;
    Player.Score = 900;
    Player.Resources = {0, 1, 2, 3, 4};
    Player.Awards[3] = {77, 2};
    Player.Locations.resize(3);
    Player.FreeGameLevels.clear();
    Player.FileName = "x.ini";
    Player.LiftState.Level = 12.0;
    AwardQueue.push_back({1, 1, 5});
    NewAwardPopupCount = 1;

    ResetPlayer();

    TPlayer expected;
    expected.Name = "Ängla";
    expected.GameFullUpgradesCompleted = 1;
    EXPECT_EQ(Player.Name, expected.Name);
    EXPECT_EQ(Player.Episode, 1);
    EXPECT_EQ(Player.EpisodesOpened, 1);
    EXPECT_EQ(Player.SavedScene, 1);
    EXPECT_EQ(Player.TutorialStepMark, -1);
    EXPECT_EQ(Player.Score, 0);
    EXPECT_TRUE(Player.FileName.empty());
    EXPECT_EQ(Player.Resources, (std::array<int, 5>{0, 10, 0, 0, 0}));
    for (int i = 1; i <= AwardCount; ++i) EXPECT_EQ(Player.Awards[i], (TAwardProgress{10, 0})) << i;
    EXPECT_EQ(Player.LiftState.Level, -28.0);
    EXPECT_EQ(Player.HelpRecharge.Rate, 0.5);
    EXPECT_TRUE(AwardQueue.empty());
    EXPECT_EQ(NewAwardPopupCount, 0);

    ASSERT_EQ(Player.Locations.size(), 18u);
    int levels = 0;
    for (int i = 0; i < 18; ++i) {
        const TSavedLocation& location = Player.Locations[i];
        EXPECT_EQ(location.Index, i);
        EXPECT_EQ(location.Upgrade, 0);
        // The level list must have its full length before Levels[0] is read on the next line,
        // hence the assertion that ends the test.
        ASSERT_EQ(static_cast<int>(location.Levels.size()), LocationLevelCounts[i]) << i;
        // The first level of a location starts with 10 in its first field and the later ones with
        // 0.
        EXPECT_EQ(location.Levels[0], (TSavedLevel{10, 0, 0, 1, 1})) << i;
        for (std::size_t k = 1; k < location.Levels.size(); ++k)
            EXPECT_EQ(location.Levels[k], (TSavedLevel{0, 0, 0, 1, 1})) << i << "/" << k;
        levels += static_cast<int>(location.Levels.size());
    }
    EXPECT_EQ(levels, 56);
    ASSERT_EQ(Player.FreeGameLevels.size(), 45u);
    for (const auto& level : Player.FreeGameLevels) EXPECT_EQ(level, TSavedFreeGameLevel{});

    // Everything else is the record's start value.
    expected.Locations = Player.Locations;
    expected.FreeGameLevels = Player.FreeGameLevels;
    EXPECT_TRUE(Player == expected);
}

TEST_F(PlayerTest, AddScoreFollowsTheTownFactorAndTheClock) {
    struct Case {
        int amount, upgrade15, time, gold, silver;
        int points;
    };
    // The town factor comes first and is rounded, then the clock is applied. Upgrade 3 of location
    // 15 gives 1.25 and upgrade 4 gives 1.5. Up to 6 past the gold limit the points count in full,
    // up to 6 past silver they are halved, and after that they become amount x silver / (4 x
    // time). The minimum of one point holds only in that last band, which is why 1 at time 1300
    // may still give 0.
    const Case cases[] = {
        {6, 0, 0, 1200, 1800, 6},      {6, 0, 1206, 1200, 1800, 6},  // gold + 6 still counts as gold
        {6, 0, 1207, 1200, 1800, 3},                                 // then half
        {6, 0, 1806, 1200, 1800, 3},                                 // silver + 6 still half
        {6, 0, 1807, 1200, 1800, 1},                                 // 6 x 1800 / 7228 = 1.49
        {10, 0, 1900, 1200, 1800, 2},                                // 10 x 1800 / 7600 = 2.37
        {6, 0, 4000, 1200, 1800, 1},                                 // 0.675 rounds to 1
        {6, 0, 40000, 1200, 1800, 1},                                // at least 1
        {1, 0, 1300, 1200, 1800, 0},                                 // half of 1 is 0.5: to even
        {3, 0, 1300, 1200, 1800, 2},                                 // 1.5: to even
        {6, 2, 0, 1200, 1800, 6},                                    // two buildings do not raise the score
        {6, 3, 0, 1200, 1800, 8},                                    // 7.5 to even
        {6, 4, 0, 1200, 1800, 9},      {10, 3, 1300, 1200, 1800, 6}, // 12.5 -> 12, halved
        {10, 4, 1300, 1200, 1800, 8},                                // 15 halved 7.5 -> 8
        {50, 4, 3000, 600, 900, 6},                                  // 75 x 900 / 12000 = 5.6
        {0, 0, 4000, 1200, 1800, 0},                                 // nothing is not turned into a point
        {-6, 0, 4000, 1200, 1800, -1},                               // nor is a penalty
        {-6, 0, 100, 1200, 1800, -6},
    };
    for (const Case& c : cases) {
        ResetPlayer();
        Player.Locations[15].Upgrade = c.upgrade15;
        Player.LevelTime = c.time;
        // Totals well above zero keep the floor at zero from hiding what a penalty takes off.
        Player.Score = 100;
        Player.LevelScore = 20;
        GoldTimeLimit = c.gold;
        SilverTimeLimit = c.silver;
        const int points = AddScore(c.amount);
        EXPECT_EQ(points, c.points) << c.amount << " at " << c.time << " with " << c.upgrade15;
        EXPECT_EQ(Player.Score, 100 + c.points);
        EXPECT_EQ(Player.LevelScore, 20 + c.points);
    }
}

TEST_F(PlayerTest, AddScoreNeverLeavesTheTotalsBelowZero) {
    Player.Score = 3;
    Player.LevelScore = 1;
    // The full penalty is returned although the totals stop at 0, so the result can differ from
    // the change in the score.
    EXPECT_EQ(AddScore(-10), -10);
    EXPECT_EQ(Player.Score, 0);
    EXPECT_EQ(Player.LevelScore, 0);
}

TEST_F(PlayerTest, AddScoreCopesWithARecordWithoutLocations) {
    // With no location 15 to read, the town factor stays at 1.
    Player.Locations.clear();
    EXPECT_EQ(AddScore(6), 6);
}

TEST_F(PlayerTest, ShownScoreRollsFasterTheFurtherItLags) {
    Player.Score = 150;
    double last = Player.ShownScoreValue;
    int steps = 0;
    // The bound on steps ends the test if the shown score never arrives.
    while (Player.ShownScore != Player.Score && steps < 10000) {
        // The lag is taken before the call, because the routine picks its speed from the lag it
        // finds: 1.6 above 100, 0.8 above 25, otherwise 0.2.
        const int lag = Player.Score - Player.ShownScore;
        AnimateShownScore();
        const double step = Player.ShownScoreValue - last;
        last = Player.ShownScoreValue;
        ++steps;
        if (Player.ShownScore == Player.Score) break; // the last step snaps
        const double expected = lag > 100 ? 1.6 : lag > 25 ? 0.8 : 0.2;
        ASSERT_NEAR(step, expected, 1e-9) << "lag " << lag;
    }
    // The count stops once the shown value rounds to the score.
    EXPECT_EQ(Player.ShownScore, 150);
    EXPECT_NEAR(Player.ShownScoreValue, 150.0, 0.5);
    // 50 points at 1.6, 75 at 0.8, 25 at 0.2.
    EXPECT_NEAR(steps, 50 / 1.6 + 75 / 0.8 + 25 / 0.2, 3);
    // Once the rounded value equals the score another call changes nothing, so the fractional
    // value may rest up to half a point away from it.
    const double stopped = Player.ShownScoreValue;
    AnimateShownScore();
    EXPECT_EQ(Player.ShownScore, 150);
    EXPECT_EQ(Player.ShownScoreValue, stopped);
}

TEST_F(PlayerTest, ShownScoreRollsDownAndSnapsOnTheScore) {
    Player.Score = 0;
    Player.ShownScore = 30;
    Player.ShownScoreValue = 30.0;
    // The lag is 30, so the step is 0.8 downwards: 30.0 becomes 29.2, which is shown as 29.
    AnimateShownScore();
    EXPECT_NEAR(Player.ShownScoreValue, 29.2, 1e-9);
    EXPECT_EQ(Player.ShownScore, 29);
    for (int i = 0; i < 1000 && Player.ShownScore != 0; ++i) AnimateShownScore();
    EXPECT_EQ(Player.ShownScore, 0);
    EXPECT_NEAR(Player.ShownScoreValue, 0.0, 0.5);

    // A step past the score snaps onto it.
    Player.Score = 100;
    Player.ShownScore = 50;
    Player.ShownScoreValue = 99.4;
    // The speed follows the integer lag of 50, giving 0.8. 99.4 + 0.8 = 100.2 would pass the
    // score, so both fields land on 100 exactly.
    AnimateShownScore();
    EXPECT_EQ(Player.ShownScore, 100);
    EXPECT_EQ(Player.ShownScoreValue, 100.0);

    // A score that is already shown is left alone, but an out-of-step integer is set right.
    Player.Score = 7;
    Player.ShownScore = 3;
    Player.ShownScoreValue = 7.2;
    // 7.2 already rounds to the score of 7, so only the integer is corrected and the fraction
    // stays.
    AnimateShownScore();
    EXPECT_EQ(Player.ShownScore, 7);
    EXPECT_EQ(Player.ShownScoreValue, 7.2);
}

TEST_F(PlayerTest, LiftTimeFillsOneCycleAndKeepsTheRest) {
    struct Case {
        bool resetting;
        double target, overflow, amount;
        double newTarget, newOverflow;
    };
    // One cycle holds 87. From 0, adding 100 fills it and keeps 13, and 80 + 10 keeps 3. An excess
    // of 0.5 is dropped while 1.5 is kept. During a reset the target is not touched and the whole
    // amount goes to the overflow: 4 + 50 = 54.
    const Case cases[] = {
        {false, 0, 0, 100, 87, 13}, {false, 0, 0, 87.5, 87, 0}, {false, 0, 0, 88.5, 87, 1.5},
        {false, 40, 2, 10, 50, 2},  {false, 80, 0, 10, 87, 3},  {true, 30, 4, 50, 30, 54},
    };
    for (const Case& c : cases) {
        ResetPlayer();
        Player.LiftResetFlag = c.resetting ? 1 : 0;
        Player.LiftState.Level = 12.5;
        Player.LiftState.Target = c.target;
        Player.LiftState.Overflow = c.overflow;
        AddLiftTime(c.amount);
        EXPECT_DOUBLE_EQ(Player.LiftState.Target, c.newTarget) << c.target << "+" << c.amount;
        EXPECT_DOUBLE_EQ(Player.LiftState.Overflow, c.newOverflow) << c.target << "+" << c.amount;
        if (!c.resetting) {
            // The move starts from the level the lift is at now, not from the old target.
            EXPECT_EQ(Player.LiftState.Start, 12.5);
            EXPECT_EQ(Player.LiftState.End, c.newTarget);
            EXPECT_EQ(Player.LiftState.EndMinus5, c.newTarget - 5);
        } else {
            // While resetting no new move is set up, so End keeps the 0 that ResetPlayer gave it.
            EXPECT_EQ(Player.LiftState.End, 0.0);
        }
    }
}

} // namespace
