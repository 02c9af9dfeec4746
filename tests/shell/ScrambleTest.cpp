/*
 * Checks the line scrambling and the profile files built on it, from single strings up to whole
 * INI documents. The file tests plant a profile in the fixture's data folder, run the shell's
 * calls on it, then compare returned values, errors and what is on disk. INI reads share one cache
 * held under IniCacheFileName, so the order of calls in a test decides whether the cached copy or
 * the file answers.
 */
#include "ShellFixture.h"

#include "shell/ScrambleUnit.h"

namespace {

using platform::TextEncoding;

// Turns a throw into a comparable string; an empty result means nothing was thrown, and other
// exception types pass through and fail the test.
std::string Crypt(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ECryptError& e) {
        return e.what();
    }
    return "";
}

TEST(ScrambleLine, KnownLine) {
    // After the seven-unit marker, even positions are XORed with 0x15 and odd ones with 0x1A,
    // counted from the start of the text: '[' 0x5B becomes 0x4E 'N', then 'P' 0x50 becomes 0x4A
    // 'J'.
    EXPECT_EQ(ScrambleLine(u"[PROFILE]"), u"mlscr_uNJGUSSY_H");
    EXPECT_EQ(ScrambleLine(u""), u"mlscr_u");
    EXPECT_EQ(ScrambleLine(u"\uFEFF"), u"mlscr_u\uFEEA");
}

TEST(ScrambleLine, RoundTripsAndNeverMakesALineBreak) {
    const std::u16string lines[] = {
        u"",
        u"a",
        u"[PROFILE]",
        u"Name=Zo\u00EB",
        u"\u041F\u0440\u043E\u0444\u0438\u043B\u044C=\u5024\u304B",
        u"emoji=\U0001F600\U0001F601",
        u"tab\there",
        std::u16string(2047, u'x'),
        u"\uFEFF",
    };
    for (const auto& line : lines) {
        const std::u16string scrambled = ScrambleLine(line);
        EXPECT_EQ(UnscrambleLine(scrambled), line);
        EXPECT_EQ(scrambled.size(), line.size() + 7);
        // A line break in the body would split the line when the file is read back. The XOR
        // changes only the low five bits, so each surrogate stays in its own range and pairs
        // remain valid.
        for (std::size_t i = 7; i < scrambled.size(); ++i) {
            EXPECT_NE(scrambled[i], u'\r');
            EXPECT_NE(scrambled[i], u'\n');
            EXPECT_NE(scrambled[i], u'\0');
        }
        // Still valid UTF-16: it survives the trip through UTF-8.
        EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(scrambled)), scrambled);
    }
}

TEST(UnscrambleLine, DamageAndTheOlderForm) {
    // The bare marker is a valid empty line, while empty input or a cut-off marker is damage.
    EXPECT_EQ(UnscrambleLine(u"mlscr_u"), u"");
    EXPECT_EQ(Crypt([] { UnscrambleLine(u"[PROFILE]"); }), "save file is damaged!");
    EXPECT_EQ(Crypt([] { UnscrambleLine(u""); }), "save file is damaged!");
    EXPECT_EQ(Crypt([] { UnscrambleLine(u"mlsc"); }), "save file is damaged!");
    EXPECT_EQ(Crypt([] { UnscrambleLegacyLine("plain"); }), "file is damaged!");
    // The older 8-bit form: "mlscr" and the same kind of rule on bytes.
    std::string legacy = "mlscr";
    const std::string plain = "Name=Bob";
    for (std::size_t i = 0; i < plain.size(); ++i)
        legacy.push_back(static_cast<char>(plain[i] ^ (i % 2 == 0 ? 0x15 : 0x1A)));
    EXPECT_EQ(UnscrambleLegacyLine(legacy), plain);
    // UnscrambleLine must also accept the older form widened to 16-bit units. Every byte here is
    // below 0x80, so widening keeps its value.
    EXPECT_EQ(UnscrambleLine(std::u16string(legacy.begin(), legacy.end())), u"Name=Bob");
}

