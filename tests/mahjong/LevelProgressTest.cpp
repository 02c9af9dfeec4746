#include "mahjong/LevelsUnit.h"
#include "shell/ProfilesUnit.h"
#include "town/LevelThemeUnit.h"

#include <gtest/gtest.h>

TEST(LevelProgress, LevelsDoneIsBoundsChecked) {
    Player.Locations.assign(3, TSavedLocation{});
    Player.Locations[2].Upgrade = 4;
    EXPECT_EQ(GetLocationLevelsDone(2), 4);
    EXPECT_EQ(GetLocationLevelsDone(0), 0);
    EXPECT_EQ(GetLocationLevelsDone(-1), 0);
    EXPECT_EQ(GetLocationLevelsDone(3), 0);
    Player = TPlayer{};
}

TEST(LevelProgress, LastOpenLevelIndex) {
    struct Case {
        std::vector<int> states;
        int maxUpgrade;
        int location;
        int expected;
    };
    const Case cases[] = {
        {{2, 2, 1, 0}, 4, 0, 2},  // won, won, open, locked
        {{2, 10, 0, 0}, 4, 0, 1}, // newly opened counts
        {{0, 0, 0}, 3, 0, 0},     // none open
        {{2, 2, 2, 1}, 3, 0, 2},  // the theme shows three buildings: level 3 is not looked at
        {{2, 1}, 4, 0, 1},        // fewer saved levels than buildings
        {{1, 1}, 2, 5, 0},        // the current location is not in the record
        {{1, 6, 1}, 3, 0, 2},     // other states are skipped
    };
    for (const Case& c : cases) {
        Player = TPlayer{};
        Player.Locations.assign(1, TSavedLocation{});
        for (int s : c.states) Player.Locations[0].Levels.push_back(TSavedLevel{s});
        Player.Location = c.location;
        UpgradeBuilding.MaxUpgrade = c.maxUpgrade;
        EXPECT_EQ(GetLastOpenLevelIndex(), c.expected) << "case " << (&c - cases);
    }
    Player = TPlayer{};
    UpgradeBuilding = TUpgradeBuilding{};
}
