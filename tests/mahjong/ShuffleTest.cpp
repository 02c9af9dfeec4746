// The stuck-board check and the shuffle on the live level.
#include "engine/AsphyreImages.h"
#include "mahjong/HintsUnit.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "support/Harness.h"
#include "town/LevelThemeUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using testing_support::GameHarness;

TEST(NoMovesGate, EveryConditionAloneSilencesTheHint) {
    struct Case {
        const char* name;
        void (*change)(TNoMovesGate&);
        bool due;
    };
    const Case cases[] = {
        {"stuck board", [](TNoMovesGate&) {}, true},
        {"a move left", [](TNoMovesGate& g) { g.moves = 1; }, false},
        {"gold finale", [](TNoMovesGate& g) { g.goldFinaleRunning = true; }, false},
        {"hint already shown", [](TNoMovesGate& g) { g.hintShown = true; }, false},
        {"no armed icon", [](TNoMovesGate& g) { g.armedIconExists = false; }, false},
        {"no companion", [](TNoMovesGate& g) { g.companionExists = false; }, false},
        {"bonus armed", [](TNoMovesGate& g) { g.armedBonus = 3; }, false},
        {"companion holds a kind", [](TNoMovesGate& g) { g.companionKind = 12; }, false},
        {"bonus effect flying", [](TNoMovesGate& g) { g.bonusEffectsAlive = 1; }, false},
        {"shuffle started", [](TNoMovesGate& g) { g.shuffleState = 1; }, false},
        {"shuffle rebuilding", [](TNoMovesGate& g) { g.shuffleState = 12; }, false},
        {"tutorial 3 shown", [](TNoMovesGate& g) { g.tutorialKind = 3; }, false},
        {"tutorial 16 shown", [](TNoMovesGate& g) { g.tutorialKind = 16; }, true},
    };
    for (const Case& c : cases) {
        TNoMovesGate g;
        c.change(g);
        EXPECT_EQ(NoMovesHintDue(g), c.due) << c.name;
    }
}

namespace {

class ShuffleLevel : public ::testing::Test {
protected:
    void SetUp() override {
        game_.Options["FullScreen"] = "1";
        game_.Options["Resolution"] = "2";
        game_.Start();
        ASSERT_FALSE(game_.Form().Closing());
        ASSERT_TRUE(
            game_.RunUntil([] { return StartupDone && MainSpriteEngine && CurrentScene == 5; }, 4000));
        if (!CursorPointSprite) CreateMainSprites();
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
        FreeNoMovesHint();
        ShuffleUsedFlag = false;
        UpgradeBuilding = TUpgradeBuilding{};
        game_.Shutdown();
    }

    // The level's kinds, then our own board in place of its tiles, dealt in and landed.
    void StartBoard(const std::vector<std::pair<TCoord3, int>>& tiles, int layers) {
        ASSERT_TRUE(LoadLevel("loc01_lvl2.ini").Cleared());
        FreeDiceSprites();
        Board = TMapClass(layers);
        for (const auto& [cell, kind] : tiles) Board.Set(cell, kind);
        DealMovingCount = 0;
        ForEachTileInCreationOrder(Board, CreateDiceSprite);
        ApplyBoardKinds();
        DealState = 1;
        MahjongGameMode(1);
        ASSERT_TRUE(game_.RunUntil([] { return DealState == 2; }, 3000));
        DealState = 0; // the level theme's shade ends the deal
        game_.Frames(2);
    }

    // Runs the shuffle to its end; returns the path it took (2 re-dealt, 12 rebuilt).
    int RunShuffle() {
        StartShuffle(); // a shuffle already started goes on as it is
        EXPECT_EQ(ShuffleState, 1);
        game_.RunUntil([] { return ShuffleState != 1; }, 10);
        const int path = ShuffleState;
        EXPECT_TRUE(game_.RunUntil([] { return ShuffleState == 0; }, 3000)) << "state " << ShuffleState;
        return path;
    }

    // Every tile landed, at rest, shown, and clickable exactly when the board says it is free.
    static void ExpectLandedAndClickable() {
        for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
            const TDiceSprite* t = DiceSpriteAt(i);
            ASSERT_NE(t, nullptr);
            if (!t->Visible) continue;
            EXPECT_EQ(t->BounceState, 777) << i;
            EXPECT_EQ(t->Y, static_cast<float>(t->RestY)) << i;
            EXPECT_GT(t->Alpha, 200) << i;
            const bool free = IsTileFree(Board, t->Column, t->Row, t->Layer);
            EXPECT_EQ(t->FreeFlag, free) << i;
            EXPECT_EQ(t->Collidable, free) << i;
            EXPECT_EQ(t->Kind, Board.Get(t->Column, t->Row, t->Layer)) << i;
        }
    }

    // Every class of matching kinds on the board has an even count: every tile still has its partner.
    static void ExpectEveryTilePaired() {
        std::map<int, int> classes;
        for (int l = 0; l < Board.LayerCount(); ++l)
            for (int r = 1; r <= 20; ++r)
                for (int c = 1; c <= 40; ++c) {
                    const int k = std::abs(Board.Get(c, r, l));
                    if (k == 0 || IsBonusKind(k)) continue;
                    classes[k >= 32 && k <= 35 ? 32 : k >= 36 && k <= 39 ? 36 : k]++;
                }
        for (const auto& [k, n] : classes) EXPECT_EQ(n % 2, 0) << "kind " << k;
    }

