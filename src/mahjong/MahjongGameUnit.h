#pragma once
// The board of a mahjong level and the rules of play on it: the free test, the match rule, the hidden
// tiles, the solvable deal with its re-deal and rebuild, and the move count. Everything here is plain
// array work on a TMapClass; the tile sprites only mirror the board.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/AsphyreSprite.h"

constexpr int MapColumns = 42;                      // columns 1..40 used, 0 and 41 a border of zeros
constexpr int MapRows = 22;                         // rows 1..20 used, 0 and 21 a border of zeros
constexpr int MapLayerCells = MapColumns * MapRows; // 924
constexpr int GoldKind = 43;
constexpr int BonusKindBase = 44; // a bonus tile of bonus b holds b + 44 (45..52)

constexpr bool IsNormalKind(int v) {
    return v >= 1 && v <= 42;
}
constexpr bool IsBonusKind(int v) {
    return v >= 45 && v <= 52;
}

// (column, row, layer) of a cell.
struct TCoord3 {
    std::int32_t c = 0;
    std::int32_t r = 0;
    std::int32_t l = 0;
    bool operator==(const TCoord3&) const = default;
};
using TCoord3Array = std::vector<TCoord3>;
using TMapDicesIndexes = std::vector<TCoord3>;

// Layers of 22 x 42 signed cells, layer 0 at the bottom. Reads outside the grid or the layers give 0, so
// neighbour tests never wrap into another row or layer; writes outside the used cells are dropped, so
// the border stays 0.
class TMapClass {
public:
    TMapClass() = default;
    explicit TMapClass(int layers) { SetLayerCount(layers); }

    int LayerCount() const { return static_cast<int>(cells_.size() / MapLayerCells); }
    // Grows with zeroed layers or drops the top ones.
    void SetLayerCount(int layers);
    // Zeroes every cell and keeps the layers.
    void Zero();

    static constexpr bool IsUsedCell(int c, int r) { return c >= 1 && c <= 40 && r >= 1 && r <= 20; }
    int Get(int c, int r, int l) const {
        if (c < 0 || c >= MapColumns || r < 0 || r >= MapRows || l < 0 || l >= LayerCount()) return 0;
        return cells_[static_cast<std::size_t>(l * MapLayerCells + r * MapColumns + c)];
    }
    int Get(const TCoord3& p) const { return Get(p.c, p.r, p.l); }
    void Set(int c, int r, int l, int value);
    void Set(const TCoord3& p, int value) { Set(p.c, p.r, p.l, value); }

    // Number of cells holding a value above 0.
    int CountTiles() const;
    bool operator==(const TMapClass&) const = default;

private:
    std::vector<std::int32_t> cells_;
};

extern TMapClass Board;
extern int DicesLayoutIndex; // the level's tile-face set, default 1

std::string GetTileImageName();

bool IsTileCovered(const TMapClass& board, int column, int row, int layer);
bool IsTileFree(const TMapClass& board, int column, int row, int layer);
bool KindsMatch(int a, int b);

// Tiles (kinds 1..43) whose whole picture lies behind tiles drawn over them.
TMapDicesIndexes FindHiddenTiles(const TMapClass& board);
bool IndexListContains(const TCoord3& cell, const TMapDicesIndexes& list);

// Where a tile rests on the 1024x768 screen.
struct TTilePlacement {
    double X = 0;
    double Y = 0;
    int Z = 0;
};
TTilePlacement GetTilePlacement(int column, int row, int layer);
struct TTileHitBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The click rectangle from the resting position and the face pattern's size.
TTileHitBox GetTileHitBox(double x, double y, int patternWidth, int patternHeight);

// The look of one tile sprite as the refresh sets it; the level mode copies it to and from its sprites.
struct TTileLook {
    bool present = true; // false for an empty entry of the sprite list
    TCoord3 cell;
    bool lifted = false;
    bool visible = false;
    bool overlayVisible = false;
    bool shadowVisible = false;
    bool freeFlag = false;
    int alpha = 255;
    int tint = 255; // red, green and blue
    bool collision = true;
    bool activate = false; // out: start the activation effect on this tile
};
// The board side of RefreshTiles: mode 0 full refresh, 1 visibility only. dealEnded says the tiles have
// landed (only then does a tile that becomes free play its activation effect).
void RefreshTileLooks(const TMapClass& board, std::vector<TTileLook>& tiles, int mode, bool dealEnded);

// ---- the solvable deal ----

