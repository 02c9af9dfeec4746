/*
 * Finds data names in the program's source text and reports those that the generated game folder
 * does not hold. ScanTree feeds each source file through ScanSource, which turns string literals,
 * and the expressions joined to them, into patterns where '*' stands for a computed part.
 * LoadDataSet indexes the archives' record keys and the text sections in lower case, and
 * FindMissing compares the two. CheckCompleteness runs these steps and sorts the messages into
 * failures and pending names, so message format, pattern spelling and case folding must stay in
 * step across them.
 */
#include "Check.h"

#include "Archives.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace datagen {

namespace {

// Names come from String tokens alone. Character literals and raw strings are kept as Word tokens,
// so that they still count as operands in a "+" chain.
struct Token {
    enum Kind { String, Word, Punct } kind;
    std::string text;
    int line;
};

// A rough C++ tokenizer: enough to find string literals and the operators around them. Comments and
// preprocessor lines are dropped; lines marked to be skipped are noted.
std::vector<Token> Tokenize(const std::string& s, std::set<int>& skipped) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    int line = 1;
    // Stays true over leading blanks and turns false at the first other character, so a '#' later
    // in a line does not start a preprocessor line.
    bool lineStart = true;
    const std::size_t n = s.size();
    // A marker counts for the line on which its comment begins. It has to share that line with the
    // first literal of the name it silences.
    auto noteComment = [&](std::size_t from, std::size_t to, int commentLine) {
        if (s.compare(from, to - from, "") != 0 &&
            s.substr(from, to - from).find("datagen-check: skip") != std::string::npos)
            skipped.insert(commentLine);
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) { // a preprocessor line, with its continuations
            while (i < n && s[i] != '\n') {
                // Steps from the backslash onto the newline, and the increment below then passes
                // it, so the loop goes on into the next line. The final newline is left for the
                // main loop, which counts it and sets lineStart.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            // With no newline left, find returns npos and min turns it into the end of the text.
            // The block comment and raw string searches rely on the same trick.
            const std::size_t end = std::min(n, s.find('\n', i));
            noteComment(i, end, line);
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t end = std::min(n, s.find("*/", i + 2));
            noteComment(i, end, line);
            // Line breaks inside the comment are counted here because i jumps over them; otherwise
            // all later line numbers would be too small.
            for (std::size_t k = i; k < end; ++k)
                if (s[k] == '\n') ++line;
            i = std::min(n, end + 2);
            continue;
        }
        if (c == 'R' && i + 1 < n && s[i + 1] == '"') { // raw string: kept whole, never a name
            const std::size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            // The closing mark repeats the delimiter: a raw string opened with R"x( ends at )x"
            // and not at the first quote inside it.
            const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = std::min(n, s.find(close, open));
            for (std::size_t k = i; k < end; ++k)
                if (s[k] == '\n') ++line;
            tokens.push_back({Token::Word, "R", line});
            i = std::min(n, end + close.size());
            continue;
        }
        if (c == '"' || c == '\'') {
            std::string value;
            std::size_t k = i + 1;
            // A newline also ends the literal, so an unclosed quote costs one line and not the
            // rest of the file.
            while (k < n && s[k] != c && s[k] != '\n') {
                if (s[k] == '\\' && k + 1 < n) {
                    const char e = s[k + 1];
                    // Newline and tab escapes are translated; any other escape keeps the character
                    // after the backslash, so an escaped quote stays in the text without ending
                    // it.
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    k += 2;
                } else {
                    value += s[k++];
                }
            }
            if (c == '"') {
                // Adjacent literals are one literal.
                if (!tokens.empty() && tokens.back().kind == Token::String)
                    tokens.back().text += value;
                else
                    tokens.push_back({Token::String, value, line});
            } else {
                // The content does not matter, but the literal must be consumed as a unit, or a
                // quote character inside it would open a string.
                tokens.push_back({Token::Word, "'c'", line});
            }
            i = k + 1;
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t k = i;
            while (k < n && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_')) ++k;
            tokens.push_back({Token::Word, s.substr(i, k - i), line});
            i = k;
            continue;
        }
        // Two-character operators are kept whole, because their halves mean something else to the
        // scanner: "+=" would look like a joining "+", and "::" like the ":" that ends an operand.
        static const char* two[] = {"::", "==", "!=", "<<", ">>", "&&", "||", "+=", "->", "<=", ">="};
        std::string op(1, c);
        for (const char* t : two)
            if (s.compare(i, 2, t) == 0) op = t;
        tokens.push_back({Token::Punct, op, line});
        i += op.size();
    }
    return tokens;
}

bool IsPunct(const Token& t, const char* text) {
    return t.kind == Token::Punct && t.text == text;
}

// Ends of an operand of "+" at bracket depth 0.
bool EndsOperand(const Token& t) {
    // Member access, "::" and opening brackets are absent on purpose, so that a call such as
    // a.b(c) stays one operand. Closing brackets count here because one met at depth 0 belongs to
    // an enclosing expression.
    static const std::set<std::string> ends = {
        "+", ",", ";", ")", "]", "}", "?", ":", "==", "!=", "<<", ">>", "&&", "||", "=", "+=", "<=", ">="};
    return t.kind == Token::Punct && ends.count(t.text);
}

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string Fold(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the text is folded, so the tail must be given in lower case.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Fold(s.substr(s.size() - tail.size())) == tail;
}

// Does a pattern look like a data name? Record names start with "/" and a name character; text keys
// start with "text_". Paths to whole files (archives, ini files) are not record names.
bool LooksLikeName(const std::string& pattern) {
    const bool record = pattern.size() >= 2 && pattern[0] == '/' &&
                        (std::isalnum(static_cast<unsigned char>(pattern[1])) || pattern[1] == '_');
    const bool text = pattern.rfind("text_", 0) == 0;
    if (!record && !text) return false;
    const std::size_t star = pattern.find('*');
    // A record pattern needs two fixed characters after the slash: "/d*" has its star at 2 and is
    // dropped, while "/dices_*" goes on.
    if (star != std::string::npos && star < 3) return false; // "/" + anything says nothing
    // Spaces, percent signs, leftover braces and the like mark the text as prose or a format, not
    // a name.
    for (char c : pattern)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '.' || c == '-' ||
              c == '*'))
            return false;
    // Absolute paths into the system's own folders are files, never records.
    for (const char* root : {"/proc/", "/sys/", "/dev/", "/tmp/", "/usr/", "/etc/", "/home/", "/run/"})
        if (pattern.rfind(root, 0) == 0) return false;
    for (const char* ext : {".dan", ".asd", ".ini", ".tor", ".log", ".jpg", ".png", ".txt"})
        if (EndsWith(pattern, ext)) return false;
    return true;
}

