/*
 * Holds the tile board, its rules, the deal and the level's play on sprites. Board is the truth
 * for the rules: zero is empty, positive a tile, negative a lifted tile that neither blocks nor
 * covers; RefreshTiles carries its consequences over to DiceSprites. TDiceSprite::DoMove advances
 * the deal-in, shuffle or play animation, and the shared counters tell when the last tile has
 * landed or left. Clicks go from HandleDiceCursor to SelectTile and MatchPair, while shuffles go
 * from StartShuffle through UpdateShuffle to the sprites' own steps. LoadLevel must come before
 * MahjongGameMode(1), which expects the tiles and the deal state.
 */
#include "mahjong/MahjongGameUnit.h"

#include "engine/AsphyreDevices.h"
#include "engine/EngineMath.h"
#include "mahjong/BonusesMJUnit.h"
#include "mahjong/HintsUnit.h"
#include "mahjong/InGameMenuUnit.h"
#include "mahjong/InterFaceUnit.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/RemovedTilesUnit.h"
#include "mahjong/TutorialUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/EffectsUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "shell/SoundNames.h"
#include "town/BuildingScreenUnit.h"
#include "town/LevelThemeUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

TMapClass Board;
int DicesLayoutIndex = 1;
// 0 is no shuffle and 1 a shuffle asked for. 2 means the tiles fly off and fall back with new
// kinds, 12 that they fly off before a compact board replaces them, and 3 that the last one has
// landed. UpdateShuffle turns 3 back into 0.
int ShuffleState = 0;
TLevelModeHooks LevelModeHooks;

// ---- board ----

void TMapClass::SetLayerCount(int layers) {
    // Cells are stored layer after layer, so growing or shrinking keeps the lower layers' values.
    // Added layers start empty and a negative count is taken as 0.
    cells_.resize(static_cast<std::size_t>(std::max(layers, 0)) * MapLayerCells, 0);
}

void TMapClass::Zero() {
    std::fill(cells_.begin(), cells_.end(), 0);
}

void TMapClass::Set(int c, int r, int l, int value) {
    // Writes outside the used cells or the existing layers are dropped silently, so the layer
    // count has to be set before a layer is filled.
    if (!IsUsedCell(c, r) || l < 0 || l >= LayerCount()) return;
    cells_[static_cast<std::size_t>(l * MapLayerCells + r * MapColumns + c)] = value;
}

int TMapClass::CountTiles() const {
    // Lifted tiles are negative and not counted; a caller that wants them included has to call
    // UnliftBoard first.
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](int v) { return v > 0; }));
}

std::string GetTileImageName() {
    return "/dices_layout_" + std::to_string(DicesLayoutIndex);
}

// ---- rules ----

bool IsTileCovered(const TMapClass& board, int c, int r, int l) {
    // A tile spans two columns and two rows, so a tile one layer up overlaps it when its column
    // and row each differ by at most 1. The top layer has nothing above it. Lifted tiles are
    // negative and don't cover.
    if (l + 1 >= board.LayerCount()) return false;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (board.Get(c + dc, r + dr, l + 1) > 0) return true;
    return false;
}

namespace {
bool SideOpen(const TMapClass& board, int c, int r, int l) {
    // A neighbour may sit half a tile higher or lower, so the rows above and below have to be
    // empty too, not just the tile's own row.
    return board.Get(c, r - 1, l) <= 0 && board.Get(c, r, l) <= 0 && board.Get(c, r + 1, l) <= 0;
}
} // namespace

// A free tile is uncovered and has its left or right side open. With tiles at columns 10, 12 and
// 14 of one row, 10 and 14 are free and 12 is not. Lifted tiles fail the first test, which is why
// RefreshTileLooks treats them apart.
bool IsTileFree(const TMapClass& board, int c, int r, int l) {
    if (board.Get(c, r, l) <= 0) return false;
    if (IsTileCovered(board, c, r, l)) return false;
    return SideOpen(board, c - 2, r, l) || SideOpen(board, c + 2, r, l);
}

bool KindsMatch(int a, int b) {
    if (a == b) return true;
    // Kinds 32 to 35 match one another, and so do 36 to 39; the other kinds match only themselves.
    // 33 goes with 35 but not with 36.
    if (a >= 32 && a <= 35 && b >= 32 && b <= 35) return true;
    return a >= 36 && a <= 39 && b >= 36 && b <= 39;
}

// Finds tiles that can't be seen by painting each tile's box into a screen-sized mask, from the
// top layer down. A tile whose whole box is already painted is hidden by the boxes before it. The
// cost grows with the number of tiles, so callers ask once per refresh and not once per tile.
TMapDicesIndexes FindHiddenTiles(const TMapClass& board) {
    constexpr int W = 1024, H = 768;
    // Pixel (x, y), both from 1, lives at (y - 1) * W + (x - 1). Cleared on every call.
    static thread_local std::vector<std::uint8_t> mask;
    mask.assign(static_cast<std::size_t>(W) * H, 0);
    TMapDicesIndexes hidden;
    for (int l = board.LayerCount() - 1; l >= 0; --l)
        for (int r = 20; r >= 1; --r)
            for (int c = 40; c >= 1; --c) {
                const int v = board.Get(c, r, l);
                // Lifted tiles and values above GoldKind take no part: they hide nothing and are
                // not listed as hidden.
                if (v < 1 || v > GoldKind) continue;
                // Boxes are inclusive, 51 by 66 pixels, and cut to the screen. The tile at (1,1,0)
                // covers x 29 to 79 and y 30 to 95; each layer up shifts the box 6 pixels left and
                // 7 up.
                const int left = std::max(22 * c - 6 * l + 7, 1);
                const int top = std::max(29 * r - 7 * l + 1, 1);
                const int right = std::min(22 * c - 6 * l + 7 + 50, W);
                const int bottom = std::min(29 * r - 7 * l + 1 + 65, H);
                bool added = false;
                if (right < left || bottom < top) { // a box pushed off the screen adds nothing
                    hidden.push_back({c, r, l});
                    continue;
                }
                const std::size_t width = static_cast<std::size_t>(right - left + 1);
                for (int y = top; y <= bottom; ++y) {
                    std::uint8_t* span = mask.data() + static_cast<std::size_t>(y - 1) * W + (left - 1);
                    // One unpainted pixel in the row is enough for the tile to count as seen. The
                    // loop doesn't stop there, because the remaining rows must still be painted
                    // for the tiles that follow.
                    if (std::memchr(span, 0, width)) {
                        added = true;
                        std::memset(span, 1, width);
                    }
                }
                if (!added) hidden.push_back({c, r, l});
            }
    return hidden;
}

bool IndexListContains(const TCoord3& cell, const TMapDicesIndexes& list) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

TTilePlacement GetTilePlacement(int c, int r, int l) {
    // Each layer moves a tile 6 pixels left and 7 up and raises its depth by 2, which leaves room
    // for the shadow one step below and the glow overlay one step above. Cell (18,9,1) lands at X
    // 448, Y 254, Z 22.
    return {22.0 * c - 6.0 * l + 58.0, 29.0 * r - 7.0 * l, 2 * l + 20};
}

namespace {
// Delphi's Round: halves go to the even neighbour.
int RoundEven(double v) {
    // Working from the floor makes negative halves come out right as well: 2.5 gives 2, 3.5 gives
    // 4 and -2.5 gives -2.
    const double f = std::floor(v);
    const double d = v - f;
    long long n = static_cast<long long>(f);
    if (d > 0.5 || (d == 0.5 && (n % 2 != 0))) ++n;
    return static_cast<int>(n);
}
} // namespace

TTileHitBox GetTileHitBox(double x, double y, int w, int h) {
    // The box is smaller than the scaled picture, so that neighbouring tiles compete less for the
    // cursor. For x = 100 and w = 100 it runs from 107 to 136.
    return {RoundEven(x) + 7, RoundEven(y), RoundEven(x + w * 0.52) - 16, RoundEven(y + h * 0.52 - 9)};
}

