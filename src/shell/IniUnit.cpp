/*
 * Reads and writes ini settings and converts their texts to and from numbers. Game files are
 * looked for in the resource pack first and then on disk. One file at a time is kept decoded in
 * memory: a read of the same name is answered from there, any other name replaces it, and a copy
 * is put in the data folder. Writes go past that cache to the file on disk and then empty it, so
 * the next read loads afresh. The number conversions use a decimal comma and do not depend on the
 * system locale.
 */
#include "shell/IniUnit.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "shell/ConstsUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

platform::ResourcePack GameResPak;
// Empty means nothing is cached. The name, the lines and the damage message belong together and
// must change together.
std::string IniCacheFileName;

namespace {

// The lines of the file named by IniCacheFileName.
std::vector<std::u16string> g_cacheLines;
// Set when the copy could not be prepared (a damaged scrambled file): every read of it then fails the
// same way, with this message, until the cache moves on.
std::string g_cacheDamage;

// Values longer than this are cut, as the system's ini reader did.
constexpr std::size_t kMaxValueLength = 2047;

// Only A to Z are folded, so names with other letters must match exactly.
char16_t FoldChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names are ASCII in practice; they are compared in their UTF-16 form, trimmed, without ASCII case.
bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

std::u16string WideName(std::string_view name) {
    // Trim returns a view into the temporary made by Utf8ToUtf16, so it is copied into a string
    // before that temporary ends.
    return std::u16string(Trim(platform::Utf8ToUtf16(name)));
}

// A profile's first line holds a stray byte-order mark; it is not part of any name.
std::u16string_view LineBody(std::u16string_view line) {
    while (!line.empty() && line.front() == 0xFEFF) line.remove_prefix(1);
    return line;
}

// The section name of a "[name]" line.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
    const std::u16string_view body = Trim(LineBody(line));
    // The closing bracket is optional and text after it is ignored: "[a] x" and "[a" both name
    // section a.
    if (body.empty() || body.front() != u'[') return std::nullopt;
    std::u16string_view name = body.substr(1);
    if (const auto close = name.find(u']'); close != std::u16string_view::npos) name = name.substr(0, close);
    return Trim(name);
}

// Where the lines of the first section of that name start and end ([begin, end)); nullopt when absent.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<std::u16string>& lines,
                                                               std::u16string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameName(*name, section)) continue;
        // The section runs up to the next header of whatever name, or to the end of the file. A
        // later section with the same name is never reached.
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionName(lines[end])) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

// The position of "=" in a key line of that key; npos otherwise.
std::size_t KeyLineEquals(std::u16string_view line, std::u16string_view key) {
    const std::u16string_view body = LineBody(line);
    const std::size_t eq = body.find(u'=');
    if (eq == std::u16string_view::npos) return eq;
    if (!SameName(Trim(body.substr(0, eq)), key)) return std::u16string_view::npos;
    // The position is given in the original line, so skipped byte-order marks are added back: a
    // mark followed by "a=1" gives 2, not 1. Callers cut the original line with it.
    return eq + (line.size() - body.size());
}

std::filesystem::path TempIniPath() {
    // Without a data folder there is no path, and SaveTempIni then quietly does nothing.
    if (GameOptions.DataFolder.empty()) return {};
    return platform::ResolveGamePath(GameOptions.DataFolder + "\\" + TempIniFile);
}

// The copy on disk is a scratch file: written plainly, and a failure only costs a log line.
void SaveTempIni(const std::vector<std::u16string>& lines) {
    const auto path = TempIniPath();
    if (path.empty()) return;
    const auto bytes = platform::EncodeText(platform::JoinLines(lines), platform::TextEncoding::Utf16Le);
    // Overwritten in place and cut to size afterwards: truncating first would make some file systems
    // flush the file on close, which every cache miss would wait for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    std::size_t done = 0;
    // pwrite may store only part of the data, so the loop goes on from the bytes done. An
    // interrupted call is repeated; another error or a write of nothing ends it as a failure.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Cuts off the tail left when the file held a longer text before.
    ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (fd >= 0) ::close(fd);
    // Static, so the failure is logged once per run and not at each cache miss.
    static bool reported = false;
    if (!ok && !reported) {
        reported = true;
        WriteLog("Unable to write to " + path.string(), 1);
    }
}

std::string LookUp(const std::vector<std::u16string>& lines, const std::string& section,
                   const std::string& key) {
    const auto value = FindIniValue(lines, section, key);
    // A missing section or key comes back as the IniError text, so callers cannot tell it from a
    // stored value with that same text.
    return value ? platform::Utf16ToUtf8(*value) : std::string(IniError);
}

} // namespace

// ---- files ----

std::filesystem::path GameFilePath(const std::string& file) {
    return platform::ResolveGamePath(file);
}