// std::format and friends: a "{...}" placeholder is a computed part.
std::string ReplacePlaceholders(const std::string& s) {
    // "/step_{:02}.wav" becomes "/step_*.wav". The search stops at either brace, so an opening
    // brace followed by another one, or left unclosed, is copied as it stands.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t close = s[i] == '{' ? s.find_first_of("{}", i + 1) : std::string::npos;
        if (close != std::string::npos && s[close] == '}') {
            out += '*';
            i = close;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// Reports each "+" chain once, from its first literal. For "/Location_" + std::to_string(n) +
// ".wav" the pattern starts as "/Location_", the call adds '*' and the last literal makes it
// "/Location_*.wav".
std::vector<NameRequest> ScanSource(const std::string& text, const std::string& file) {
    std::set<int> skipped;
    const auto tokens = Tokenize(text, skipped);
    std::vector<NameRequest> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::String) continue;
        if (i > 0 && IsPunct(tokens[i - 1], "+")) continue; // the middle of a chain begun elsewhere
        std::string pattern = tokens[i].text;
        pattern = ReplacePlaceholders(pattern);
        std::size_t j = i + 1;
        if (j < tokens.size() && tokens[j].kind == Token::Word && tokens[j].text == "s") ++j; // "..."s
        // Looks back for the word "string" and an opening bracket, then steps over the closing
        // one, so that the "+" after the constructor is seen as part of the chain.
        if (j < tokens.size() && IsPunct(tokens[j], ")") && i >= 2 && IsPunct(tokens[i - 1], "(") &&
            tokens[i - 2].kind == Token::Word && tokens[i - 2].text == "string")
            ++j; // std::string("...") + ...
        while (j + 1 < tokens.size() && IsPunct(tokens[j], "+")) {
            ++j;
            if (tokens[j].kind == Token::String) {
                pattern += tokens[j].text;
                ++j;
                continue;
            }
            // Inside brackets, commas and plus signs belong to the operand: f(a, b + 1) is passed
            // as a whole, and the operand ends at the first ending token at depth 0.
            int depth = 0;
            while (j < tokens.size() && (depth > 0 || !EndsOperand(tokens[j]))) {
                const Token& t = tokens[j];
                if (IsPunct(t, "(") || IsPunct(t, "[") || IsPunct(t, "{")) ++depth;
                if (IsPunct(t, ")") || IsPunct(t, "]") || IsPunct(t, "}")) --depth;
                ++j;
            }
            // Neighbouring computed parts share one star, since a star already stands for any run
            // of characters. A chain that begins with an empty literal gets a leading '*' and is
            // then rejected as a name.
            if (pattern.empty() || pattern.back() != '*') pattern += '*';
        }
        // The line of the first literal decides, both for the skip marker and for the place
        // reported.
        if (skipped.count(tokens[i].line) || !LooksLikeName(pattern)) continue;
        out.push_back({pattern, file, tokens[i].line});
    }
    return out;
}

