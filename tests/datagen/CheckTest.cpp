/*
 * Tests how names asked for in source code are checked against generated data. ScanSource turns
 * source text into patterns with a file and line, IniSections turns an ini file into a set of text
 * names, and FindMissing looks the patterns up in a DataSet and words a message for what is
 * absent. These steps are first tested on strings and a hand-made DataSet. The last test runs
 * CheckCompleteness over real files in a temporary folder, where the file and line found by the
 * scan must come out in the report.
 */
#include "datagen/Check.h"
#include "datagen/Archives.h"

#include "platform/Archive.h"
#include "platform/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace datagen;

namespace {

// Keeps only the patterns, in the order the scan returns them. The tests compare whole vectors, so
// an extra, repeated or reordered name fails too.
std::vector<std::string> Patterns(const std::string& source) {
    std::vector<std::string> out;
    for (const auto& r : ScanSource(source, "x.cpp")) out.push_back(r.pattern);
    return out;
}

// One pixel of four bytes with alpha last, so 0, 0, 0, 255 is opaque black.
std::vector<std::uint8_t> OnePixelImage() {
    const std::vector<std::uint8_t> px = {0, 0, 0, 255};
    return platform::BuildImageRecord(1, 1, 1, px);
}

// Copies the characters alone, without a terminating zero.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

} // namespace

TEST(CheckScan, FindsNamesAndFamiliesTheWayCodeSpellsThem) {
    struct Case {
        const char* source;
        std::vector<std::string> expected;
    };
    // A star stands for each part known only at run time, and literal text after it is kept. In
    // the "/Location_" case the nested call f(a, b) collapses into one star, ".wav" follows it,
    // and the comma before 0.8 ends the name. Adjacent literals join first, so "text_" "version"
    // gives one name, text_version.
    const Case cases[] = {
        {R"(PlaySoundFx("/ButtonClick.wav");)", {"/ButtonClick.wav"}},
        {R"(Find("/buttons/button2ws/button_2_ws_light");)", {"/buttons/button2ws/button_2_ws_light"}},
        {R"(auto n = "/progress_0" + std::to_string(i + 1);)", {"/progress_0*"}},
        {R"(auto n = std::string("/dices_layout_") + std::to_string(DicesLayoutIndex);)",
         {"/dices_layout_*"}},
        {R"(Play("/Location_" + std::to_string(f(a, b)) + ".wav", 0.8);)", {"/Location_*.wav"}},
        {R"(auto k = "text_Location_" + std::to_string(l) + "_Stage" + std::to_string(s) + "_Title";)",
         {"text_Location_*_Stage*_Title"}},
        {R"(auto k = std::format("/hints/scroll_{}", type);)", {"/hints/scroll_*"}},
        {R"(Text("text_msg_AYS_ExitGame"); Text("text_" "version");)",
         {"text_msg_AYS_ExitGame", "text_version"}},
        // Not names: comments, includes, paths of whole files, bare separators, prefixes that say nothing.
        {"// \"/cursorimage\" in a comment\n/* \"/BlackPixel\" */\n#include \"/x/y.h\"\n", {}},
        {R"(Open("/Data/Graphic/Main.dan"); Read("Data/Lang/main.ini"); auto p = dir + "/" + name;)", {}},
        {R"(auto k = "/" + name; auto j = "/a" + name;)", {}},
        {R"(Log("Loading data..."); Log("/ not a name");)", {}},
        {"Find(\"/proc/self/exe\"); Find(\"/usr/share/x\");\n", {}},
        {"Find(\"/looks_like_one\"); // datagen-check: skip\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Patterns(c.source), c.expected) << c.source;
}

TEST(CheckScan, RemembersFileAndLine) {
    const auto found = ScanSource("int a;\n\n  Find(\"/cursorimage\");\n", "src/shell/CreateObjectsUnit.cpp");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "src/shell/CreateObjectsUnit.cpp");
    EXPECT_EQ(found[0].line, 3);
}

TEST(CheckScan, TreeSkipsThePlatformLayer) {
    testing_support::TempDir dir("datagen-scan");
    std::filesystem::create_directories(dir / "src/platform");
    std::filesystem::create_directories(dir / "src/shell");
    // The temporary stream closes at the end of its statement, so the text is on disk before
    // ScanTree reads it.
    std::ofstream(dir / "src/platform/Paths.cpp") << "auto p = \"/proc/self/exe\";\n";
    std::ofstream(dir / "src/shell/LoadingUnit.cpp") << "auto b = \"/Loading_Bg\";\n";
    const auto found = ScanTree(dir / "src");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pattern, "/Loading_Bg");
    // The reported path keeps the scanned folder's own name, src, but not the temporary folder
    // above it.
    EXPECT_EQ(found[0].file, "src/shell/LoadingUnit.cpp");
}