void RefreshTileLooks(const TMapClass& board, std::vector<TTileLook>& tiles, int mode, bool dealEnded) {
    // Works on plain records, so the rules can run without sprites; RefreshTiles copies the result
    // back. The hidden list is computed once for the whole pass.
    const TMapDicesIndexes hidden = FindHiddenTiles(board);
    for (TTileLook& t : tiles) {
        t.activate = false;
        if (!t.present) continue;
        const int v = board.Get(t.cell);
        const bool isHidden = IndexListContains(t.cell, hidden);
        // Mode 1 shows each tile that still has a cell, even a fully hidden one, because a shuffle
        // makes them all fly. Other modes hide what can't be seen.
        if (mode == 1) {
            if (v != 0) t.visible = true;
        } else if (isHidden) {
            t.visible = false;
            t.overlayVisible = false;
        } else {
            t.visible = v != 0;
        }
        // Shadows belong to the bottom layer alone; on higher layers the flag is left as it was.
        if (t.cell.l == 0) t.shadowVisible = !isHidden && v != 0;
        if (t.visible && !t.lifted) {
            if (IsTileFree(board, t.cell.c, t.cell.r, t.cell.l)) {
                // The effect is asked for on the change from blocked to free, so a tile that was
                // free already doesn't repeat it. While the deal runs no tile asks for it.
                if (dealEnded && !t.freeFlag) t.activate = true;
                t.freeFlag = true;
                t.alpha = 255;
                t.tint = 255;
                t.collision = true;
            } else {
                t.freeFlag = false;
                t.alpha = 235;
                t.tint = 170;
                t.collision = false;
            }
        }
        // A lifted tile has a negative cell, so IsTileFree would refuse it; here it is made free
        // and clickable whatever lies around it.
        if (t.lifted) {
            t.freeFlag = true;
            t.tint = 255;
            t.collision = true;
        }
    }
}

// ---- deal ----

TMapClass CopyBoard(const TMapClass& source) {
    TMapClass copy(source.LayerCount());
    for (int l = 0; l < source.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) copy.Set(c, r, l, source.Get(c, r, l));
    return copy;
}

void ShuffleCells(TCoord3Array& cells) {
    // Makes one draw per entry, or none for fewer than two. The number of draws matters:
    // TakeFreePair and TakeFreePairOf give the same result only while both use the random sequence
    // alike.
    const int n = static_cast<int>(cells.size());
    if (n < 2) return;
    for (int i = 0; i < n; ++i)
        std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(Random(n))]);
}

// Picks among the plain tiles, so gold and bonus tiles are not chosen. The cell (-1,-1,-1) means
// that none is left.
TCoord3 PickRandomTileCell(const TMapClass& board) {
    TCoord3Array list;
    for (int l = board.LayerCount() - 1; l >= 0; --l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (IsNormalKind(board.Get(c, r, l))) list.push_back({c, r, l});
    ShuffleCells(list);
    return list.empty() ? TCoord3{-1, -1, -1} : list.front();
}

void PlaceLevelBonusTiles(TMapClass& board, const TLevelBonusSlots& slots, BonusUnlockedFn unlocked) {
    // Cells are picked from a copy in which each chosen one is emptied, so no cell is chosen
    // twice. A slot that is locked or holds no valid bonus is skipped, and a count larger than the
    // plain tiles left ends early.
    TMapClass w = CopyBoard(board);
    for (const TLevelBonusSlot& slot : slots) {
        if (slot.bonus < 1 || slot.bonus > 8 || !unlocked || !unlocked(slot.bonus)) continue;
        for (int i = 0; i < slot.count; ++i) {
            const TCoord3 cell = PickRandomTileCell(w);
            if (cell == TCoord3{-1, -1, -1}) break;
            board.Set(cell, slot.bonus + BonusKindBase);
            w.Set(cell, 0);
        }
    }
}

void PlaceLevelBonusTiles(TMapClass& board) {
    PlaceLevelBonusTiles(board, LevelBonusSlots, LevelModeHooks.isBonusUnlocked);
}

// Returns one of three results: a bonus tile as soon as one is free, marked by -2 in the first
// cell; otherwise two random free plain tiles; otherwise the empty result when fewer than two are
// free. Gold tiles are not taken and go on blocking their neighbours.
TPairResult TakeFreePair(const TMapClass& w) {
    TCoord3Array list;
    for (int l = w.LayerCount() - 1; l >= 0; --l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) {
                const int v = w.Get(c, r, l);
                if (v <= 0 || !IsTileFree(w, c, r, l)) continue;
                if (IsBonusKind(v)) return {{-2, -2, -2}, {c, r, l}};
                if (v < GoldKind) list.push_back({c, r, l});
            }
    ShuffleCells(list);
    if (list.size() < 2) return {};
    return {list[0], list[1]};
}

// Tells whether a tile matching this kind lies directly on the cell. Kinds within 32 to 35 and
// within 36 to 39 count as the same, in step with KindsMatch, because such tiles could be paired
// too.
bool TileKindAbove(const TMapClass& board, int kind, const TCoord3& cell) {
    if (cell.l + 1 >= board.LayerCount()) return false;
    const auto same = [kind](int v) {
        if (kind >= 32 && kind <= 35) return v >= 32 && v <= 35;
        if (kind >= 36 && kind <= 39) return v >= 36 && v <= 39;
        return v == kind;
    };
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (same(board.Get(cell.c + dc, cell.r + dr, cell.l + 1))) return true;
    return false;
}

int ChooseKindForPair(const TMapClass& board, const TLevelKinds& kinds, const TPairResult& pair) {
    const int n = std::clamp(kinds.count, 0, 64);
    if (n == 0) return 1; // the loader never leaves a level without kinds
    // The first draw is the fallback. The second says how far to walk the list, and the last
    // suitable kind on the way wins. With kinds 1, 2, 3, a second draw of 2 and kind 3 lying on
    // one of the cells, the walk accepts 1, then 2, refuses 3 and returns 2.
    int result = kinds.k[static_cast<std::size_t>(Random(n))];
    const int m = Random(n);
    for (int i = 0; i <= m; ++i) {
        const int k = kinds.k[static_cast<std::size_t>(i)];
        // Both cells are free in the deal's working copy, so plain tiles above them were taken off
        // earlier and already carry their new kinds on this board. Dealing from the top is what
        // makes this check meaningful.
        if (!TileKindAbove(board, k, pair.a) && !TileKindAbove(board, k, pair.b)) result = k;
    }
    return result;
}

int ChooseKindForPair(const TPairResult& pair) {
    return ChooseKindForPair(Board, LevelKinds, pair);
}

namespace {
// TakeFreePair over a list of the copy's tiles in its scan order (layers from the top, rows, columns):
// the same result and the same draws as the full scan, without visiting empty cells.
TPairResult TakeFreePairOf(const TMapClass& w, const TCoord3Array& tiles, TCoord3Array& list) {
    // The tile list is gathered once and stays unchanged during a deal; tiles already taken read
    // as zero in the copy and are passed over. The second list is a buffer reused between calls.
    list.clear();
    for (const TCoord3& t : tiles) {
        const int v = w.Get(t);
        if (v <= 0 || !IsTileFree(w, t.c, t.r, t.l)) continue;
        if (IsBonusKind(v)) return {{-2, -2, -2}, t};
        if (v < GoldKind) list.push_back(t);
    }
    ShuffleCells(list);
    if (list.size() < 2) return {};
    return {list[0], list[1]};
}
} // namespace

TDealOutcome DealKindsOnce(TMapClass& board, const TLevelKinds& kinds) {
    TDealOutcome out;
    out.attempts = 1;
    // The deal plays the level on this copy: it takes off a free pair, gives both tiles one kind
    // on the real board and repeats. The order of the steps is therefore a way to clear what was
    // dealt.
    TMapClass w = CopyBoard(board);
    TCoord3Array tiles, list;
    for (int l = w.LayerCount() - 1; l >= 0; --l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (w.Get(c, r, l) > 0) tiles.push_back({c, r, l});
    for (;;) {
        const TPairResult p = TakeFreePairOf(w, tiles, list);
        if (p.IsNone()) break;
        out.steps.push_back(p);
        if (p.IsBonus()) {
            // A bonus tile leaves the copy without a partner, and its value on the real board
            // stays.
            w.Set(p.b, 0);
            continue;
        }
        const int q = ChooseKindForPair(board, kinds, p);
        board.Set(p.a, q);
        board.Set(p.b, q);
        w.Set(p.a, 0);
        w.Set(p.b, 0);
    }
    // Plain tiles still in the copy got no kind in this attempt and keep their old value. Gold
    // tiles were never taken, so they count as a failure only when something still blocks them at
    // the end.
    for (const TCoord3& t : tiles) {
        const int v = w.Get(t);
        if (IsNormalKind(v)) ++out.undealt;
        if (v == GoldKind && !IsTileFree(w, t.c, t.r, t.l)) ++out.blockedGolds;
    }
    return out;
}

TDealOutcome DealKinds(TMapClass& board, const TLevelKinds& kinds) {
    // Repeats the deal until one clears or the limit is reached, then keeps the attempt with the
    // fewest undealt tiles and blocked golds. After results of 4 + 1 and 2 + 0 the second is kept;
    // on a tie the earlier one stays.
    const TMapClass before = board;
    TDealOutcome best;
    TMapClass bestBoard;
    for (int attempt = 1; attempt <= DealAttemptLimit; ++attempt) {
        // An attempt writes kinds into the board, so each new one starts again from the untouched
        // copy.
        if (attempt > 1) board = before;
        TDealOutcome out = DealKindsOnce(board, kinds);
        out.attempts = attempt;
        if (out.Cleared()) return out;
        if (attempt == 1 || out.undealt + out.blockedGolds < best.undealt + best.blockedGolds) {
            best = std::move(out);
            bestBoard = board;
        }
    }
    board = bestBoard;
    // Reports that the limit was used up, not which attempt gave the kept board.
    best.attempts = DealAttemptLimit;
    return best;
}

TDealOutcome DealKinds(TMapClass& board) {
    return DealKinds(board, LevelKinds);
}

// Counts moves from the cells alone, so a new deal can be judged while the sprites still show the
// old faces. Each free bonus is a move, and other tiles are paired off once each: three free tiles
// of one kind give 1 move, four give 2.
int CountBoardMoves(const TMapClass& board) {
    struct Entry {
        int value;
        bool marked;
    };
    std::vector<Entry> list;
    for (int c = 41; c >= 0; --c)
        for (int r = 21; r >= 0; --r)
            for (int l = 0; l < board.LayerCount(); ++l)
                if (IsTileFree(board, c, r, l)) list.push_back({board.Get(c, r, l), false});
    int moves = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].marked) continue;
        if (IsBonusKind(list[i].value)) {
            ++moves;
            list[i].marked = true;
            continue;
        }
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (!list[j].marked && KindsMatch(list[i].value, list[j].value)) {
                ++moves;
                list[i].marked = list[j].marked = true;
                break;
            }
    }
    return moves;
}

