/*
 * Real time is SDL's performance counter, measured from construction and scaled to fixed-point
 * milliseconds. CurrentClock hands out that clock unless SetClock has put another in its place.
 */
#include "platform/Clock.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

namespace platform {

RealClock::RealClock() : origin_(SDL_GetPerformanceCounter()), frequency_(SDL_GetPerformanceFrequency()) {
    if (frequency_ == 0) frequency_ = 1000;
}

TimeUnits RealClock::Now() {
    const std::uint64_t counts = SDL_GetPerformanceCounter() - origin_;
    // counts / frequency seconds, in ms * 2^20; split to keep the product inside 64 bits.
    const std::uint64_t whole = counts / frequency_;
    // With a 10 MHz counter, 25,000,000 counts give whole 2 and rest 5,000,000: 2000 ms plus 500
    // ms.
    const std::uint64_t rest = counts % frequency_;
    return static_cast<TimeUnits>(whole * 1000 * kUnitsPerMs +
                                  rest * 1000 * static_cast<std::uint64_t>(kUnitsPerMs) / frequency_);
}

void RealClock::Sleep(int ms) {
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t RealClock::Counter() {
    return SDL_GetPerformanceCounter();
}

namespace {
Clock* g_override = nullptr;
}

Clock& CurrentClock() {
    // Built on the first call, which is therefore its time zero.
    static RealClock real;
    return g_override ? *g_override : real;
}

void SetClock(Clock* clock) {
    g_override = clock;
}

} // namespace platform
