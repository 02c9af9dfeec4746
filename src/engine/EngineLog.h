#pragma once
// The engine's log lines go through the platform's sink, which the game points at its log.
#include "platform/Log.h"

#include <string>

inline void EngineLog(const std::string& line) {
    platform::Log(line);
}
