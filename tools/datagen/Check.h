#pragma once
// The completeness check: every data name the game's code asks for (string literals that look like
// archive record names: images "/cursorimage", sounds "/ButtonClick.wav", music "/tr02_gameplay01.ogg",
// particle templates "/x.pss", fonts "/x.font_u", text keys "text_..."; and numbered families built
// by joining a literal with a number, "/progress_0" + n) exists in a generated game folder.
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace datagen {

// A name asked for by the code. A '*' in the pattern stands for a part computed at run time.
struct NameRequest {
    std::string pattern;
    std::string file;
    int line = 0;
};

// The names of one source text. A line that holds "datagen-check: skip" in a comment is left out
// (for the rare literal that looks like a name and is none).
std::vector<NameRequest> ScanSource(const std::string& text, const std::string& file);
// Every source file under a folder, in path order. The platform layer (a "platform" folder at the top)
// handles files and devices, never data names, and is left out.
std::vector<NameRequest> ScanTree(const std::filesystem::path& root);

// What a generated game folder holds: record keys per archive (folded case) with their kinds, and the
// sections of the language file.
struct DataSet {
    struct Entry {
        std::string archive; // relative to the game folder, forward slashes
        int kind = 0;
    };
    std::map<std::string, std::vector<Entry>> records; // folded key -> where it lies
    std::set<std::string> texts;                       // folded section names of "Data/Lang/main.ini"
};
DataSet LoadDataSet(const std::filesystem::path& gameDir);
// The sections of an ini text (UTF-8 or UTF-16 with its mark), folded.
std::set<std::string> IniSections(const std::vector<std::uint8_t>& bytes);

// The failures, one line each naming the missing name and the file and line that ask for it.
std::vector<std::string> FindMissing(const std::vector<NameRequest>& requests, const DataSet& data);

// Names known to be missing while the work that generates them is under way, one per line ('#' starts a
// comment), folded. A missing name on this list is reported as pending and does not fail the check.
std::set<std::string> ReadPendingNames(const std::string& text);

// The whole check, with a report on out; true when nothing is missing but pending names.
bool CheckCompleteness(const std::filesystem::path& gameDir, const std::filesystem::path& codeDir,
                       std::ostream& out, const std::filesystem::path& pendingFile = {});

} // namespace datagen
