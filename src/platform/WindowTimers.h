#pragma once
// Window timers beside the frame loop. Like the system's timer messages, a timer that is late fires
// once, not once per missed period, so nothing bursts after a long load.
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WindowTimer {
public:
    WindowTimer(std::string name, int intervalMs, bool enabled, std::function<void()> onTimer);
    const std::string& Name() const { return name_; }
    int Interval() const { return intervalMs_; }
    bool Enabled() const { return enabled_; }
    // Switching a timer on starts its period afresh.
    void SetEnabled(bool enabled);
    // Fires the timer when it is due; returns whether it fired.
    bool FireIfDue(TimeUnits now);

private:
    std::string name_;
    int intervalMs_;
    bool enabled_ = false;
    TimeUnits due_ = 0;
    std::function<void()> onTimer_;
};

// Timers fire in their creation order within one pass.
class WindowTimers {
public:
    WindowTimer& Add(std::string name, int intervalMs, bool enabled, std::function<void()> onTimer);
    void FireDue();
    void Clear() { timers_.clear(); }

private:
    std::vector<std::unique_ptr<WindowTimer>> timers_;
};

} // namespace platform