namespace {
// Column and row steps from the starting cell of the compact board. The first 12 serve even layers
// and the last 12 odd ones, which lie shifted over the tiles below.
constexpr std::array<std::array<int, 2>, 24> RebuildOffsets{{
    {0, 0},   {2, 0}, {-2, -1}, {-2, 1}, {4, -1},  {4, 1},  {0, -2}, {2, -2},
    {0, 2},   {2, 2}, {-4, 0},  {6, 0},  {1, -1},  {1, 1},  {-1, 0}, {3, 0},
    {-3, -1}, {5, 1}, {-3, 1},  {5, -1}, {-1, -2}, {-1, 2}, {3, -2}, {3, 2},
}};
} // namespace

TCoord3 GetRebuildCell(int n) {
    // Place 2 is (-2,-1) on layer 0; place 14 is (-1,0) on layer 1. The offsets repeat after 24
    // places while the layer keeps rising by one every 12.
    n = std::max(n, 0);
    const auto& o = RebuildOffsets[static_cast<std::size_t>(n % 24)];
    return {o[0], o[1], n / 12};
}

void RebuildCompactBoard(TMapClass& board) {
    // The tiles have to be counted before the board is cleared. Lifted tiles must have been made
    // positive by then, or they would be lost from the new board.
    int t = board.CountTiles();
    board.Zero();
    if (LevelModeHooks.freeDiceSprites) LevelModeHooks.freeDiceSprites();
    // The total is brought to an even number of at least 2, so the plain tiles can be dealt in
    // pairs: 7 tiles become 8, two gold and six plain.
    if (t < 2) t = 2;
    if (t % 2 != 0) ++t;
    board = TMapClass(t / 12 + 1);
    // These two golds take the places of offsets 0 and 1, which is why the loop below starts at 2.
    board.Set(18, 9, 0, GoldKind);
    board.Set(20, 9, 0, GoldKind);
    for (int a = 2; a < t; ++a) {
        const TCoord3 d = GetRebuildCell(a);
        board.Set(18 + d.c, 9 + d.r, d.l, 1);
    }
    // Sprites are created once the whole board stands and still show provisional kinds; the caller
    // has to deal and apply the kinds.
    if (LevelModeHooks.createDiceSprite) ForEachTileInCreationOrder(board, LevelModeHooks.createDiceSprite);
}

// ---- moves ----

namespace {
// Returns the indexes of clickable tiles, highest first. FindHint's choice depends on this order.
std::vector<int> ClickableFromLast(const std::vector<TMoveTile>& tiles) {
    std::vector<int> list;
    for (int i = static_cast<int>(tiles.size()) - 1; i >= 0; --i)
        if (tiles[static_cast<std::size_t>(i)].clickable) list.push_back(i);
    return list;
}
} // namespace

int CountMoves(const std::vector<TMoveTile>& tiles) {
    // Uses the sprites' state instead of the board, so a lifted tile counts as long as it is
    // clickable. Each tile enters one pair at most, while each bonus tile counts as a move of its
    // own.
    const std::vector<int> list = ClickableFromLast(tiles);
    std::vector<bool> paired(list.size(), false);
    int moves = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int ki = tiles[static_cast<std::size_t>(list[i])].kind;
        if (IsBonusKind(ki)) {
            ++moves;
            continue;
        }
        if (paired[i]) continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const int kj = tiles[static_cast<std::size_t>(list[j])].kind;
            if (!paired[j] && !IsBonusKind(kj) && KindsMatch(ki, kj)) {
                paired[i] = paired[j] = true;
                ++moves;
                break;
            }
        }
    }
    return moves;
}

std::vector<int> FindHint(const std::vector<TMoveTile>& tiles) {
    // The search runs to the end and the last find wins. With clickable kinds 5, 7, 5, 7 at
    // indexes 0 to 3 it first finds {3,1}, then {2,0}, and returns the latter. A bonus tile is a
    // hint of one index, and an empty list means no move.
    const std::vector<int> list = ClickableFromLast(tiles);
    std::vector<int> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int ki = tiles[static_cast<std::size_t>(list[i])].kind;
        if (IsBonusKind(ki)) {
            out = {list[i]};
            continue;
        }
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const int kj = tiles[static_cast<std::size_t>(list[j])].kind;
            if (!IsBonusKind(kj) && KindsMatch(ki, kj)) out = {list[i], list[j]};
        }
    }
    return out;
}

// ---- shuffle ----

