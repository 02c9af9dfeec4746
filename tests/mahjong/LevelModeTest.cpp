// The level mode over a real sprite engine without a device: tile sprites, the click path, the deal-in,
// the removed tiles and the teardown.
#include "BoardFixture.h"
#include "mahjong/BonusesMJUnit.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/RemovedTilesUnit.h"
#include "mahjong/TutorialUnit.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "town/BuildingScreenUnit.h"
#include "town/LevelThemeUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// At namespace scope because RecordSound is a plain function and has no other place to store what
// it hears. SetUp and Level empty the list.
std::vector<std::string> sounds;
void RecordSound(const std::string& name) {
    sounds.push_back(name);
}

// Makes an image of count opaque white frames. The cast comes first so that the whole product is
// computed as size_t rather than int.
platform::Image* AddImage(platform::ImageList& list, const std::string& name, int w, int h, int count) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4 * count, 255);
    return list.AddFromRecord(name, platform::BuildImageRecord(w, h, count, px));
}

int KilledCount() {
    return MainSpriteEngine->CountAliveOfClass<TKilledDice>();
}

// Collects the flying tiles that are still alive. The pointers are plain ones and go stale once a
// sprite dies and FreeDead runs, so tests fetch them anew or stay well within the flight time.
std::vector<TKilledDice*> Killed() {
    std::vector<TKilledDice*> out;
    for (int i = 0; i < MainSpriteEngine->Count(); ++i)
        if (auto* k = dynamic_cast<TKilledDice*>(MainSpriteEngine->Items(i)); k && !k->Dead())
            out.push_back(k);
    return out;
}

class LevelModeTest : public ::testing::Test {
protected:
    // Declared ahead of engine, which holds a pointer to it: members are destroyed in reverse
    // order, so the engine goes first.
    platform::ImageList images;
    std::unique_ptr<TSpriteEngine> engine;

    void SetUp() override {
        AddImage(images, "/dices_layout_1", 128, 128, TileFaceFrames);
        AddImage(images, "/diceshadow", 48, 58, 1);
        engine = std::make_unique<TSpriteEngine>(nullptr, &images);
        MainSpriteEngine = engine.get();
        InstallLevelModeHooks();
        LevelSoundObserver = RecordSound;
        sounds.clear();
        // ResetGlobals does not touch CurrentScene, so the scene is set separately after it.
        ResetGlobals();
        CurrentScene = 1;
        FrameTimeStep = 0.1;
        Randomize(7);
    }
    // The order matters. MahjongGameMode(2) ends the level and needs a living engine, FreeDead
    // then frees the sprites it gave up, and after that the global pointer is cleared and the
    // engine destroyed.
    void TearDown() override {
        MahjongGameMode(2);
        engine->FreeDead();
        LevelSoundObserver = nullptr;
        MainSpriteEngine = nullptr;
        engine.reset();
        ResetGlobals();
        CurrentScene = 0;
    }
    // Puts the globals of the level mode back to idle. Clearing DiceSprites only empties the list,
    // so the sprites themselves should already have been ended through MahjongGameMode(2) and
    // FreeDead.
    static void ResetGlobals() {
        DiceSprites.clear();
        Board = TMapClass();
        DealState = 0;
        DealMovingCount = 0;
        LandingCount = 0;
        TileSelection = TTileSelection{};
        TileHovered = false;
        InputLocked = false;
        MouseDownFlag = false;
        ClickFlag = false;
        ShuffleState = 0;
        BuildingScreenTransition = TBuildingScreenTransition{};
        UpgradeBuilding = TUpgradeBuilding{};
        GoldFinaleRunning = false;
        TutorialKind = 0;
        TutorialStep = -1;
        ResetPlayer();
    }