// The level's kinds (at most 64) and their count.
struct TLevelKinds {
    std::array<int, 64> k{};
    int count = 0;
};
struct TLevelBonusSlot {
    int bonus = 0; // 1..8, 0 none
    int count = 0; // bonus tiles the deal places
};
using TLevelBonusSlots = std::array<TLevelBonusSlot, 3>;

// The result of TakeFreePair: a pair, a free bonus tile (a = (-2,-2,-2), the tile in b), or nothing
// (all six values -1).
struct TPairResult {
    TCoord3 a{-1, -1, -1};
    TCoord3 b{-1, -1, -1};
    bool IsBonus() const { return a == TCoord3{-2, -2, -2}; }
    bool IsNone() const { return a == TCoord3{-1, -1, -1} && b == TCoord3{-1, -1, -1}; }
};

TMapClass CopyBoard(const TMapClass& source);
// For i = 0..n-1 swap entry i with entry Random(n): the runtime's shuffle, draw for draw.
void ShuffleCells(TCoord3Array& cells);
TCoord3 PickRandomTileCell(const TMapClass& board);

using BonusUnlockedFn = bool (*)(int bonus);
void PlaceLevelBonusTiles(TMapClass& board, const TLevelBonusSlots& slots, BonusUnlockedFn unlocked);
// With LevelBonusSlots and the bonus unlock rule of the level mode.
void PlaceLevelBonusTiles(TMapClass& board);

TPairResult TakeFreePair(const TMapClass& w);
bool TileKindAbove(const TMapClass& board, int kind, const TCoord3& cell);
int ChooseKindForPair(const TMapClass& board, const TLevelKinds& kinds, const TPairResult& pair);
int ChooseKindForPair(const TPairResult& pair); // Board and LevelKinds

// One deal of the board and how it ended. steps is the removal order it worked out (pairs and single
// bonus tiles); undealt counts the normal tiles it could not reach, blockedGolds the gold tiles that were
// still not free at its end.
struct TDealOutcome {
    int attempts = 0;
    int undealt = 0;
    int blockedGolds = 0;
    std::vector<TPairResult> steps;
    bool Cleared() const { return undealt == 0 && blockedGolds == 0; }
};
// The single pass: pull free pairs from a working copy until none is left.
TDealOutcome DealKindsOnce(TMapClass& board, const TLevelKinds& kinds);
// A single pass can strand tiles behind a gold tile or leave a locked remainder; then the board is
// restored and dealt again with fresh draws, up to DealAttemptLimit passes, keeping the best one.
constexpr int DealAttemptLimit = 16;
TDealOutcome DealKinds(TMapClass& board, const TLevelKinds& kinds);
TDealOutcome DealKinds(TMapClass& board); // with LevelKinds

int CountBoardMoves(const TMapClass& board);

// (column offset, row offset, layer) of tile n of the compact layout.
TCoord3 GetRebuildCell(int n);
// Replaces the board's cells by the compact stack of as many tiles around the gold pair at (18,9) and
// (20,9) of layer 0, and the tile sprites with it. The caller deals it.
void RebuildCompactBoard(TMapClass& board);

// ---- moves among the clickable tiles ----

// One entry per tile sprite, in sprite order.
struct TMoveTile {
    int kind = 0;
    bool clickable = false; // visible and free
};
int CountMoves(const std::vector<TMoveTile>& tiles);
// One free bonus tile, or the two tiles of a free matching pair (the last found), or nothing.
std::vector<int> FindHint(const std::vector<TMoveTile>& tiles);

// ---- the shuffle, board side ----

extern int ShuffleState; // 0 idle, 1 started, 2 flying, 3 landed, 12 rebuilding

// Lifted tiles (negative cells) become normal tiles again.
void UnliftBoard(TMapClass& board);
// The re-deal of a shuffle over the remaining tiles; true when the new deal leaves a move, else the
// shuffle goes the rebuild way.
bool RedealForShuffle(TMapClass& board);
// The rebuild way: the compact board, dealt.
TDealOutcome RebuildAndDeal(TMapClass& board);

// Entry points the level mode's tile sprites plug into; each may stay empty.
struct TLevelModeHooks {
    void (*createDiceSprite)(int column, int row, int layer, int kind) = nullptr;
    void (*freeDiceSprites)() = nullptr;
    bool (*isBonusUnlocked)(int bonus) = nullptr;
    void (*resetLevelState)() = nullptr;      // bonus slots, deal state, landing counter
    void (*applyBoardKinds)() = nullptr;      // show the dealt faces
    void (*prepareResourceKinds)() = nullptr; // the level's resource kinds
};
extern TLevelModeHooks LevelModeHooks;

