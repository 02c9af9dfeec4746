/*
 * Packs two ini files, one for text lines and one for layout values, into a resource archive and
 * checks what the text readers make of them. Most tests write small sections by hand through Pack,
 * call one reader or LoadTexts, and then look at the global text records. Those globals outlive a
 * test, so the fixture resets the ones it lists before and after each run. The last test packs the
 * real language files from the source tree instead and checks that they are complete.
 */
#include "ShellFixture.h"

#include "platform/Archive.h"
#include "shell/ConstsUnit.h"
#include "shell/TextsUnit.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// Language files packed into a fresh resource pack, as the game reads them.
class TextsTest : public ShellFixture {
protected:
    // The base fixture goes first, since the packs are written to its game folder. Both file name
    // globals then return to their defaults, so no test depends on names set earlier.
    void SetUp() override {
        ShellFixture::SetUp();
        MainIniFileName = MainIniFile;
        MainValIniFileName = MainValIniFile;
        ResetTexts();
    }
    void TearDown() override {
        ResetTexts();
        ShellFixture::TearDown();
    }
    // A record that a test expects to start out empty or at its default must be in this list,
    // because several tests check that a reader left a record alone.
    static void ResetTexts() {
        text_application_title = {};
        text_version = {};
        text_Ok_Button = {};
        text_msg_AYS_ExitGame = {};
        text_hint_shuffle = {};
        text_score = {};
        // Only the inner lists are emptied; the outer tables keep one entry per location and per
        // story, which the tests index directly.
        for (auto& stages : LocationStageTexts) stages.clear();
        for (auto& pages : StoryLineTexts) pages.clear();
        TutorialDialogTexts.clear();
        CreditsTitleTexts.clear();
        CreditsValueTexts.clear();
        ShopBonusTitleTexts = {};
        AwardInfoTexts = {};
    }
    // Replaces the game's resource pack with one holding just these two files, and may be called
    // again within a test to play a changed language. An ASSERT that fails in here leaves only
    // this helper, and the calling test runs on.
    void Pack(const std::string& mainIni, const std::string& valIni) {
        // The same archive file is written anew below, so the open one is closed first, and the
        // cache is cleared so that sections of the previous pack cannot answer.
        GameResPak.Close();
        ClearIniCache();
        const auto utf8 = [](const std::string& s) {
            // The test strings are UTF-8; they are stored as UTF-8 with a byte order mark.
            return platform::EncodeText(platform::Utf8ToUtf16(s), platform::TextEncoding::Utf8Bom);
        };
        ASSERT_TRUE(
            platform::WriteArchive(GameDir() / "tdata.asd", platform::kPackMagic,
                                   {{"Data/Lang/main.ini", platform::kRecordPlain, utf8(mainIni)},
                                    {"Data/Lang/main_val.ini", platform::kRecordPlain, utf8(valIni)}}));
        ASSERT_TRUE(GameResPak.Open(GameDir() / "tdata.asd"));
    }
    // Returns the whole log as one string, or an empty one when the file cannot be opened.
    std::string Log() const {
        std::ifstream in(DataDir() / "Kelvaro.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TextsTest, LinesEndAtTheFirstGapAndAMissingSectionKeepsTheRecord) {
    // The key s1 is present but blank, so it counts as a line. The gap is s2, so reading stops
    // there and s3 is never reached.
    Pack("[text_version]\r\ns0=Version\r\ns1=\r\ns3=lost\r\n[text_score]\r\ns1=no first line\r\n", "");
    text_score.Text.Lines = {"kept"};
    EXPECT_TRUE(ReadTextLines(text_version, "text_version", MainIniFile, 0));
    EXPECT_EQ(text_version.Lines, (Lines{"Version", ""}));
    // A section without s0 counts as missing even though it has s1: the reader returns false and
    // the record keeps its old line.
    EXPECT_FALSE(ReadTextString(text_score, "text_score", MainIniFile, 0));
    EXPECT_EQ(text_score.Text.Lines, Lines{"kept"});
}

TEST_F(TextsTest, LayoutValuesTakeTheirDefaultsOrKeepTheirValues) {
    // Numbers use a decimal comma and pairs a semicolon, so Scale=0,8;0,75 means 0.8 and 0.75.
    Pack("", "[text_Ok_Button]\r\nint=1\r\nOffSet=4;22\r\nScale=0,8;0,75\r\n"
             "[bare_button]\r\nint=7\r\n"
             "[bad_int]\r\nint=x\r\nWidth=300\r\n"
             "[pairs]\r\nint=1\r\nOffSet=12;a\r\nScale=a;0,5\r\nSize=7\r\nTextScale=1,25\r\n"
             "[hint]\r\nint=1\r\n");
    struct Case {
        const char* section;
        int width;
        float scaleX, scaleY;
        int offsetX, offsetY;
        double textScale;
    };
    // Scale and OffSet of a button are kept when missing; Width falls back to 100.
    const Case cases[] = {
        {"text_Ok_Button", 100, 0.8f, 0.75f, 4, 22, 1.0},
        {"bare_button", 100, 0.8f, 0.75f, 4, 22, 1.0},
        {"bad_int", 100, 0.8f, 0.75f, 4, 22, 1.0}, // refused whole: nothing changes
        {"pairs", 100, 1.0f, 0.5f, 12, 0, 1.25},   // fields that do not convert: 1.0 and 0
    };
    // One button goes through the cases in order, so each row depends on the rows before it. The
    // 0.8 and 0.75 in the second row are left from the first; reordering the table breaks the
    // expected values.
    TASTextButton button;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const bool ok = ReadTextButton(button, c.section, MainValIniFile, 1);
        // An int that is not a number makes the reader return false before it takes anything,
        // which is why Width=300 of that section never shows up.
        EXPECT_EQ(ok, std::string(c.section) != "bad_int");
        EXPECT_EQ(button.Width, c.width);
        EXPECT_FLOAT_EQ(button.ScaleX, c.scaleX);
        EXPECT_FLOAT_EQ(button.ScaleY, c.scaleY);
        EXPECT_EQ(button.OffsetX, c.offsetX);
        EXPECT_EQ(button.OffsetY, c.offsetY);
        EXPECT_DOUBLE_EQ(button.TextScale, c.textScale);
    }
    // A message keeps its Size when missing; a lone number is (7, 0).
    TASTextMessage message;
    // Values no section here contains, so a kept size can be told from one that was read.
    message.SizeX = 600;
    message.SizeY = 300;
    ASSERT_TRUE(ReadTextMessage(message, "hint", MainValIniFile, 1));
    EXPECT_EQ(message.SizeX, 600);
    ASSERT_TRUE(ReadTextMessage(message, "pairs", MainValIniFile, 1));
    EXPECT_EQ(message.SizeX, 7);
    EXPECT_EQ(message.SizeY, 0);
    // A hint without Scale gets 0.8 x 0.8, whatever it had.
    TASHintText hint;
    // Starts away from 0.8, so the check fails if the reader merely keeps the old scale.
    hint.ScaleX = hint.ScaleY = 3;
    ASSERT_TRUE(ReadHintText(hint, "hint", MainValIniFile, 1));
    EXPECT_FLOAT_EQ(hint.ScaleX, 0.8f);
    EXPECT_FLOAT_EQ(hint.ScaleY, 0.8f);
    // The section holds nothing but int, so these two ones are defaults and do not come from the
    // file.
    EXPECT_EQ(hint.ScrollType, 1);
    EXPECT_EQ(hint.Centered, 1);
}

// Writes families of numbered sections with holes in them, loads them in one go, and checks where
// each family ends. Open families stop at the first missing number, while tables of fixed size
// treat each slot by itself.
TEST_F(TextsTest, FamiliesStopAtTheirFirstGap) {
    std::string mainIni, valIni;
    // Adds the same section to both files. The layout half always gets int=1, because a section
    // whose int cannot be read is refused whole.
    const auto both = [&](const std::string& key, const std::string& lines, const std::string& layout = "") {
        mainIni += "[" + key + "]\r\n" + lines;
        valIni += "[" + key + "]\r\nint=1\r\n" + layout;
    };
    // Location 1: stages 1, 2 and 4 (3 is missing); location 2: none.
    for (int s : {1, 2, 4}) {
        // Section names count locations and stages from 1, the tables from 0: stage 2 of location
        // 1 ends up in LocationStageTexts[0][1].
        const std::string p = "text_Location_1_Stage" + std::to_string(s);
        both(p + "_Title", "s0=Title " + std::to_string(s) + "\r\n");
        both(p + "_Text", "s0=Text\r\n", "Size=680;580\r\n");
    }
    // Tutorial: dialog 0 has pages 0 and 1, dialog 1 page 0 without ScrollSize, dialog 2 lacks page 0.
    both("text_tutorial_dialog_0_0", "s0=a\r\n", "ScrollSize=3\r\n");
    both("text_tutorial_dialog_0_1", "s0=b\r\n");
    // With no ScrollSize in its section, this page is expected to get 5.
    both("text_tutorial_dialog_1_0", "s0=c\r\n");
    // Present in the files, but the missing dialog 2 ends the family, so only two dialogs are
    // loaded.
    both("text_tutorial_dialog_3_0", "s0=never\r\n");
    // Story 0: pages 0, 1; story 5: page 0.
    both("text_sl_0_0", "s0=once\r\n", "ImageCoords=94;95\r\nMix=0\r\n");
    both("text_sl_0_1", "s0=upon\r\n", "Mix=1\r\n");
    // Stories 1 to 4 have no pages, yet story 5 is loaded: a gap ends the pages of one story, not
    // the run of stories.
    both("text_sl_5_0", "s0=later\r\n");
    // Credits: titles 0..3, values 0..2: the fourth title stays alone.
    for (int n = 0; n < 4; ++n) both("text_MM_Credits_Titles_" + std::to_string(n), "s0=T\r\n");
    // Three lines with a Leading of 20 push the next entry down by two extra lines, 40. The 99 in
    // OffSet must not survive, since the loader works out the vertical offset itself and the first
    // entry is expected at 0.
    both("text_MM_Credits_Values_0", "s0=a\r\ns1=b\r\ns2=c\r\n", "Leading=20\r\nOffSet=0;99\r\n");
    both("text_MM_Credits_Values_1", "s0=a\r\ns1=b\r\n", "Leading=30\r\n");
    both("text_MM_Credits_Values_2", "s0=a\r\n", "Leading=30\r\n");
    both("text_Shop_Bonus_3_Title", "s0=Swap\r\n");
    Pack(mainIni, valIni);
    // Slot 4 has no section, so this line shows whether a missing slot is left alone.
    ShopBonusTitleTexts[4].Text.Lines = {"untouched"};
    LoadTexts();

    // Stage 4 is in the files but lies behind the missing stage 3, so two stages remain.
    ASSERT_EQ(LocationStageTexts[0].size(), 2u);
    EXPECT_EQ(LocationStageTexts[0][1].Title.Lines, Lines{"Title 2"});
    EXPECT_EQ(LocationStageTexts[0][1].Message.SizeX, 680);
    EXPECT_TRUE(LocationStageTexts[1].empty());

    ASSERT_EQ(TutorialDialogTexts.size(), 2u);
    ASSERT_EQ(TutorialDialogTexts[0].size(), 2u);
    EXPECT_EQ(TutorialDialogTexts[0][0].ScrollSize, 3);
    EXPECT_EQ(TutorialDialogTexts[1][0].ScrollSize, 5);
    EXPECT_EQ(TutorialDialogTexts[1][0].Text.Text.Lines, Lines{"c"});

    ASSERT_EQ(StoryLineTexts[0].size(), 2u);
    EXPECT_EQ(StoryLineTexts[0][0].ImageX, 94);
    EXPECT_EQ(StoryLineTexts[0][1].Mix, 1);
    EXPECT_EQ(StoryLineTexts[5].size(), 1u);
    EXPECT_TRUE(StoryLineTexts[1].empty());

    ASSERT_EQ(CreditsTitleTexts.size(), 4u);
    ASSERT_EQ(CreditsValueTexts.size(), 3u);
    // Each entry sits below the extra lines of the values above it: 0, 2 x 20, 2 x 20 + 1 x 30.
    const int expected[] = {0, 40, 70};
    // Value 1 has two lines at a Leading of 30, so it adds one extra line: 40 + 30 = 70 for entry
    // 2. A title and the value with the same number must get the same offset, or the two columns
    // drift apart.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(CreditsTitleTexts[static_cast<std::size_t>(n)].OffsetY, expected[n]) << n;
        EXPECT_EQ(CreditsValueTexts[static_cast<std::size_t>(n)].OffsetY, expected[n]) << n;
    }

