/*
 * Tests how player profiles are written, read, listed, created and deleted as scrambled UTF-16 ini
 * files in the Profiles folder. A save turns the global Player into text and swaps it in through a
 * temporary file. A load resets Player and then overlays what the file holds, or refuses the file
 * with a message number and leaves the record reset. The tests build files by hand or through
 * SaveProfile, then compare Player, the raw bytes or the unscrambled lines. Player, CurrentScene,
 * GameOptions and the message hook are shared globals, which the fixture sets up and puts back.
 */
#include "ShellFixture.h"

#include "mahjong/LevelsUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/MessagesUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScrambleUnit.h"
#include "shell/TextsUnit.h"

#include <algorithm>
#include <fstream>

namespace {

// Message numbers in the order they were shown. SetUp clears the list, so a test can end by
// checking that nothing was reported.
std::vector<int> g_messages;
// Stands in for the on-screen message while a test runs, so a refused profile can be recognised by
// its number.
void RecordMessage(const TASTextMessage&, int kind, int messageId) {
    EXPECT_EQ(kind, 1);
    g_messages.push_back(messageId);
}

// A player whose every saved field differs from its start value.
TPlayer FilledPlayer(const std::string& name, const std::string& file) {
    // The record is built through the global Player, so calling this overwrites the current player
    // even when the caller only wants the returned copy.
    Player = TPlayer{};
    // Gives the lists their full sizes, 18 locations and 45 free-play levels, which the loops
    // below index without checking.
    ResetPlayer();
    TPlayer p = Player;
    p.Name = name;
    p.FileName = file;
    p.Episode = 5;
    p.EpisodesOpened = 6;
    p.GameWasStarted = 1;
    p.GameCompleted = 1;
    p.GameFullUpgradesCompleted = 1;
    p.FG_Locations_Page = 3;
    p.FG_Levels_Page = 4;
    // This pattern and the next run opposite ways, odd entries on here and even ones on there, so
    // mixing up the two groups would show.
    for (int k = 1; k <= 4; ++k) p.tut_Pick_Resource[k] = k % 2;
    for (int k = 1; k <= 8; ++k) p.tut_GetBonus[k] = (k + 1) % 2;
    p.tut_HoteiHelpOpened = 1;
    p.tut_FreeGameTutorialCompleted = 1;
    p.Score = 123456;
    // A load sets the shown score from the real one, so the two must agree here for a round trip
    // to compare equal.
    p.ShownScore = 123456;
    p.ShownScoreValue = 123456;
    p.Resources = {0, 11, 222, 3333, 4};
    p.LifetimeResources = {0, 9999, 88, 7, 66666};
    p.CollectedBonuses = 314;
    for (int i = 1; i <= 10; ++i) p.Awards[i] = {i * 17, i % 4};
    for (int i = 0; i < 18; ++i) {
        TSavedLocation& location = p.Locations[i];
        // Keeps the number of buildings between 0 and the number of levels. A load caps anything
        // higher, and the round trip would then fail.
        location.Upgrade = i % static_cast<int>(location.Levels.size() + 1);
        for (std::size_t k = 0; k < location.Levels.size(); ++k) {
            // A number made from the location and the level, from which the fields are derived.
            // Location 1, level 0 gives n = 10, so the fields are 10, 1, 1010, 0 and 1.
            const int n = i * 10 + static_cast<int>(k);
            location.Levels[k] = {n % 3 == 0   ? 2
                                  : n % 3 == 1 ? 10
                                               : 1,
                                  n % 3, 1000 + n, static_cast<std::uint8_t>(n % 2),
                                  static_cast<std::uint8_t>((n / 2) % 2)};
        }
    }
    for (int i = 0; i < 45; ++i) p.FreeGameLevels[i] = {static_cast<std::uint8_t>(i % 2), i % 3, i * 37};
    return p;
}

// Adds a clean player, a recorded message hook and a fixed scene to the shell fixture, along with
// helpers that read and write profile files without going through the profile routines under test.
class ProfilesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A blank record first, since ResetPlayer alone would keep the name and the full-upgrades
        // flag.
        Player = TPlayer{};
        ResetPlayer();
        g_messages.clear();
        ShowProfileMessage = RecordMessage;
        savedScene = CurrentScene;
        // SaveProfile stores the current scene in the file, so a fixed value makes the saved text
        // predictable.
        CurrentScene = 2;
        text_default_name = {};
        platform::SetBeforeRenameHookForTests({});
    }
    void TearDown() override {
        // The rename hook is cleared here as well as in SetUp, because a test that stops early on
        // a failed assertion may leave its own hook in place.
        platform::SetBeforeRenameHookForTests({});
        ShowProfileMessage = ShowMessageScroll;
        CurrentScene = savedScene;
        Player = TPlayer{};
        text_default_name = {};
        ShellFixture::TearDown();
    }

    int savedScene = 0;

    std::filesystem::path Folder() const { return DataDir() / "Profiles"; }
    // Names are joined as they are, so "../x.ini" lands outside the profile folder. Some tests use
    // that to place files that must not be opened.
    std::filesystem::path File(const std::string& name) const { return Folder() / name; }

    std::vector<std::uint8_t> FileBytes(const std::string& name) const {
        std::vector<std::uint8_t> bytes;
        platform::ReadWholeFile(File(name), bytes);
        return bytes;
    }
    // A profile file written the way the game writes one: each line scrambled, UTF-16 with a mark.
    void PutProfile(const std::string& name, const std::string& plain) const {
        // Lines are scrambled one at a time and the line breaks are added afterwards, so the
        // breaks themselves stay readable in the file.
        std::u16string text;
        for (const auto& line : platform::SplitLines(platform::Utf8ToUtf16(plain)))
            text += ScrambleLine(line) + u"\r\n";
        Put(File(name), platform::EncodeText(text, platform::TextEncoding::Utf16Le));
    }
    // The same encoding without the scrambling, which the loader must refuse.
    void PutPlain(const std::string& name, const std::string& plain) const {
        PutText(File(name), plain, platform::TextEncoding::Utf16Le);
    }
    // The saved lines, unscrambled here with the rule itself (odd places 0x15, even 0x1A).
    std::vector<std::string> PlainLines(const std::string& name) const {
        const auto bytes = FileBytes(name);
        std::vector<std::string> lines;
        for (const auto& line : platform::SplitLines(platform::DecodeText(bytes))) {
            EXPECT_EQ(line.substr(0, 7), u"mlscr_u");
            std::u16string plain = line.substr(7);
            // The count restarts on each line after the seven-character mark. Since XOR undoes
            // itself, the same two values work both ways: '[' (0x5B) in the first place is stored
            // as 0x4E and comes back with 0x15. Doing it here, apart from the game's own routine,
            // means that scrambling and unscrambling cannot be wrong in the same way unnoticed.
            for (std::size_t i = 0; i < plain.size(); ++i) plain[i] ^= (i % 2 == 0) ? 0x15 : 0x1A;
            lines.push_back(platform::Utf16ToUtf8(plain));
        }
        return lines;
    }
    // Holds what a load insists on, int=1 and version 3, plus a name and a score. It ends with a
    // line break, so further sections can be appended.
    static std::string MinimalProfile(const std::string& name, int version = 3) {
        return "[PROFILE]\nint=1\nName=" + name + "\nScore=5\n[VERSION]\nversion=" + std::to_string(version) +
               "\n";
    }
    // The record as a load gives it: the level-run fields at their start values.
    static TPlayer AsLoaded(TPlayer p) {
        TPlayer fresh;
        p.Location = fresh.Location;
        p.LevelIndex = fresh.LevelIndex;
        p.TutorialStepMark = fresh.TutorialStepMark;
        p.LevelScore = fresh.LevelScore;
        p.LevelTime = fresh.LevelTime;
        p.BonusSlots = fresh.BonusSlots;
        p.HelpRecharge = fresh.HelpRecharge;
        p.LiftResetFlag = fresh.LiftResetFlag;
        p.LiftState = fresh.LiftState;
        p.ShownScore = p.Score;
        p.ShownScoreValue = p.Score;
        return p;
    }
};

