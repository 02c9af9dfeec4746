// A generated story level played on the headless game: the tiles fall in and land, then free matching
// pairs are clicked through the cursor until the gold pair ends the level.
#include "engine/AsphyreImages.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/RemovedTilesUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "support/Harness.h"
#include "town/LevelThemeUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using testing_support::GameHarness;

namespace {

class LevelPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // 1024 x 768 full screen: back-buffer pixels are virtual-screen pixels.
        game_.Options["FullScreen"] = "1";
        game_.Options["Resolution"] = "2";
        game_.Start();
        ASSERT_FALSE(game_.Form().Closing());
        // The start-up loads the archives and makes the engines; the level starts from the finished loading
        // screen.
        ASSERT_TRUE(game_.RunUntil([] { return StartupDone && MainSpriteEngine && CurrentScene == 5; }, 4000))
            << "scene " << CurrentScene;
        if (!CursorPointSprite) CreateMainSprites(); // the cursor point carries the clicks
        // The level's tile strips come with the objects archive (loaded by the episode loader in play).
        TMainForm& f = game_.Form();
        if (f.Images.Find("/dices_layout_1") == nullptr) {
            ASSERT_TRUE(LoadFromArchive(f.Images, f.Objects_data));
        }
        InstallLevelModeHooks();
        ResetPlayer();
        Randomize(20261219);
    }
    void TearDown() override {
        MahjongGameMode(2);
        InputLocked = false;
        UpgradeBuilding = TUpgradeBuilding{};
        game_.Shutdown();
    }

    // The centre of a tile's click box.
    static std::pair<int, int> Centre(const TDiceSprite& t) {
        return {(t.CollideRect.Left + t.CollideRect.Right) / 2,
                (t.CollideRect.Top + t.CollideRect.Bottom) / 2};
    }
    // Two clickable tiles that match, gold last; nothing when none is left.
    static std::optional<std::pair<int, int>> FreePair(bool allowGold) {
        for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
            const TDiceSprite* a = DiceSpriteAt(i);
            if (!IsTileClickable(a) || (a->Kind == GoldKind && !allowGold)) continue;
            for (int j = i + 1; j < static_cast<int>(DiceSprites.size()); ++j) {
                const TDiceSprite* b = DiceSpriteAt(j);
                if (IsTileClickable(b) && KindsMatch(a->Kind, b->Kind)) return std::make_pair(i, j);
            }
        }
        return std::nullopt;
    }
    void ClickTile(int index) {
        const auto [x, y] = Centre(*DiceSpriteAt(index));
        game_.Move(x, y);
        game_.Click(x, y);
        game_.Frames(1);
    }

    GameHarness game_;
};

TEST_F(LevelPlay, AGeneratedLevelFallsInAndIsClearedPairByPairUntilTheGoldPair) {
    const TDealOutcome deal = LoadLevel("loc01_lvl2.ini");
    ASSERT_TRUE(deal.Cleared());
    MahjongGameMode(1);
    const int tiles = static_cast<int>(DiceSprites.size());
    ASSERT_GT(tiles, 40);
    EXPECT_EQ(DealState, 1);

    ASSERT_TRUE(game_.RunUntil([tiles] { return LandingCount >= tiles / 2; }, 3000));
    game_.Snapshot("level_mid_deal");
    ASSERT_TRUE(game_.RunUntil([] { return DealState == 2; }, 3000));
    for (auto& ref : DiceSprites) EXPECT_EQ(ref->BounceState, 777);
    DealState = 0; // the level theme's shade ends the deal; the theme is not part of this test
    game_.Frames(2);
    game_.Snapshot("level_play");

    // Points per pair and for the gold pair at the current clock, worked out on a copy of the record.
    const TPlayer before = Player;
    const int pairPoints = AddScore(PairScore);
    const int goldPoints = AddScore(GoldPairScore);
    Player = before;

    // The pairs in the order the deal worked out, so the board never locks.
    auto indexOf = [](const TCoord3& cell) {
        for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
            const TDiceSprite* t = DiceSpriteAt(i);
            if (t->Column == cell.c && t->Row == cell.r && t->Layer == cell.l) return i;
        }
        return -1;
    };
    int pairs = 0;
    bool snapped = false;
    for (const TPairResult& step : deal.steps) {
        ASSERT_FALSE(step.IsBonus()); // no bonus is unlocked for a new player
        const int a = indexOf(step.a), b = indexOf(step.b);
        ASSERT_TRUE(IsTileClickable(DiceSpriteAt(a)) && IsTileClickable(DiceSpriteAt(b))) << "pair " << pairs;
        ClickTile(a);
        ASSERT_EQ(TileSelection.Count, 1) << "pair " << pairs;
        if (!snapped) {
            game_.Frames(1);
            game_.Snapshot("level_selected_tile");
            snapped = true;
        }
        ClickTile(b);
        ASSERT_EQ(TileSelection.Count, 0);
        ASSERT_FALSE(DiceSpriteAt(a)->Visible);
        ASSERT_FALSE(DiceSpriteAt(b)->Visible);
        ++pairs;
    }
    // Every normal tile went; the golds are free now.
    auto gold = FreePair(true);
    ASSERT_TRUE(gold.has_value());
    EXPECT_EQ(DiceSpriteAt(gold->first)->Kind, GoldKind);
    EXPECT_EQ(2 * pairs + 2, tiles);
    ASSERT_TRUE(game_.RunUntil([] { return MainSpriteEngine->CountAliveOfClass<TKilledDice>() == 0; }, 600));
    EXPECT_EQ(Player.LevelScore, pairs * pairPoints);

    ClickTile(gold->first);
    ClickTile(gold->second);
    game_.Frames(2);
    EXPECT_TRUE(GoldFinaleRunning);
    EXPECT_TRUE(InputLocked);
    ASSERT_TRUE(game_.RunUntil([] { return UpgradeBuilding.State == 1; }, 2000));
    EXPECT_FALSE(GoldFinaleRunning);
    EXPECT_EQ(Board.CountTiles(), 0);
    EXPECT_EQ(Player.LevelScore, pairs * pairPoints + goldPoints);
    EXPECT_EQ(Player.Score, Player.LevelScore);
}

} // namespace
