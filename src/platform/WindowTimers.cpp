#include "platform/WindowTimers.h"

#include <memory>

namespace platform {

WindowTimer::WindowTimer(std::string name, int intervalMs, bool enabled, std::function<void()> onTimer)
    : name_(std::move(name)), intervalMs_(intervalMs < 1 ? 1 : intervalMs), onTimer_(std::move(onTimer)) {
    SetEnabled(enabled);
}

void WindowTimer::SetEnabled(bool enabled) {
    if (enabled && !enabled_) due_ = CurrentClock().Now() + intervalMs_ * kUnitsPerMs;
    enabled_ = enabled;
}

bool WindowTimer::FireIfDue(TimeUnits now) {
    if (!enabled_ || now < due_) return false;
    const TimeUnits period = intervalMs_ * kUnitsPerMs;
    due_ += period;
    if (due_ <= now) due_ = now + period; // late: one message, then a fresh period
    if (onTimer_) onTimer_();
    return true;
}

WindowTimer& WindowTimers::Add(std::string name, int intervalMs, bool enabled,
                               std::function<void()> onTimer) {
    timers_.push_back(
        std::make_unique<WindowTimer>(std::move(name), intervalMs, enabled, std::move(onTimer)));
    return *timers_.back();
}

void WindowTimers::FireDue() {
    const TimeUnits now = CurrentClock().Now();
    // By index: a timer's handler may run a whole loading pass that fires timers again.
    for (std::size_t i = 0; i < timers_.size(); ++i) timers_[i]->FireIfDue(now);
}

} // namespace platform
