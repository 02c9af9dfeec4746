#include "engine/AsphyreTimers.h"
#include "platform/WindowTimers.h"

#include <gtest/gtest.h>

using platform::kUnitsPerMs;
using platform::TimeUnits;

namespace {

// Drives a timer at 105 steps per second (as the game sets it) on a virtual clock; each frame renders
// and processes like the form's frame event.
struct Loop {
    platform::VirtualClock clock;
    TAsphyreTimer timer;
    int steps = 0;
    int frames = 0;
    Loop() {
        platform::SetClock(&clock);
        timer.SetSpeed(105.0);
        timer.SetMaxFPS(3000);
        timer.ResetReference();
        timer.Enabled = true;
        timer.OnProcess = [this] { ++steps; };
        timer.OnTimer = [this] {
            ++frames;
            timer.Process();
        };
    }
    ~Loop() { platform::SetClock(nullptr); }
    // One frame after `elapsed`; returns the steps it ran.
    int Frame(TimeUnits elapsed) {
        const int before = steps;
        clock.Advance(elapsed);
        timer.Idle();
        return steps - before;
    }
};

} // namespace

TEST(AsphyreTimer, StepLengthAndLimits) {
    TAsphyreTimer t;
    t.SetSpeed(105.0);
    EXPECT_EQ(t.StepLength(), 9986438); // 1048576000 / 105, rounded
    t.SetSpeed(0.2);
    EXPECT_EQ(t.Speed(), 1.0);
    t.SetMaxFPS(0);
    EXPECT_EQ(t.MaxFPS(), 1);
}

TEST(AsphyreTimer, StepsPerElapsedTime) {
    Loop loop;
    const TimeUnits step = loop.timer.StepLength();
    loop.Frame(step); // the first frame only arms the accumulator
    struct Case {
        TimeUnits elapsed;
        int steps;
    } cases[] = {
        {step, 1},                // exactly one step
        {step * 3, 3},            // three steps
        {step / 2, 0},            // half a step is carried...
        {step / 2, 1},            // ...and completed
        {1048576000, 32},         // one second: the 32-step cap, the rest lost
        {step, 1},                // no surplus after the cap
        {step * 40, 32},          // capped again
        {TimeUnits{1} << 50, 32}, // a huge gap cannot overflow
    };
    for (const auto& c : cases) EXPECT_EQ(loop.Frame(c.elapsed), c.steps) << "elapsed " << c.elapsed;
}

TEST(AsphyreTimer, FractionsAlternate) {
    Loop loop;
    const TimeUnits step = loop.timer.StepLength();
    loop.Frame(step);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(loop.Frame(step + step / 2));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST(AsphyreTimer, NoBurstAfterAPause) {
    Loop loop;
    const TimeUnits step = loop.timer.StepLength();
    loop.Frame(step);
    // While paused the frame event does nothing, so the steps are never processed.
    loop.timer.OnTimer = [&] { ++loop.frames; };
    loop.Frame(step); // the frame on which the pause began still gathered its one step
    for (int i = 0; i < 100; ++i) loop.Frame(step * 10);
    loop.timer.OnTimer = [&] { loop.timer.Process(); };
    EXPECT_EQ(loop.Frame(step * 10), 1); // that one step, not a burst of the paused time
    EXPECT_EQ(loop.Frame(step), 1);
    EXPECT_EQ(loop.Frame(step), 1);
}

TEST(AsphyreTimer, DisabledTimerSleepsFiveMillisecondsAndDrawsNothing) {
    Loop loop;
    loop.timer.Enabled = false;
    const TimeUnits before = loop.clock.Now();
    loop.timer.Idle();
    EXPECT_EQ(loop.frames, 0);
    EXPECT_EQ(loop.clock.Now() - before, 5 * kUnitsPerMs);
}

TEST(AsphyreTimer, FrameRateOfSteadyFrames) {
    Loop loop;
    for (int i = 0; i < 300; ++i) loop.Frame(10 * kUnitsPerMs);
    EXPECT_EQ(loop.timer.FrameRate(), 100);
    for (int i = 0; i < 10; ++i) loop.Frame(0); // zero elapsed: no division by zero
}

TEST(WindowTimers, LateTimersFireOnceInCreationOrder) {
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    std::vector<std::string> fired;
    platform::WindowTimers timers;
    timers.Add("Timer1", 1000, true, [&] { fired.push_back("Timer1"); });
    auto& state = timers.Add("stateTimer", 100, true, [&] { fired.push_back("stateTimer"); });
    timers.Add("off", 100, false, [&] { fired.push_back("off"); });

    clock.Advance(99 * kUnitsPerMs);
    timers.FireDue();
    EXPECT_TRUE(fired.empty());
    clock.Advance(kUnitsPerMs);
    timers.FireDue();
    EXPECT_EQ(fired, std::vector<std::string>{"stateTimer"});

    // Ten seconds late: each fires once, then keeps a fresh period.
    fired.clear();
    clock.Advance(10000 * kUnitsPerMs);
    timers.FireDue();
    timers.FireDue();
    EXPECT_EQ(fired, (std::vector<std::string>{"Timer1", "stateTimer"}));
    fired.clear();
    clock.Advance(100 * kUnitsPerMs);
    timers.FireDue();
    EXPECT_EQ(fired, std::vector<std::string>{"stateTimer"});

    // Switching off and on restarts the period.
    state.SetEnabled(false);
    clock.Advance(500 * kUnitsPerMs);
    state.SetEnabled(true);
    fired.clear();
    timers.FireDue();
    EXPECT_TRUE(fired.empty());
    platform::SetClock(nullptr);
}
