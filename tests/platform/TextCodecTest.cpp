/*
 * Text is decoded from bytes, encoded back and split into lines. A byte order mark settles the
 * encoding; without one, bytes that form valid UTF-8 are taken as UTF-8 and anything else as
 * Windows-1252. The tables pair raw bytes with the expected UTF-16 text and the encoding reported.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

using platform::TextEncoding;

// Takes ints so that letters and values above 127 can be mixed in one list without narrowing
// errors.
std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(DecodeText, ChoosesTheEncodingByMarkThenByContent) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        TextEncoding encoding;
        std::u16string text;
    };
    // One bad byte decides for the whole text. In the Windows-1252 case E9 80 9F alone would be a
    // valid three-byte character, but the 81 after it cannot start one, so all bytes are read
    // singly: 80 gives the euro sign, and 81, which has no character there, passes through as
    // U+0081.
    const std::vector<Case> cases = {
        {"UTF-16 LE", B({0xFF, 0xFE, 'a', 0, 0xE9, 0, 0x24, 0x50}), TextEncoding::Utf16Le, u"a\u00E9\u5024"},
        {"UTF-16 BE", B({0xFE, 0xFF, 0, 'a', 0, 0xE9, 0x50, 0x24}), TextEncoding::Utf16Be, u"a\u00E9\u5024"},
        {"UTF-16 LE, odd byte dropped", B({0xFF, 0xFE, 'a', 0, 'b'}), TextEncoding::Utf16Le, u"a"},
        {"UTF-8 with mark", B({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), TextEncoding::Utf8Bom, u"a\u00E9"},
        {"UTF-8 without mark", B({'a', 0xE5, 0x80, 0xA4}), TextEncoding::Utf8, u"a\u5024"},
        {"UTF-8 four bytes", B({0xF0, 0x9F, 0x98, 0x80}), TextEncoding::Utf8, u"\U0001F600"},
        {"Windows-1252", B({'a', 0xE9, 0x80, 0x9F, 0x81}), TextEncoding::Windows1252,
         u"a\u00E9\u20AC\u0178\u0081"},
        {"overlong UTF-8 is not UTF-8", B({0xC0, 0xAF}), TextEncoding::Windows1252, u"\u00C0\u00AF"},
        {"UTF-8 surrogate is not UTF-8", B({0xED, 0xA0, 0x80}), TextEncoding::Windows1252,
         u"\u00ED\u00A0\u20AC"},
        {"cut-short UTF-8 is not UTF-8", B({'a', 0xE5, 0x80}), TextEncoding::Windows1252, u"a\u00E5\u20AC"},
        {"empty", {}, TextEncoding::Utf8, u""},
        {"lone mark byte", B({0xFF}), TextEncoding::Windows1252, u"\u00FF"},
    };
    for (const auto& c : cases) {
        TextEncoding found{};
        EXPECT_EQ(platform::DecodeText(c.bytes, &found), c.text) << c.name;
        EXPECT_EQ(found, c.encoding) << c.name;
    }
}

TEST(EncodeText, RoundTripsThroughEveryWrittenEncoding) {
    // Holds a Latin letter, Cyrillic and a character outside the 16-bit range, which needs a
    // surrogate pair. Windows-1252 cannot hold the last two, so it is not in the list.
    const std::u16string text = u"[PROFILE]\r\nName=Zo\u00EB \u041C\u0438\u0440 \U0001F600\r\n";
    for (auto encoding :
         {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8Bom, TextEncoding::Utf8}) {
        TextEncoding found{};
        EXPECT_EQ(platform::DecodeText(platform::EncodeText(text, encoding), &found), text);
        EXPECT_EQ(found, encoding);
    }
    // The encoder writes the mark itself, so callers must not add one.
    const auto le = platform::EncodeText(u"A", TextEncoding::Utf16Le);
    EXPECT_EQ(le, B({0xFF, 0xFE, 'A', 0}));
}

TEST(Utf16ToUtf8, ReplacesUnpairedSurrogates) {
    // The literals are split because a hex escape runs on as long as hex digits follow, and would
    // swallow the "b". EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\xD800"
                                    u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(platform::Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(platform::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // Unlike DecodeText, this conversion does not fall back to Windows-1252: the bad byte becomes
    // U+FFFD and reading goes on with the next.
    EXPECT_EQ(platform::Utf8ToUtf16("\xFF"
                                    "a"),
              u"\uFFFD"
              u"a");
}

TEST(SplitLines, TakesEveryLineEnd) {
    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(platform::SplitLines(u"a\r\nb\rc\nd"), (Lines{u"a", u"b", u"c", u"d"}));
    // A line end closes a line and does not open an empty one after it.
    EXPECT_EQ(platform::SplitLines(u"a\r\n"), (Lines{u"a"}));
    EXPECT_EQ(platform::SplitLines(u"a\n\nb"), (Lines{u"a", u"", u"b"}));
    // CR LF is one line end, but LF CR is two, hence two empty lines.
    EXPECT_EQ(platform::SplitLines(u"\n\r"), (Lines{u"", u""}));
    EXPECT_EQ(platform::SplitLines(u""), Lines{});
    // Every line gets CR LF, the last one too, so splitting the result gives the same list back.
    EXPECT_EQ(platform::JoinLines({u"a", u""}), u"a\r\n\r\n");
}

} // namespace