    EXPECT_EQ(ShopBonusTitleTexts[3].Text.Lines, Lines{"Swap"});
    EXPECT_EQ(ShopBonusTitleTexts[4].Text.Lines, Lines{"untouched"});
    // A fixed-range member that is missing keeps its default and is logged once.
    const std::string log = Log();
    // The closing quote is part of the search text, so a longer number such as text_Awards_Info_10
    // cannot match.
    EXPECT_NE(log.find("Text \"text_Awards_Info_1\" is missing from Data\\Lang\\main.ini"),
              std::string::npos);
    // Searches again from one character past the first hit; finding nothing proves the message was
    // logged only once.
    EXPECT_EQ(log.find("text_Awards_Info_1\" is missing from Data\\Lang\\main.ini",
                       log.find("text_Awards_Info_1") + 1),
              std::string::npos);
    EXPECT_EQ(AwardInfoTexts[0].TextScale, 1.0);
}

// Loads twice with different packs and no reset in between, as a change of language does. Records
// present in the new files are replaced, and those that are gone keep both their lines and their
// layout.
TEST_F(TextsTest, ReloadTakesTheNewLinesAndKeepsVanishedRecords) {
    Pack("[text_msg_AYS_ExitGame]\r\ns0=Quit\r\ns1=the game?\r\n[text_score]\r\ns0=Score\r\n",
         "[text_msg_AYS_ExitGame]\r\nint=1\r\nSize=600;300\r\n[text_score]\r\nint=1\r\nTextScale=1,5\r\n");
    LoadTexts();
    EXPECT_EQ(text_msg_AYS_ExitGame.Text.Lines, (Lines{"Quit", "the game?"}));
    EXPECT_DOUBLE_EQ(text_score.TextScale, 1.5);

    // The localisation reload: the files changed, the cache is cleared, the texts are read again.
    Pack("[text_msg_AYS_ExitGame]\r\ns0=Leave?\r\n", "[text_msg_AYS_ExitGame]\r\nint=1\r\nSize=640;320\r\n");
    LoadTexts();
    // The old text had two lines and the new one has one, so this also shows that the list is
    // replaced and not overwritten line by line.
    EXPECT_EQ(text_msg_AYS_ExitGame.Text.Lines, Lines{"Leave?"});
    EXPECT_EQ(text_msg_AYS_ExitGame.SizeX, 640);
    // The second pack has no text_score section in either file, so the values of the first load
    // must still stand.
    EXPECT_EQ(text_score.Text.Lines, Lines{"Score"});
    EXPECT_DOUBLE_EQ(text_score.TextScale, 1.5);
}