std::vector<NameRequest> ScanTree(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code form does not throw; the walk simply ends at the first directory error.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Just the top-level "platform" folder is left out; a folder of that name deeper down is
        // still scanned.
        if (it->is_directory() && it.depth() == 0 && it->path().filename() == "platform") {
            it.disable_recursion_pending();
            continue;
        }
        const auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".inc"))
            files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the order of the messages the same from run
    // to run.
    std::sort(files.begin(), files.end());
    std::vector<NameRequest> out;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Paths are taken relative to the root's parent, so they begin with the root folder's own
        // name, as in "src/town/a.cpp" for a root called src.
        auto found =
            ScanSource(text.str(), std::filesystem::relative(f, root.parent_path()).generic_string());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

std::set<std::string> IniSections(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // A leading FF FE marks UTF-16 with the low byte first. The bytes 41 00 give 65, the letter A;
    // units from 128 up become '?', which is enough because the names asked for are plain ASCII.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned u = bytes[i] | bytes[i + 1] << 8;
            text += u < 128 ? static_cast<char>(u) : '?';
        }
    } else {
        // The three-byte UTF-8 mark is skipped, or a section header on the first line would not
        // begin with '['.
        std::size_t start =
            bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    }
    std::set<std::string> sections;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find_first_not_of(" \t");
        if (open == std::string::npos || line[open] != '[') continue;
        const auto close = line.find(']', open);
        if (close == std::string::npos) continue;
        std::string name = line.substr(open + 1, close - open - 1);
        // Works for blank names too: the first erase then removes everything, npos + 1 wraps to 0,
        // and the second erase has nothing left to do.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        sections.insert(Fold(name));
    }
    return sections;
}

// Archives that are absent or unreadable are passed over without an error here; their names show
// up later as missing. A key can hold several entries, because different archives may carry the
// same one.
DataSet LoadDataSet(const std::filesystem::path& gameDir) {
    DataSet data;
    for (const auto& name : GameArchives()) {
        const auto file = gameDir / name;
        if (!std::filesystem::exists(file)) continue;
        platform::Archive archive(name == kResourcePack ? platform::kPackMagic : platform::kArchiveMagic);
        archive.OpenMode = platform::opReadOnly;
        archive.SetFileName(file);
        if (!archive.Update()) continue;
        for (int i = 0; i < archive.RecordCount(); ++i)
            data.records[Fold(archive.RecordKey(i))].push_back({name, archive.RecordType(i)});
    }
    // The pack is opened a second time through ResourcePack to read the text file itself. If
    // either step fails, the text set stays empty and every text asked for is reported.
    platform::ResourcePack pack;
    std::vector<std::uint8_t> bytes;
    if (pack.Open(gameDir / kResourcePack) && pack.ReadFile("Data/Lang/main.ini", bytes))
        data.texts = IniSections(bytes);
    return data;
}

namespace {

enum class Sort { Image, Sound, Music, Particle, Font, Descriptor, Text };

// The ending decides, even when a star stands before it, so "/Location_*.wav" is a sound. Whatever
// matches no rule counts as an image, including a pattern that ends in '*'.
Sort SortOf(const std::string& pattern) {
    if (pattern.rfind("text_", 0) == 0) return Sort::Text;
    if (EndsWith(pattern, ".wav")) return Sort::Sound;
    if (EndsWith(pattern, ".ogg")) return Sort::Music;
    if (EndsWith(pattern, ".pss")) return Sort::Particle;
    if (EndsWith(pattern, ".font_u")) return Sort::Font;
    if (EndsWith(pattern, ".xml")) return Sort::Descriptor;
    return Sort::Image;
}

const char* SortName(Sort s) {
    switch (s) {
    case Sort::Image:
        return "image";
    case Sort::Sound:
        return "sound";
    case Sort::Music:
        return "music track";
    case Sort::Particle:
        return "particle template";
    case Sort::Font:
        return "font";
    case Sort::Descriptor:
        return "font descriptor";
    case Sort::Text:
        return "text";
    }
    return "name";
}

// A null archive accepts any archive, and kind 0 accepts any record kind.
bool InArchive(const DataSet& data, const std::string& key, const char* archive, int kind = 0) {
    const auto it = data.records.find(Fold(key));
    if (it == data.records.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const DataSet::Entry& e) {
        return (!archive || e.archive == archive) && (kind == 0 || e.kind == kind);
    });
}