    // Places the tiles with their kinds, landed and refreshed, ready for play.
    void Level(int layers, std::initializer_list<PlacedTile> tiles) {
        // Creating the sprites starts a deal-in: they hang above the board and are counted in
        // DealMovingCount. The loop sets them down at RestY with BounceState 777, the landed
        // state, and the counters are cleared to match. RefreshTiles comes after that to work out
        // which tiles are free, and the sounds go last so that a test hears its own clicks alone.
        Board = MakeBoard(layers, tiles);
        ForEachTileInCreationOrder(Board, CreateDiceSprite);
        ApplyBoardKinds();
        for (auto& ref : DiceSprites) {
            TDiceSprite* t = ref.Get();
            t->Y = static_cast<float>(t->RestY);
            t->BounceState = 777;
        }
        DealMovingCount = 0;
        DealState = 0;
        RefreshTiles(0);
        sounds.clear();
    }
    // The index of the tile at a cell.
    static int At(int c, int r, int l = 0) {
        for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
            TDiceSprite* t = DiceSpriteAt(i);
            if (t && t->Column == c && t->Row == r && t->Layer == l) return i;
        }
        return -1;
    }
    // One step is a move pass followed by freeing the dead sprites, so dead ones are gone before
    // the test looks again.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            MainSpriteEngine->Move(1.0);
            MainSpriteEngine->FreeDead();
        }
    }
    // Runs at least one step and tests the condition after each. Returns the number of steps
    // taken, counted from 1, or -1 when the limit is reached.
    static int StepsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(LevelModeTest, SelectTileTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> clicks; // cells (column, row) on layer 0
        std::vector<std::string> sounds;
        int selectedColumn; // -1: nothing selected
        std::vector<std::pair<int, int>> emptied;
        int killed;
    };
    // The sound lists also pin the order inside SelectTile: on moving the selection the new tile
    // is picked before the old one is cancelled, and a match plays its two sounds before the
    // selection is dropped. A matched pair leaves two flying sprites, a bonus tile none.
    const std::vector<Case> cases = {
        {"pick", {{3, 3}}, {"/DicePick.wav"}, 3, {}, 0},
        {"same tile again deselects", {{3, 3}, {3, 3}}, {"/DicePick.wav", "/DiceCancel.wav"}, -1, {}, 0},
        {"other tile moves the selection",
         {{3, 3}, {15, 3}},
         {"/DicePick.wav", "/DicePick.wav", "/DiceCancel.wav"},
         15,
         {},
         0},
        {"33 with 34 matches",
         {{3, 3}, {9, 3}},
         {"/DicePick.wav", "/Dice_Match_match.wav", "/Dice_Match_fly.wav", "/DiceCancel.wav"},
         -1,
         {{3, 3}, {9, 3}},
         2},
        {"bonus tile in no slot vanishes, giving nothing", {{21, 3}}, {"/Bonus_Pick.wav"}, -1, {{21, 3}}, 0},
        {"bonus tile drops the selection",
         {{3, 3}, {21, 3}},
         {"/DicePick.wav", "/Bonus_Pick.wav", "/DiceCancel.wav"},
         -1,
         {{21, 3}},
         0},
        {"blocked tile does nothing", {{5, 9}}, {}, -1, {}, 0},
        {"blocked tile keeps the selection", {{3, 3}, {5, 9}}, {"/DicePick.wav"}, 3, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four tiles in row 3 stand six columns apart and are all free. In row 9 the tile at
        // column 5 touches both neighbours and is blocked.
        Level(1, {{3, 3, 0, 34},
                  {9, 3, 0, 33},
                  {15, 3, 0, 7},
                  {21, 3, 0, 50},
                  {3, 9, 0, 8},
                  {5, 9, 0, 9},
                  {7, 9, 0, 8}});
        for (auto [col, row] : c.clicks) SelectTile(At(col, row));
        EXPECT_EQ(sounds, c.sounds);
        if (c.selectedColumn < 0) {
            EXPECT_EQ(TileSelection.Count, 0);
            // -1000 is the index of an empty selection.
            EXPECT_EQ(TileSelection.Index, -1000);
        } else {
            EXPECT_EQ(TileSelection.Count, 1);
            EXPECT_EQ(TileSelection.Index, At(c.selectedColumn, 3));
            EXPECT_EQ(TileSelection.Cell, (TCoord3{c.selectedColumn, 3, 0}));
            EXPECT_TRUE(DiceSpriteAt(TileSelection.Index)->SelectedFlag);
        }
        // Counts the flags over all sprites, so a tile that kept its flag after losing the
        // selection would be noticed.
        int selectedFlags = 0;
        for (auto& ref : DiceSprites) selectedFlags += ref.Get()->SelectedFlag ? 1 : 0;
        EXPECT_EQ(selectedFlags, c.selectedColumn < 0 ? 0 : 1);
        for (auto [col, row] : c.emptied) {
            EXPECT_EQ(Board.Get(col, row, 0), 0);
            EXPECT_FALSE(DiceSpriteAt(At(col, row))->Visible);
            EXPECT_FALSE(DiceSpriteAt(At(col, row))->Collidable);
        }
        EXPECT_EQ(Board.CountTiles(), 7 - static_cast<int>(c.emptied.size()));
        EXPECT_EQ(KilledCount(), c.killed);
        // Level builds a new set of sprites for each case, so the old ones and the tiles in flight
        // must go first or they would add to the next KilledCount.
        MahjongGameMode(2);
        engine->FreeDead();
        sounds.clear();
    }
}