TEST_F(ProfilesTest, EveryFieldSurvivesASaveAndALoad) {
    const std::string names[] = {
        "Zoë Šťastná",
        "Дмитрий",
        "山田 太郎",
        "ميلاد",
        "🀄 tiles",
        "a=b;c[d]",
        // These become CR, LF, surrogates or U+FFFE/U+FFFF under a careless rule.
        "\x1f\x17 \r\n",
        "\ufffe\uffef",
        "\U0001F600\U00010000",
    };
    for (const std::string& name : names) {
        TPlayer saved = FilledPlayer(name, "2014_03_02_09_05_07.ini");
        // These three belong to the running level and are not saved. They are given values so that
        // the comparison proves the load puts them back to their start values.
        saved.LevelTime = 999;
        saved.LiftState.Level = 5;
        saved.BonusSlots[1] = {3, 2, 1};
        Player = saved;
        // Differs from the scene set in SetUp, which shows that the save takes the scene from
        // CurrentScene and also stores it in the record.
        CurrentScene = 6;
        ASSERT_TRUE(SaveProfile()) << name;
        EXPECT_EQ(Player.SavedScene, 6);
        saved.SavedScene = 6;

        // Spoils the record, so a load that did nothing could not pass.
        Player.Name = "someone else";
        ASSERT_TRUE(LoadProfile("2014_03_02_09_05_07.ini")) << name;
        TPlayer expected = AsLoaded(saved);
        // Control characters cannot be stored in a line; they are kept as blanks.
        for (char& c : expected.Name)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
        // Compared before the whole record so that a failure prints the two names.
        EXPECT_EQ(Player.Name, expected.Name);
        EXPECT_TRUE(Player == expected) << name;
        EXPECT_EQ(Player.Locations, expected.Locations);
        EXPECT_EQ(Player.FreeGameLevels, expected.FreeGameLevels);
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, TheFileIsScrambledUtf16InTheGamesKeyOrder) {
    Player = FilledPlayer("Zoë", "2020_01_01_00_00_00.ini");
    // A shorter score than the filled one, to match the bytes listed below.
    Player.Score = 1234;
    ASSERT_TRUE(SaveProfile());
    const auto bytes = FileBytes("2020_01_01_00_00_00.ini");

    // The first lines written out by hand: the mark, then "mlscr_u" and each character combined with
    // 0x15 at odd and 0x1A at even places.
    const std::vector<std::uint8_t> head = {
        0xFF, 0xFE,
        // [PROFILE]
        0x6D, 0x00, 0x6C, 0x00, 0x73, 0x00, 0x63, 0x00, 0x72, 0x00, 0x5F, 0x00, 0x75, 0x00, 0x4E, 0x00, 0x4A,
        0x00, 0x47, 0x00, 0x55, 0x00, 0x53, 0x00, 0x53, 0x00, 0x59, 0x00, 0x5F, 0x00, 0x48, 0x00, 0x0D, 0x00,
        0x0A, 0x00,
        // int=1
        0x6D, 0x00, 0x6C, 0x00, 0x73, 0x00, 0x63, 0x00, 0x72, 0x00, 0x5F, 0x00, 0x75, 0x00, 0x7C, 0x00, 0x74,
        0x00, 0x61, 0x00, 0x27, 0x00, 0x24, 0x00, 0x0D, 0x00, 0x0A, 0x00,
        // Name=Zoë
        0x6D, 0x00, 0x6C, 0x00, 0x73, 0x00, 0x63, 0x00, 0x72, 0x00, 0x5F, 0x00, 0x75, 0x00, 0x5B, 0x00, 0x7B,
        0x00, 0x78, 0x00, 0x7F, 0x00, 0x28, 0x00, 0x40, 0x00, 0x7A, 0x00, 0xF1, 0x00, 0x0D, 0x00, 0x0A, 0x00,
        // Score=1234
        0x6D, 0x00, 0x6C, 0x00, 0x73, 0x00, 0x63, 0x00, 0x72, 0x00, 0x5F, 0x00, 0x75, 0x00, 0x46, 0x00, 0x79,
        0x00, 0x7A, 0x00, 0x68, 0x00, 0x70, 0x00, 0x27, 0x00, 0x24, 0x00, 0x28, 0x00, 0x26, 0x00, 0x2E, 0x00,
        0x0D, 0x00, 0x0A, 0x00};
    // The length is checked first because std::equal reads as many saved bytes as the expected
    // head holds.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    const auto lines = PlainLines("2020_01_01_00_00_00.ini");
    const std::vector<std::string> save = {
        "[SAVE]",
        "Episode=5",
        "EpisodesOpened=6",
        "GameWasStarted=1",
        "GameCompleted=1",
        "GameFullUpgradesCompleted=1",
        "FG_Locations_Page=3",
        "FG_Levels_Page=4",
        "tut_Pick_Resource_1=1",
        "tut_Pick_Resource_2=0",
        "tut_Pick_Resource_3=1",
        "tut_Pick_Resource_4=0",
        "tut_GetBonus_1=0",
        "tut_GetBonus_2=1",
        "tut_GetBonus_3=0",
        "tut_GetBonus_4=1",
        "tut_GetBonus_5=0",
        "tut_GetBonus_6=1",
        "tut_GetBonus_7=0",
        "tut_GetBonus_8=1",
        "tut_HoteiHelpOpened=1",
        "tut_FreeGameTutorialCompleted=1",
        "scene=2",
        "[RES]",
        "1=11",
        "2=222",
        "3=3333",
        "4=4",
        "[AWARDS]",
        "CollectedBonuses=314",
        "CollectedResorces_1=9999",
        "CollectedResorces_2=88",
        "CollectedResorces_3=7",
        "CollectedResorces_4=66666",
        "a1=1",
        "v1=17",
        "a2=2",
        "v2=34",
    };
    // The first four lines are the [PROFILE] section with its three keys, compared as bytes above.
    // The size check keeps the range below inside the list.
    ASSERT_GT(lines.size(), 4 + save.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 4 + save.size()), save);
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    // A section that is not found gives the end of the list, which must not be stepped past or
    // read.
    ASSERT_NE(at("[VERSION]"), lines.end());
    EXPECT_EQ(*(at("[VERSION]") + 1), "version=3");
    // Location 1 (two levels): 1 building; its levels numbered 10 and 11.
    const std::vector<std::string> location1 = {
        "[1]", "int=1", "Upgrade=1", "Level0=10;1;0;1010;0;1", "Level1=1;2;0;1011;1;1", "[2]"};
    ASSERT_NE(at("[1]"), lines.end());
    EXPECT_EQ(std::vector<std::string>(at("[1]"), at("[1]") + 6), location1);
    // A completed free-play level is stored as -1. Level 43 is odd and so completed, with award 43
    // % 3 = 1 and time 43 x 37 = 1591.
    const std::vector<std::string> tail = {"[fg_43]", "Completed=-1", "Award=1", "BestTime=1591",
                                           "[fg_44]", "Completed=0",  "Award=2", "BestTime=1628"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()), tail);
    // 3 + 22 + 4 + 25 + 1 keys, 56 levels and 18 x 2 location keys, 45 x 3 free-play keys, 68 sections.
    EXPECT_EQ(lines.size(), 3u + 22 + 4 + 25 + 1 + 56 + 36 + 135 + 68);
}