// Section names come back in lower case and trimmed both outside and inside the brackets, so " [
// Text_B ] " becomes text_b. The line key=[no] gives no section because its bracket does not open
// the line.
TEST(CheckIni, ReadsSectionsOfUtf8AndUtf16Files) {
    EXPECT_EQ(IniSections(Bytes("[text_A]\ns0=x\n [ Text_B ] \r\nkey=[no]\n")),
              (std::set<std::string>{"text_a", "text_b"}));
    // FF FE is the byte order mark of little-endian UTF-16. Each ASCII character then becomes its
    // own byte followed by a zero.
    std::vector<std::uint8_t> wide = {0xFF, 0xFE};
    for (char c : std::string("[text_C]\r\ns0=y\r\n")) {
        wide.push_back(static_cast<std::uint8_t>(c));
        wide.push_back(0);
    }
    EXPECT_EQ(IniSections(wide), (std::set<std::string>{"text_c"}));
}

namespace {

// Keys are in lower case, while the tests ask in mixed case. The gaps matter to the tests below:
// /plainnotimage has the wrong record type for a picture, /sp_24_main_01 has no .xml beside its
// .font_u, and the location sounds stop at 17.
DataSet Fixture() {
    DataSet d;
    d.records["/cursorimage"] = {{kMainArchive, platform::kRecordImage}};
    d.records["/plainnotimage"] = {{kObjectsArchive, platform::kRecordPlain}};
    d.records["/buttonclick.ogg"] = {{kSoundArchive, platform::kRecordPlain}};
    d.records["/tr02_gameplay01.ogg"] = {{kMusicArchive, platform::kRecordPlain}};
    d.records["/mahjong_activate_dice.pss"] = {{kParticlesArchive, platform::kRecordPlain}};
    d.records["/sp_20_simple_01.font_u"] = {{kMainArchive, platform::kRecordImage}};
    d.records["/sp_20_simple_01.xml"] = {{kMainArchive, platform::kRecordPlain}};
    d.records["/sp_24_main_01.font_u"] = {{kMainArchive, platform::kRecordImage}};
    for (int n = 1; n <= 5; ++n) d.records["/progress_0" + std::to_string(n)] = {{kLoadingArchive, 1}};
    d.records["/hints/scroll_2"] = {{kInterfaceArchive, 1}};
    for (int n = 1; n <= 17; ++n) d.records["/location_" + std::to_string(n) + ".ogg"] = {{kSoundArchive, 2}};
    d.texts = {"text_version", "text_location_1_stage1_title"};
    return d;
}

std::vector<std::string> Missing(const std::string& pattern) {
    return FindMissing({{pattern, "src/a.cpp", 7}}, Fixture());
}

} // namespace