TEST_F(LevelModeTest, SelectTileIgnoresBadIndexesAndHiddenTiles) {
    Level(1, {{3, 3, 0, 5}, {9, 3, 0, 5}});
    DiceSpriteAt(At(9, 3))->Visible = false;
    // With two tiles the valid indexes are 0 and 1, so 2 is the first one past the end, and -1000
    // is the empty selection's own index. The last entry is a valid index whose sprite is hidden.
    for (int i : {-1, -1000, 2, 999, At(9, 3)}) SelectTile(i);
    RemoveTile(999);
    SetTileKind(-5, 3);
    MatchPair(-1, 999);
    // The count of 2 includes the hidden tile: hiding a sprite does not change the board.
    EXPECT_EQ(TileSelection.Count, 0);
    EXPECT_EQ(Board.CountTiles(), 2);
    EXPECT_EQ(KilledCount(), 0);
}

TEST_F(LevelModeTest, MatchPairSendsTheLeftTileLeft) {
    struct Case {
        const char* name;
        std::pair<int, int> a, b; // cells on layer 0
        int sideOfA;
    };
    for (const Case& c : std::vector<Case>{{"a left", {3, 3}, {11, 5}, 1},
                                           {"a right", {11, 5}, {3, 3}, 2},
                                           {"same X: a takes side 1", {3, 9}, {3, 3}, 1}}) {
        SCOPED_TRACE(c.name);
        Level(1, {{3, 3, 0, 12}, {11, 5, 0, 12}, {3, 9, 0, 12}});
        const int a = At(c.a.first, c.a.second), b = At(c.b.first, c.b.second);
        // The positions are read before the match, because StartX and StartY are what tells which
        // flying sprite came from tile a.
        const double ax = DiceSpriteAt(a)->X, ay = DiceSpriteAt(a)->Y;
        MatchPair(a, b);
        const auto killed = Killed();
        ASSERT_EQ(killed.size(), 2u);
        for (TKilledDice* k : killed) {
            if (k->StartX == ax && k->StartY == ay) {
                EXPECT_EQ(k->Side, c.sideOfA);
            }
            EXPECT_EQ(k->State, 1);
            // Side 1 curves by way of x = 0 and side 2 by way of x = 1000, so the left tile flies
            // off to the left. With a at column 11 and b at column 3, a is on the right and gets
            // side 2.
            EXPECT_EQ(k->ControlX, k->Side == 1 ? 0 : 1000);
            EXPECT_TRUE(k->DrawnApart);
        }
        EXPECT_NE(killed[0]->Side, killed[1]->Side);
        MahjongGameMode(2);
        engine->FreeDead();
    }
}