// Covers what a load does with missing, surplus and oddly written entries. Section and key names
// match whatever their letter case, as "[profile]" and "Int" show.
TEST_F(ProfilesTest, AHandWrittenShortFileOverlaysTheStartRecord) {
    // Older saves begin with a line holding only U+FEFF.
    PutProfile("2001_01_01_01_01_01.ini",
               "\xEF\xBB\xBF\n"
               "[profile]\n"
               "Int=1\n"
               "name=Zoë Ångström\n"
               "Score=77\n"
               "[SAVE]\n"
               "Episode=2\n"
               "GameWasStarted=1\n"
               "tut_GetBonus_3=2\n" // only 1 is true
               "scene=9\n"
               "[RES]\n"
               "2=5\n"
               "[0]\n"
               "int=1\n"
               "Upgrade=1\n"
               "Level0=2;2;0;345;0;0\n"
               "Level1=1;0;0;0;1\n"   // five fields: NoShuffle from the default
               "Level2=2;2;0;9;0;0\n" // location 0 has two levels: ignored
               "[1]\n"
               "int=1\n"
               "Upgrade=9\n" // more buildings than levels
               "Level0=2\n"
               "[3]\n" // after a gap: not read
               "int=1\n"
               "Upgrade=2\n"
               "[fg_4]\n"
               "Completed=-1\n"
               "BestTime=655\n"
               "[VERSION]\n"
               "Version=3\n");
    ASSERT_TRUE(LoadProfile("2001_01_01_01_01_01.ini"));
    EXPECT_EQ(Player.Name, "Zoë Ångström");
    EXPECT_EQ(Player.FileName, "2001_01_01_01_01_01.ini");
    EXPECT_EQ(Player.Score, 77);
    EXPECT_EQ(Player.ShownScore, 77);
    EXPECT_EQ(Player.Episode, 2);
    // The key is missing from the file, so the default of 1 applies.
    EXPECT_EQ(Player.EpisodesOpened, 1);
    EXPECT_EQ(Player.GameWasStarted, 1);
    EXPECT_EQ(Player.tut_GetBonus[3], 0);
    EXPECT_EQ(Player.SavedScene, 9);
    // Missing amounts load as 0, not as the 10 that a new game starts with at index 1. The same
    // goes for the award values below. A load therefore does not simply lay the file over a new
    // game.
    EXPECT_EQ(Player.Resources, (std::array<int, 5>{0, 0, 5, 0, 0}));
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Player.Awards[i], (TAwardProgress{0, 0}));

    ASSERT_EQ(Player.Locations.size(), 18u);
    EXPECT_EQ(Player.Locations[0].Upgrade, 1);
    // The five-field line "1;0;0;0;1" fills four record fields after its third value is skipped,
    // and the last one takes its default of 1.
    EXPECT_EQ(Player.Locations[0].Levels, (std::vector<TSavedLevel>{{2, 2, 345, 0, 0}, {1, 0, 0, 1, 1}}));
    // 9 is cut down to 2, the number of levels in this location.
    EXPECT_EQ(Player.Locations[1].Upgrade, 2);
    EXPECT_EQ(Player.Locations[1].Levels, (std::vector<TSavedLevel>{{2, 0, 0, 1, 1}, {0, 0, 0, 1, 1}}));
    // Reading of locations stops at the first missing section. [2] is absent, so the Upgrade=2
    // under [3] has no effect and these entries keep their start values, while still being there
    // in full.
    for (int i = 2; i < 18; ++i) {
        EXPECT_EQ(Player.Locations[i].Upgrade, 0) << i;
        EXPECT_EQ(static_cast<int>(Player.Locations[i].Levels.size()), LocationLevelCounts[i]);
        EXPECT_EQ(Player.Locations[i].Levels[0], ProfileFirstLevelDefault);
    }
    ASSERT_EQ(Player.FreeGameLevels.size(), 45u);
    // Free-play sections do not stop at a gap: [fg_4] is read although 0 to 3 are missing. Here -1
    // means completed.
    EXPECT_EQ(Player.FreeGameLevels[4], (TSavedFreeGameLevel{1, 0, 655}));
    EXPECT_EQ(Player.FreeGameLevels[5], TSavedFreeGameLevel{});
    // The record is whole: the score rule reads location 15.
    Player.LevelTime = 0;
    // Needs location 15 to exist with no buildings and the clock at 0; the six points then count
    // in full.
    EXPECT_EQ(AddScore(6), 6);
}

