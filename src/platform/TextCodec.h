#pragma once
// Text files as the game reads them: UTF-16 (either byte order) or UTF-8 when a byte-order mark says
// so; without one, UTF-8 when the bytes are valid UTF-8, else Windows-1252. Text is handled as UTF-16
// code units where the file formats are UTF-16 by definition (ini copies, scrambled profiles).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { Utf16Le, Utf16Be, Utf8Bom, Utf8, Windows1252 };

// Decodes a whole file. A trailing odd byte of a UTF-16 file is dropped; invalid sequences become
// U+FFFD. The byte-order mark itself is not part of the result.
std::u16string DecodeText(std::span<const std::uint8_t> bytes, TextEncoding* found = nullptr);
// Encodes with the mark the encoding implies (UTF-16 and Utf8Bom get one). Windows-1252 is written as
// plain UTF-8: nothing is lost and the reader takes either.
std::vector<std::uint8_t> EncodeText(std::u16string_view text, TextEncoding encoding);

bool IsValidUtf8(std::span<const std::uint8_t> bytes);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Splits at CR LF, CR or LF. A line end at the very end does not start another line.
std::vector<std::u16string> SplitLines(std::u16string_view text);
// Every line followed by CR LF.
std::u16string JoinLines(const std::vector<std::u16string>& lines);

} // namespace platform
