// Deal time of a 144-tile layout: the single pass and the deal with its re-deals (goal: under 1 ms).
#include "mahjong/MahjongGameUnit.h"
#include "shell/RandomUnit.h"

#include <benchmark/benchmark.h>

namespace {
// A three-layer pyramid of 144 tiles with the gold pair in the middle of layer 0.
TMapClass Layout144() {
    TMapClass board(3);
    // Layer 0 gets 6 * 12 = 72 tiles and layer 1 gets 5 * 11 = 55, which leaves 17 for layer 2 to
    // reach 144. Tiles of a layer stand 2 cells apart, and each layer starts 1 cell further in on
    // both axes.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c) board.Set(7 + 2 * c, 5 + 2 * r, 0, 1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 11; ++c) board.Set(8 + 2 * c, 6 + 2 * r, 1, 1);
    // Counts across rows and stops both loops at 17: ten tiles in the first row, seven in the
    // second.
    int upper = 0;
    for (int r = 0; r < 4 && upper < 17; ++r)
        for (int c = 0; c < 10 && upper < 17; ++c, ++upper) board.Set(9 + 2 * c, 7 + 2 * r, 2, 1);
    // These two cells already hold tiles (17 = 7 + 2 * 5, 19 = 7 + 2 * 6, 9 = 5 + 2 * 2), so the
    // golds replace them and the total stays 144.
    board.Set(17, 9, 0, GoldKind);
    board.Set(19, 9, 0, GoldKind);
    return board;
}

TLevelKinds Kinds34() {
    TLevelKinds k;
    for (int i = 1; i <= 34; ++i) k.k[static_cast<std::size_t>(k.count++)] = i;
    return k;
}

void BM_DealKinds144(benchmark::State& state) {
    const TMapClass layout = Layout144();
    const TLevelKinds kinds = Kinds34();
    std::uint32_t seed = 1;
    int redeals = 0;
    for (auto _ : state) {
        // Each deal starts from the same undealt layout. The copy is part of the measured time.
        TMapClass board = layout;
        Randomize(seed++);
        const TDealOutcome out = DealKinds(board, kinds);
        // The first attempt is not a re-deal: three attempts add 2.
        redeals += out.attempts - 1;
        benchmark::DoNotOptimize(board);
    }
    state.counters["tiles"] = layout.CountTiles();
    state.counters["redeals/deal"] = benchmark::Counter(redeals, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DealKinds144)->Unit(benchmark::kMicrosecond);

void BM_DealKindsOnce144(benchmark::State& state) {
    const TMapClass layout = Layout144();
    const TLevelKinds kinds = Kinds34();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        TMapClass board = layout;
        Randomize(seed++);
        benchmark::DoNotOptimize(DealKindsOnce(board, kinds));
    }
}
BENCHMARK(BM_DealKindsOnce144)->Unit(benchmark::kMicrosecond);

void BM_CountBoardMoves144(benchmark::State& state) {
    TMapClass board = Layout144();
    // A fixed seed gives the same dealt board on every run, so timings can be compared.
    Randomize(3);
    DealKinds(board, Kinds34());
    for (auto _ : state) benchmark::DoNotOptimize(CountBoardMoves(board));
}
BENCHMARK(BM_CountBoardMoves144)->Unit(benchmark::kMicrosecond);

void BM_FindHiddenTiles144(benchmark::State& state) {
    const TMapClass board = Layout144();
    for (auto _ : state) benchmark::DoNotOptimize(FindHiddenTiles(board));
}
BENCHMARK(BM_FindHiddenTiles144)->Unit(benchmark::kMicrosecond);
} // namespace