// An image in the resource pack does not count, since the archive's name must begin with the
// graphics folder.
bool InGraphics(const DataSet& data, const std::string& key) {
    const auto it = data.records.find(Fold(key));
    if (it == data.records.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const DataSet::Entry& e) {
        return e.kind == platform::kRecordImage && e.archive.rfind("Data/Graphic/", 0) == 0;
    });
}

// Is one exact name present, where its sort says it must lie?
bool Present(const DataSet& data, const std::string& name) {
    switch (SortOf(name)) {
    case Sort::Text:
        return data.texts.count(Fold(name)) > 0;
    // Effects are stored as Ogg records named like the effect with ".ogg" for ".wav".
    case Sort::Sound:
        // "/click.wav" is looked for as "/click.ogg" first and then under its own name, both in
        // the sound archive.
        return InArchive(data, name.substr(0, name.size() - 4) + ".ogg", kSoundArchive) ||
               InArchive(data, name, kSoundArchive);
    case Sort::Music:
        return InArchive(data, name, kMusicArchive);
    case Sort::Particle:
        return InArchive(data, name, kParticlesArchive);
    case Sort::Descriptor:
        return InArchive(data, name, kMainArchive, platform::kRecordPlain);
    case Sort::Font:
        // A font needs two records: its image, and a plain descriptor in the main archive. The 7
        // is the length of ".font_u", so "/big.font_u" asks for "/big.xml".
        return InGraphics(data, name) && InArchive(data, name.substr(0, name.size() - 7) + ".xml",
                                                   kMainArchive, platform::kRecordPlain);
    case Sort::Image:
        return InGraphics(data, name);
    }
    return false;
}

// The families whose members the game walks by a fixed range; the others need one member at least.
struct Range {
    // Both ends of the range are included.
    const char* pattern;
    int first, last;
};
// An entry applies when its pattern equals the scanned one apart from case. If the code spells a
// family differently, that family falls back to the one-member rule. Numbers are inserted without
// padding, which is why the zero of "/progress_0*" is part of the pattern.
constexpr Range kRanges[] = {
    {"/dices_layout_*", 1, 6},
    {"/progress_0*", 1, 5},
    {"/Location_*.wav", 1, 18},
    {"text_Map_BuildButton_*", 0, 17},
    {"text_Map_ResMsg_BuildingTitle_*", 0, 17},
    {"text_sl_Title_*", 0, 7},
    {"text_Awards_Info_*", 1, 10},
};

// Does a name match a pattern whose '*' stand for one character or more? Case is ignored.
bool Matches(const std::string& pattern, const std::string& name, std::size_t p = 0, std::size_t n = 0) {
    if (p == pattern.size()) return n == name.size();
    if (pattern[p] == '*') {
        // Starts at n + 1 so that the star takes at least one character, then tries longer runs
        // until the rest fits. "/dices_layout_*" matches "/dices_layout_3" but not
        // "/dices_layout_".
        for (std::size_t k = n + 1; k <= name.size(); ++k)
            if (Matches(pattern, name, p + 1, k)) return true;
        return false;
    }
    return n < name.size() &&
           std::tolower(static_cast<unsigned char>(pattern[p])) ==
               std::tolower(static_cast<unsigned char>(name[n])) &&
           Matches(pattern, name, p + 1, n + 1);
}

std::string Where(const NameRequest& r) {
    return r.file + ":" + std::to_string(r.line);
}

} // namespace

