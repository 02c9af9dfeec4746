/*
 * Turns raw file bytes into UTF-16 text and back, and splits or joins that text by lines.
 * DecodeText chooses one decoder for the whole input, reports the choice, and EncodeText can take
 * that value to write the text out again. Both the validity test and the UTF-8 decoder step
 * through DecodeUtf8At, so they agree on what counts as a valid sequence. UTF-8 output goes
 * through ForEachCodePoint into AppendUtf8. Nothing here keeps state between calls.
 */
#include "platform/TextCodec.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five holes keep their own code (as the system's conversion does).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // The remaining 20 bits are split into two halves of ten. For U+1F600, 0xF600 is left: the
        // upper bits 0x3D give 0xD83D and the lower bits 0x200 give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// One UTF-8 sequence at bytes[i]; the code point, or -1 when invalid (overlong, surrogate, too large,
// cut short). length receives the bytes used (1 for an invalid lead byte).
long DecodeUtf8At(std::span<const std::uint8_t> bytes, std::size_t i, std::size_t& length) {
    const std::uint8_t b = bytes[i];
    // Set before any check, so every failure leaves a length of 1 and callers that add it to their
    // index always move on.
    length = 1;
    if (b < 0x80) return b;
    int extra;
    char32_t cp, min;
    if ((b & 0xE0) == 0xC0) {
        extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // The lead byte and its continuation bytes must all lie in the input; i must be below
    // bytes.size(), or the subtraction wraps.
    if (bytes.size() - i <= static_cast<std::size_t>(extra)) return -1;
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t c = bytes[i + static_cast<std::size_t>(k)];
        if ((c & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // min is the smallest value that needs this length, so C0 80, which decodes to 0, is refused
    // as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    length = static_cast<std::size_t>(extra) + 1;
    return static_cast<long>(cp);
}

// Resumes one byte after an invalid lead, so a broken sequence can give several U+FFFD: E2 82 41
// becomes U+FFFD, U+FFFD, 'A'.
std::u16string DecodeUtf8(std::span<const std::uint8_t> bytes) {
    std::u16string out;
    // Enough for the worst case: a byte yields at most one unit, and a four-byte sequence yields
    // two.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length;
        const long cp = DecodeUtf8At(bytes, i, length);
        if (cp < 0)
            out.push_back(kReplacement);
        else
            AppendCodePoint(out, static_cast<char32_t>(cp));
        i += length;
    }
    return out;
}

// Copies code units without checking surrogate pairs; an unpaired one stays in the text until
// ForEachCodePoint meets it.
std::u16string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto hi = bigEndian ? bytes[i] : bytes[i + 1];
        const auto lo = bigEndian ? bytes[i + 1] : bytes[i];
        out.push_back(static_cast<char16_t>((hi << 8) | lo));
    }
    return out;
}

// Expects a code point that is no surrogate and at most 0x10FFFF, which ForEachCodePoint ensures.
// The lead byte carries the top bits and each later byte six more: 0x20AC is written as E2 82 AC.
void AppendUtf8(std::vector<std::uint8_t>& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    }
}

// Walks UTF-16 as code points; an unpaired surrogate becomes U+FFFD.
template <typename Fn> void ForEachCodePoint(std::u16string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            fn(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Steps over the low half; otherwise the next round would report it as unpaired.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            fn(kReplacement);
        } else {
            fn(u);
        }
    }
}

} // namespace

// Stops at the first bad sequence. Empty input counts as valid, so DecodeText reports an empty
// file as Utf8.
bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length;
        if (DecodeUtf8At(bytes, i, length) < 0) return false;
        i += length;
    }
    return true;
}

// The marks are tested before validity because EF BB BF is itself valid UTF-8 and would otherwise
// stay in the text as U+FEFF. After a UTF-8 mark the rest is decoded as UTF-8 even if damaged; the
// Windows-1252 fallback applies only to input without a mark.
std::u16string DecodeText(std::span<const std::uint8_t> bytes, TextEncoding* found) {
    TextEncoding encoding;
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = TextEncoding::Utf16Le;
        text = DecodeUtf16(bytes.subspan(2), false);
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = TextEncoding::Utf16Be;
        text = DecodeUtf16(bytes.subspan(2), true);
    } else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        encoding = TextEncoding::Utf8Bom;
        text = DecodeUtf8(bytes.subspan(3));
    } else if (IsValidUtf8(bytes)) {
        encoding = TextEncoding::Utf8;
        text = DecodeUtf8(bytes);
    } else {
        // One bad sequence moves the whole input here: 63 61 66 E9 fails as UTF-8 because E9 lacks
        // its two followers, and E9 then becomes U+00E9.
        encoding = TextEncoding::Windows1252;
        text.reserve(bytes.size());
        for (std::uint8_t b : bytes)
            text.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char16_t>(b));
    }
    if (found) *found = encoding;
    return text;
}

std::vector<std::uint8_t> EncodeText(std::u16string_view text, TextEncoding encoding) {
    std::vector<std::uint8_t> out;
    switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool big = encoding == TextEncoding::Utf16Be;
        out.reserve(2 + text.size() * 2);
        auto put = [&](char16_t u) {
            const auto hi = static_cast<std::uint8_t>(u >> 8), lo = static_cast<std::uint8_t>(u & 0xFF);
            out.push_back(big ? hi : lo);
            out.push_back(big ? lo : hi);
        };
        // The mark goes through the same lambda as the text, so it comes out as FF FE or FE FF to
        // match the byte order.
        put(0xFEFF);
        for (char16_t u : text) put(u);
        break;
    }
    case TextEncoding::Utf8Bom:
        out = {0xEF, 0xBB, 0xBF};
        [[fallthrough]];
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(out, cp); });
        break;
    }
    return out;
}

// The reserved size is only a starting point, since one unit can take up to three bytes.
std::string Utf16ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(bytes, cp); });
    return {bytes.begin(), bytes.end()};
}

// Does not look for a byte-order mark; a leading EF BB BF comes out as U+FEFF.
std::u16string Utf8ToUtf16(std::string_view text) {
    return DecodeUtf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// "a\r\n\nb" gives "a", an empty line and "b"; empty text gives no lines at all.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Takes CR LF as one line end; without the extra step the LF would add an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// SplitLines returns the same list from this text as long as no line contains CR or LF itself.
std::u16string JoinLines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace platform
