// Any bytes as an ini file: decoding, the reader, the writer and the unscrambler must neither crash nor
// read out of bounds, and a key written must read back.
#include "platform/Log.h"
#include "platform/TextCodec.h"
#include "shell/IniUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ScrambleUnit.h"

#include <cstdlib>
#include <string>

// The ini code only needs the data folder of the options record; left empty, nothing is written.
TGameOptions GameOptions;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::SetLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::span<const std::uint8_t> bytes(data, size);
    std::vector<std::u16string> lines = platform::SplitLines(platform::DecodeText(bytes));

    // Reads of names that do and do not occur.
    for (const char* section : {"OPTIONS", "PROFILE", "0", ""})
        for (const char* key : {"Music", "int", "Name", ""}) (void)FindIniValue(lines, section, key);
    // A name taken from the input.
    if (!lines.empty()) {
        const std::string first = platform::Utf16ToUtf8(lines.front());
        (void)FindIniValue(lines, first, first);
    }

    // Whatever the file held, a key written reads back as written.
    const std::string tail(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
    const std::u16string value = CleanIniValue(tail.substr(0, 300));
    std::vector<std::u16string> written = lines;
    SetIniValue(written, "Fuzz", "Key", value);
    const auto back = FindIniValue(written, "fuzz", "KEY");
    Check(back.has_value() && *back == value);

    // Unscrambling any line either works or reports damage; scrambling round-trips.
    for (const auto& line : lines) {
        try {
            (void)UnscrambleLine(line);
        } catch (const ECryptError&) {
        }
        Check(UnscrambleLine(ScrambleLine(line)) == line);
    }
    std::string narrow(reinterpret_cast<const char*>(data), size);
    try {
        (void)UnscrambleLegacyLine(narrow);
    } catch (const ECryptError&) {
    }
    for (char16_t c : ScrambleLine(value)) Check(c != u'\r' && c != u'\n');
    return 0;
}
