#pragma once
// TAsphyreTimer: turns the time between idle calls into whole fixed update steps. All times are
// milliseconds with 20 fraction bits (platform::TimeUnits).
#include "platform/Clock.h"

#include <cstdint>
#include <functional>

class TAsphyreTimer {
public:
    TAsphyreTimer();

    double Speed() const { return speed_; }
    void SetSpeed(double speed);
    int MaxFPS() const { return maxFps_; }
    void SetMaxFPS(int maxFps);
    bool Enabled = false;

    std::function<void()> OnTimer;   // the frame event
    std::function<void()> OnProcess; // one update step
    // Runs first in every idle call (the form takes its screenshot there).
    std::function<void()> OnIdleStart;

    // One idle call of the application.
    void Idle();
    // Runs the accumulated whole update steps (called by the frame event).
    void Process();

    int FrameRate() const { return frameRate_; }
    platform::TimeUnits StepLength() const { return stepLength_; }
    std::int64_t Accumulator() const { return accumulator_; }

    // Restarts the elapsed-time reference (the timer is being created or switched on).
    void ResetReference();

private:
    double speed_ = 60.0;
    int maxFps_ = 100;
    platform::TimeUnits stepLength_ = 0;
    platform::TimeUnits minFrameTime_ = 0;
    platform::TimeUnits reference_ = 0;
    std::int64_t accumulator_ = 0;
    bool processed_ = false;
    int frameRate_ = 0;
    platform::TimeUnits rateTime_ = 0;
    std::int64_t rateCount_ = 0;
};
