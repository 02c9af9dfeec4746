/*
 * Exercises the ini reader and writer and the conversions between ini text and values. A read
 * looks in the opened resource pack before the disk, decodes the file and keeps its text in a
 * cache that holds one file under the name as the caller spelled it. Later reads under that name
 * do not see changes made to the file directly, so table tests that reuse a name clear the cache
 * between rounds. A write goes to the file on disk and empties the cache, so the next read sees
 * the new value. Missing things read as the text "ini error", which the integer and real parsers
 * reject in turn.
 */
#include "ShellFixture.h"

#include "platform/Archive.h"

namespace {

using platform::TextEncoding;

class IniTest : public ShellFixture {};

TEST_F(IniTest, ReadsEveryEncoding) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The first accented letter also exists in Windows-1252, but the second character needs a
    // Unicode encoding, so a wrong decoder choice shows in the value.
    const std::string text = "[Texts]\r\nName=Zo\u00EB \u5024\r\n";
    auto encoded = [&](TextEncoding e) { return platform::EncodeText(platform::Utf8ToUtf16(text), e); };
    // The extra byte is half a UTF-16 unit after the last line break. It must neither spoil the
    // decoding nor change the value.
    auto oddUtf16 = encoded(TextEncoding::Utf16Le);
    oddUtf16.push_back('x');
    const std::vector<Case> cases = {
        {"UTF-16 LE", encoded(TextEncoding::Utf16Le)},
        {"UTF-16 BE", encoded(TextEncoding::Utf16Be)},
        {"UTF-8 with mark", encoded(TextEncoding::Utf8Bom)},
        {"UTF-8 without mark", encoded(TextEncoding::Utf8)},
        {"UTF-16 with an odd byte count", oddUtf16},
    };
    for (const auto& c : cases) {
        Put(GameDir() / "Data" / "Levels" / "f.ini", c.bytes);
        // Every round uses the same name; without this the later rounds would read the first
        // round's copy and prove nothing.
        ClearIniCache();
        EXPECT_EQ(ReadIniString("Data\\Levels\\f.ini", "Texts", "Name"), "Zo\u00EB \u5024") << c.name;
    }
    // Windows-1252 when the bytes are not UTF-8.
    Put(GameDir() / "cp.ini", Bytes("[a]\r\nv=caf\xE9 \x80\r\n"));
    // 0xE9 followed by a blank is not valid UTF-8, which leads to the fallback. 0x80 tells
    // Windows-1252, where it is the euro sign, from Latin-1, where it is a control character.
    EXPECT_EQ(ReadIniString("cp.ini", "a", "v"), "caf\u00E9 \u20AC");
}

TEST_F(IniTest, MissingThingsReadAsIniError) {
    // The text holds the awkward places: a key before any section, a line without "=", and a key
    // with nothing after its "=".
    PutText(GameDir() / "t.ini", "key=outside\r\n[one]\r\na=1\r\nnoequals\r\nempty=\r\n[two]\r\nb=2\r\n");
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    };
    // A key that is present but empty reads as an empty text, not as "ini error", so callers can
    // tell the two apart. An empty section name does not reach the key that stands before the
    // first header, and a key is not looked for in other sections.
    const Case cases[] = {
        {"missing.ini", "one", "a", "ini error"},
        {"t.ini", "three", "a", "ini error"},
        {"t.ini", "one", "b", "ini error"},
        {"t.ini", "two", "a", "ini error"},
        {"t.ini", "one", "noequals", "ini error"},
        {"t.ini", "", "key", "ini error"},
        {"", "one", "a", "ini error"},
        {"Data", "one", "a", "ini error"},
        {"t.ini", "one", "empty", ""},
        {"t.ini", "one", "a", "1"},
        {"t.ini", "two", "b", "2"},
    };
    std::filesystem::create_directories(GameDir() / "Data"); // a folder is not an ini file
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniString(c.file, c.section, c.key), c.value)
            << c.file << " [" << c.section << "] " << c.key;
}

TEST_F(IniTest, NamesAreTrimmedAndMatchedWithoutCaseValuesAreVerbatim) {
    // The text begins with a byte order mark. Were it kept as part of the first line, that line
    // would not start with "[" and the section would not be found.
    PutText(GameDir() / "n.ini", "\uFEFF[ Options ]\r\n  Int =  spaced value \r\nk=a=b\r\nk=second\r\n"
                                 "[OPTIONS]\r\nlater=1\r\n");
    EXPECT_EQ(ReadIniString("n.ini", "options", "int"), "  spaced value ");
    EXPECT_EQ(ReadIniString("n.ini", "OPTIONS", "INT"), "  spaced value ");
    EXPECT_EQ(ReadIniString("n.ini", "Options", "k"), "a=b"); // the first "=" splits, the first key wins
    EXPECT_EQ(ReadIniString("n.ini", "Options", "later"), "ini error"); // the first section of a name wins
}