void UnliftBoard(TMapClass& board) {
    // Turning lifted cells positive puts them back under the blocking and covering rules, so they
    // are dealt like the others.
    for (int l = 0; l < board.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (board.Get(c, r, l) < 0) board.Set(c, r, l, -board.Get(c, r, l));
}

bool RedealForShuffle(TMapClass& board) {
    // Plain tiles get new kinds while gold and bonus tiles keep theirs. A false result sends the
    // shuffle the rebuild way, since the layout itself then offers no move.
    DealKinds(board);
    return CountBoardMoves(board) > 0;
}

TDealOutcome RebuildAndDeal(TMapClass& board) {
    RebuildCompactBoard(board);
    return DealKinds(board);
}

// ---- the level mode ----

std::vector<SpriteRef<TDiceSprite>> DiceSprites;
void (*LevelSoundObserver)(const std::string& name) = nullptr;

void PlayLevelSound(const std::string& name) {
    if (LevelSoundObserver != nullptr) LevelSoundObserver(name);
    PlaySoundFx(name);
}

void PlayLevelSoundLooped(const std::string& name) {
    if (LevelSoundObserver != nullptr) LevelSoundObserver(name);
    PlaySoundFxLooped(name, true);
}

void PlayLevelSoundPanned(const std::string& name, int pan) {
    if (LevelSoundObserver != nullptr) LevelSoundObserver(name);
    PlaySoundFxPanned(name, false, pan);
}
// 1 while the tiles fall in and 2 from the last landing on; tile clicks and the ordinary play step
// need 0.
int DealState = 0;
// Tiles still on their way. CreateDiceSprite and UpdateShuffle count them up, the end of each
// bounce counts down, and reaching zero ends the deal or the shuffle.
int DealMovingCount = 0;
// Used in two ways: while tiles fall it counts landings to space out the sound, and on the rebuild
// way it counts the tiles that still have to leave.
int LandingCount = 0;
TTileSelection TileSelection;
bool TileHovered = false;

namespace {
int RoundI(double v) {
    return static_cast<int>(RoundToEven(v));
}

bool InScene1Pause() {
    return InGameMenuOpen() || SceneFaderVisible() || CurrentScene == 9;
}

void HideOverlay(TDiceSprite& t) {
    if (TAnimatedSprite* o = t.Overlay.Get()) {
        o->Visible = false;
        o->Alpha = 0;
    }
}

void ShowOverlay(TDiceSprite& t) {
    if (TAnimatedSprite* o = t.Overlay.Get()) o->Visible = true;
}

void SetFace(TAnimatedSprite& s, int frame) {
    s.Position = static_cast<float>(frame);
    s.Pattern = frame;
    s.Frame = frame;
}

bool TileAt(const TDiceSprite& t, int c, int r, int l) {
    return t.Column == c && t.Row == r && t.Layer == l;
}

// Takes the tile off the board at once; the caller refreshes.
void TakeTileOff(TDiceSprite& t) {
    t.FreeFlag = false;
    t.SelectedFlag = false;
    Board.Set(t.Column, t.Row, t.Layer, 0);
    // The sprite is hidden, not killed, and keeps its place in DiceSprites, so the other tiles'
    // indexes stay valid.
    t.Visible = false;
    t.Collidable = false;
    HideOverlay(t);
    if (TAnimatedSprite* sh = t.Shadow.Get()) sh->Visible = false;
}

void EndOfDeal() {
    // The state changes before the refresh, which sets the free flags. RefreshTiles sees a value
    // other than 0 and starts no activation effect for the tiles that are free from the beginning.
    DealState = 2;
    RefreshTiles(0);
    TriggerTutorial(1);
    TriggerTutorial(7);
    TutorialEvent(6);
    TriggerTutorial(16);
    TriggerTutorial(13);
}

// The deal-in fall shared by the level's deal and the shuffle's fall-back: alpha by distance, the fall,
// the landing and the 15-pixel bounce. True on the step the bounce ends.
bool FallAndBounce(TDiceSprite& t, double dt) {
    // The tile fades in as it comes closer: 200 pixels away it has alpha 155, and from 510 pixels
    // on it is invisible. Blocked tiles stay at 235 or less.
    const double distance = std::fabs(t.RestY - t.Y);
    int alpha = std::clamp(RoundI(255.0 - 0.5 * distance), 0, 255);
    if (!t.FreeFlag) alpha = std::min(alpha, 235);
    t.Alpha = alpha;
    TAnimatedSprite* shadow = t.Shadow.Get();
    if (shadow != nullptr && shadow->Visible)
        shadow->Alpha = std::clamp(RoundI(160.0 - 0.5 * distance), 0, 160);
    bool ended = false;
    if (t.BounceState == 0) {
        if (t.Y < t.RestY) {
            t.Velocity += 0.75;
            t.Y = static_cast<float>(t.Y + dt * t.Velocity);
        }
        if (t.Y >= t.RestY) {
            // The first landing and then every thirteenth one make the sound, so a full board
            // doesn't start one for each tile.
            if (LandingCount % 13 == 0) PlayLevelSound("/ShuffleAndCreateDices.wav");
            ++LandingCount;
            t.Y = static_cast<float>(t.RestY);
            t.EndFade = 255;
            t.Alpha = 255;
            if (shadow != nullptr) shadow->Alpha = 160;
            t.BounceState = 1;
            t.BouncePhase = 0;
        }
    } else if (t.BounceState == 1) {
        t.BouncePhase += 1.2 * dt;
        // Half a sine wave lifts the tile up to 15 pixels and brings it back as the phase reaches
        // pi.
        t.Y = static_cast<float>(t.RestY - 15.0 * std::sin(t.BouncePhase));
        if (t.BouncePhase > std::numbers::pi) {
            t.BouncePhase = 0;
            t.Y = static_cast<float>(t.RestY);
            // With this value neither branch runs again, so a tile reports its end once and is
            // counted down once. A new fall needs BounceState set back to 0.
            t.BounceState = 777;
            ended = true;
        }
    }
    if (shadow != nullptr) {
        shadow->X = t.X;
        shadow->Y = t.Y;
    }
    return ended;
}

void DealInStep(TDiceSprite& t, double dt) {
    if (DealState == 1) {
        if (FallAndBounce(t, dt)) {
            --DealMovingCount;
            if (DealMovingCount <= 0) EndOfDeal();
        }
        return;
    }
    if (DealState == 2) {
        DealMovingCount = 0;
        LandingCount = 0;
    }
    if (TAnimatedSprite* shadow = t.Shadow.Get()) {
        shadow->X = t.X;
        shadow->Y = t.Y;
    }
}

constexpr double ShuffleExitY = 800;

double FlyOffStartSpeed() {
    // Gives a speed between 0.5 and -49.49. Negative values send the tile upwards first, so the
    // tiles leave at different moments.
    return 0.5 - Random(5000) / 100.0;
}

// Accelerates the tile off the bottom of the screen, fading it as it goes; true once it has left.
bool FlyOffStep(TDiceSprite& t, double dt) {
    TAnimatedSprite* shadow = t.Shadow.Get();
    if (t.Y < ShuffleExitY) {
        t.Velocity += 1.5;
        t.Y = static_cast<float>(t.Y + dt * t.Velocity);
        // The tile is opaque down to Y 313 and gone at 568, well before the exit line at 800.
        t.Alpha = std::clamp(RoundI(768.0 - t.Y - 200.0), 0, 255);
        if (shadow != nullptr) {
            shadow->Alpha = t.Alpha;
            shadow->X = t.X;
            shadow->Y = t.Y;
        }
    }
    if (t.Y < ShuffleExitY) return false;
    t.Alpha = 0;
    if (shadow != nullptr) shadow->Alpha = 0;
    return true;
}

void TakeKindFromBoard(TDiceSprite& t) {
    // The sign is dropped because a lifted tile is stored negative. An empty cell leaves the old
    // kind and face, and a kind beyond the last face shows that last face.
    const int kind = std::abs(Board.Get(t.Column, t.Row, t.Layer));
    if (kind <= 0) return;
    t.Kind = kind;
    SetFace(t, std::min(kind - 1, TileFaceFrames - 1));
    if (TAnimatedSprite* o = t.Overlay.Get()) SetFace(*o, t.Pattern);
}

// The last tile has left on the rebuild way: the compact board replaces every tile (this one too, which
// stays readable until the engine frees it) and the new tiles fall in from one band above the screen.
void RebuildAfterExit(int exitZ) {
    // The rebuild kills the old sprites and creates new ones, each adding itself to
    // DealMovingCount. UpdateShuffle has set that count to zero, so it now equals the number of
    // tiles about to fall.
    RebuildAndDeal(Board);
    ApplyBoardKinds();
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
        TDiceSprite* n = DiceSpriteAt(i);
        if (n == nullptr || !n->Visible) continue;
        // The new tiles start in the falling phase, as they have nothing to fly off from. State 2,
        // set below, then lets the ordinary shuffle step land them and count them down.
        n->ShufflePhase = 2;
        n->BounceState = 0;
        n->Velocity = 115.5 - Random(5000) / 100.0;
        // The band follows the depth of the last tile to leave and is the same for all new tiles.
        // A depth of 22 gives starts from -20 to -219.
        n->Y = static_cast<float>(-(Random(200) + 10 * (exitZ - 20)));
    }
    ShuffleState = 2;
}

void ShuffleStep(TDiceSprite& t, double dt) {
    if (ShuffleState == 2) {
        if (t.ShufflePhase == 1) {
            if (!FlyOffStep(t, dt)) return;
            // Higher layers start 200 pixels further up per layer, so on the whole they arrive
            // after the tiles they rest on.
            t.Y = static_cast<float>(-(Random(200) + 200 * t.Layer));
            t.Velocity = 0;
            t.ShufflePhase = 2;
            // The new kind is taken while the tile is off the screen, so the change of face isn't
            // seen.
            TakeKindFromBoard(t);
            if (TAnimatedSprite* shadow = t.Shadow.Get()) shadow->Y = t.Y;
        } else if (t.ShufflePhase == 2) {
            if (!FallAndBounce(t, dt)) return;
            --DealMovingCount;
            if (DealMovingCount <= 0) {
                ShuffleState = 3;
                // The shuffle began by showing fully hidden tiles too; this refresh hides them
                // again and sets the free flags for the new kinds.
                RefreshTiles(0);
            }
        }
        return;
    }
    // The rebuild way.
    if (t.ShufflePhase == 11) {
        ++LandingCount; // the tiles still to leave
        t.ShufflePhase = 12;
    }
    if (t.ShufflePhase != 12 || !FlyOffStep(t, dt)) return;
    TakeKindFromBoard(t);
    // This phase matches no branch, so a tile that has left isn't counted down twice.
    t.ShufflePhase = 777;
    --LandingCount;
    if (LandingCount <= 0) RebuildAfterExit(t.Z());
}

void PlayStep(TDiceSprite& t, double dt) {
    // The position uses the Pop value from before this step, so a tile shifted by one pixel
    // settles back as Pop decays to 0.
    t.X = static_cast<float>(t.RestX - t.Pop);
    t.Y = static_cast<float>(t.RestY - t.Pop);
    if (!t.SelectedFlag)
        t.Pop = std::max(0.0, t.Pop - 0.75 * dt);
    else
        t.Pop = 1.0;
    TAnimatedSprite* o = t.Overlay.Get();
    if (o != nullptr && o->Visible) {
        o->X = t.X;
        o->Y = t.Y;
        // The overlay fades with Pop, from 55 on a selected tile and 18 on a hovered one, and is
        // switched off at zero. The blocks below may write its alpha again, and the last one wins:
        // glow, then tutorial pulse, then help flash.
        o->Alpha = RoundI((t.SelectedFlag ? 55.0 : 18.0) * t.Pop);
        if (o->Alpha <= 0) {
            o->Alpha = 0;
            o->Visible = false;
        }
    }
    if (UpgradeBuilding.State == 0) {
        if (t.LiftedFlag) {
            t.LiftPulsePhase += 0.35 * dt;
            if (t.LiftPulsePhase > 31400) t.LiftPulsePhase = 0;
            // Swings between 185 and 215. RefreshTiles leaves a lifted tile's alpha alone so as
            // not to disturb this.
            t.Alpha = std::abs(RoundI(30.0 * std::sin(t.LiftPulsePhase))) + 185;
        }
        if (t.GlowFlag && o != nullptr) {
            t.GlowPhase += 0.4 * dt;
            if (t.GlowPhase > 31400) t.GlowPhase = 0;
            o->Visible = true;
            o->X = t.X;
            o->Y = t.Y;
            o->Alpha = std::abs(RoundI(50.0 * std::sin(t.GlowPhase))) + 50;
        }
    }
    // These cells are the ones HandleDiceCursor accepts in the same tutorial steps; the two places
    // have to be changed together.
    const bool pulse = t.Visible && TutorialStep == 2 &&
                       ((TutorialKind == 1 && (TileAt(t, 15, 12, 4) || TileAt(t, 21, 12, 4))) ||
                        (TutorialKind == 13 && TileAt(t, 6, 13, 0)));
    if (pulse && o != nullptr) {
        t.TutorialPulsePhase += 1.2 * dt;
        if (t.TutorialPulsePhase > std::numbers::pi) t.TutorialPulsePhase = -std::numbers::pi;
        o->Visible = true;
        o->X = t.X;
        o->Y = t.Y;
        o->Alpha = std::clamp(RoundI(30.0 * std::sin(t.TutorialPulsePhase) + 50.0), 0, 255);
    }
    if (t.HelpFlashFlag && o != nullptr) {
        if (t.HelpFlashAlpha > 0) {
            o->Visible = true;
            o->X = t.X;
            o->Y = t.Y;
            o->Alpha = std::clamp(RoundI(t.HelpFlashAlpha), 0, 255);
            // The flash runs from its starting alpha down to zero, then clears its own flag. From
            // 150 it lasts 10 units of frame time.
            t.HelpFlashAlpha -= 15.0 * dt;
        }
        if (t.HelpFlashAlpha <= 0) {
            t.HelpFlashAlpha = 0;
            o->Visible = false;
            o->Alpha = 0;
            t.HelpFlashFlag = false;
        }
    }
}
} // namespace

