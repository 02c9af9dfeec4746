/*
 * Finds the game's root folders and turns Windows-style file names into paths that exist on a
 * case-sensitive file system. ResolveGamePath starts from ExecutableFolder, and ResolvePathIn
 * normalises the name, tries it as spelled and only then searches folder by folder. The two
 * overrides share a mutex and are looked at on every call, so a change takes effect at once.
 */
#include "platform/Paths.h"

#include "platform/Log.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::mutex g_mutex;
std::filesystem::path g_exeOverride;
std::filesystem::path g_dataOverride;

// Folds only A to Z, so other letters, such as accented ones in UTF-8, must match byte for byte.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::filesystem::path FindEntry(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    const auto exact = folder / name;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // entry.
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
    // Several entries may differ only in case; take the first in name order so the choice is stable.
    std::string best;
    // A folder that is missing or cannot be read sets ec, which ends the loop and gives an empty
    // path.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    return best.empty() ? std::filesystem::path() : folder / best;
}

} // namespace

std::filesystem::path ExecutableFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_exeOverride.empty()) return g_exeOverride;
    }
    // Worked out once, on the first call without an override, and kept for the rest of the run.
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) {
            Log("Cannot find the executable's folder: " + ec.message());
            return std::filesystem::current_path(ec);
        }
        return exe.parent_path();
    }();
    return folder;
}

// The path is only put together here; the folder is not created.
std::optional<std::filesystem::path> ApplicationDataFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_dataOverride.empty()) return g_dataOverride;
    }
    std::filesystem::path base;
    // Relative values are ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::filesystem::path home;
        if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
            home = env;
        } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
            home = pw->pw_dir;
        }
        if (home.empty()) return std::nullopt;
        base = home / ".local" / "share";
    }
    return base / "Harlowen" / "Morrowlark" / "Kelvaro";
}

void SetRootOverridesForTests(const std::filesystem::path& executableFolder,
                              const std::filesystem::path& dataFolder) {
    std::lock_guard lock(g_mutex);
    g_exeOverride = executableFolder;
    g_dataOverride = dataFolder;
}

std::string NormaliseGamePath(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\\') c = '/';
        // Compares with the output, not the input, so mixed runs collapse as well: "Data\/Levels"
        // becomes "Data/Levels". A leading double slash also shrinks to one.
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

// An absolute name ignores base. For example, with base "/g", name "DATA\new.ini" and an existing
// folder "/g/Data", the walk keeps "g", matches "DATA" to "Data", finds no "new.ini" and returns
// "/g/Data/new.ini".
std::filesystem::path ResolvePathIn(const std::filesystem::path& base, std::string_view name) {
    const std::string normal = NormaliseGamePath(name);
    std::filesystem::path path(normal);
    if (path.is_relative()) path = base / path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;

    // Walk the components, matching each against its folder ignoring case.
    std::filesystem::path walked = path.root_path();
    std::vector<std::string> parts;
    for (const auto& part : path.relative_path()) parts.push_back(part.string());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // These are not names to search for; an empty part comes from a trailing slash, which is
        // kept this way.
        if (part.empty() || part == "." || part == "..") {
            walked /= part;
            continue;
        }
        const auto found = FindEntry(walked.empty() ? std::filesystem::path(".") : walked, part);
        if (found.empty()) {
            // Nothing below a missing entry can be matched, so the rest is added as it was
            // spelled.
            for (std::size_t j = i; j < parts.size(); ++j) walked /= parts[j];
            return walked;
        }
        // walked is empty only at the start of a relative path; taking just the file name keeps
        // the "." used for the search out of the result.
        walked = walked.empty() ? std::filesystem::path(found.filename()) : found;
    }
    return walked;
}

std::filesystem::path ResolveGamePath(std::string_view name) {
    return ResolvePathIn(ExecutableFolder(), name);
}

} // namespace platform