TEST_F(IniTest, LongValuesAreCut) {
    PutText(GameDir() / "l.ini", "[s]\r\nv=" + std::string(3000, 'x') + "\r\n");
    // The value is cut to its first 2047 characters without any error, so a caller cannot see that
    // 953 of the 3000 are gone.
    EXPECT_EQ(ReadIniString("l.ini", "s", "v"), std::string(2047, 'x'));
}

TEST_F(IniTest, PackComesBeforeDisk) {
    PutText(GameDir() / "Data" / "Lang" / "main.ini", "[t]\r\ns0=disk\r\n");
    PutText(GameDir() / "Data" / "Lang" / "only_disk.ini", "[t]\r\ns0=disk only\r\n");
    const auto utf8 = [](const std::string& s) {
        return platform::EncodeText(platform::Utf8ToUtf16(s), TextEncoding::Utf8Bom);
    };
    // Records are named with forward slashes while callers ask with backslashes and in any case,
    // so the lookup has to bridge both. main.ini is in the pack and on disk with different values,
    // which shows the source of a read.
    ASSERT_TRUE(platform::WriteArchive(
        GameDir() / "tdata.asd", platform::kPackMagic,
        {{"Data/Lang/main.ini", platform::kRecordPlain, utf8("[t]\r\ns0=pack\r\n")},
         {"Data/Lang/only_pack.ini", platform::kRecordPlain, utf8("[t]\r\ns0=p\r\n")}}));
    ASSERT_TRUE(GameResPak.Open(GameDir() / "tdata.asd"));
    EXPECT_EQ(ReadIniString("Data\\Lang\\main.ini", "t", "s0"), "pack");
    EXPECT_EQ(ReadIniString("Data\\Lang\\only_disk.ini", "t", "s0"), "disk only");
    EXPECT_EQ(ReadIniString("data\\lang\\ONLY_PACK.ini", "t", "s0"), "p");
    // Once the pack is closed, the same name falls back to the disk file that the pack had hidden.
    GameResPak.Close();
    ClearIniCache();
    EXPECT_EQ(ReadIniString("Data\\Lang\\main.ini", "t", "s0"), "disk");
}

// The cache compares names with their case, while the search on disk ignores it. That is why
// "data\levels\x.ini" misses the cache and still finds the file.
TEST_F(IniTest, CacheHoldsOneFileUnderItsExactName) {
    const auto file = GameDir() / "Data" / "Levels" / "x.ini";
    PutText(file, "[s]\r\nv=old\r\n");
    EXPECT_EQ(ReadIniString("Data\\Levels\\x.ini", "s", "v"), "old");
    EXPECT_EQ(IniCacheFileName, "Data\\Levels\\x.ini");

    // Changed behind the cache's back: the same name still reads the copy ...
    PutText(file, "[s]\r\nv=new\r\n");
    EXPECT_EQ(ReadIniString("Data\\Levels\\x.ini", "s", "v"), "old");
    // ... a leading backslash is dropped but the spelling with it is still the same name ...
    EXPECT_EQ(ReadIniString("\\Data\\Levels\\x.ini", "s", "v"), "old");
    // ... another spelling is another name and reads the file afresh.
    EXPECT_EQ(ReadIniString("data\\levels\\x.ini", "s", "v"), "new");
    EXPECT_EQ(IniCacheFileName, "data\\levels\\x.ini");
}

TEST_F(IniTest, CopyIsWrittenToTempIniAsUtf16) {
    PutText(GameDir() / "c.ini", "[s]\r\nv=\u00E9\r\n", TextEncoding::Utf8);
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "\u00E9");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(DataDir() / "temp.ini", bytes));
    // The source was UTF-8, so finding UTF-16 here shows that the copy is encoded anew and not
    // copied byte by byte.
    TextEncoding found{};
    EXPECT_EQ(platform::DecodeText(bytes, &found), u"[s]\r\nv=\u00E9\r\n");
    EXPECT_EQ(found, TextEncoding::Utf16Le);
    // A shorter copy replaces a longer one whole.
    PutText(GameDir() / "short.ini", "[a]\r\n");
    // The key is missing, yet the file was found, so its copy is still written.
    EXPECT_EQ(ReadIniString("short.ini", "a", "b"), "ini error");
    EXPECT_EQ(ReadText(DataDir() / "temp.ini"), "[a]\r\n");
}

