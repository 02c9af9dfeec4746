#pragma once
// The scenery check: every location's theme file against the rules that make its stages work (counts
// that agree with "Locations.ini", sweeps that cover their objects, objects that the sweep can clip,
// names that exist in the data set, reals with the decimal comma).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace datagen {

struct ThemeImage {
    int width = 0, height = 0, patterns = 0;
};

struct ThemeNames {
    std::map<std::string, ThemeImage> images; // folded record key -> its size
    std::set<std::string> templates;          // folded ".pss" keys
};

// The faults of one theme text of location loc (0..17) with `stages` buildings; empty when it is sound.
std::vector<std::string> CheckThemeText(int loc, int stages, const std::string& text,
                                        const ThemeNames& names);

// The images and templates a location's theme can name: the particle archive, "Main.dan" and the
// episode's archive of a generated game folder.
ThemeNames ReadThemeNames(const std::filesystem::path& gameDir, int loc);

// Reads "Data/Levels/Locations.ini", every theme it names and the archives of a generated game folder.
std::vector<std::string> CheckLevelThemes(const std::filesystem::path& gameDir);

} // namespace datagen
