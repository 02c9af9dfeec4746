/*
 * Passes log lines to a replaceable sink, or to stderr while none is set, with one mutex guarding
 * the shared state.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace platform {
namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
std::set<std::string> g_seen;
} // namespace

void SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

void Log(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(g_mutex);
        // Called from a copy outside the lock, so a sink may itself call Log or SetLogSink without
        // deadlock.
        sink = g_sink;
    }
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void LogOnce(const std::string& line) {
    {
        std::lock_guard lock(g_mutex);
        if (!g_seen.insert(line).second) return;
    }
    Log(line);
}

} // namespace platform
