#pragma once
// The runtime's linear congruential generator: seed := seed * 134775813 + 1 (mod 2^32); a draw below n
// is the high 32 bits of n * seed. The deal, the shuffle and the scenery draw from it, in a fixed order,
// so one seed reproduces one deal.
#include <cstdint>

// One seed per thread: the game is single-threaded, and the data generator's producers run in parallel
// without disturbing each other's sequences.
extern thread_local std::uint32_t RandSeed;

void Randomize(std::uint32_t seed);
// 0 .. n-1; 0 for n <= 0. The seed advances on every call, as the runtime's does.
int Random(int n);

// Tests script the draws: while set, Random returns its answer (kept inside 0..n-1) and the seed stays.
extern int (*RandomScript)(int n);