bool GameFileExists(const std::string& file) {
    if (file.empty()) return false;
    if (GameResPak.FileExists(file)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(GameFilePath(file), ec);
}

bool ReadGameFile(const std::string& file, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (file.empty()) return false;
    // If the pack lists the file but cannot deliver it, the disk copy is tried as well.
    if (GameResPak.FileExists(file) && GameResPak.ReadFile(file, bytes)) return true;
    return platform::ReadWholeFile(GameFilePath(file), bytes);
}

// ---- the ini model ----

bool LoadIniDocument(const std::filesystem::path& path, TIniDocument& document) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return false;
    // The encoding found is kept in the document, so that SaveIniDocument writes the file back in
    // the same one.
    document.lines = platform::SplitLines(platform::DecodeText(bytes, &document.encoding));
    return true;
}

bool SaveIniDocument(const std::filesystem::path& path, const TIniDocument& document) {
    return platform::WriteWholeFile(
        path, platform::EncodeText(platform::JoinLines(document.lines), document.encoding));
}

std::optional<std::u16string> FindIniValue(const std::vector<std::u16string>& lines, std::string_view section,
                                           std::string_view key) {
    const auto range = FindSection(lines, WideName(section));
    if (!range) return std::nullopt;
    const std::u16string wideKey = WideName(key);
    for (std::size_t i = range->first; i < range->second; ++i) {
        const std::size_t eq = KeyLineEquals(lines[i], wideKey);
        if (eq == std::u16string::npos) continue;
        // The value is everything after the first "=", blanks included: "a= 1" gives " 1", and
        // "a=b=c" gives "b=c".
        std::u16string value = lines[i].substr(eq + 1, kMaxValueLength);
        // Never end the cut inside a surrogate pair.
        if (value.size() == kMaxValueLength && value.back() >= 0xD800 && value.back() <= 0xDBFF)
            value.pop_back();
        return value;
    }
    return std::nullopt;
}

void SetIniValue(std::vector<std::u16string>& lines, std::string_view section, std::string_view key,
                 std::u16string_view value) {
    const auto range = FindSection(lines, WideName(section));
    const std::u16string wideKey = WideName(key);
    const std::u16string keyLine = platform::Utf8ToUtf16(key) + u"=" + std::u16string(value);
    // An unknown section is added at the very end of the file, header first and then its key.
    if (!range) {
        std::u16string header = u"[";
        header += platform::Utf8ToUtf16(section);
        header += u"]";
        lines.push_back(std::move(header));
        lines.push_back(keyLine);
        return;
    }
    // Starts just below the header, for a section with no lines. With "a=1" and a blank line
    // before the next header, the new key lands under "a=1" and the blank line still parts the
    // sections.
    std::size_t insertAt = range->first;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const std::size_t eq = KeyLineEquals(lines[i], wideKey);
        if (eq != std::u16string::npos) {
            // Everything up to the "=" stays as it was typed, with its spacing and letter case.
            // Only the first match is changed, which is also the one FindIniValue reads.
            lines[i] = lines[i].substr(0, eq + 1) + std::u16string(value);
            return;
        }
        if (!Trim(LineBody(lines[i])).empty()) insertAt = i + 1;
    }
    // A new key goes after the section's last non-blank line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine);
}

std::u16string CleanIniValue(std::string_view value) {
    std::u16string wide = platform::Utf8ToUtf16(value);
    for (char16_t& c : wide)
        if (c < 0x20 && c != u'\t') c = u' ';
    return wide;
}

// ---- the four routines ----

std::string ReadIniStringFiltered(const std::string& file, const std::string& section, const std::string& key,
                                  const TIniCopyFilter& filter, std::string* error) {
    // A name written with a leading backslash is read relative to the executable's folder.
    const std::string name = (!file.empty() && file[0] == '\\') ? file.substr(1) : file;
    // A hit does not look at the file or run the filter again. A change made to the file by other
    // means is not seen until the cache is cleared or another file is read.
    if (!IniCacheFileName.empty() && name == IniCacheFileName) {
        if (!g_cacheDamage.empty()) {
            if (error && filter) *error = g_cacheDamage;
            return IniError;
        }
        return LookUp(g_cacheLines, section, key);
    }

    std::vector<std::uint8_t> bytes;
    if (!GameFileExists(name) || !ReadGameFile(name, bytes)) {
        // A failed read also drops the file cached before, so the next read of that one loads it
        // again.
        ClearIniCache();
        return IniError;
    }
    // Set before the filter runs, so a file that the filter refuses is remembered too and is not
    // loaded and checked at each read.
    IniCacheFileName = name;
    g_cacheLines = platform::SplitLines(platform::DecodeText(bytes));
    g_cacheDamage.clear();
    if (filter) {
        // The filter works on a copy; if it fails halfway, the lines as loaded are what goes to
        // the scratch file.
        std::vector<std::u16string> prepared = g_cacheLines;
        std::string message;
        if (!filter(prepared, message)) {
            SaveTempIni(g_cacheLines);
            // An empty message would mark the cache as sound, so a fixed word takes its place.
            g_cacheDamage = message.empty() ? "damaged" : message;
            if (error) *error = message;
            return IniError;
        }
        g_cacheLines = std::move(prepared);
    }
    SaveTempIni(g_cacheLines);
    return LookUp(g_cacheLines, section, key);
}

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key) {
    return ReadIniStringFiltered(file, section, key, {}, nullptr);
}

bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    if (file.empty()) {
        WriteLog("Unable to write to an unnamed ini file", 1);
        ClearIniCache();
        return false;
    }
    const auto path = GameFilePath(file);
    TIniDocument document;
    std::error_code ec;
    bool ok = true;
    // A file that does not exist starts as an empty document. One that exists but cannot be read
    // is left alone, as saving would replace its contents with a single key.
    if (std::filesystem::exists(path, ec) && !LoadIniDocument(path, document)) ok = false;
    if (ok) {
        SetIniValue(document.lines, section, key, CleanIniValue(value));
        ok = SaveIniDocument(path, document);
    }
    if (!ok) WriteLog("Unable to write to " + file, 1);
    // Done on failure as well, so that later reads reflect what is on disk.
    ClearIniCache();
    return ok;
}

int CountIniSections(const std::string& file) {
    int n = 0;
    int value;
    // Sections are expected to be named 0, 1, 2 and so on, each with a whole number under "int".
    // Counting stops at the first gap: with 0, 1 and 3 present the result is 2.
    while (n < std::numeric_limits<int>::max() && TryStrToInt(ReadIniString(file, IntToStr(n), "int"), value))
        ++n;
    return n;
}

void ClearIniCache() {
    IniCacheFileName.clear();
    g_cacheLines.clear();
    g_cacheDamage.clear();
}

// ---- small conversions ----

std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    // Only 1 to 9 get the leading zero; 0 stays "0" and negative numbers stay as they are.
    if (n >= 1 && n <= 9) text.insert(text.begin(), '0');
    return text;
}

bool IntToBool(int n) {
    // Only 1 counts as true; 2 and -1 give false.
    return n == 1;
}

int BoolToInt(bool b) {
    return b ? 1 : 0;
}

std::string IntToStr(int value) {
    return std::to_string(value);
}

bool TryStrToInt(std::string_view text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Refuses an empty text, one of spaces only and a lone sign. Spaces may lead the number, but
    // trailing ones fail in the loop below.
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Stops long before the 64-bit sum could overflow. One more than the largest int is let
        // through because -2147483648 is valid; without the minus sign it is refused below.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToIntDef(std::string_view text, int fallback) {
    int value;
    return TryStrToInt(text, value) ? value : fallback;
}

bool TryStrToFloat(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Checked here by hand, then handed to from_chars (which knows no locale) in its own spelling.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is accepted but not copied, since from_chars takes no leading plus.
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') plain.push_back(text[i++]), ++digits;
    // Only the comma parts the fraction: "1,5" is handed on as "1.5", while "1.5" stops at the
    // point and fails the length test. Digits on one side are enough, so ",5" and "5," both pass.
    if (i < text.size() && text[i] == ',') {
        plain.push_back('.');
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') plain.push_back(text[i++]), ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain.push_back(text[i++]);
        int exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            plain.push_back(text[i++]), ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    double v = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // Numbers beyond the range of a double are refused, not turned into infinity, and the caller's
    // value is then left alone.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(std::string_view text, double fallback) {
    double value;
    return TryStrToFloat(text, value) ? value : fallback;
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    // Fifteen significant digits: d.dddddddddddddde±x
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    std::string_view s(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::string out;
    if (s.front() == '-') {
        out.push_back('-');
        s.remove_prefix(1);
    }
    // 1234.5 is printed as 1.23450000000000e+03, which splits into the digits 12345, once trailing
    // zeros are gone, and the exponent 3. The layouts below are built from these two.
    const std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    // from_chars does not take a plus sign, so it is stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);

    // Very large and very small values keep an exponent: 1e15 gives 1E15 and 0.000001 gives 1E-6,
    // while 0.00001 is still written out as 0,00001.
    if (exponent >= 15 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out.append(",").append(digits, 1);
        out.append("E").append(std::to_string(exponent));
        return out;
    }
    if (exponent < 0) {
        // 0.05 has the digit 5 and exponent -2, so one zero goes in after the comma.
        out.append("0,").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        return out;
    }
    // The number of digits before the comma. 1234.5 has 4 and gives 1234,5; 1200 has only the
    // digits 12 and is filled up with two zeros.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
    } else {
        out.append(digits, 0, whole).append(",").append(digits, whole);
    }
    return out;
}

std::string BoolToStr(bool value) {
    // True is written as -1, which TryStrToBool reads back as true but IntToBool would not.
    return value ? "-1" : "0";
}

bool TryStrToBool(std::string_view text, bool& value) {
    double number;
    // Numbers are tried first and any value but zero is true, so "0,5" is true. The words are
    // matched without regard to ASCII case but with no trimming, and on failure value is
    // untouched.
    if (TryStrToFloat(text, number)) {
        value = number != 0;
        return true;
    }
    auto same = [](std::string_view a, std::string_view b) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
    };
    if (same(text, "true")) return value = true, true;
    if (same(text, "false")) return value = false, true;
    return false;
}
