/*
 * Checks a virtual clock that moves only by Sleep, in milliseconds, or Advance, in raw units, and
 * the swapping of the clock that CurrentClock returns.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using platform::kUnitsPerMs;

TEST(VirtualClock, MovesOnlyWhenToldAndSleepAdvancesWholeMilliseconds) {
    platform::VirtualClock clock(100);
    EXPECT_EQ(clock.Now(), 100);
    clock.Sleep(5);
    EXPECT_EQ(clock.Now(), 100 + 5 * kUnitsPerMs);
    clock.Sleep(0);
    clock.Sleep(-3);
    EXPECT_EQ(clock.Now(), 100 + 5 * kUnitsPerMs);
    clock.Advance(7);
    EXPECT_EQ(clock.Now(), 107 + 5 * kUnitsPerMs);
}

TEST(CurrentClock, CanBeReplacedAndRestored) {
    platform::VirtualClock clock(42);
    platform::SetClock(&clock);
    EXPECT_EQ(platform::CurrentClock().Now(), 42);
    // The replacement is a local, so it must be withdrawn before it goes out of scope.
    platform::SetClock(nullptr);
    EXPECT_NE(&platform::CurrentClock(), &clock);
}