TEST_F(LevelModeTest, GoldPairPlaysTheGoldSoundsAndStartsTheFinale) {
    Level(1, {{3, 3, 0, GoldKind}, {11, 3, 0, GoldKind}});
    SelectTile(At(3, 3));
    SelectTile(At(11, 3));
    EXPECT_EQ(sounds, (std::vector<std::string>{"/DicePick.wav", "/GoldDice_Match_Match.wav",
                                                "/GoldDice_Match_Fly.wav", "/DiceCancel.wav"}));
    // Golds fly in state 51 instead of 1, and their control points are swapped against a normal
    // pair: side 2 curves by way of 0 and side 1 by way of 1000, so they cross.
    for (TKilledDice* k : Killed()) {
        EXPECT_EQ(k->State, 51);
        EXPECT_EQ(k->ControlY, 50);
        EXPECT_EQ(k->ControlX, k->Side == 2 ? 0 : 1000);
    }
}

TEST_F(LevelModeTest, HandleDiceCursorGates) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::pair<int, int> cell; // layer from the cell table below
        bool hovered;
        bool selected;
    };
    // A closed gate refuses both the light and the click. The tutorial gates work later: the tile
    // still lights up, but a click selects it only if it is the one the current step asks for.
    const std::vector<Case> cases = {
        {"open", [] {}, {3, 3}, true, true},
        {"input locked", [] { InputLocked = true; }, {3, 3}, false, false},
        {"dealing", [] { DealState = 1; }, {3, 3}, false, false},
        {"theme still darkening", [] { DealState = 2; }, {3, 3}, false, false},
        {"building-screen step", [] { BuildingScreenTransition.Step = 1; }, {3, 3}, false, false},
        {"shuffle", [] { ShuffleState = 2; }, {3, 3}, false, false},
        {"invisible", [] { DiceSpriteAt(At(3, 3))->Visible = false; }, {3, 3}, false, false},
        {"tutorial 1 step 2, another tile",
         [] {
             TutorialKind = 1;
             TutorialStep = 2;
         },
         {3, 3},
         true,
         false},
        {"tutorial 1 step 2, its tile",
         [] {
             TutorialKind = 1;
             TutorialStep = 2;
         },
         {15, 12},
         true,
         true},
        {"tutorial 13 step 2, its tile",
         [] {
             TutorialKind = 13;
             TutorialStep = 2;
         },
         {6, 13},
         true,
         true},
        {"tutorial 13 step 2, another tile",
         [] {
             TutorialKind = 13;
             TutorialStep = 2;
         },
         {15, 12},
         true,
         false},
        {"tutorial 13 step 4, no tile",
         [] {
             TutorialKind = 13;
             TutorialStep = 4;
         },
         {6, 13},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(5, {{3, 3, 0, 5}, {15, 12, 4, 6}, {6, 13, 0, 7}});
        // Runs after Level, which resets the deal state and creates the sprite that the invisible
        // case has to look up.
        c.arrange();
        const int layer = c.cell.first == 15 ? 4 : 0;
        TDiceSprite* t = DiceSpriteAt(At(c.cell.first, c.cell.second, layer));
        ASSERT_NE(t, nullptr);
        MouseDownFlag = true;
        ClickFlag = true;
        HandleDiceCursor(t);
        EXPECT_EQ(TileHovered, c.hovered);
        EXPECT_EQ(TileSelection.Count, c.selected ? 1 : 0);
        // An accepted click uses up the press, so one press cannot select a second tile; a refused
        // one leaves the flags standing.
        EXPECT_EQ(MouseDownFlag, !c.selected);
        if (c.selected) {
            EXPECT_FALSE(ClickFlag);
            EXPECT_TRUE(t->Overlay->Visible);
            EXPECT_EQ(t->Pop, 1.0);
        }
        MahjongGameMode(2);
        engine->FreeDead();
        // Undoes whatever the case arranged, or a lock or tutorial step would carry over into the
        // next one.
        ResetGlobals();
        CurrentScene = 1;
    }
}

TEST_F(LevelModeTest, HoverWithoutPressOnlyLightsTheTile) {
    Level(1, {{3, 3, 0, 5}});
    TDiceSprite* t = DiceSpriteAt(0);
    HandleDiceCursor(t);
    EXPECT_TRUE(TileHovered);
    EXPECT_TRUE(t->Overlay->Visible);
    EXPECT_EQ(TileSelection.Count, 0);
    // The pop decays and the overlay goes out.
    Steps(20);
    // The tile is shifted while Pop is above 0, so once it has decayed X has to be exactly back at
    // RestX.
    EXPECT_EQ(t->Pop, 0.0);
    EXPECT_FALSE(t->Overlay->Visible);
    EXPECT_FLOAT_EQ(t->X, static_cast<float>(t->RestX));
    // A sprite that is not a tile is refused.
    TileHovered = false;
    TAnimatedSprite other(nullptr);
    HandleDiceCursor(&other);
    HandleDiceCursor(nullptr);
    EXPECT_FALSE(TileHovered);
}

