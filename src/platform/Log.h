#pragma once
// The platform layer reports trouble through one sink; the game points it at its log.
#include <functional>
#include <string>

namespace platform {

void SetLogSink(std::function<void(const std::string&)> sink);
void Log(const std::string& line);
// Logs a line only the first time it is seen (for faults that would otherwise repeat every frame).
void LogOnce(const std::string& line);

} // namespace platform
