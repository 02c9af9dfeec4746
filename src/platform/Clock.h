#pragma once
// One clock feeds the frame timer, the window timers, the random seed and the log. In the game it is the
// high-resolution counter; under the test harness it is virtual and moves only when the driver says so.
#include <cstdint>

namespace platform {

// Milliseconds with 20 fraction bits: the frame timer's fixed point.
using TimeUnits = std::int64_t;
constexpr TimeUnits kUnitsPerMs = TimeUnits{1} << 20;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeUnits Now() = 0;
    // Sleeps (or, on a virtual clock, advances) whole milliseconds; 0 merely yields.
    virtual void Sleep(int ms) = 0;
    // A raw counter value for seeding the random generator.
    virtual std::uint64_t Counter() = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    TimeUnits Now() override;
    void Sleep(int ms) override;
    std::uint64_t Counter() override;

private:
    std::uint64_t origin_;
    std::uint64_t frequency_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TimeUnits start = 0) : now_(start) {}
    TimeUnits Now() override { return now_; }
    void Sleep(int ms) override { now_ += TimeUnits{ms < 0 ? 0 : ms} * kUnitsPerMs; }
    std::uint64_t Counter() override { return static_cast<std::uint64_t>(now_); }
    void Advance(TimeUnits units) { now_ += units; }

private:
    TimeUnits now_;
};

// The clock every part of the game reads. Defaults to a RealClock.
Clock& CurrentClock();
// Replaces the clock (nullptr restores the real one). The caller keeps ownership.
void SetClock(Clock* clock);

} // namespace platform
