#include "mahjong/MahjongGameUnit.h"

#include "mahjong/LevelsUnit.h"
#include "shell/RandomUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TMapClass Board;
int DicesLayoutIndex = 1;
int ShuffleState = 0;
TLevelModeHooks LevelModeHooks;

// ---- board ----

void TMapClass::SetLayerCount(int layers) {
    cells_.resize(static_cast<std::size_t>(std::max(layers, 0)) * MapLayerCells, 0);
}

void TMapClass::Zero() {
    std::fill(cells_.begin(), cells_.end(), 0);
}

void TMapClass::Set(int c, int r, int l, int value) {
    if (!IsUsedCell(c, r) || l < 0 || l >= LayerCount()) return;
    cells_[static_cast<std::size_t>(l * MapLayerCells + r * MapColumns + c)] = value;
}

int TMapClass::CountTiles() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](int v) { return v > 0; }));
}

std::string GetTileImageName() {
    return "/dices_layout_" + std::to_string(DicesLayoutIndex);
}

// ---- rules ----

bool IsTileCovered(const TMapClass& board, int c, int r, int l) {
    if (l + 1 >= board.LayerCount()) return false;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (board.Get(c + dc, r + dr, l + 1) > 0) return true;
    return false;
}

namespace {
bool SideOpen(const TMapClass& board, int c, int r, int l) {
    return board.Get(c, r - 1, l) <= 0 && board.Get(c, r, l) <= 0 && board.Get(c, r + 1, l) <= 0;
}
} // namespace

bool IsTileFree(const TMapClass& board, int c, int r, int l) {
    if (board.Get(c, r, l) <= 0) return false;
    if (IsTileCovered(board, c, r, l)) return false;
    return SideOpen(board, c - 2, r, l) || SideOpen(board, c + 2, r, l);
}

bool KindsMatch(int a, int b) {
    if (a == b) return true;
    if (a >= 32 && a <= 35 && b >= 32 && b <= 35) return true;
    return a >= 36 && a <= 39 && b >= 36 && b <= 39;
}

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
                if (v < 1 || v > GoldKind) continue;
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
    return {22.0 * c - 6.0 * l + 58.0, 29.0 * r - 7.0 * l, 2 * l + 20};
}

namespace {
// Delphi's Round: halves go to the even neighbour.
int RoundEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    long long n = static_cast<long long>(f);
    if (d > 0.5 || (d == 0.5 && (n % 2 != 0))) ++n;
    return static_cast<int>(n);
}
} // namespace

TTileHitBox GetTileHitBox(double x, double y, int w, int h) {
    return {RoundEven(x) + 7, RoundEven(y), RoundEven(x + w * 0.52) - 16, RoundEven(y + h * 0.52 - 9)};
}

void RefreshTileLooks(const TMapClass& board, std::vector<TTileLook>& tiles, int mode, bool dealEnded) {
    const TMapDicesIndexes hidden = FindHiddenTiles(board);
    for (TTileLook& t : tiles) {
        t.activate = false;
        if (!t.present) continue;
        const int v = board.Get(t.cell);
        const bool isHidden = IndexListContains(t.cell, hidden);
        if (mode == 1) {
            if (v != 0) t.visible = true;
        } else if (isHidden) {
            t.visible = false;
            t.overlayVisible = false;
        } else {
            t.visible = v != 0;
        }
        if (t.cell.l == 0) t.shadowVisible = !isHidden && v != 0;
        if (t.visible && !t.lifted) {
            if (IsTileFree(board, t.cell.c, t.cell.r, t.cell.l)) {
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
    const int n = static_cast<int>(cells.size());
    if (n < 2) return;
    for (int i = 0; i < n; ++i)
        std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(Random(n))]);
}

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
    int result = kinds.k[static_cast<std::size_t>(Random(n))];
    const int m = Random(n);
    for (int i = 0; i <= m; ++i) {
        const int k = kinds.k[static_cast<std::size_t>(i)];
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
            w.Set(p.b, 0);
            continue;
        }
        const int q = ChooseKindForPair(board, kinds, p);
        board.Set(p.a, q);
        board.Set(p.b, q);
        w.Set(p.a, 0);
        w.Set(p.b, 0);
    }
    for (const TCoord3& t : tiles) {
        const int v = w.Get(t);
        if (IsNormalKind(v)) ++out.undealt;
        if (v == GoldKind && !IsTileFree(w, t.c, t.r, t.l)) ++out.blockedGolds;
    }
    return out;
}

TDealOutcome DealKinds(TMapClass& board, const TLevelKinds& kinds) {
    const TMapClass before = board;
    TDealOutcome best;
    TMapClass bestBoard;
    for (int attempt = 1; attempt <= DealAttemptLimit; ++attempt) {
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
    best.attempts = DealAttemptLimit;
    return best;
}

TDealOutcome DealKinds(TMapClass& board) {
    return DealKinds(board, LevelKinds);
}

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
constexpr std::array<std::array<int, 2>, 24> RebuildOffsets{{
    {0, 0},   {2, 0}, {-2, -1}, {-2, 1}, {4, -1},  {4, 1},  {0, -2}, {2, -2},
    {0, 2},   {2, 2}, {-4, 0},  {6, 0},  {1, -1},  {1, 1},  {-1, 0}, {3, 0},
    {-3, -1}, {5, 1}, {-3, 1},  {5, -1}, {-1, -2}, {-1, 2}, {3, -2}, {3, 2},
}};
} // namespace

TCoord3 GetRebuildCell(int n) {
    n = std::max(n, 0);
    const auto& o = RebuildOffsets[static_cast<std::size_t>(n % 24)];
    return {o[0], o[1], n / 12};
}

void RebuildCompactBoard(TMapClass& board) {
    int t = board.CountTiles();
    board.Zero();
    if (LevelModeHooks.freeDiceSprites) LevelModeHooks.freeDiceSprites();
    if (t < 2) t = 2;
    if (t % 2 != 0) ++t;
    board = TMapClass(t / 12 + 1);
    board.Set(18, 9, 0, GoldKind);
    board.Set(20, 9, 0, GoldKind);
    for (int a = 2; a < t; ++a) {
        const TCoord3 d = GetRebuildCell(a);
        board.Set(18 + d.c, 9 + d.r, d.l, 1);
    }
    if (LevelModeHooks.createDiceSprite) ForEachTileInCreationOrder(board, LevelModeHooks.createDiceSprite);
}

// ---- moves ----

namespace {
std::vector<int> ClickableFromLast(const std::vector<TMoveTile>& tiles) {
    std::vector<int> list;
    for (int i = static_cast<int>(tiles.size()) - 1; i >= 0; --i)
        if (tiles[static_cast<std::size_t>(i)].clickable) list.push_back(i);
    return list;
}
} // namespace

int CountMoves(const std::vector<TMoveTile>& tiles) {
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
    for (int l = 0; l < board.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c)
                if (board.Get(c, r, l) < 0) board.Set(c, r, l, -board.Get(c, r, l));
}

bool RedealForShuffle(TMapClass& board) {
    DealKinds(board);
    return CountBoardMoves(board) > 0;
}

TDealOutcome RebuildAndDeal(TMapClass& board) {
    RebuildCompactBoard(board);
    return DealKinds(board);
}

void MahjongGameMode(int) {}
void HandleDiceCursor(TSprite*) {}
void CancelSelectionByRightClick() {}
int DealState = 0;
void SetTilesFaceDown(bool) {}
bool TileHovered = false;