class ScrambleFileTest : public ShellFixture {
protected:
    std::filesystem::path Profile() const { return DataDir() / "Profiles" / "2014_03_02_09_05_07.ini"; }
    std::string ProfileName() const { return DataFile("Profiles\\2014_03_02_09_05_07.ini"); }
    std::vector<std::uint8_t> ProfileBytes() const {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(Profile(), bytes));
        return bytes;
    }
    // Scrambles each line separately and joins afterwards, so the line breaks stay plain and the
    // file can be split before it is unscrambled.
    void WriteScrambled(const std::u16string& plainText) const {
        std::vector<std::u16string> lines;
        for (const auto& line : platform::SplitLines(plainText)) lines.push_back(ScrambleLine(line));
        Put(Profile(), platform::EncodeText(platform::JoinLines(lines), TextEncoding::Utf16Le));
    }
};

TEST_F(ScrambleFileTest, ScrambleUnscrambleScrambleGivesTheSameBytes) {
    PutText(Profile(), "\uFEFF\r\n[PROFILE]\r\nName=Zo\u00EB\r\n\r\nVersion=3\r\n", TextEncoding::Utf16Le);
    const auto plain = ProfileBytes();
    ASSERT_TRUE(ScrambleFile(ProfileName()));
    const auto scrambled = ProfileBytes();
    EXPECT_NE(scrambled, plain);
    ASSERT_TRUE(UnscrambleFile(ProfileName()));
    EXPECT_EQ(ProfileBytes(), plain);
    ASSERT_TRUE(ScrambleFile(ProfileName()));
    EXPECT_EQ(ProfileBytes(), scrambled);
}

TEST_F(ScrambleFileTest, DamagedFileIsLeftUnchanged) {
    WriteScrambled(u"[PROFILE]\r\nName=A\r\n");
    auto bytes = ProfileBytes();
    // Append a plain line.
    for (char c : std::string("x=1\r\n")) bytes.push_back(static_cast<std::uint8_t>(c)), bytes.push_back(0);
    Put(Profile(), bytes);
    std::string error;
    // The leading lines are good and only the last lacks the marker, so all lines must be checked
    // before anything is written back.
    EXPECT_FALSE(UnscrambleFile(ProfileName(), &error));
    EXPECT_EQ(error, "save file is damaged!");
    EXPECT_EQ(ProfileBytes(), bytes);
    EXPECT_TRUE(UnscrambleFile(DataFile("Profiles\\missing.ini")));
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "Profiles" / "missing.ini"));
}

TEST_F(ScrambleFileTest, ScrambledReadThenPlainReadsHitTheUnscrambledCopy) {
    WriteScrambled(u"\uFEFF\r\n[PROFILE]\r\nName=Zo\u00EB\r\nVersion=3\r\n[0]\r\nint=1\r\n");
    std::string error;
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name", &error), "Zo\u00EB");
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadIniString(ProfileName(), "PROFILE", "Version"), "3");
    EXPECT_EQ(CountIniSections(ProfileName()), 1);
    // temp.ini holds the unscrambled copy; the profile itself stays scrambled.
    EXPECT_NE(ReadText(DataDir() / "temp.ini").find("Name=Zo\u00EB"), std::string::npos);
    EXPECT_EQ(ReadText(Profile()).find("Name="), std::string::npos);
    // A plain read that misses the cache reads scrambled text and finds nothing.
    ClearIniCache();
    EXPECT_EQ(ReadIniString(ProfileName(), "PROFILE", "Name"), "ini error");
}

TEST_F(ScrambleFileTest, DamagedProfileFailsTheSameWayAgain) {
    PutText(Profile(), "[PROFILE]\r\nName=plain\r\n", TextEncoding::Utf16Le);
    std::string error;
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name", &error), "ini error");
    EXPECT_EQ(error, "save file is damaged!");
    // The failed read still takes over the cache. The error is cleared next, so the second message
    // must come from the second call.
    EXPECT_EQ(IniCacheFileName, ProfileName());
    error.clear();
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name", &error), "ini error");
    EXPECT_EQ(error, "save file is damaged!");
    // The file on disk is plain and holds this key, but the cache entry left by the failure
    // answers first.
    EXPECT_EQ(ReadIniString(ProfileName(), "PROFILE", "Name"), "ini error");
    // temp.ini keeps the copy as it was read.
    EXPECT_EQ(ReadText(DataDir() / "temp.ini"), "[PROFILE]\r\nName=plain\r\n");
    // Once the cache moves on, the file is read afresh.
    EXPECT_EQ(ReadIniString("other.ini", "s", "k"), "ini error");
    EXPECT_EQ(ReadIniString(ProfileName(), "PROFILE", "Name"), "plain");
}

