/*
 * Turns plain text lines into tagged, scrambled ones and back, for whole files and for single ini
 * keys. The work runs on a document in memory: load it, convert its lines, then save it as UTF-16,
 * so a damaged line is met before anything is written. The line routines throw on a bad tag;
 * UnscrambleAll turns that into a message, and Report logs it and hands it to the caller. Saving a
 * document drops the ini cache, so later reads see the new contents.
 */
#include "shell/ScrambleUnit.h"

#include "shell/IniUnit.h"
#include "shell/LogUnit.h"

#include <string_view>

namespace {

// The tag lengths leave out the closing zero and must change together with the tags, since
// unscrambling skips this many characters.
constexpr std::size_t kTagLength = 7;
constexpr std::size_t kLegacyTagLength = 5;

// Position counts from 1 after the tag. 'A' (0x41) at position 1 becomes 0x54 'T', at position 2
// it becomes 0x5B '['; a second pass restores it.
char16_t Transform(char16_t c, std::size_t position) {
    return static_cast<char16_t>(c ^ (position % 2 == 1 ? ScrambleOddValue : ScrambleEvenValue));
}

// A line shorter than the tag yields a shorter piece and compares unequal, so short and empty
// lines need no check of their own.
bool StartsWith(std::u16string_view line, std::u16string_view tag) {
    return line.substr(0, tag.size()) == tag;
}

// Lines of the older form are 8-bit: code units above 0xFF cannot be part of one.
bool ToNarrow(std::u16string_view line, std::string& out) {
    out.clear();
    for (char16_t c : line) {
        if (c > 0xFF) return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Converts in place and stops at the first bad line, with the lines before it already plain. After
// false the list is a mixture and must not be saved.
bool UnscrambleAll(std::vector<std::u16string>& lines, std::string& error) {
    try {
        for (auto& line : lines) line = UnscrambleLine(line);
        return true;
    } catch (const ECryptError& e) {
        error = e.what();
        return false;
    }
}

void Report(const std::string& file, const std::string& message, std::string* error) {
    WriteLog(file + ": " + message, 1);
    if (error) *error = message;
}

} // namespace

std::u16string ScrambleLine(const std::u16string& line) {
    std::u16string out(ScrambleTag);
    out.reserve(kTagLength + line.size());
    // An empty line becomes the bare tag, which unscrambles to an empty line again.
    for (std::size_t i = 0; i < line.size(); ++i) out.push_back(Transform(line[i], i + 1));
    return out;
}

std::u16string UnscrambleLine(const std::u16string& line) {
    // The longer tag has to be tested first: it begins with the older one, so a current line could
    // otherwise be decoded as the 8-bit form.
    if (StartsWith(line, ScrambleTag)) {
        std::u16string out;
        out.reserve(line.size() - kTagLength);
        for (std::size_t i = kTagLength; i < line.size(); ++i)
            out.push_back(Transform(line[i], i - kTagLength + 1));
        return out;
    }
    std::string narrow;
    if (StartsWith(line, u"mlscr") && ToNarrow(line, narrow)) {
        const std::string plain = UnscrambleLegacyLine(narrow);
        return std::u16string(plain.begin(), plain.end()); // 8-bit characters as their code units
    }
    throw ECryptError("save file is damaged!");
}

std::string UnscrambleLegacyLine(const std::string& line) {
    if (line.compare(0, kLegacyTagLength, LegacyScrambleTag) != 0) throw ECryptError("file is damaged!");
    std::string out;
    out.reserve(line.size() - kLegacyTagLength);
    for (std::size_t i = kLegacyTagLength; i < line.size(); ++i) {
        const std::size_t position = i - kLegacyTagLength + 1;
        out.push_back(
            static_cast<char>(static_cast<unsigned char>(line[i]) ^
                              (position % 2 == 1 ? LegacyScrambleOddValue : LegacyScrambleEvenValue)));
    }
    return out;
}

bool ScrambleFile(const std::string& file, std::string* error) {
    TIniDocument document;
    if (!LoadIniDocument(GameFilePath(file), document)) {
        Report(file, "cannot be read", error);
        return false;
    }
    // Lines are not tested for a tag, so scrambling a scrambled file adds a second layer that
    // takes a second unscrambling.
    for (auto& line : document.lines) line = ScrambleLine(line);
    document.encoding = platform::TextEncoding::Utf16Le;
    if (!SaveIniDocument(GameFilePath(file), document)) {
        Report(file, "Unable to write to " + file, error);
        return false;
    }
    return true;
}

bool UnscrambleFile(const std::string& file, std::string* error) {
    const auto path = GameFilePath(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    TIniDocument document;
    if (!LoadIniDocument(path, document)) {
        Report(file, "cannot be read", error);
        return false;
    }
    std::string message;
    if (!UnscrambleAll(document.lines, message)) {
        Report(file, message, error);
        return false;
    }
    document.encoding = platform::TextEncoding::Utf16Le;
    if (!SaveIniDocument(path, document)) {
        Report(file, "Unable to write to " + file, error);
        return false;
    }
    return true;
}

std::string ReadScrambledIniString(const std::string& file, const std::string& section,
                                   const std::string& key, std::string* error) {
    std::string message;
    // UnscrambleAll goes in as the filter and sets its message just when a line is damaged.
    std::string value = ReadIniStringFiltered(file, section, key, UnscrambleAll, &message);
    if (!message.empty()) Report(file, message, error);
    return value;
}

bool LoadScrambledIniDocument(const std::string& file, TIniDocument& plain, std::string* error) {
    // Cleared first, so a missing file gives an empty document rather than the caller's earlier
    // contents.
    plain = TIniDocument{};
    const auto path = GameFilePath(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    if (!LoadIniDocument(path, plain)) {
        Report(file, "cannot be read", error);
        return false;
    }
    std::string message;
    if (!UnscrambleAll(plain.lines, message)) {
        Report(file, message, error);
        // Drops the half-converted lines, so a caller that ignores the result does not go on with
        // them.
        plain = TIniDocument{};
        return false;
    }
    return true;
}

bool SaveScrambledIniDocument(const std::string& file, const TIniDocument& plain, std::string* error) {
    TIniDocument scrambled;
    scrambled.encoding = platform::TextEncoding::Utf16Le;
    scrambled.lines.reserve(plain.lines.size());
    // Builds a separate copy, so the caller's document stays plain and can be changed and saved
    // again.
    for (const auto& line : plain.lines) scrambled.lines.push_back(ScrambleLine(line));
    const bool ok = SaveIniDocument(GameFilePath(file), scrambled);
    if (!ok) Report(file, "Unable to write to " + file, error);
    ClearIniCache();
    return ok;
}

bool WriteScrambledIniString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& value, std::string* error) {
    TIniDocument document;
    // Stopping here keeps a damaged file from being replaced by a nearly empty one. A missing file
    // counts as loaded, so the write goes on from an empty document.
    if (!LoadScrambledIniDocument(file, document, error)) {
        ClearIniCache();
        return false;
    }
    SetIniValue(document.lines, section, key, CleanIniValue(value));
    return SaveScrambledIniDocument(file, document, error);
}
