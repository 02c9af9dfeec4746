#pragma once
// Whole-file reads and safe whole-file writes. A write goes to a temporary file beside the target, is
// flushed to the disk and then renamed over the old file, so a crash leaves either the old or the new
// file, never a torn one. Failures are logged and returned, never thrown.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file into bytes; false (bytes emptied) when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

// Writes bytes as the whole new content of path. The folder must exist.
bool WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text);

// Test hook: called after the temporary file is complete and before the rename; returning false makes
// the write stop there (as a crash would), leaving the old file in place. Empty = no hook.
void SetBeforeRenameHookForTests(std::function<bool(const std::filesystem::path& temp)> hook);

} // namespace platform