TEST(CheckFind, EachSortOfNameIsLookedUpWhereTheGameLoadsIt) {
    struct Case {
        const char* pattern;
        bool present;
    };
    // The spelling of a name decides what is looked up: a text_ prefix, a .wav, .ogg, .pss or
    // .font_u ending, or otherwise a picture. "/ButtonClick.wav" is therefore found through the
    // record /buttonclick.ogg in the sound archive.
    const Case cases[] = {
        {"/cursorimage", true},
        {"/CURSORIMAGE", true},     // the game ignores case
        {"/PlainNotImage", false},  // a plain record is no picture
        {"/ButtonClick.wav", true}, // effects are stored as Ogg records
        {"/ButtonOver.wav", false},
        {"/tr02_gameplay01.ogg", true},
        {"/buttonclick.ogg", false}, // an effect record is no music track
        {"/mahjong_activate_dice.pss", true},
        {"/sp_20_simple_01.font_u", true},
        {"/sp_24_main_01.font_u", false}, // its descriptor is missing
        {"text_version", true},
        {"text_msg_AYS_ExitGame", false},
        {"/progress_0*", true},    // a family walked 1..5
        {"/hints/scroll_*", true}, // a family of no fixed range needs one member
        {"/hints/arrow_*", false},
        {"text_Location_*_Stage*_Title", true},
        {"text_sl_*", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Missing(c.pattern).empty(), c.present) << c.pattern;
}

// Messages quote the name as the code spelled it, although the lookup ignores case. With locations
// 1 to 17 in the fixture, only number 18 is reported.
TEST(CheckFind, AMissingNameIsReportedWithTheFileThatAsksForIt) {
    EXPECT_EQ(Missing("/ButtonOver.wav"),
              std::vector<std::string>{"missing sound \"/ButtonOver.wav\" asked for by src/a.cpp:7"});
    // A family of a fixed range names the one member that is missing.
    EXPECT_EQ(
        Missing("/Location_*.wav"),
        std::vector<std::string>{
            "missing sound \"/Location_18.wav\" of the family \"/Location_*.wav\" asked for by src/a.cpp:7"});
}

// Only three names are requested, so three archives are enough for a pass. Play stands on the
// fourth line of the written source, hence Unit.cpp:4 in the expected message.
TEST(CheckWhole, PassesOnACompleteFolderAndFailsOnANameRemoved) {
    testing_support::TempDir dir("datagen-check");
    std::filesystem::create_directories(dir / "src/shell");
    std::ofstream(dir / "src/shell/Unit.cpp")
        << "void F() {\n  Find(\"/cursorimage\");\n  Text(\"text_version\");\n"
           "  Play(\"/ButtonClick.wav\");\n}\n";
    // Writes the archives again under the same paths, so a second call replaces the first set. The
    // ASSERT macros return from the enclosing function without a value, so the lambda must return
    // void, and a failure leaves only the lambda.
    auto build = [&](bool withSound) {
        ASSERT_TRUE(platform::WriteArchive(dir / "game" / kMainArchive, platform::kArchiveMagic,
                                           {{"/cursorimage", platform::kRecordImage, OnePixelImage()}}));
        std::vector<platform::ArchiveEntry> sounds;
        // Stored with the .ogg ending, although the source asks for .wav.
        if (withSound) sounds.push_back({"/ButtonClick.ogg", platform::kRecordPlain, Bytes("OggS")});
        ASSERT_TRUE(platform::WriteArchive(dir / "game" / kSoundArchive, platform::kArchiveMagic, sounds));
        ASSERT_TRUE(platform::WriteArchive(
            dir / "game" / kResourcePack, platform::kPackMagic,
            {{"Data/Lang/main.ini", platform::kRecordPlain, Bytes("[text_version]\ns0=Version\n")}}));
    };
    build(true);
    std::ostringstream report;
    EXPECT_TRUE(CheckCompleteness(dir / "game", dir / "src", report)) << report.str();

    // The sound archive is still written, now without records, so what fails is the name and not a
    // lost file.
    build(false);
    std::ostringstream failed;
    EXPECT_FALSE(CheckCompleteness(dir / "game", dir / "src", failed));
    EXPECT_NE(failed.str().find("missing sound \"/ButtonClick.wav\" asked for by src/shell/Unit.cpp:4"),
              std::string::npos)
        << failed.str();

    // A name whose generation is still under way may be put on the pending list: reported, not failed.
    std::ofstream(dir / "pending.txt")
        << "# under way\n  /buttonclick.wav   # the sound work\n/cursorimage\n";
    // In the list, text after # and surrounding spaces are dropped and case is ignored, so
    // "/buttonclick.wav" excuses "/ButtonClick.wav".
    std::ostringstream pending;
    EXPECT_TRUE(CheckCompleteness(dir / "game", dir / "src", pending, dir / "pending.txt")) << pending.str();
    EXPECT_NE(pending.str().find("pending: missing sound \"/ButtonClick.wav\""), std::string::npos)
        << pending.str();
    // An entry whose name is already present, as /cursorimage is here, is reported for removal but
    // does not fail the check.
    EXPECT_NE(pending.str().find("take it off the pending list: /cursorimage"), std::string::npos)
        << pending.str();
    // A list that cannot be read fails rather than passing everything.
    std::ostringstream noList;
    EXPECT_FALSE(CheckCompleteness(dir / "game", dir / "src", noList, dir / "absent.txt"));
}