TEST_F(TextsTest, TitleAndVersionAreReadAlone) {
    Pack("[text_application_title]\r\ns0=Kelvaro\r\n[text_version]\r\ns0=Version#{6}\r\n[text_score]\r\ns0="
         "x\r\n",
         "");
    LoadTitleAndVersionTexts(MainIniFile, 0);
    EXPECT_EQ(text_application_title.Lines, Lines{"Kelvaro"});
    // The reader hands on the #{6} mark as it stands in the file.
    EXPECT_EQ(text_version.Lines, Lines{"Version#{6}"});
    // The section is in the pack, so an empty record proves that this call reads nothing beyond
    // its two texts.
    EXPECT_TRUE(text_score.Text.Lines.empty());
}

// The English language files hold every text the game loads, whole, with the layout each needs.
TEST_F(TextsTest, LanguageFilesHoldEveryText) {
    std::vector<std::uint8_t> mainBytes, valBytes;
    const auto lang = testing_support::SourceDir() / "data" / "lang";
    // The bytes are packed exactly as they are on disk, without the encoding step of Pack, so the
    // encoding of the real files is tested too.
    ASSERT_TRUE(platform::ReadWholeFile(lang / "main.ini", mainBytes));
    ASSERT_TRUE(platform::ReadWholeFile(lang / "main_val.ini", valBytes));
    GameResPak.Close();
    ASSERT_TRUE(platform::WriteArchive(GameDir() / "tdata.asd", platform::kPackMagic,
                                       {{"Data/Lang/main.ini", platform::kRecordPlain, mainBytes},
                                        {"Data/Lang/main_val.ini", platform::kRecordPlain, valBytes}}));
    ASSERT_TRUE(GameResPak.Open(GameDir() / "tdata.asd"));
    // Lines come from the first file with 0 as the last argument, layout from the second with 1,
    // the same pairing the single readers use.
    LoadTitleAndVersionTexts(MainIniFile, 0);
    LoadTitleAndVersionTexts(MainValIniFile, 1);
    LoadTexts();

    // On failure the whole log is printed, which names the missing texts.
    EXPECT_EQ(Log().find("is missing"), std::string::npos) << Log();
    // Each file is read whole before the other: the ini cache holds one file.
    for (const std::string& key : SingleTextKeys()) {
        TASTextArray lines;
        EXPECT_TRUE(ReadTextLines(lines, key, MainIniFile, 0)) << key;
        EXPECT_FALSE(lines.Lines.empty()) << key;
    }
    // Here only the return value counts: the layout file must have a readable section for each
    // key, but need not hold lines.
    for (const std::string& key : SingleTextKeys()) {
        TASTextArray lines;
        EXPECT_TRUE(ReadTextLines(lines, key, MainValIniFile, 1)) << key;
    }
    EXPECT_EQ(text_application_title.Lines, Lines{"Kelvaro"});
    EXPECT_GT(text_Ok_Button.ScaleX, 0);
    EXPECT_GT(text_msg_AYS_ExitGame.SizeX, 0);

    // Stages per location as the locations table has them.
    const std::size_t stages[LocationCount] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
    for (int l = 0; l < LocationCount; ++l) {
        // Loading stops at the first gap, so one missing stage anywhere shortens the list and
        // shows up here. If LocationCount grows, the new entries of the table above are zero until
        // they are filled in.
        ASSERT_EQ(LocationStageTexts[static_cast<std::size_t>(l)].size(), stages[l]) << l;
        for (const auto& info : LocationStageTexts[static_cast<std::size_t>(l)]) {
            EXPECT_FALSE(info.Message.Text.Lines.empty());
            EXPECT_GT(info.Message.SizeY, 60);
        }
        EXPECT_GT(MapBuildButtonTexts[static_cast<std::size_t>(l)].ScaleX, 0);
    }
    for (const auto& pages : StoryLineTexts) {
        // Must be an ASSERT, since the next line takes the first page of the list.
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].Mix, 0); // the first page is always revealed
    }
    // Thirty tutorial dialogs with every page a step shows, the placeholders included.
    const std::size_t pages[30] = {4, 1, 2, 6, 2, 2, 2, 2, 1, 2, 1, 2, 6, 2, 1,
                                   3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 3};
    // Guards the indexing in the loop below; a missing dialog would also cut off those after it.
    ASSERT_EQ(TutorialDialogTexts.size(), 30u);
    for (std::size_t d = 0; d < 30; ++d) EXPECT_EQ(TutorialDialogTexts[d].size(), pages[d]) << d;
    EXPECT_FALSE(CreditsTitleTexts.empty());
    // In the real files each title needs a value, unlike the lone fourth title that the loader
    // accepts above.
    EXPECT_EQ(CreditsTitleTexts.size(), CreditsValueTexts.size());
    // These tables have a fixed size, so a missing text does not shorten them; each slot has to be
    // checked for lines.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(AwardInfoTexts[static_cast<std::size_t>(i)].Text.Lines.empty());
        EXPECT_FALSE(ShopBonusTitleTexts[static_cast<std::size_t>(i)].Text.Lines.empty());
        EXPECT_FALSE(ShopBonusDescriptionTexts[static_cast<std::size_t>(i)].Text.Lines.empty());
    }
}

} // namespace