TEST_F(LevelModeTest, RightClickClearsTheSelectionOnlyWhenPlayIsOpen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {"open", [] {}, true},
        {"other scene", [] { CurrentScene = 2; }, false},
        {"input locked", [] { InputLocked = true; }, false},
        {"dealing", [] { DealState = 1; }, false},
        {"building-screen step", [] { BuildingScreenTransition.Step = 3; }, false},
        {"shuffle", [] { ShuffleState = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(1, {{3, 3, 0, 5}});
        // The tile is selected while play is open; closing the gate and emptying the sounds come
        // after, so what is heard belongs to the right click.
        SelectTile(0);
        c.arrange();
        sounds.clear();
        CancelSelectionByRightClick();
        EXPECT_EQ(TileSelection.Count, c.cleared ? 0 : 1);
        EXPECT_EQ(DiceSpriteAt(0)->SelectedFlag, !c.cleared);
        EXPECT_EQ(sounds,
                  c.cleared ? std::vector<std::string>{"/DiceCancel.wav"} : std::vector<std::string>{});
        MahjongGameMode(2);
        engine->FreeDead();
        ResetGlobals();
        // One case changes the scene and ResetGlobals leaves it alone, so it is put back by hand.
        CurrentScene = 1;
    }
}

TEST_F(LevelModeTest, DealInFallsBouncesAndEndsAfterTheLastBounce) {
    // Three layers; the lone top tile frees nothing under it, the row ends are free.
    Board = MakeBoard(3, {{3, 5, 0, 1},
                          {5, 5, 0, 1},
                          {7, 5, 0, 1},
                          {9, 5, 0, 1},
                          {5, 5, 1, 1},
                          {7, 5, 1, 1},
                          {6, 5, 2, 1},
                          {20, 5, 0, 1}});
    DealState = 1;
    ForEachTileInCreationOrder(Board, CreateDiceSprite);
    ASSERT_EQ(DealMovingCount, 8);
    for (auto& ref : DiceSprites) {
        TDiceSprite* t = ref.Get();
        EXPECT_EQ(t->Alpha, 0);
        EXPECT_EQ(t->BounceState, 0);
        // The starting height is random within 200 pixels and each layer starts 200 higher: layer
        // 0 between -399 and -200, layer 2 between -799 and -600. The ranges do not overlap, so a
        // tile starts above those of the layers below it.
        const double low = -(200 + 199 + 200 * t->Layer), high = -(200 + 200 * t->Layer);
        EXPECT_GE(t->Y, low);
        EXPECT_LE(t->Y, high);
    }
    TDiceSprite* top = DiceSpriteAt(At(6, 5, 2));
    int landedBeforeTop = 0;
    const int steps = StepsUntil(
        [&] {
            // The count is taken again after each step until the top tile has landed, so it ends
            // as the number of tiles down just before that. Meanwhile the deal must still be
            // running.
            if (top->BounceState != 777) {
                landedBeforeTop = 0;
                for (auto& ref : DiceSprites) landedBeforeTop += ref.Get()->BounceState == 777 ? 1 : 0;
                EXPECT_EQ(DealState, 1);
            }
            return DealState == 2;
        },
        2000);
    ASSERT_GT(steps, 0);
    EXPECT_EQ(landedBeforeTop, 7); // the top layer lands last
    EXPECT_LE(DealMovingCount, 0);
    // Landings 0 and 13 would play; eight tiles give one.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "/ShuffleAndCreateDices.wav"), 1);
    // The final look of the tiles settles a few steps after the deal ends: full alpha for free
    // tiles, 235 for blocked ones.
    Steps(3);
    EXPECT_EQ(LandingCount, 0);
    for (auto& ref : DiceSprites) {
        TDiceSprite* t = ref.Get();
        EXPECT_FLOAT_EQ(t->Y, static_cast<float>(t->RestY));
        EXPECT_EQ(t->Alpha, t->FreeFlag ? 255 : 235) << t->Column << "," << t->Row << "," << t->Layer;
    }
    EXPECT_TRUE(DiceSpriteAt(At(20, 5))->FreeFlag);
    EXPECT_FALSE(DiceSpriteAt(At(5, 5))->FreeFlag);
    EXPECT_EQ(DiceSpriteAt(At(3, 5))->Shadow->Alpha, 160);
}

TEST_F(LevelModeTest, LandingSoundOnEveryThirteenthLanding) {
    std::initializer_list<PlacedTile> none{};
    Board = MakeBoard(1, none);
    // Twenty tiles go into row 1 and seven into row 3, two columns apart. The landings count from
    // 0 to 26, and 0, 13 and 26 are the multiples of 13.
    for (int i = 0; i < 27; ++i) Board.Set(1 + 2 * (i % 20), 1 + 2 * (i / 20), 0, 1);
    DealState = 1;
    ForEachTileInCreationOrder(Board, CreateDiceSprite);
    ASSERT_GT(StepsUntil([] { return DealState == 2; }, 3000), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "/ShuffleAndCreateDices.wav"), 3); // 0, 13, 26
}