TEST_F(ScrambleFileTest, ReadSaveReadReturnsTheNewValues) {
    WriteScrambled(u"[PROFILE]\r\nName=Old\r\nScore=10\r\n");
    // This puts the old value in the cache; the writes must refresh or drop that copy, or later
    // reads would still return "Old".
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name"), "Old");
    ASSERT_TRUE(WriteScrambledIniString(ProfileName(), "PROFILE", "Name", "New"));
    ASSERT_TRUE(WriteScrambledIniString(ProfileName(), "0", "int", "1"));
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name"), "New");
    EXPECT_EQ(ReadIniString(ProfileName(), "PROFILE", "Score"), "10");
    EXPECT_EQ(ReadIniString(ProfileName(), "0", "int"), "1");
    // Every line on disk is scrambled.
    std::vector<std::uint8_t> bytes = ProfileBytes();
    for (const auto& line : platform::SplitLines(platform::DecodeText(bytes)))
        EXPECT_EQ(line.substr(0, 7), u"mlscr_u");
}

TEST_F(ScrambleFileTest, ValueWithLineBreaksCannotSplitItsLine) {
    WriteScrambled(u"[PROFILE]\r\nName=A\r\n");
    // Each CR and each LF becomes one space, hence the double spaces expected below. Kept as they
    // are, they would add a second [PROFILE] header and another Name line.
    ASSERT_TRUE(WriteScrambledIniString(ProfileName(), "PROFILE", "Name", "Bob\r\n[PROFILE]\r\nName=Eve"));
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name"), "Bob  [PROFILE]  Name=Eve");
    EXPECT_EQ(platform::SplitLines(platform::DecodeText(ProfileBytes())).size(), 2u);
}

TEST_F(ScrambleFileTest, WriteIntoDamagedProfileRefusesAndKeepsTheFile) {
    PutText(Profile(), "[PROFILE]\r\nName=plain\r\n", TextEncoding::Utf16Le);
    const auto before = ProfileBytes();
    std::string error;
    EXPECT_FALSE(WriteScrambledIniString(ProfileName(), "PROFILE", "Name", "x", &error));
    EXPECT_EQ(error, "save file is damaged!");
    EXPECT_EQ(ProfileBytes(), before);
}

TEST_F(ScrambleFileTest, WholeDocumentSavesOnceAndLoadsBack) {
    TIniDocument plain;
    ASSERT_TRUE(LoadScrambledIniDocument(ProfileName(), plain)); // missing: empty
    EXPECT_TRUE(plain.lines.empty());
    SetIniValue(plain.lines, "PROFILE", "Name", u"Zo\u00EB");
    SetIniValue(plain.lines, "0", "int", u"1");
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name"), "ini error");
    EXPECT_FALSE(SaveScrambledIniDocument(ProfileName(), plain)); // the caller makes the folder
    std::filesystem::create_directories(Profile().parent_path());
    ASSERT_TRUE(SaveScrambledIniDocument(ProfileName(), plain));
    // Saving has to empty the cache: the earlier read ran while the file did not exist, and a copy
    // kept from it would hide the saved values.
    EXPECT_EQ(IniCacheFileName, "");
    EXPECT_EQ(ReadScrambledIniString(ProfileName(), "PROFILE", "Name"), "Zo\u00EB");
    TIniDocument back;
    ASSERT_TRUE(LoadScrambledIniDocument(ProfileName(), back));
    EXPECT_EQ(back.lines, plain.lines);

    PutText(Profile(), "plain\r\n", TextEncoding::Utf16Le);
    std::string error;
    // The document still holds lines from the previous load, so this also shows that a failed load
    // empties it.
    EXPECT_FALSE(LoadScrambledIniDocument(ProfileName(), back, &error));
    EXPECT_EQ(error, "save file is damaged!");
    EXPECT_TRUE(back.lines.empty());
}

} // namespace