TEST_F(ProfilesTest, OutOfRangePagesAndGradesTakeTheirDefaults) {
    // Values just outside the allowed range, or not numbers. A bad one is replaced by its default
    // and not by the nearest allowed value, except that a negative building count ends at 0. Grade
    // 4 becomes 0 while grade 3 is still accepted.
    PutProfile("a.ini", MinimalProfile("P") +
                            "[SAVE]\nEpisode=7\nEpisodesOpened=0\nFG_Locations_Page=4\nFG_Levels_Page=-1\n"
                            "[AWARDS]\na1=4\na2=3\nv2=x\n[0]\nint=1\nUpgrade=-3\n");
    ASSERT_TRUE(LoadProfile("a.ini"));
    EXPECT_EQ(Player.Episode, 1);
    EXPECT_EQ(Player.EpisodesOpened, 1);
    EXPECT_EQ(Player.FG_Locations_Page, 1);
    EXPECT_EQ(Player.FG_Levels_Page, 1);
    EXPECT_EQ(Player.Awards[1].Level, 0);
    EXPECT_EQ(Player.Awards[2], (TAwardProgress{0, 3}));
    EXPECT_EQ(Player.Locations[0].Upgrade, 0);
}

TEST_F(ProfilesTest, LevelRecordsFallBackFieldByField) {
    struct Case {
        const char* text;
        TSavedLevel level;
    };
    // Each position falls back by itself, with defaults 0, 0, 0, 1 and 1 for the record's five
    // fields. The third text field is skipped, so the 9 in "x;2;9;y;1;0" disappears. Fields after
    // the sixth are ignored, and " 2 " with blanks is not a number. A flag of -1 counts as off
    // here, unlike the -1 of the free-play sections.
    const Case cases[] = {
        {"2;1;0;450;0;0", {2, 1, 450, 0, 0}},
        {"2;1;0;450;0", {2, 1, 450, 0, 1}},
        {"2", {2, 0, 0, 1, 1}},
        {"", {0, 0, 0, 1, 1}},
        {"x;2;9;y;1;0", {0, 2, 0, 1, 0}},
        {"1;1;0;5;2;-1", {1, 1, 5, 0, 0}}, // only 1 is true
        {";;;77", {0, 0, 77, 1, 1}},
        {"10;0;0;0;1;1;5;6", {10, 0, 0, 1, 1}},
        {" 2 ;1", {0, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLevelRecord(c.text, ';'), c.level) << '"' << c.text << '"';
}

TEST_F(ProfilesTest, RefusedProfilesShowTheirMessageAndLeaveTheRecordReset) {
    // Message 10 stands for a version that is old or missing, and message 11 for the other
    // refusals, from a missing int=1 to a file that is not there.
    PutProfile("v2.ini", MinimalProfile("Old", 2));
    PutProfile("nover.ini", "[PROFILE]\nint=1\nName=N\nScore=1\n");
    PutProfile("noint.ini", "[PROFILE]\nName=N\n[VERSION]\nversion=3\n");
    PutProfile("badint.ini", "[PROFILE]\nint=1.0\n[VERSION]\nversion=3\n");
    PutPlain("plain.ini", MinimalProfile("Plain"));
    {
        // One damaged line among scrambled ones.
        PutProfile("damaged.ini", MinimalProfile("D"));
        auto text = platform::DecodeText(FileBytes("damaged.ini"));
        // Puts one unscrambled line after the first line break (+2 steps over CR and LF). A single
        // such line is enough to refuse the whole file.
        text.insert(text.find(u"\r\n") + 2, u"[SAVE]\r\n");
        Put(File("damaged.ini"), platform::EncodeText(text, platform::TextEncoding::Utf16Le));
    }
    // A well-formed profile outside the profile folder, so its refusal comes from the path and not
    // from the content.
    std::filesystem::create_directories(DataDir() / "elsewhere");
    PutProfile("../elsewhere/x.ini", MinimalProfile("Outside"));

    struct Case {
        const char* file;
        int message;
    };
    const Case cases[] = {
        {"v2.ini", 10},      {"nover.ini", 10},          {"noint.ini", 11},
        {"badint.ini", 11},  {"plain.ini", 11},          {"damaged.ini", 11},
        {"missing.ini", 11}, {"../elsewhere/x.ini", 11}, {"", 11},
    };
    for (const Case& c : cases) {
        // A full record goes in first, so what is left afterwards shows that the refusal reset it
        // and did not just leave it alone.
        Player = FilledPlayer("Kept", "good.ini");
        g_messages.clear();
        const auto before = FileBytes(c.file);
        EXPECT_FALSE(LoadProfile(c.file)) << c.file;
        EXPECT_EQ(g_messages, std::vector<int>{c.message}) << c.file;
        TPlayer reset = TPlayer{};
        reset.Name = "Kept";
        reset.GameFullUpgradesCompleted = 1;
        // The lists are emptied in a copy because a plain TPlayer has none, while the reset record
        // has them at full size. The name and the full-upgrades flag are expected to survive.
        TPlayer copy = Player;
        copy.Locations.clear();
        copy.FreeGameLevels.clear();
        EXPECT_TRUE(copy == reset) << c.file;
        EXPECT_EQ(Player.Locations.size(), 18u);
        EXPECT_TRUE(Player.FileName.empty());
        // A save point after the refusal writes nothing.
        EXPECT_FALSE(SaveProfile());
        EXPECT_EQ(FileBytes(c.file), before) << c.file;
    }
}

TEST_F(ProfilesTest, AKilledSaveLeavesTheOldProfileOrTheNewOneWhole) {
    const std::string file = "2014_03_02_09_05_07.ini";
    Player = FilledPlayer("Old", file);
    ASSERT_TRUE(SaveProfile());
    const auto oldBytes = FileBytes(file);
    // The old record is taken after a load, not from the filled one, because a load puts the
    // level-run fields back to their start values.
    ASSERT_TRUE(LoadProfile(file));
    const TPlayer oldRecord = Player;

    TPlayer newRecord = FilledPlayer("New", file);
    newRecord.Score = 999999;
    newRecord.Locations[17].Upgrade = 4;
    newRecord.FreeGameLevels[44].BestTime = 1;
    // The save will store the current scene, so the expected record has to hold it too.
    newRecord.SavedScene = CurrentScene;

    // The save dies with its temporary file cut at every 1/40 of the new file, and at its end.
    std::size_t size = oldBytes.size();
    // Starts with an empty temporary file and runs a little past the full size, so the last rounds
    // leave it whole but not yet renamed.
    for (std::size_t cut = 0; cut <= size + 40; cut += size / 40) {
        platform::SetBeforeRenameHookForTests([&](const std::filesystem::path& temp) {
            // Without the minimum, a cut beyond the end would make the file longer instead of
            // leaving it complete.
            std::filesystem::resize_file(temp, std::min(cut, std::filesystem::file_size(temp)));
            // Returning false stops the save before the rename, as if the program had ended at
            // that point.
            return false;
        });
        Player = newRecord;
        EXPECT_FALSE(SaveProfile());
        // The hook is removed before the checks, which must see the files as a normal run would.
        platform::SetBeforeRenameHookForTests({});
        EXPECT_EQ(FileBytes(file), oldBytes) << cut;
        ASSERT_TRUE(LoadProfile(file)) << cut;
        EXPECT_TRUE(Player == oldRecord) << cut;
    }
    // The leftovers of the dead saves are no profiles.
    const auto list = ListProfiles();
    // The list holds the one real profile even after dozens of broken saves in the same folder.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].FileName, file);

    // Once the rename is reached the new profile is there, whole.
    Player = newRecord;
    ASSERT_TRUE(SaveProfile());
    ASSERT_TRUE(LoadProfile(file));
    // The comparison uses the loaded form of the new record, as a load does not bring back the
    // fields of a running level.
    EXPECT_TRUE(Player == AsLoaded(newRecord));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, ARefusedWriteFailsQuietly) {
    Player = FilledPlayer("P", "a.ini");
    // The data folder is a file: no profile folder can be made.
    std::filesystem::remove_all(DataDir());
    // A plain file takes the place of the data folder, so creating the Profiles folder inside it
    // must fail. The save reports false and the list comes back empty.
    Put(DataDir(), Bytes("not a folder"));
    EXPECT_FALSE(SaveProfile());
    EXPECT_TRUE(ListProfiles().empty());
}

TEST_F(ProfilesTest, ADamagedFileIsReplacedByTheNextSave) {
    Player = FilledPlayer("P", "a.ini");
    ASSERT_TRUE(SaveProfile());
    ASSERT_TRUE(LoadProfile("a.ini"));
    // Taken after a load so that it can be compared directly with the later one.
    const TPlayer loaded = Player;
    PutPlain("a.ini", "[PROFILE]\nint=1\ngarbage\n");
    // Player still holds the good data, and the save writes the file as a whole without building
    // on the damaged text.
    ASSERT_TRUE(SaveProfile());
    ASSERT_TRUE(LoadProfile("a.ini"));
    EXPECT_TRUE(Player == loaded);
}

TEST_F(ProfilesTest, TheListIsNewestFirstAndLeavesOutWhatIsNoProfile) {
    // Asking for the list creates the missing profile folder, as the next line checks.
    EXPECT_TRUE(ListProfiles().empty());
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));

    // Written out of order on purpose. The list sorts by file name from high to low, which is
    // newest first because the names begin with the date. The name with "_1" comes before the one
    // without it, since '_' ranks above '.' in the character order.
    PutProfile("2014_03_02_09_05_07.ini", MinimalProfile("Second"));
    PutProfile("2013_12_31_23_59_59.ini", MinimalProfile("First"));
    PutProfile("2014_03_02_09_05_07_1.ini", MinimalProfile("Third"));
    PutProfile("2015_01_01_00_00_00.ini", MinimalProfile("Old format", 1)); // listed; refused when loaded
    // From here on come entries to be left out: no [PROFILE] section, not scrambled, another
    // extension, and a folder whose name ends in .ini.
    PutProfile("notes.ini", "[NOTES]\nint=1\n");
    PutPlain("plain.ini", MinimalProfile("Plain"));
    PutProfile("profile.txt", MinimalProfile("Text"));
    std::filesystem::create_directories(File("folder.ini"));
    const auto list = ListProfiles();
    const TProfilesList expected = {{"Old format", "2015_01_01_00_00_00.ini"},
                                    {"Third", "2014_03_02_09_05_07_1.ini"},
                                    {"Second", "2014_03_02_09_05_07.ini"},
                                    {"First", "2013_12_31_23_59_59.ini"}};
    // Must hold before the loop, which indexes the expected list by the position in the real one.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Name, expected[i].Name) << i;
        EXPECT_EQ(list[i].FileName, expected[i].FileName) << i;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, CreatingMakesANewCurrentProfileWithAFileOfItsOwn) {
    Player.Name = "Before";
    // ResetPlayer would keep this flag, but a new profile must start without it.
    Player.GameFullUpgradesCompleted = 1;
    CreateProfile("Ann");
    const std::string first = Player.FileName;
    EXPECT_EQ(Player.Name, "Ann");
    EXPECT_EQ(Player.GameFullUpgradesCompleted, 0);
    // The new profile becomes the last used one both in the options record and in the ini file on
    // disk.
    EXPECT_EQ(GameOptions.LastProfile, first);
    EXPECT_EQ(ReadIniString(LastProfileIniFileName(), "PROFILE", "LastProfile"), first);
    // This may fall within the same second as the first call. The files must still differ, which
    // relies on the numbered names tested below.
    CreateProfile("Bob");
    const std::string second = Player.FileName;
    EXPECT_NE(first, second);
    EXPECT_EQ(Player.Name, "Bob");

    const auto list = ListProfiles();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "Bob");
    EXPECT_EQ(list[1].Name, "Ann");
    EXPECT_TRUE(LoadProfile(first));
    EXPECT_EQ(Player.Name, "Ann");
    // A copy of Ann as loaded, to compare with the locations of a fresh reset.
    TPlayer fresh = Player;
    ResetPlayer();
    Player.FileName = first;
    EXPECT_TRUE(fresh.Locations == Player.Locations);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, AStampThatIsTakenGetsANumber) {
    std::filesystem::create_directories(Folder());
    EXPECT_EQ(UniqueProfileFileName("2014_03_02_09_05_07"), "2014_03_02_09_05_07.ini");
    PutProfile("2014_03_02_09_05_07.ini", MinimalProfile("A"));
    PutProfile("2014_03_02_09_05_07_1.ini", MinimalProfile("B"));
    // The plain name and "_1" are both taken, so the count goes on to 2.
    EXPECT_EQ(UniqueProfileFileName("2014_03_02_09_05_07"), "2014_03_02_09_05_07_2.ini");
    const std::string stamp = ProfileTimeStamp();
    // Four digits for the year, five pairs and five separators make 19 characters. The fixed width
    // is what lets names be sorted by date.
    ASSERT_EQ(stamp.size(), 19u);
    for (std::size_t i : {4u, 7u, 10u, 13u, 16u}) EXPECT_EQ(stamp[i], '_');
}

