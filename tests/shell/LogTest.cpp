/*
 * Checks the text log by writing to it through WriteLog, WriteLogLine and WriteSystemInfoLog and
 * reading the file back. The fixture's helpers work out the path from GameOptions.DataFolder, load
 * the raw bytes and split them at CR LF. Line writers append, while the system header starts the
 * file anew, so tests that count lines depend on what was written before. The formatting helpers
 * are tested at the end without the fixture.
 */
#include "ShellFixture.h"

#include "platform/Clock.h"

#include <fstream>
#include <regex>

namespace {

class LogTest : public ShellFixture {
protected:
    // Worked out on each call, so a test that changes DataFolder reads from the new place at once.
    std::filesystem::path LogPath() const {
        return std::filesystem::path(GameOptions.DataFolder) / "Kelvaro.log";
    }
    std::string Log() const {
        // Binary mode keeps CR LF as it is on disk; text mode could turn it into a bare LF. A
        // missing file reads as an empty string.
        std::ifstream in(LogPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = Log();
        std::size_t start = 0;
        // Only pieces closed by CR LF are collected. "one\r\ntwo\r\n" gives two lines and ends
        // with start at 10, the text's size; an unfinished last line would leave start short of it
        // and fail the check below.
        for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(text.substr(start, at - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }
};

TEST_F(LogTest, LevelsDecideTheLineForm) {
    struct Case {
        const char* text;
        int level;
        const char* pattern; // nullptr: nothing written
    };
    // Level 0 writes the bare text and level 1 puts the time and six dots before it. The other
    // levels tried, negative ones included, write nothing and do not even create the file. An
    // empty text still makes a line.
    const Case cases[] = {
        {"Creating map...", 0, "Creating map\\.\\.\\."},
        {"Creating map...", 1, "\\d\\d:\\d\\d:\\d\\d\\.\\.\\.\\.\\.\\.Creating map\\.\\.\\."},
        {"", 1, "\\d\\d:\\d\\d:\\d\\d\\.\\.\\.\\.\\.\\."},
        {"", 0, ""},
        {"x", 2, nullptr},
        {"x", 255, nullptr},
        {"x", -1, nullptr},
    };
    for (const auto& c : cases) {
        // Lines append, so each case needs a fresh start to find exactly one line, or no file at
        // all.
        std::filesystem::remove(LogPath());
        WriteLog(c.text, c.level);
        if (!c.pattern) {
            EXPECT_FALSE(std::filesystem::exists(LogPath())) << c.level;
            continue;
        }
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.text << " " << c.level;
        EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.pattern))) << lines[0];
    }
}

TEST_F(LogTest, TimesFollowTheGamesClock) {
    platform::VirtualClock clock(1000);
    platform::SetClock(&clock);
    WriteLog("a", 1);
    clock.Advance(65 * 1000 * platform::kUnitsPerMs);
    WriteLog("b", 1);
    // The global clock points at a local object, so it is reset before that object is destroyed.
    platform::SetClock(nullptr);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Takes hours, minutes and seconds from the fixed columns 0, 3 and 6 of the hh:mm:ss stamp.
    auto seconds = [](const std::string& line) {
        return std::stoi(line.substr(0, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 +
               std::stoi(line.substr(6, 2));
    };
    // Adding a day before the remainder covers a run across midnight: 23:59:30 to 00:00:35 is 35 -
    // 86370 + 86400 = 65.
    EXPECT_EQ((seconds(lines[1]) - seconds(lines[0]) + 86400) % 86400, 65);
}

TEST_F(LogTest, LinesAppendAndTheFolderIsCreated) {
    GameOptions.DataFolder = (DataDir() / "Harlowen" / "Morrowlark" / "Kelvaro").string();
    WriteLogLine("one");
    WriteLogLine("Zo\u00EB");
    WriteLog("two", 0);
    // WriteLogLine gives the same bare form as level 0, and the non-ASCII letter comes back byte
    // for byte.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "Zo\u00EB", "two"}));
}

TEST_F(LogTest, NoDataFolderNoLog) {
    GameOptions.DataFolder.clear();
    WriteLog("lost", 1);
    WriteSystemInfoLog({});
    EXPECT_TRUE(std::filesystem::is_empty(DataDir()));
}

// Both sides are needed: an existing log keeps its text, even from the header that would otherwise
// replace it, and a missing log is not created.
TEST_F(LogTest, DisabledLoggingTouchesNothing) {
    PutText(LogPath(), "old run\r\n");
    LoggingEnabled = 0;
    WriteLog("x", 0);
    WriteLog("x", 1);
    WriteLogLine("x");
    WriteSystemInfoLog({});
    EXPECT_EQ(Log(), "old run\r\n");
    std::filesystem::remove(LogPath());
    WriteLogLine("x");
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(LogTest, HeaderReplacesTheOldLog) {
    PutText(LogPath(), "old run\r\n");
    TLogDisplayFacts facts;
    facts.ScreenWidth = 1920;
    facts.ScreenHeight = 1080;
    facts.DesktopWidth = 1920;
    facts.DesktopHeight = 1080;
    facts.BitDepth = 32;
    facts.Dpi = 96;
    facts.VideoAdapter = "llvmpipe";
    facts.SoundDevices = 2;
    WriteSystemInfoLog(facts);
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Kelvaro");
    EXPECT_EQ(lines[1], "Version: 1.2.31");
    EXPECT_TRUE(std::regex_match(lines[2],
                                 std::regex("Launched at: \\d\\d:\\d\\d \\[ \\d\\d [A-Z][a-z]+ \\d{4} \\]")))
        << lines[2];
    EXPECT_EQ(lines[3], "");
    // The order of the labels (optional name lines may be left out).
    const char* labels[] = {"Application Path: ",
                            "Profiles Path:    ",
                            "",
                            "Processor: ",
                            "Processor type: x",
                            "Cores: ",
                            "Free Memory: ",
                            "Total RAM: ",
                            "Free RAM:  ",
                            "Total Pagefile Size:  ",
                            "Free Pagefile Size:   ",
                            "Disc \"c:\" Size: ",
                            "Disc \"c:\" Free: ",
                            "Screen Resolution: 1920x1080",
                            "Sav Screen Resolution: 1920x1080",
                            "BitDepth: 32",
                            "DPI: 96",
                            "Video Adapter: llvmpipe",
                            "Sound devices: 2",
                            "",
                            "",
                            ""};
    std::size_t at = 4;
    while (at < lines.size() && lines[at].rfind("Application Path: ", 0) != 0) ++at;
    ASSERT_LE(at, 6u) << "only the computer and user name lines come before";
    for (const char* label : labels) {
        ASSERT_LT(at, lines.size()) << label;
        EXPECT_EQ(lines[at].rfind(label, 0), 0u) << lines[at] << " vs " << label;
        ++at;
    }
    // The labels must use up the file exactly; a further line at the end fails here.
    EXPECT_EQ(at, lines.size());
    EXPECT_NE(Log().find("\r\nProfiles Path:    " + GameOptions.DataFolder + "\r\n"), std::string::npos);
    EXPECT_EQ(Log().find("old run"), std::string::npos);
    EXPECT_NE(Log().find("Application Path: " + GameDir().string() + "/\r\n"), std::string::npos);
    EXPECT_NE(Log().find(" Мбайт\r\n"), std::string::npos);
}

TEST_F(LogTest, HeaderLeavesOutWhatTheSystemDoesNotSay) {
    WriteSystemInfoLog({});
    const std::string log = Log();
    EXPECT_EQ(log.find("Video Adapter"), std::string::npos);
    // The notice's own line end is followed by three blank lines, the same ending as in the full
    // header.
    EXPECT_NE(log.find("\r\nNo sound devices!\r\n\r\n\r\n\r\n"), std::string::npos);
}

TEST(LogFormats, ThousandsAndDates) {
    // Zero gives an empty text, not "0". Fractions are rounded before grouping: 476837.4 goes down
    // to 476,837 and 1234567.6 up to 1,234,568.
    const std::pair<double, const char*> numbers[] = {
        {0, ""}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {476837.4, "476,837"}, {1234567.6, "1,234,568"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(FormatThousands(value), text) << value;
    // Arguments run day, month, year, and the day is padded to two digits.
    EXPECT_EQ(FormatLogDate(2, 3, 2014), "02 March 2014");
    EXPECT_EQ(FormatLogDate(31, 12, 2026), "31 December 2026");
}

} // namespace