TEST_F(LevelModeTest, PairScoresOnceWhenTheRightTileReachesTheLift) {
    Level(1, {{3, 3, 0, 12}, {11, 3, 0, 12}, {20, 3, 0, 2}, {26, 3, 0, 2}});
    // AddScore changes Player as well as returning the points, so the player is saved and put
    // back; the real match then starts from the same score.
    TPlayer before = Player;
    const int expected = AddScore(PairScore);
    Player = before;
    SelectTile(At(3, 3));
    SelectTile(At(11, 3));
    EXPECT_EQ(Player.LevelScore, 0); // not at the click
    int scoredAt = -1;
    const int steps = StepsUntil(
        [&] {
            // Keeps the number of flying tiles at the first step that shows a score. Later steps
            // leave it alone because scoredAt is no longer negative.
            if (scoredAt < 0 && Player.LevelScore != 0) scoredAt = KilledCount();
            return KilledCount() == 0;
        },
        1000);
    EXPECT_EQ(Player.LevelScore, expected);
    EXPECT_EQ(scoredAt, 2); // the side-2 tile bursts while both are still alive
    EXPECT_GT(steps, 200);
    EXPECT_LT(steps, 280);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "/Dice_Match_kill.wav"), 1);
}

TEST_F(LevelModeTest, RemovedTilesStandStillOverTheOptionsScreen) {
    Level(1, {{3, 3, 0, 12}, {11, 3, 0, 12}});
    MatchPair(0, 1);
    Steps(30);
    // The pointers stay valid over the next 30 steps, since a removed pair flies for more than
    // 200.
    const auto k = Killed();
    ASSERT_EQ(k.size(), 2u);
    const float x = k[0]->X, y = k[0]->Y;
    CurrentScene = 9; // the options screen over the level
    Steps(30);
    EXPECT_EQ(k[0]->X, x);
    EXPECT_EQ(k[0]->Y, y);
    CurrentScene = 1;
}