TEST_F(ProfilesTest, RestartingWritesANewGameIntoTheSameFile) {
    Player = FilledPlayer("Carla", "c.ini");
    ASSERT_TRUE(SaveProfile());
    // Keeps the name and the file but clears the full-upgrades flag, which a bare ResetPlayer
    // would not. The load below shows that the new game has already been written to disk.
    RestartProfile();
    EXPECT_EQ(Player.Name, "Carla");
    EXPECT_EQ(Player.FileName, "c.ini");
    EXPECT_EQ(Player.Score, 0);
    EXPECT_EQ(Player.Locations[3].Upgrade, 0);
    ASSERT_TRUE(LoadProfile("c.ini"));
    EXPECT_EQ(Player.Score, 0);
    EXPECT_EQ(Player.GameFullUpgradesCompleted, 0);
    ASSERT_EQ(ListProfiles().size(), 1u);
}

TEST_F(ProfilesTest, DeletingTheLastProfileLoadsTheNewestLeft) {
    PutProfile("2001_01_01_00_00_00.ini", MinimalProfile("Oldest"));
    PutProfile("2002_01_01_00_00_00.ini", MinimalProfile("Middle"));
    PutProfile("2003_01_01_00_00_00.ini", MinimalProfile("Newest"));
    // The delete keeps this list up to date, so it is filled first, as the size checks below
    // depend on it.
    GameOptions.Profiles = ListProfiles();
    GameOptions.LastProfile = "2002_01_01_00_00_00.ini";
    ASSERT_TRUE(LoadProfile(GameOptions.LastProfile));

    EXPECT_TRUE(DeleteProfile("2002_01_01_00_00_00.ini"));
    EXPECT_FALSE(std::filesystem::exists(File("2002_01_01_00_00_00.ini")));
    ASSERT_EQ(GameOptions.Profiles.size(), 2u);
    // The deleted profile was the last used one, so the newest of the rest is loaded and recorded
    // in its place, in memory and on disk.
    EXPECT_EQ(GameOptions.LastProfile, "2003_01_01_00_00_00.ini");
    EXPECT_EQ(Player.Name, "Newest");
    EXPECT_EQ(ReadIniString(LastProfileIniFileName(), "PROFILE", "LastProfile"), "2003_01_01_00_00_00.ini");

    // Another profile than the last one: the current player stays.
    EXPECT_TRUE(DeleteProfile("2001_01_01_00_00_00.ini"));
    EXPECT_EQ(Player.Name, "Newest");
    EXPECT_EQ(GameOptions.Profiles.size(), 1u);

    // The file is already gone, so a second delete reports failure.
    EXPECT_FALSE(DeleteProfile("2001_01_01_00_00_00.ini"));
    PutProfile("../outside.ini", MinimalProfile("Outside"));
    // A name with a path is refused even though the file exists, and the file must still be there.
    EXPECT_FALSE(DeleteProfile("../outside.ini"));
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "outside.ini"));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, TheLastProfileIsLoadedOnlyWhenItIsListed) {
    PutProfile("2001_01_01_00_00_00.ini", MinimalProfile("Listed"));
    PutProfile("../outside.ini", MinimalProfile("Outside"));
    GameOptions.Profiles = ListProfiles();
    const std::string names[] = {"../outside.ini", "2009_09_09_09_09_09.ini", "", "2001_01_01_00_00_00.ini"};
    for (const std::string& last : names) {
        // Clears the name as well, which ResetPlayer would carry over from the previous round.
        Player = TPlayer{};
        ResetPlayer();
        GameOptions.LastProfile = last;
        LoadLastProfile();
        // Only the listed name is loaded. The others leave the player blank, and the check after
        // the loop shows that they do so without a message.
        EXPECT_EQ(Player.Name, last == names[3] ? "Listed" : "") << last;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfilesTest, DefaultNamesSkipTheNamesInUse) {
    EXPECT_EQ(MakeDefaultProfileName(), "Player");
    // Blanks at the end do not count, so "Player  " blocks the plain name and "Player 1" blocks
    // the next. Letter case does count, so "player 2" leaves "Player 2" free.
    GameOptions.Profiles = {{"Player  ", "a.ini"}, {"Player 1", "b.ini"}, {"player 2", "c.ini"}};
    EXPECT_EQ(MakeDefaultProfileName(), "Player 2");
    EXPECT_TRUE(ProfileNameExists("Player"));
    EXPECT_TRUE(ProfileNameExists("Player 1 "));
    EXPECT_FALSE(ProfileNameExists("PLAYER"));
    EXPECT_FALSE(ProfileNameExists(""));
    // The first line of the text replaces the built-in "Player", and with no Spieler in the list
    // it needs no number.
    text_default_name.Lines = {"Spieler", "second line"};
    EXPECT_EQ(MakeDefaultProfileName(), "Spieler");
    // Blanks and tabs go from the front only; those at the end stay.
    EXPECT_EQ(TrimLeadingSpaces("  \t Zoë  "), "Zoë  ");
}

TEST_F(ProfilesTest, TheProfileRoutinesLogWhatTheyDo) {
    // Drops what was logged before, so the lines found below come from this test.
    std::filesystem::remove(DataDir() / "Kelvaro.log");
    CreateProfile("Zoë");
    const std::string file = Player.FileName;
    ASSERT_TRUE(SaveProfile());
    EXPECT_TRUE(DeleteProfile(file));
    const std::string log = ReadText(DataDir() / "Kelvaro.log");
    // The test makes no load call of its own, yet a "Profile loaded" line is expected, because one
    // of the three routines loads the profile itself. The search looks for each line anywhere in
    // the log and does not check their order.
    for (const std::string& line :
         {"Creating new Profile: \"Zoë\" , File: [" + file + "]",
          "Saving Profile: \"Zoë\" , File: [" + file + "]", "Profile loaded: \"Zoë\" , File: [" + file + "]",
          "Deleting Profile: \"" + file + "\""})
        EXPECT_NE(log.find("......" + line + "\r\n"), std::string::npos) << line;
}

} // namespace
