#pragma once
// Where the game's files are. Game code names files the Windows way ("Data\Levels\Locations.ini",
// spelled with whatever case its author used); on Linux such a name is normalised and then found by an
// exact lookup first and a case-insensitive walk of the folders second.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable (from /proc/self/exe), or the test override.
std::filesystem::path ExecutableFolder();

// $XDG_DATA_HOME (else ~/.local/share) + "/Harlowen/Morrowlark/Kelvaro", or the test override;
// nothing when no home folder can be found (the game then refuses to start).
std::optional<std::filesystem::path> ApplicationDataFolder();

// Points both roots at other folders (the harness uses temporary ones); empty paths undo the override.
void SetRootOverridesForTests(const std::filesystem::path& executableFolder,
                              const std::filesystem::path& dataFolder);

// "\" becomes "/" and runs of "/" collapse to one.
std::string NormaliseGamePath(std::string_view name);

// The file a game path names: a relative name is taken against the executable folder. The exact path
// when it exists; otherwise the path of an existing entry whose names match ignoring case; otherwise
// the normalised path itself (for a file about to be created; its existing folders are matched the same
// way).
std::filesystem::path ResolveGamePath(std::string_view name);
// The same against a given base folder.
std::filesystem::path ResolvePathIn(const std::filesystem::path& base, std::string_view name);

} // namespace platform