TDiceSprite* DiceSpriteAt(int index) {
    // Any index may be passed: one outside the list and a killed sprite both give null, which
    // callers have to test for.
    if (index < 0 || index >= static_cast<int>(DiceSprites.size())) return nullptr;
    TDiceSprite* t = DiceSprites[static_cast<std::size_t>(index)].Get();
    return t != nullptr && !t->Dead() ? t : nullptr;
}

void TDiceSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    if (Dead() || InScene1Pause()) return;
    const double dt = FrameTimeStep;
    // A running shuffle takes over the whole step, so the play step can't pull a flying tile back
    // to its rest place.
    if ((ShuffleState == 2 || ShuffleState == 12) && Visible) {
        ShuffleStep(*this, dt);
        return;
    }
    if (UpgradeBuilding.State > 0 && Visible) {
        if (Alpha > 0) {
            // Once the building upgrade has started the tiles fade out, from the 255 that the
            // landing stored, at 25 per unit of time. The overlay and shadow follow the tile's
            // alpha.
            EndFade -= 25.0 * dt;
            Alpha = std::max(RoundI(EndFade), 0);
        }
        if (TAnimatedSprite* o = Overlay.Get()) o->Alpha = Alpha;
        if (TAnimatedSprite* sh = Shadow.Get()) sh->Alpha = std::min(sh->Alpha, Alpha);
    }
    if (DealState != 0)
        DealInStep(*this, dt);
    else
        PlayStep(*this, dt);
}