TEST_F(IniTest, TempIniOfAnEarlierRunIsNotTrusted) {
    // The stale file has the same section and key as c.ini, so using it by mistake would return
    // "stale" and not "ini error".
    PutText(DataDir() / "temp.ini", "[s]\r\nv=stale\r\n", TextEncoding::Utf16Le);
    PutText(GameDir() / "c.ini", "[s]\r\nv=fresh\r\n");
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "fresh");
}

TEST_F(IniTest, MissingFileClearsTheCacheEveryTime) {
    PutText(GameDir() / "c.ini", "[s]\r\nv=1\r\n");
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "1");
    // The second round starts with the cache name already empty. A miss must give the same answer
    // from that state as from a filled cache.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ReadIniString("gone.ini", "s", "v"), "ini error");
        EXPECT_EQ(IniCacheFileName, "");
    }
    // The failed reads dropped c.ini from the cache, so this change made directly on disk is seen.
    PutText(GameDir() / "c.ini", "[s]\r\nv=2\r\n");
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "2");
}

TEST_F(IniTest, ReadsWorkWhenTempIniCannotBeWritten) {
    // The folder does not exist, so temp.ini cannot be created in it. Reading twice checks both
    // the first load and a repeated read after the failed copy.
    GameOptions.DataFolder = (DataDir() / "not" / "there").string();
    PutText(GameDir() / "c.ini", "[s]\r\nv=1\r\n");
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "1");
    EXPECT_EQ(ReadIniString("c.ini", "s", "v"), "1");
}

TEST_F(IniTest, WriteThenReadGivesTheNewValue) {
    const std::string file = DataFile("game.ini");
    ASSERT_TRUE(WriteIniString(file, "OPTIONS", "Music", "5"));
    EXPECT_EQ(ReadIniString(file, "OPTIONS", "Music"), "5");
    ASSERT_TRUE(WriteIniString(file, "OPTIONS", "Music", "10"));
    // The writer must empty the cache name. Otherwise the next read, under the same name, would
    // still return "5".
    EXPECT_EQ(IniCacheFileName, "");
    EXPECT_EQ(ReadIniString(file, "OPTIONS", "Music"), "10");
}

