/*
 * Draws a number below n, from a seed stepped by each unscripted call.
 */
#include "shell/RandomUnit.h"

thread_local std::uint32_t RandSeed = 0;

void Randomize(std::uint32_t seed) {
    RandSeed = seed;
}

int (*RandomScript)(int n) = nullptr;

int Random(int n) {
    if (RandomScript) {
        const int v = RandomScript(n);
        return n <= 0 ? 0 : (v < 0 ? 0 : (v >= n ? n - 1 : v));
    }
    RandSeed = RandSeed * 134775813u + 1u;
    if (n <= 0) return 0;
    // Seed 0x80000000 with n = 10 gives 5.
    return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n)) >> 32);
}
