#pragma once
// Every ini file the game reads or writes goes through here. Reads never fail: a missing file, section
// or key reads as "ini error" and the caller takes its own default. Reads look in the resource pack
// first, then on disk; writes go to disk. The file read last is kept as a copy (in memory, and in
// "temp.ini" in the data folder), so the many keys a caller reads from one file cost one load.
//
// Ini rules: section and key names are trimmed and matched without regard to (ASCII) case, the first
// section of a name wins; a value is the text after the first "=" up to the line end, verbatim.
#include "platform/Archive.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The resource pack "tdata.asd"; the main form opens it at start.
extern platform::ResourcePack GameResPak;
// The file name (as the caller passed it, after dropping one leading "\") whose copy is held; empty when
// none is valid.
extern std::string IniCacheFileName;

// file: a game path ("Data\\Levels\\Locations.ini", relative to the executable's folder) or an absolute
// path (files of the data folder). Values are UTF-8.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key);
// Writes one key into the file on disk, creating the file, section or key as needed; the folder must
// exist. Control characters in the value become blanks so that a value can never split its line. A
// refused write logs "Unable to write to <file>" and returns false.
bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
// The number of consecutive sections "0", "1", ... whose key "int" reads as an integer.
int CountIniSections(const std::string& file);
void ClearIniCache();

std::string TwoDigits(int n);
bool IntToBool(int n);
int BoolToInt(bool b);

// Conversions of the game's ini values. Integers: optional leading blanks, an optional sign, decimal
// digits, 32 bits. Reals always use the decimal comma ("1,40625"), whatever the locale.
bool TryStrToInt(std::string_view text, int& value);
int StrToIntDef(std::string_view text, int fallback);
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloatDef(std::string_view text, double fallback);
// 15 significant digits, no trailing zeros: 1.0 is "1", 1.40625 is "1,40625", 1e20 is "1E20".
std::string FloatToStr(double value);
std::string IntToStr(int value);
// The boolean text form of the free-play "Completed" key: "-1" and "0".
std::string BoolToStr(bool value);
bool TryStrToBool(std::string_view text, bool& value);

// Game files as the resource file system sees them: the pack first, then the disk.
std::filesystem::path GameFilePath(const std::string& file);
bool GameFileExists(const std::string& file);
bool ReadGameFile(const std::string& file, std::vector<std::uint8_t>& bytes);

// The ini text model, shared with the scrambled files.
struct TIniDocument {
    std::vector<std::u16string> lines;
    platform::TextEncoding encoding = platform::TextEncoding::Utf16Le;
};
bool LoadIniDocument(const std::filesystem::path& path, TIniDocument& document);
// Written whole through a temporary file renamed over the old one.
bool SaveIniDocument(const std::filesystem::path& path, const TIniDocument& document);
std::optional<std::u16string> FindIniValue(const std::vector<std::u16string>& lines, std::string_view section,
                                           std::string_view key);
void SetIniValue(std::vector<std::u16string>& lines, std::string_view section, std::string_view key,
                 std::u16string_view value);
// The value as it is stored: control characters other than TAB become blanks.
std::u16string CleanIniValue(std::string_view value);

// ReadIniString with one more step on a cache miss: filter turns the fresh copy into the text the keys
// are read from (the scrambled reader unscrambles it). When the filter fails, the raw copy stays
// cached under the name, error receives its message, and "ini error" is returned; so does every later
// read of that name while it stays cached (the scrambled reader gets the message again).
using TIniCopyFilter = std::function<bool(std::vector<std::u16string>& lines, std::string& error)>;
std::string ReadIniStringFiltered(const std::string& file, const std::string& section, const std::string& key,
                                  const TIniCopyFilter& filter, std::string* error);