TEST_F(IniTest, WriterKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A null "before" means that the file does not exist yet. Section and key match without case,
    // and a replaced line keeps the key as the file spells it: writing "K" leaves "k=new". A new
    // key goes in after the section's last line that is not blank, so the blank line before [T]
    // stays where it was. In a value, CR, LF and 0x01 each become one blank, while a tab is kept.
    const Case cases[] = {
        {"new file", nullptr, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"replace in place", "; c\r\n[S]\r\n a = 1\r\nk=old\r\nz=2\r\n", "s", "K", "new",
         "; c\r\n[S]\r\n a = 1\r\nk=new\r\nz=2\r\n"},
        {"new key after the section's last line", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "k", "v",
         "[S]\r\na=1\r\nk=v\r\n\r\n[T]\r\nb=2\r\n"},
        {"new section at the end", "[S]\r\na=1\r\n", "T", "k", "v", "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
        {"empty value", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        {"control characters become blanks", nullptr, "S", "k", "a\r\nb\x01\tc", "[S]\r\nk=a  b \tc\r\n"},
    };
    for (const auto& c : cases) {
        const auto path = DataDir() / "w.ini";
        // The previous round's file must go first, or the cases that expect a new file would add
        // to it.
        std::filesystem::remove(path);
        if (c.before) PutText(path, c.before, TextEncoding::Utf16Le);
        ASSERT_TRUE(WriteIniString(DataFile("w.ini"), c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadText(path), c.after) << c.name;
    }
}

TEST_F(IniTest, WriterKeepsTheFilesEncoding) {
    for (auto encoding :
         {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8Bom, TextEncoding::Utf8}) {
        const auto path = DataDir() / "e.ini";
        PutText(path, "[S]\r\na=\u00E9\r\n", encoding);
        // The added character lies outside Windows-1252, so the writer has to encode the new line
        // in the file's own encoding too.
        ASSERT_TRUE(WriteIniString(DataFile("e.ini"), "S", "b", "\u5024"));
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
        TextEncoding found{};
        EXPECT_EQ(platform::DecodeText(bytes, &found), u"[S]\r\na=\u00E9\r\nb=\u5024\r\n");
        EXPECT_EQ(found, encoding);
    }
    // A new file is UTF-16 with its mark.
    ASSERT_TRUE(WriteIniString(DataFile("new.ini"), "S", "k", "v"));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(DataDir() / "new.ini", bytes));
    // The size is asserted first because the two bytes of the mark are then read by index.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

TEST_F(IniTest, RefusedWriteIsReportedNotThrown) {
    // Missing folders are not created on the way; not even the first one, "no", may appear.
    EXPECT_FALSE(WriteIniString(DataFile("no\\such\\folder\\x.ini"), "S", "k", "v"));
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "no"));
}

TEST_F(IniTest, CountIniSectionsStopsAtTheFirstGap) {
    struct Case {
        const char* text;
        int count;
    };
    // Sections are counted from [0] upwards for as long as their "int" key holds an integer. In
    // the first case [2] is missing, so [3] is not reached and the count is 2. In the third, "Int"
    // matches without case and -2 counts, but "1.0" is no integer and ends the count at 2.
    const Case cases[] = {
        {"[0]\r\nint=1\r\n[1]\r\nint=1\r\n[3]\r\nint=1\r\n", 2},
        {"[0]\r\nint=x\r\n[1]\r\nint=1\r\n", 0},
        {"[0]\r\nInt=7\r\n[1]\r\nint=-2\r\n[2]\r\nint=1.0\r\n", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        PutText(GameDir() / "Data" / "Levels" / "c.ini", c.text);
        // All cases share one file name, so the previous text has to leave the cache.
        ClearIniCache();
        EXPECT_EQ(CountIniSections("Data\\Levels\\c.ini"), c.count) << c.text;
    }
    EXPECT_EQ(CountIniSections("Data\\Levels\\missing.ini"), 0);
}

TEST(IniConversions, TwoDigitsAndBooleans) {
    // Zero is the exception: it stays "0", while 1 to 9 get a leading zero.
    const std::pair<int, const char*> digits[] = {{0, "0"},  {1, "01"},  {7, "07"},
                                                  {9, "09"}, {10, "10"}, {20, "20"}};
    for (const auto& [n, text] : digits) EXPECT_EQ(TwoDigits(n), text) << n;
    EXPECT_TRUE(IntToBool(1));
    for (int n : {0, 2, -1}) EXPECT_FALSE(IntToBool(n)) << n;
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
    // True is written as "-1". TryStrToBool reads that back as true, but IntToBool(-1) is false,
    // so this text must not be read through an integer.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    struct BoolCase {
        const char* text;
        bool ok, value;
    };
    const BoolCase bools[] = {{"-1", true, true},   {"0", true, false},     {"1", true, true},
                              {"TRUE", true, true}, {"false", true, false}, {"yes", false, false},
                              {"", false, false}};
    for (const auto& c : bools) {
        // Starting from the opposite value shows up a call that reports success without writing.
        bool value = !c.value;
        EXPECT_EQ(TryStrToBool(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(IniConversions, Integers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Blanks are allowed before the number but not after it, and the range is that of a 32-bit
    // int. The lowest value is written as -2147483647 - 1 because 2147483648 by itself does not
    // fit an int.
    const Case cases[] = {
        {"10", true, 10},
        {"-3", true, -3},
        {"+4", true, 4},
        {"  12", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999", false, 0},
        {"", false, 0},
        {"ini error", false, 0},
        {"1.0", false, 0},
        {"1,0", false, 0},
        {"12 ", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // The value is compared only on success; what a failed call leaves here is not pinned
        // down.
        int value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST(IniConversions, RealsUseTheDecimalComma) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Here blanks are allowed on both sides, unlike for integers. A decimal point is refused even
    // in "1.0", and so are a lone comma, an unfinished exponent, a number too large for a double,
    // and "nan" and "inf".
    const Case cases[] = {
        {"1,5", true, 1.5},
        {"1", true, 1.0},
        {"-0,25", true, -0.25},
        {",5", true, 0.5},
        {" 1,40625 ", true, 1.40625},
        {"1E3", true, 1000.0},
        {"2,5e-1", true, 0.25},
        {"1.5", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"ini error", false, 0},
        {",", false, 0},
        {"1,5,", false, 0},
        {"1e", false, 0},
        {"1e999", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1,5;2", false, 0},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    // A number written with a point is not read as 1.5; the caller silently gets the default.
    EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", 1.0), 1.0);
}

TEST(IniConversions, RealsAreWrittenWithTheDecimalComma) {
    // At most 15 significant digits are written and trailing zeros are dropped, so 1/3 ends after
    // fifteen threes. 0,00001 is still written plainly, while 0.000001 and 1e20 switch to an
    // exponent without padding or a plus sign.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {1.40625, "1,40625"},
        {0.78125, "0,78125"},
        {-2.5, "-2,5"},
        {0.0, "0"},
        {100.0, "100"},
        {1.0 / 3.0, "0,333333333333333"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {1e20, "1E20"},
        {123456789012345.0, "123456789012345"},
        {1.333333, "1,333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << value;
    // These values need no more than 15 significant digits, so they survive the way through text
    // and back.
    for (double value : {1.0546875, 0.94, 3.14159, -7.125e-3, 12345.678}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(value), back)) << value;
        EXPECT_DOUBLE_EQ(back, value);
    }
}

} // namespace
