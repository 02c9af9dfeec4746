#include "engine/AsphyreTimers.h"

#include <cmath>

namespace {
constexpr std::int64_t kOne = std::int64_t{1} << 20;      // one step in the accumulator
constexpr std::int64_t kMaxDelta = std::int64_t{1} << 25; // 32 steps
constexpr double kSecondUnits = 1048576000.0;             // one second in time units
} // namespace

TAsphyreTimer::TAsphyreTimer() {
    SetSpeed(60.0);
    SetMaxFPS(100);
    ResetReference();
}

void TAsphyreTimer::SetSpeed(double speed) {
    speed_ = speed < 1.0 ? 1.0 : speed;
    stepLength_ = static_cast<platform::TimeUnits>(std::llround(kSecondUnits / speed_));
}

void TAsphyreTimer::SetMaxFPS(int maxFps) {
    maxFps_ = maxFps <= 0 ? 1 : maxFps;
    minFrameTime_ = static_cast<platform::TimeUnits>(std::llround(kSecondUnits / maxFps_));
}

void TAsphyreTimer::ResetReference() {
    reference_ = platform::CurrentClock().Now();
}

void TAsphyreTimer::Idle() {
    if (OnIdleStart) OnIdleStart();
    auto& clock = platform::CurrentClock();
    const platform::TimeUnits now = clock.Now();
    platform::TimeUnits elapsed = now - reference_;
    if (elapsed < 0) elapsed = 0;
    reference_ = now;

    if (!Enabled) {
        clock.Sleep(5);
        return;
    }
    if (elapsed < minFrameTime_)
        clock.Sleep(static_cast<int>((minFrameTime_ - elapsed) / platform::kUnitsPerMs));

    // Whole steps with 20 fraction bits; a frame longer than 32 steps runs 32 and drops the rest
    // (checked before multiplying, so a long pause cannot overflow).
    const std::int64_t delta = elapsed >= 32 * stepLength_ ? kMaxDelta : elapsed * kOne / stepLength_;

    // Frames per second for the caption. The sleep above is already part of the next call's elapsed
    // time, so it is not counted twice.
    rateTime_ += elapsed;
    const std::int64_t needed = elapsed > 0 ? (1000 * kOne) / elapsed : 4;
    if (++rateCount_ >= needed) {
        if (rateTime_ > 0) frameRate_ = static_cast<int>(rateCount_ * kOne * 1000 / rateTime_);
        rateCount_ = 0;
        rateTime_ = 0;
    }

    // Only frames whose steps were run gather new ones, so no steps pile up while nothing processes.
    if (processed_) {
        accumulator_ += delta;
        processed_ = false;
    }
    if (OnTimer) OnTimer();
}

void TAsphyreTimer::Process() {
    processed_ = true;
    const std::int64_t steps = accumulator_ >> 20;
    if (steps < 1) return;
    accumulator_ &= kOne - 1;
    for (std::int64_t i = 0; i < steps; ++i)
        if (OnProcess) OnProcess();
}