TEST_F(LevelModeTest, GoldFinaleLocksInputAndHandsOverAfterTheWait) {
    Level(1, {{3, 3, 0, GoldKind}, {11, 3, 0, GoldKind}});
    TPlayer before = Player;
    const int expected = AddScore(GoldPairScore);
    Player = before;
    MatchPair(0, 1);
    // One step is enough: a gold pair scores and locks the input at the start of its flight,
    // whereas a normal pair scores on reaching the lift.
    Steps(1);
    EXPECT_TRUE(GoldFinaleRunning);
    EXPECT_TRUE(InputLocked);
    EXPECT_EQ(Player.LevelScore, expected);
    EXPECT_EQ(Player.LiftResetFlag, 1);
    int hiddenAt = -1;
    const int steps = StepsUntil(
        [&] {
            const auto k = Killed();
            // Becomes 0 at the step where the first gold is hidden and is raised in the same call,
            // so it counts that step as 1 and then the steps until the hand-over. The test for an
            // empty list covers the time after the sprites are gone.
            if (hiddenAt < 0 && !k.empty() && !k[0]->Visible) hiddenAt = 0;
            if (hiddenAt >= 0) ++hiddenAt;
            // The finale flag may not drop before the building upgrade has started, or there would
            // be steps in which neither is running.
            if (UpgradeBuilding.State == 0) {
                EXPECT_TRUE(GoldFinaleRunning);
            }
            return UpgradeBuilding.State == 1;
        },
        3000);
    ASSERT_GT(steps, 0);
    EXPECT_FALSE(GoldFinaleRunning);
    EXPECT_GE(hiddenAt, 299); // the 3-second wait after the fade
    Steps(2);
    EXPECT_EQ(KilledCount(), 0);
    EXPECT_EQ(Player.LevelScore, expected); // scored once
}

TEST_F(LevelModeTest, TeardownEndsEverythingInFlight) {
    Level(1, {{3, 3, 0, 12}, {11, 3, 0, 12}, {20, 3, 0, GoldKind}, {26, 3, 0, GoldKind}});
    MatchPair(0, 1);
    MatchPair(2, 3);
    Steps(5);
    // Two normal and two gold tiles are in the air, so the teardown meets both kinds of flight.
    ASSERT_EQ(KilledCount(), 4);
    MahjongGameMode(2);
    engine->FreeDead();
    // Counts all sprites of the engine, so shadows and overlays must be gone along with the tiles.
    EXPECT_EQ(engine->Count(), 0);
    EXPECT_TRUE(DiceSprites.empty());
    EXPECT_EQ(DealState, 0);
    EXPECT_EQ(Board.CountTiles(), 0);
    EXPECT_EQ(TutorialStep, -1);
    Steps(5); // nothing left to act on a freed level
}

TEST_F(LevelModeTest, LiftedTileKeepsItsSignWhenItsKindChanges) {
    Level(1, {{3, 3, 0, 12}, {5, 3, 0, 14}, {7, 3, 0, 16}});
    const int mid = At(5, 3);
    // A lifted tile is kept on the board as the negative of its kind. SetTileKind has to keep that
    // sign, giving -20, while the sprite gets the plain kind 20.
    Board.Set(5, 3, 0, -14);
    DiceSpriteAt(mid)->LiftedFlag = true;
    SetTileKind(mid, 20);
    EXPECT_EQ(Board.Get(5, 3, 0), -20);
    EXPECT_EQ(DiceSpriteAt(mid)->Kind, 20);
    // Faces are numbered from 0 and kinds from 1, so kind 20 shows frame 19.
    EXPECT_EQ(DiceSpriteAt(mid)->Position, 19.0f);
    SetTileKind(At(3, 3), 21);
    EXPECT_EQ(Board.Get(3, 3, 0), 21);
    RefreshTiles(0);
    EXPECT_TRUE(DiceSpriteAt(At(3, 3))->FreeFlag); // the lifted neighbour does not block
}

TEST_F(LevelModeTest, PauseShowsEveryBackAndResumeTheFaces) {
    Level(1, {{3, 3, 0, 12}, {11, 3, 0, GoldKind}, {20, 3, 0, 47}});
    SetTilesFaceDown(true);
    for (auto& ref : DiceSprites) {
        EXPECT_EQ(ref.Get()->Pattern, TileBackFrame);
    }
    // A step runs with the tiles face down to check that the sprites' own move does not bring the
    // faces back.
    Steps(1);
    for (auto& ref : DiceSprites) {
        EXPECT_EQ(ref.Get()->Pattern, TileBackFrame);
    }
    SetTilesFaceDown(false);
    for (auto& ref : DiceSprites) {
        // The position is back at once, but the pattern drawn follows it in the next step, which
        // is why the frames are checked after Steps(1): 43 gives 42 and 47 gives 46.
        EXPECT_EQ(ref.Get()->Position, ref.Get()->Kind - 1.0f);
    }
    Steps(1);
    EXPECT_EQ(DiceSpriteAt(At(11, 3))->Pattern, 42);
    EXPECT_EQ(DiceSpriteAt(At(20, 3))->Pattern, 46);
}