// The missing name must be the first quoted part of every message, because MissingName reads it
// back from there for the pending list.
std::vector<std::string> FindMissing(const std::vector<NameRequest>& requests, const DataSet& data) {
    std::vector<std::string> missing;
    for (const auto& r : requests) {
        const Sort sort = SortOf(r.pattern);
        if (r.pattern.find('*') == std::string::npos) {
            if (!Present(data, r.pattern))
                missing.push_back("missing " + std::string(SortName(sort)) + " \"" + r.pattern +
                                  "\" asked for by " + Where(r));
            continue;
        }
        const Range* range = nullptr;
        for (const auto& k : kRanges)
            if (Fold(k.pattern) == Fold(r.pattern)) range = &k;
        if (range) {
            const auto star = r.pattern.find('*');
            // Each member is checked and reported by itself: the range 1 to 18 turns
            // "/Location_*.wav" into names from "/Location_1.wav" to "/Location_18.wav".
            for (int n = range->first; n <= range->last; ++n) {
                const std::string name =
                    r.pattern.substr(0, star) + std::to_string(n) + r.pattern.substr(star + 1);
                if (!Present(data, name))
                    missing.push_back("missing " + std::string(SortName(sort)) + " \"" + name +
                                      "\" of the family \"" + r.pattern + "\" asked for by " + Where(r));
            }
            continue;
        }
        // A family without a known range: at least one member must be there.
        bool any = false;
        if (sort == Sort::Text) {
            any = std::any_of(data.texts.begin(), data.texts.end(),
                              [&](const std::string& t) { return Matches(r.pattern, t); });
        } else {
            for (const auto& [key, where] : data.records) {
                std::string name = key;
                // A sound family is matched against the Ogg records of the effects.
                if (sort == Sort::Sound && EndsWith(name, ".ogg"))
                    name = name.substr(0, name.size() - 4) + ".wav";
                // A matching key is not enough; the record must also lie where its sort belongs.
                // The key "/location_3.ogg" is tried as "/location_3.wav", and Present then looks
                // for the Ogg record in the sound archive, so a music track of that name would not
                // satisfy a sound family.
                if (Matches(r.pattern, name) && Present(data, name)) {
                    any = true;
                    break;
                }
            }
        }
        if (!any)
            missing.push_back("missing every " + std::string(SortName(sort)) + " of the family \"" +
                              r.pattern + "\" asked for by " + Where(r));
    }
    return missing;
}

std::set<std::string> ReadPendingNames(const std::string& text) {
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Cuts off a comment; without a '#', find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        // The carriage return is trimmed as well, because the list is read in binary mode and may
        // have Windows line ends.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const auto last = line.find_last_not_of(" \t\r");
        names.insert(Fold(line.substr(first, last - first + 1)));
    }
    return names;
}

// For a member of a ranged family this gives the member, such as "/Location_7.wav", and not the
// family pattern quoted after it. With fewer than two quotes the result is empty.
std::string MissingName(const std::string& message) {
    const auto open = message.find('"');
    const auto close = open == std::string::npos ? open : message.find('"', open + 1);
    return close == std::string::npos ? std::string() : message.substr(open + 1, close - open - 1);
}

// Succeeds when nothing outside the pending list is missing. An absent code folder or pending list
// counts as a failure, so that a wrong path cannot pass for a complete data set.
bool CheckCompleteness(const std::filesystem::path& gameDir, const std::filesystem::path& codeDir,
                       std::ostream& out, const std::filesystem::path& pendingFile) {
    if (!std::filesystem::is_directory(codeDir)) {
        out << "no code folder " << codeDir << "\n";
        return false;
    }
    std::set<std::string> pending;
    // An empty path means that there is no list, and every missing name is then a failure.
    if (!pendingFile.empty()) {
        std::ifstream in(pendingFile, std::ios::binary);
        if (!in) {
            out << "no list of pending names " << pendingFile << "\n";
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        pending = ReadPendingNames(text.str());
    }
    const auto requests = ScanTree(codeDir);
    const auto data = LoadDataSet(gameDir);
    std::size_t failures = 0, waiting = 0;
    std::set<std::string> stillMissing;
    for (const auto& m : FindMissing(requests, data)) {
        // Folded because ReadPendingNames folds its entries too; a family is listed there by its
        // pattern, star included.
        const std::string name = Fold(MissingName(m));
        stillMissing.insert(name);
        if (pending.count(name)) {
            out << "pending: " << m << "\n";
            ++waiting;
        } else {
            out << m << "\n";
            ++failures;
        }
    }
    // An outdated entry is mentioned but does not change the result.
    for (const auto& name : pending)
        if (!stillMissing.count(name))
            out << "no longer missing, take it off the pending list: " << name << "\n";
    std::size_t families = 0;
    // Counts the requests, not distinct patterns, so a family asked for in two places adds two.
    for (const auto& r : requests) families += r.pattern.find('*') != std::string::npos;
    out << "data names asked for by the code: " << requests.size() - families << " names and " << families
        << " families; " << data.records.size() << " records and " << data.texts.size()
        << " texts generated; " << failures << " missing, " << waiting << " pending\n";
    return failures == 0;
}

} // namespace datagen