void CreateDiceSprite(int column, int row, int layer, int kind) {
    if (MainSpriteEngine == nullptr) return;
    auto* t = new TDiceSprite(MainSpriteEngine);
    // The index equals the place the sprite is about to take in the list. The list is only
    // extended or emptied as a whole, so the index holds as long as the sprite does.
    t->TileIndex = static_cast<int>(DiceSprites.size());
    DiceSprites.emplace_back(t);
    const std::string image = GetTileImageName();
    const TTilePlacement p = GetTilePlacement(column, row, layer);
    t->SetAnimation(image, 0, TileFaceFrames, 0, true, false, true, 0);
    SetFace(*t, std::clamp(kind - 1, 0, TileFaceFrames - 1));
    t->ScaleX = t->ScaleY = static_cast<float>(TileScale);
    t->RestX = p.X;
    t->RestY = p.Y;
    t->X = static_cast<float>(p.X);
    // Starts above the screen, 200 pixels higher for each layer; the random part spreads the
    // landings.
    t->Y = static_cast<float>(-(200 + Random(200) + 200 * layer));
    t->SetZ(p.Z);
    // The hit box is laid at the rest position, not at the place where the tile starts its fall.
    const TTileHitBox box = GetTileHitBox(p.X, p.Y, t->PatternWidth(), t->PatternHeight());
    t->CollideMode = 1;
    t->CollideRect = {box.left, box.top, box.right, box.bottom};
    t->Collidable = true;
    t->Velocity = 0.5;
    t->EndFade = 0;
    t->Alpha = 0;
    t->Visible = true;
    t->GoldFlag = kind == GoldKind;
    t->Column = column;
    t->Row = row;
    t->Layer = layer;
    t->Kind = kind;
    t->HelpFlashAlpha = 150;

    auto* o = new TAnimatedSprite(MainSpriteEngine);
    o->SetAnimation(image, 0, TileFaceFrames, 0, true, false, true, 0);
    SetFace(*o, t->Pattern);
    o->ScaleX = o->ScaleY = t->ScaleX;
    o->X = static_cast<float>(p.X);
    o->Y = static_cast<float>(p.Y);
    // The overlay shows the same face one depth step above the tile and is added to the colours
    // below, which brightens the tile.
    o->SetZ(p.Z + 1);
    o->BlendOp = platform::kBlendAdd;
    o->Alpha = 0;
    o->Visible = false;
    t->Overlay = o;

    auto* sh = new TAnimatedSprite(MainSpriteEngine);
    sh->SetAnimation("/diceshadow", 0, 1, 0, false, false, false, 0);
    sh->ScaleX = 1.3f;
    sh->ScaleY = 1.2f;
    sh->X = t->X;
    sh->Y = t->Y;
    sh->SetZ(p.Z - 1);
    sh->Alpha = 0;
    sh->Visible = layer == 0;
    t->Shadow = sh;
    // The deal ends when this count is back at zero, so each created tile must be counted.
    ++DealMovingCount;
}

void FreeDiceSprites() {
    for (SpriteRef<TDiceSprite>& ref : DiceSprites) {
        TDiceSprite* t = ref.Get();
        if (t == nullptr) continue;
        // The overlay and the shadow are sprites of their own and would stay on screen if only the
        // tile were killed.
        if (TAnimatedSprite* o = t->Overlay.Get()) o->Kill();
        if (TAnimatedSprite* sh = t->Shadow.Get()) sh->Kill();
        t->Kill();
    }
    DiceSprites.clear();
}

void ApplyBoardKinds() {
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
        TDiceSprite* t = DiceSpriteAt(i);
        if (t == nullptr || !t->Visible) continue;
        // Tiles that are not visible are passed over, and an empty cell leaves the old face.
        const int kind = std::abs(Board.Get(t->Column, t->Row, t->Layer));
        if (kind <= 0) continue;
        t->Kind = kind;
        SetFace(*t, std::min(kind - 1, TileFaceFrames - 1));
        if (TAnimatedSprite* o = t->Overlay.Get()) SetFace(*o, t->Pattern);
    }
}

void RefreshTiles(int mode) {
    // Copies the sprites' state into plain records, lets RefreshTileLooks apply the rules and
    // writes the result back. Needed after each change to Board; until then free flags and looks
    // are those of the old board.
    std::vector<TTileLook> looks(DiceSprites.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
        TDiceSprite* t = DiceSpriteAt(static_cast<int>(i));
        TTileLook& k = looks[i];
        if (t == nullptr) {
            k.present = false;
            continue;
        }
        k.cell = {t->Column, t->Row, t->Layer};
        k.lifted = t->LiftedFlag;
        k.visible = t->Visible;
        const TAnimatedSprite* o = t->Overlay.Get();
        const TAnimatedSprite* sh = t->Shadow.Get();
        k.overlayVisible = o != nullptr && o->Visible;
        k.shadowVisible = sh != nullptr && sh->Visible;
        k.freeFlag = t->FreeFlag;
        k.alpha = t->Alpha;
        k.tint = t->Red;
        k.collision = t->Collidable;
    }
    RefreshTileLooks(Board, looks, mode, DealState == 0);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        TDiceSprite* t = DiceSpriteAt(static_cast<int>(i));
        const TTileLook& k = looks[i];
        if (t == nullptr) continue;
        t->Visible = k.visible;
        // A refresh can switch an overlay off but doesn't switch one on; that is left to hovering
        // and the pulses.
        if (TAnimatedSprite* o = t->Overlay.Get(); o != nullptr && !k.overlayVisible) o->Visible = false;
        if (TAnimatedSprite* sh = t->Shadow.Get()) sh->Visible = k.shadowVisible;
        t->FreeFlag = k.freeFlag;
        if (!t->LiftedFlag) t->Alpha = k.alpha;
        t->Red = t->Green = t->Blue = k.tint;
        t->Collidable = k.collision;
        if (k.activate)
            CreateMaskFx("/mahjong_activate_dice.pss", "/mahjong_ActivateFx_maskfx01", 1, t->X, t->Y,
                         t->ScaleX, 1.0, 1.0);
    }
}

bool IsTileClickable(const TDiceSprite* tile) {
    return tile != nullptr && !tile->Dead() && tile->Visible && tile->Kind > 0 && tile->FreeFlag;
}

void MakeVisibleTilesClickable() {
    // Lasts until the next RefreshTiles, which ties the flag to free tiles again.
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i)
        if (TDiceSprite* t = DiceSpriteAt(i); t != nullptr && t->Visible) t->Collidable = true;
}

void ResetTileSprites() {
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
        TDiceSprite* t = DiceSpriteAt(i);
        if (t == nullptr || !t->Visible) continue;
        HideOverlay(*t);
        t->SelectedFlag = false;
        t->Pop = 0;
        t->X = static_cast<float>(t->RestX);
        t->Y = static_cast<float>(t->RestY);
    }
    // The selection goes with the looks, since the sprites' selected flags were just cleared.
    ClearSelection();
}

void ClearSelection() {
    // Resets the record but not the tile's own SelectedFlag, which the caller has to clear. A
    // second call in a row makes no sound.
    if (TileSelection.Count > 0) PlayLevelSound("/DiceCancel.wav");
    TileSelection = TTileSelection{};
}

namespace {
void Select(TDiceSprite& t) {
    TileSelection.Count = 1;
    TileSelection.Index = t.TileIndex;
    TileSelection.Kind = t.Kind;
    TileSelection.Cell = {t.Column, t.Row, t.Layer};
    t.SelectedFlag = true;
}

int ArmedBonus() {
    // Folds the missing icon (-1) and the empty icon (0) into 0, so callers need one test for
    // nothing armed.
    const int b = ArmedBonusIconState();
    return b >= 1 && b <= 8 ? b : 0;
}
} // namespace