    void ClickTile(int index) {
        const TDiceSprite& t = *DiceSpriteAt(index);
        const int x = (t.CollideRect.Left + t.CollideRect.Right) / 2;
        const int y = (t.CollideRect.Top + t.CollideRect.Bottom) / 2;
        game_.Move(x, y);
        game_.Click(x, y);
        game_.Frames(1);
    }

    // Two clickable matching tiles, the gold pair only when nothing else is left.
    static std::optional<std::pair<int, int>> FreePair() {
        std::optional<std::pair<int, int>> gold;
        for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
            const TDiceSprite* a = DiceSpriteAt(i);
            if (!IsTileClickable(a)) continue;
            for (int j = i + 1; j < static_cast<int>(DiceSprites.size()); ++j) {
                const TDiceSprite* b = DiceSpriteAt(j);
                if (!IsTileClickable(b) || !KindsMatch(a->Kind, b->Kind)) continue;
                if (a->Kind != GoldKind) return std::make_pair(i, j);
                gold = std::make_pair(i, j);
            }
        }
        return gold;
    }

    // Clicks free pairs until the board is empty or stuck; returns the tiles left on the board.
    int PlayOn() {
        for (int guard = 0; guard < 200; ++guard) {
            const auto pair = FreePair();
            if (!pair) break;
            ClickTile(pair->first);
            ClickTile(pair->second);
            game_.Frames(1);
        }
        return Board.CountTiles();
    }

    GameHarness game_;
};

} // namespace

TEST_F(ShuffleLevel, AGeneratedLevelShufflesAndPlaysOnToTheEnd) {
    ASSERT_TRUE(LoadLevel("loc01_lvl2.ini").Cleared());
    MahjongGameMode(1);
    ASSERT_TRUE(game_.RunUntil([] { return DealState == 2; }, 3000));
    DealState = 0;
    game_.Frames(2);
    const int tiles = static_cast<int>(DiceSprites.size());
    Player.LevelTime = 1234;
    std::vector<std::string> sounds;
    static std::vector<std::string>* heard = &sounds;
    LevelSoundObserver = [](const std::string& name) { heard->push_back(name); };

    StartShuffle();
    EXPECT_EQ(Player.LevelTime, 1234 + ShuffleTimePenalty);
    EXPECT_EQ(RunShuffle(), 2);
    LevelSoundObserver = nullptr;
    EXPECT_TRUE(ShuffleUsedFlag);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "/ShuffleStart.wav");
    EXPECT_EQ(static_cast<int>(DiceSprites.size()), tiles);
    ExpectLandedAndClickable();
    ExpectEveryTilePaired();
    EXPECT_GT(CountMoves(CollectMoveTiles()), 0);

    // Play goes on through the cursor; a board that sticks again is shuffled again.
    int left = PlayOn();
    for (int round = 0; left > 0 && round < 5; ++round) {
        RunShuffle();
        ExpectEveryTilePaired();
        left = PlayOn();
    }
    EXPECT_EQ(left, 0);
}

TEST_F(ShuffleLevel, AShuffleOfAnEmptyBoardEnds) {
    StartBoard({}, 1);
    EXPECT_EQ(RunShuffle(), 3);
    game_.Frames(1);
    EXPECT_EQ(ShuffleState, 0);
}

TEST_F(ShuffleLevel, StuckBoardsRedealOrRebuild) {
    // Two free tiles of different kinds: the re-deal gives them one kind.
    StartBoard({{{10, 5, 0}, 3}, {{20, 5, 0}, 7}}, 1);
    ASSERT_EQ(CountMoves(CollectMoveTiles()), 0);
    EXPECT_EQ(RunShuffle(), 2);
    ExpectLandedAndClickable();
    ExpectEveryTilePaired();
    // The board can be played on: the hint finds a free matching pair.
    const std::vector<int> hint = FindHint(CollectMoveTiles());
    ASSERT_EQ(hint.size(), 2u);
    EXPECT_TRUE(KindsMatch(DiceSpriteAt(hint[0])->Kind, DiceSpriteAt(hint[1])->Kind));
}

TEST_F(ShuffleLevel, ATowerWithOneFreeTileIsRebuiltAroundTheGoldPair) {
    StartBoard({{{10, 5, 0}, 3}, {{10, 5, 1}, 7}, {{10, 5, 2}, 3}, {{10, 5, 3}, 7}}, 4);
    ASSERT_EQ(CountMoves(CollectMoveTiles()), 0);
    EXPECT_EQ(RunShuffle(), 12);
    ASSERT_EQ(static_cast<int>(DiceSprites.size()), 4);
    EXPECT_EQ(Board.Get(18, 9, 0), GoldKind);
    EXPECT_EQ(Board.Get(20, 9, 0), GoldKind);
    EXPECT_EQ(Board.CountTiles(), 4);
    ExpectLandedAndClickable();
    ExpectEveryTilePaired();
    // The board can be played on: the hint finds a free matching pair.
    const std::vector<int> hint = FindHint(CollectMoveTiles());
    ASSERT_EQ(hint.size(), 2u);
    EXPECT_TRUE(KindsMatch(DiceSpriteAt(hint[0])->Kind, DiceSpriteAt(hint[1])->Kind));
}
