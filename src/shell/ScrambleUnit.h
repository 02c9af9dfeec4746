#pragma once
// Profiles are kept unreadable to the casual eye: every line of the file is scrambled on its own, so a
// scrambled file is still a line-structured UTF-16 text file. A line that carries neither the current
// tag nor the older 8-bit form's tag means the file was damaged or edited.
#include "shell/IniUnit.h"

#include <stdexcept>
#include <string>

// Raised by the line routines; the file and ini routines below catch it and report it instead.
class ECryptError : public std::runtime_error {
public:
    explicit ECryptError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr char16_t ScrambleTag[] = u"mlscr_u";
inline constexpr char LegacyScrambleTag[] = "mlscr";
// Characters at odd positions (counting from 1 after the tag) are combined with the first value, those
// at even positions with the second. Both lie below U+0020 and the rule is its own inverse, so a
// printable character stays printable and no line break can appear.
inline constexpr char16_t ScrambleOddValue = 0x0015;
inline constexpr char16_t ScrambleEvenValue = 0x001A;
inline constexpr unsigned char LegacyScrambleOddValue = 0x15;
inline constexpr unsigned char LegacyScrambleEvenValue = 0x1A;

std::u16string ScrambleLine(const std::u16string& line);
// Throw ECryptError: "save file is damaged!" for a line without either tag, "file is damaged!" for an
// 8-bit line without the older tag.
std::u16string UnscrambleLine(const std::u16string& line);
std::string UnscrambleLegacyLine(const std::string& line);

// Whole files, saved as UTF-16 little-endian with a byte-order mark through a temporary file. A damaged
// line leaves the file unchanged: false, with its message in error (when given) and a log line.
// UnscrambleFile does nothing (and succeeds) when the file does not exist.
bool ScrambleFile(const std::string& file, std::string* error = nullptr);
bool UnscrambleFile(const std::string& file, std::string* error = nullptr);

// ReadIniString for a scrambled file: the copy is unscrambled before the key is read. A damaged line
// gives "ini error" and its message in error (where the caller asks for it); the damaged copy stays
// cached, so later reads of that file give "ini error" too.
std::string ReadScrambledIniString(const std::string& file, const std::string& section,
                                   const std::string& key, std::string* error = nullptr);
// Writes one key into a scrambled file. Done in memory (unscramble, write, scramble) and saved once, so
// the file on disk is never left unscrambled. False (error filled, logged) when the file is damaged or
// cannot be written.
bool WriteScrambledIniString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& value, std::string* error = nullptr);

// A whole scrambled file in memory, for writers of many keys (a profile save): load and unscramble it,
// change it with SetIniValue, then save it scrambled in one safe write. A missing file loads as empty.
bool LoadScrambledIniDocument(const std::string& file, TIniDocument& plain, std::string* error = nullptr);
bool SaveScrambledIniDocument(const std::string& file, const TIniDocument& plain,
                              std::string* error = nullptr);