// A click on a bonus tile takes it off at once. Otherwise the first click selects a tile, a second
// on the same tile cancels, a matching tile completes the pair, and a tile that doesn't match
// becomes the new selection.
void SelectTile(int index) {
    TDiceSprite* t = DiceSpriteAt(index);
    if (t == nullptr || !t->Visible || t->Kind <= 0 || !t->FreeFlag) return;
    if (IsBonusKind(t->Kind)) {
        const int bonus = t->Kind - BonusKindBase;
        // The pan follows the tile's place on the screen: X 480 is the centre with 0, X 0 gives
        // -240.
        PlayLevelSoundPanned("/Bonus_Pick.wav", RoundI((t->X - 512 + 32) * 0.5));
        for (int slot = 1; slot <= 3; ++slot)
            if (BonusSlotBonus(slot) == bonus) {
                CreateAddNewBonusSprite(slot, t->X + t->PatternWidth() * t->ScaleX * 0.5,
                                        t->Y + t->PatternHeight() * t->ScaleY * 0.5);
                break;
            }
        CreateMaskFx("/Mahjong_KilledDiceExplosion_01.pss", "/mahjong_killeddicefx_maskfx01", 4, t->X, t->Y,
                     t->ScaleX, 1.0, 1.0);
        RemoveTile(index);
        ClearSelection();
        ResetTileSprites();
        return;
    }
    if (TileSelection.Count == 0) {
        PlayLevelSound("/DicePick.wav");
        Select(*t);
        return;
    }
    if (TileSelection.Index == index) {
        t->SelectedFlag = false;
        ClearSelection();
        return;
    }
    if (KindsMatch(TileSelection.Kind, t->Kind)) {
        MatchPair(TileSelection.Index, index);
        ClearSelection();
        return;
    }
    PlayLevelSound("/DicePick.wav");
    // The old tile's flag has to be cleared while TileSelection still holds its index.
    if (TDiceSprite* old = DiceSpriteAt(TileSelection.Index)) old->SelectedFlag = false;
    ClearSelection();
    Select(*t);
}

void MatchPair(int a, int b) {
    TDiceSprite* ta = DiceSpriteAt(a);
    TDiceSprite* tb = DiceSpriteAt(b);
    // The tile further left gets side 1 and the other side 2, whichever was clicked first. At
    // equal X the first argument keeps side 1.
    int sideA = 1, sideB = 2;
    if (ta != nullptr && tb != nullptr && tb->X < ta->X) {
        sideA = 2;
        sideB = 1;
    }
    const bool gold = ta != nullptr && tb != nullptr && ta->Kind == GoldKind && tb->Kind == GoldKind;
    if (gold) {
        PlayLevelSound("/GoldDice_Match_Match.wav");
        PlayLevelSoundLooped("/GoldDice_Match_Fly.wav");
    } else {
        PlayLevelSound("/Dice_Match_match.wav");
        PlayLevelSoundLooped("/Dice_Match_fly.wav");
    }
    const std::pair<TDiceSprite*, int> pair[2] = {{ta, sideA}, {tb, sideB}};
    for (const auto& [t, side] : pair) {
        // A missing or invisible tile is passed over, so it isn't taken off twice.
        if (t == nullptr || !t->Visible) continue;
        TakeTileOff(*t);
        CreateKilledDice(t->TileIndex, side);
    }
    // Both tiles go into one undo turn. The board isn't refreshed here; HandleDiceCursor does that
    // after SelectTile.
    PushUndoTurn({a, b});
}

void RemoveTile(int index) {
    TDiceSprite* t = DiceSpriteAt(index);
    if (t == nullptr || !t->Visible) return;
    // Takes a single tile off without adding an undo turn. The refresh must come before the check,
    // because CheckNoMoves reads the sprites' free flags.
    TakeTileOff(*t);
    RefreshTiles(0);
    CheckNoMoves();
}

void SetTileKind(int index, int kind) {
    TDiceSprite* t = DiceSpriteAt(index);
    if (t == nullptr) return;
    // A lifted tile keeps its negative cell, or it would block and cover again under its lifted look.
    const bool lifted = t->LiftedFlag || Board.Get(t->Column, t->Row, t->Layer) < 0;
    Board.Set(t->Column, t->Row, t->Layer, lifted ? -kind : kind);
    t->Kind = kind;
    t->Position = static_cast<float>(std::clamp(kind - 1, 0, TileFaceFrames - 1));
}

void HandleDiceCursor(TSprite* sprite) {
    ResetHighlightHover();
    auto* t = dynamic_cast<TDiceSprite*>(sprite);
    // Tiles ignore the cursor while input is locked, the deal or a shuffle runs, or the building
    // screen is coming in.
    if (InputLocked || DealState != 0 || BuildingScreenTransition.Step > 0 || ShuffleState > 0 ||
        t == nullptr || t->Dead() || !t->Visible)
        return;
    TileHovered = true;
    if (TutorialStep == 2) {
        if (TutorialKind == 1 && !TileAt(*t, 15, 12, 4) && !TileAt(*t, 21, 12, 4)) return;
        if (TutorialKind == 13) {
            if (!TileAt(*t, 6, 13, 0)) return;
            if (MouseDownFlag) CloseTutorialDialog();
        }
    }
    if (TutorialKind == 13 && TutorialStep == 4) return;
    const int bonus = ArmedBonus();
    if (bonus == 3 || bonus == 4 || bonus == 7) {
        // With these bonuses armed only the hovered tile may be lit. The reset moves the others
        // back, and stepping this tile at once places its overlay without waiting for the next
        // frame.
        ResetTileSprites();
        ShowOverlay(*t);
        t->Pop = 1;
        t->DoMove(1);
    } else {
        ShowOverlay(*t);
        t->Pop = 1;
    }
    if (!MouseDownFlag) return;
    // The press is used up here, so it can't trigger a second action elsewhere.
    ClickFlag = false;
    MouseDownFlag = false;
    switch (bonus) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
        ApplyBonusToTile(bonus, t->TileIndex);
        break;
    default:
        SelectTile(t->TileIndex);
        // SelectTile may have removed a pair, and this refresh shows and frees the tiles that were
        // under or beside it.
        RefreshTiles(0);
        break;
    }
}

void CancelSelectionByRightClick() {
    if (CurrentScene != 1 || InGameMenuOpen() || InputLocked || DealState != 0 ||
        BuildingScreenTransition.Step > 0 || ShuffleState > 0 || ArmedBonus() != 0)
        return;
    ClearSelection();
    ResetTileSprites();
    CheckNoMoves();
}

void SetTilesFaceDown(bool on) {
    if (CurrentScene != 1) return;
    if (!on) {
        // The faces come back from the board, so turning the tiles over doesn't need to store
        // them.
        ApplyBoardKinds();
        return;
    }
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i)
        if (TDiceSprite* t = DiceSpriteAt(i); t != nullptr && t->Visible) {
            SetFace(*t, TileBackFrame);
            if (TAnimatedSprite* o = t->Overlay.Get()) SetFace(*o, TileBackFrame);
        }
    // The faces must be gone from the screen before the game stops drawing.
    if (MainForm != nullptr && MainForm->Device.Initialized()) {
        MainForm->Device.Render(platform::kOpaqueBlack, true);
        DevicePresent(MainForm->Device);
    }
}

namespace {
void ResetLevelModeState() {
    // Runs from LoadLevel before the tiles exist. The selection is overwritten directly, which
    // avoids the sound ClearSelection would make.
    DealState = 1;
    DealMovingCount = 0;
    LandingCount = 0;
    TileSelection = TTileSelection{};
    ResetBonusSlots();
}
} // namespace

void InstallLevelModeHooks() {
    // Runs during the start-up of this unit's globals. LevelModeHooks is defined further up and so
    // is already constructed, which has to stay that way.
    LevelModeHooks.createDiceSprite = CreateDiceSprite;
    LevelModeHooks.freeDiceSprites = FreeDiceSprites;
    LevelModeHooks.isBonusUnlocked = IsBonusUnlocked;
    LevelModeHooks.resetLevelState = ResetLevelModeState;
    LevelModeHooks.applyBoardKinds = ApplyBoardKinds;
}