// ---- the level mode (scene 1) ----

// A tile of the level on the main engine, with its highlight overlay and (layer 0) its shadow.
class TDiceSprite : public TAnimatedSprite {
public:
    explicit TDiceSprite(TSpriteEngine* engine) : TAnimatedSprite(engine) {}

    int Column = 0, Row = 0, Layer = 0;
    SpriteRef<TAnimatedSprite> Overlay;
    double TutorialPulsePhase = 0;
    int BounceState = 0; // 0 falling, 1 bouncing, 777 landed
    double BouncePhase = 0;
    bool GoldFlag = false;
    bool LiftedFlag = false;
    double LiftPulsePhase = 0;
    bool GlowFlag = false;
    double GlowPhase = 0;
    bool HelpFlashFlag = false;
    double HelpFlashAlpha = 150;
    int TileIndex = 0;
    bool FreeFlag = false;
    bool SelectedFlag = false;
    int Kind = 0;
    double Pop = 0; // hover and selection lift, 0..1
    double RestX = 0, RestY = 0;
    SpriteRef<TAnimatedSprite> Shadow;
    double Velocity = 0.5;
    double EndFade = 0;
    int ShufflePhase = 0;

    void DoMove(double argument) override;
};

constexpr int TileFaceFrames = 52;
constexpr int TileBackFrame = 43;
constexpr double TileScale = 0.52;

extern std::vector<SpriteRef<TDiceSprite>> DiceSprites;
// The live tile at that index of DiceSprites, or null (out of range or freed).
TDiceSprite* DiceSpriteAt(int index);

extern int DealState;       // 1 dealing, 2 all landed, 0 play allowed
extern int DealMovingCount; // tiles still falling or bouncing
extern int LandingCount;    // landings of the current deal
struct TTileSelection {
    int Count = 0;
    int Index = -1000;
    int Kind = -1000;
    TCoord3 Cell{-1000, -1000, -1000};
};
extern TTileSelection TileSelection;
extern bool TileHovered;

void MahjongGameMode(int kind);
void CreateDiceSprite(int column, int row, int layer, int kind);
void FreeDiceSprites();
void ApplyBoardKinds();
// The sprite side of the refresh: mode 0 full, 1 visibility only.
void RefreshTiles(int mode);
void HandleDiceCursor(TSprite* sprite);
void SelectTile(int index);
void ClearSelection();
void MatchPair(int a, int b);
void RemoveTile(int index);
void SetTileKind(int index, int kind);
bool IsTileClickable(const TDiceSprite* tile);
void MakeVisibleTilesClickable();
void ResetTileSprites();
void CancelSelectionByRightClick();
// The pause look: on, every visible tile shows its back; off, the faces come back.
void SetTilesFaceDown(bool on);
// What the stuck-board check looks at; the hint is due only when every condition holds.
struct TNoMovesGate {
    int moves = 0;
    bool goldFinaleRunning = false;
    bool hintShown = false;
    bool armedIconExists = true;
    bool companionExists = true;
    int armedBonus = 0;    // 0 none
    int companionKind = 0; // 0 none
    int bonusEffectsAlive = 0;
    int shuffleState = 0;
    int tutorialKind = 0; // 0 none shown
};
bool NoMovesHintDue(const TNoMovesGate& gate);
// The moves among the live tiles, as CountMoves sees them.
std::vector<TMoveTile> CollectMoveTiles();
// The stuck-board check after a removal: shows the no-moves hint when nothing can be matched.
void CheckNoMoves();
// The shuffle: 30 seconds on the clock, then the tiles fly off and come back re-dealt (or rebuilt).
constexpr int ShuffleTimePenalty = 300; // tenths
void StartShuffle();
// One step of the shuffle, from the panel's update.
void UpdateShuffle();
// Every lifted tile becomes a normal tile again.
void UnliftTiles();
// The level's effects: played, and told to the observer a test may set.
extern void (*LevelSoundObserver)(const std::string& name);
void PlayLevelSound(const std::string& name);
void PlayLevelSoundLooped(const std::string& name);
void PlayLevelSoundPanned(const std::string& name, int pan);
// Fills LevelModeHooks with the level mode's tile routines.
void InstallLevelModeHooks();