// A sprite that rebuilds the board from inside the engine's move pass, as the shuffle does.
class RebuildingSprite : public TSprite {
public:
    using TSprite::TSprite;
    // Limits the rebuild to the first step; without it the board would be dealt anew on each one.
    bool done = false;
    void DoMove(double) override {
        if (done) return;
        done = true;
        RebuildAndDeal(Board);
        ApplyBoardKinds();
    }
};

TEST_F(LevelModeTest, RebuildInsideTheMovePassIsSafe) {
    Level(1, {{3, 3, 0, 12},
              {11, 3, 0, 12},
              {20, 3, 0, GoldKind},
              {26, 3, 0, GoldKind},
              {3, 9, 0, 5},
              {11, 9, 0, 5}});
    // The constructor enters the sprite in the engine, whose move pass then calls DoMove.
    auto* rebuilder = new RebuildingSprite(engine.get());
    rebuilder->SetZ(-100); // moves before the tiles it frees
    Steps(3);
    EXPECT_TRUE(rebuilder->done);
    ASSERT_EQ(DiceSprites.size(), 6u);
    for (auto& ref : DiceSprites) {
        ASSERT_NE(ref.Get(), nullptr);
        // Each sprite must stand for a tile of the rebuilt board, not for a cell of the old
        // layout.
        EXPECT_NE(Board.Get(ref->Column, ref->Row, ref->Layer), 0);
    }
    // Six and not twelve: the tiles from before the rebuild must be gone.
    EXPECT_EQ(engine->CountAliveOfClass<TDiceSprite>(), 6);
}

} // namespace

namespace {

TEST_F(LevelModeTest, ALevelWithoutTilesDoesNotWaitForItsDealForEver) {
    const TIniReader savedReader = LevelIniReader;
    const auto savedLog = LevelsLogHook;
    // Answers each read as a missing entry, so the level comes out without tiles. The reader and
    // the log hook are global, hence the saved copies put back at the end.
    LevelIniReader = [](const std::string&, const std::string&, const std::string&) {
        return std::string(IniErrorText);
    };
    LevelsLogHook = [](const std::string&) {};
    LoadLevel("missing.ini");
    EXPECT_EQ(DealState, 1);
    // The deal normally ends when the last tile lands. Without tiles nothing lands, so entering
    // the level has to move DealState on to 2 itself.
    MahjongGameMode(1);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(DealState, 2);
    EXPECT_TRUE(DiceSprites.empty());
    LevelIniReader = savedReader;
    LevelsLogHook = savedLog;
}

} // namespace

namespace {

TEST_F(LevelModeTest, CheatWinMatchesCoveredGoldsAndScoresWhatIsLeft) {
    // Both golds under upper tiles; left on the board: two tiles of kind 5 (3 each) and bonus 3 (10).
    Level(2, {{5, 5, 0, GoldKind}, {5, 5, 1, 5}, {15, 5, 0, GoldKind}, {15, 5, 1, 5}, {25, 5, 0, 47}});
    // Makes sure the golds really are covered; otherwise the test would show no more than an
    // ordinary match.
    ASSERT_FALSE(DiceSpriteAt(At(5, 5))->FreeFlag);
    TPlayer before = Player;
    // The points of the leftover tiles are added up first and passed to AddScore once, 3 + 3 + 10
    // = 16. The player is put back afterwards so that this trial does not count.
    const int expected = AddScore(3 + 3 + 10);
    Player = before;
    CheatWinLevel();
    EXPECT_EQ(Board.Get(5, 5, 0), 0);
    EXPECT_EQ(Board.Get(15, 5, 0), 0);
    const auto k = Killed();
    // Only the two golds fly off, in the gold state 51; the tiles left on the board turn into
    // points without a flying sprite.
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0]->State, 51);
    EXPECT_EQ(Player.LevelScore, expected);
}

} // namespace