void MahjongGameMode(int kind) {
    // Kind 1 enters the level after LoadLevel has built it, kind 2 leaves it, and other values do
    // nothing.
    if (kind == 1) {
        const std::string ambient = AmbientSoundName(Player.Location);
        SetSoundFxVolumeFactor(ambient, 0.8);
        BuildingScreenTransition.Step = 0;
        Player.LevelTime = 0;
        Player.LevelScore = 0;
        IdleHintTicks = 0;
        Player.LiftState = TLiftState{};
        Player.LiftResetFlag = 0;
        AddLiftTime(0);
        WriteLog("Creating mahjong gamemode...", 1);
        CurrentScene = 1;
        if (MainSpriteEngine != nullptr) MainSpriteEngine->DrawOrder = 0;
        GoldFinaleRunning = false;
        CreateMahjongPanel();
        ResetHoteiFill();
        UpgradeBuilding.BuiltThisLevel = false;
        static const char* const tracks[3] = {"/tr02_gameplay01.ogg", "/tr03_gameplay02.ogg",
                                              "/tr05_minigame.ogg"};
        const int loc = std::max(Player.Location, 0);
        // The three tracks take turns by location: location 4 plays the second one.
        ChangeMusic(CurrentMusicName, tracks[loc % 3], true, 4.0, 1.0);
        // A level without tiles has nothing to land and would wait for its deal for ever.
        if (DealState == 1 && DealMovingCount <= 0) EndOfDeal();
        return;
    }
    if (kind != 2) return;
    // Looped sounds would go on playing after the level is gone.
    for (const char* loop : {"/Dice_Match_fly.wav", "/GoldDice_Match_Fly.wav", "/Help_Fx.wav",
                             "/Bonus_6_Loop.wav", "/Lift_Up.wav"})
        StopSoundFx(loop);
    SetSoundFxVolumeFactor(AmbientSoundName(Player.Location), 1.0);
    WriteLog("Destroying mahjong gamemode...", 1);
    WriteLog("", 0);
    ClearUndo();
    ClearBoard();
    ClearSelection();
    FreeDiceSprites();
    FreeAddNewBonusSprites();
    KillAllKilledDice();
    FreeAllMaskFx();
    FreeIdleHelpHint();
    // Effects still flying would land on the next level's tiles.
    FreeBonusFxSprites();
    FreeHoteiHelpFx();
    // Advances both particle managers by 100 steps at once, so leftover particles age before the
    // next scene.
    for (int i = 0; i < 100; ++i) {
        UpdateParticleManager(1, FrameTimeStep);
        UpdateParticleManager(2, FrameTimeStep);
    }
    UpgradeBuilding.State = 0; // the theme keeps its stage count
    DealState = 0;
    DealMovingCount = 0;
    LandingCount = 0;
    ShuffleState = 0;
    FreeMahjongPanel();
    CloseTutorialDialog();
    TutorialKind = 0;
    // CheckNoMoves takes a step of 0 or more as a tutorial in progress, so the idle value has to
    // be negative.
    TutorialStep = -1;
}

// ---- moves and the shuffle on the live level ----

bool NoMovesHintDue(const TNoMovesGate& g) {
    // The hint waits until nothing can still change the board: no bonus armed or flying, no
    // shuffle, no finale. Tutorial 16 is the one tutorial that doesn't hold it back.
    return g.moves == 0 && !g.goldFinaleRunning && !g.hintShown && g.armedIconExists && g.companionExists &&
           g.armedBonus == 0 && g.companionKind == 0 && g.bonusEffectsAlive == 0 && g.shuffleState == 0 &&
           (g.tutorialKind == 0 || g.tutorialKind == 16);
}

std::vector<TMoveTile> CollectMoveTiles() {
    // Entries keep the order of DiceSprites even where a sprite is missing, so an index from
    // FindHint can be used directly as a tile index.
    std::vector<TMoveTile> tiles(DiceSprites.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TDiceSprite* t = DiceSpriteAt(static_cast<int>(i));
        if (t == nullptr) continue;
        tiles[i] = {t->Kind, t->Visible && t->FreeFlag};
    }
    return tiles;
}

void CheckNoMoves() {
    TNoMovesGate g;
    g.moves = CountMoves(CollectMoveTiles());
    g.goldFinaleRunning = GoldFinaleRunning;
    g.hintShown = NoMovesHintShown;
    const int icon = ArmedBonusIconState();
    const int companion = ChosenBonusCompanionKind();
    g.armedIconExists = icon >= 0;
    g.companionExists = companion >= 0;
    // The flags above already record whether the icon and companion exist, so -1 can be folded
    // into 0 here.
    g.armedBonus = std::max(icon, 0);
    g.companionKind = std::max(companion, 0);
    g.bonusEffectsAlive = CountBonusFxSprites();
    g.shuffleState = ShuffleState;
    g.tutorialKind = TutorialStep >= 0 ? TutorialKind : 0;
    if (NoMovesHintDue(g)) ShowNoMovesHint();
}

void UnliftTiles() {
    // Cells and sprites have to change together, or a tile would keep its lifted look over an
    // ordinary cell.
    UnliftBoard(Board);
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i)
        if (TDiceSprite* t = DiceSpriteAt(i)) {
            t->LiftedFlag = false;
            t->LiftPulsePhase = 0;
        }
}

void StartShuffle() {
    if (ShuffleState != 0) return; // one shuffle at a time: a second start would reset the flights
    PlayLevelSound("/ShuffleStart.wav");
    // This only asks for the shuffle; the work is done in the next UpdateShuffle, while the time
    // penalty applies at once.
    ShuffleState = 1;
    Player.LevelTime += ShuffleTimePenalty;
    FreeNoMovesHint();
    ShuffleUsedFlag = true;
}

void UpdateShuffle() {
    // State 3 lasts until this call, and tile clicks stay blocked until then.
    if (ShuffleState == 3) {
        ShuffleState = 0;
        return;
    }
    if (ShuffleState != 1) return;
    // The order matters: lifted tiles become ordinary first, mode 1 then shows the tiles that were
    // hidden so that they fly too, and the undo turns are dropped because they belong to the kinds
    // before the deal.
    UnliftTiles();
    RefreshTiles(1);
    ClearUndo();
    // The new kinds are on Board from here on, but the sprites keep their old faces until they
    // have left the screen.
    const bool moves = RedealForShuffle(Board);
    DealMovingCount = 0;
    LandingCount = 0;
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i) {
        TDiceSprite* t = DiceSpriteAt(i);
        if (t == nullptr || !t->Visible) continue;
        ++DealMovingCount;
        t->Velocity = FlyOffStartSpeed();
        t->ShufflePhase = 1;
        t->BounceState = 0;
        t->BouncePhase = 0;
        HideOverlay(*t);
        t->SelectedFlag = false;
        t->Pop = 0;
        t->X = static_cast<float>(t->RestX);
        t->Y = static_cast<float>(t->RestY);
    }
    ClearSelection();
    // Nothing left to fly: no landing or exit would ever end the shuffle.
    if (DealMovingCount == 0) {
        ShuffleState = 3;
        return;
    }
    if (moves) {
        ShuffleState = 2;
        return;
    }
    // Phase 11 lets each tile count itself into LandingCount on its first step, so that the last
    // to leave can trigger the rebuild.
    for (int i = 0; i < static_cast<int>(DiceSprites.size()); ++i)
        if (TDiceSprite* t = DiceSpriteAt(i); t != nullptr && t->Visible) t->ShufflePhase = 11;
    // The old tiles won't land, so the count starts from zero for the sprites the rebuild creates.
    DealMovingCount = 0;
    LandingCount = 0;
    ShuffleState = 12;
}

// The game always runs with the level mode's tile routines behind the level loader.
const bool LevelModeHooksInstalled = (InstallLevelModeHooks(), true);
