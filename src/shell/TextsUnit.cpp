/*
 * Fills the game's global text records from two ini files and sets up the fonts that draw them.
 * LoadTexts runs LoadTextFile twice over the same records: mode 0 takes the wording from one file,
 * then mode 1 adds sizes, offsets and spacing from the other. Single records are listed in
 * VisitSingleTexts, while numbered families are read in loops that build their keys. Readers
 * return false when a key is absent, which ends an open family or, through ReadNeeded, writes a
 * log line. CreateGameFonts loads the shared Fonts and installs the function behind DrawGameText.
 */
#include "shell/TextsUnit.h"

#include "shell/ScreenModesUnit.h"
#include "shell/TextDrawing.h"

#include "engine/AsphyreFonts.h"
#include "shell/ConstsUnit.h"
#include "shell/FunctionsUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"

// Read in mode 0, for the wording. Both names must be filled in before LoadTexts runs.
std::string MainIniFileName;
// Read in mode 1, for the layout values.
std::string MainValIniFileName;
// The type of a record decides which reader LoadTextFile picks for it. Plain arrays like this one
// hold lines only and take no layout values.
TASTextArray text_application_title;
TASTextArray text_version;
TASTextArray text_default_name;
TASTextArray text_Loading;
TASTextArray text_FirstStart;
TASTextArray text_LoadingInGameMessage;
TASTextButton text_test_button;
TASTextButton text_Ok_Button;
TASTextButton text_Apply_Button;
TASTextButton text_Cancel_Button;
TASTextButton text_Back_Button;
TASTextButton text_button_Continue;
TASTextButton text_button_Next;
TASTextButton text_button_Yes;
TASTextButton text_button_No;
TASTextButton text_button_Later;
TASTextButton text_button_Accept;
TASTextButton text_button_Cancel;
TASTextButton text_button_igm_back;
TASTextButton text_button_igm_mj_replay;
TASTextButton text_button_igm_mj_map;
TASTextButton text_button_igm_mj_options;
TASTextButton text_button_igm_mj_mainmenu;
TASTextButton text_MM_ChoosePlayer_button_Choose;
TASTextButton text_MM_ChoosePlayer_button_Create;
TASTextButton text_MM_ChoosePlayer_button_Delete;
TASTextButton text_MM_ChoosePlayer_button_Back;
TASTextButton text_MM_Entername_button_Ok;
TASTextButton text_MM_Entername_button_Cancel;
TASTextButton text_MM_Options_button_Back;
TASTextButton text_MM_Options_Button_ApplyResolution;
TASTextButton text_Awards_button_Back;
TASTextButton text_Freegame_Panel_button_menu;
TASTextButton text_Freegame_Panel_button_speedup;
TASTextButton text_FreeGame_button_Back;
TASTextButton text_FreeGame_button_Next;
TASTextButton text_FreeGame_button_Previous;
TASTextButton text_button_igm_fg_back;
TASTextButton text_button_igm_fg_replay;
TASTextButton text_button_igm_fg_options;
TASTextButton text_button_igm_fg_mainmenu;
TASTextButton text_MM_Credits_button_Back;
TASTextButton text_button_mm_cc_back;
TASTextButton text_button_mm_cc_Continue;
TASTextButton text_button_mm_cc_NewGame;
TASTextButton text_Panel_Hint;
TASTextButton text_Panel_MainMenu;
TASTextButton text_BuildingScreen_Menu;
TASTextButton text_BuildingScreen_Map;
TASTextButton text_BuildingScreen_Build;
TASTextButton text_BuildingScreen_Play;
TASTextButton text_BuildingScreen_Back;
TASTextButton text_BuildingScreen_miniscroll_Build_button;
TASTextButton text_Shop_Button_Menu;
TASTextButton text_Shop_Button_Back;
TASTextButton text_Shop_Button_Continue;
TASTextButton text_Map_Menu;
TASTextButton text_Map_Continue;
TASTextButton text_Map_Shop;
TASTextButton text_Map_BuildButton;
TASTextButton text_Map_BuildButton_na;
TASTextButton text_StoryLine_Continue;
TASTextButton text_StoryLine_Skip;
TASTextMessage text_test_scroll;
TASTextMessage text_msg_AYS_ExitGame;
TASTextMessage text_msg_AYS_IGM_ExitToMenu;
TASTextMessage text_msg_AYS_IGM_Replay;
TASTextMessage text_msg_AYS_IGM_ExitToMap;
TASTextMessage text_msg_AYS_FGIGM_ExitToMenu;
TASTextMessage text_msg_AYS_FGIGM_Replay;
TASTextMessage text_msg_Error_ProfileVersion;
TASTextMessage text_msg_Error_ProfileLoading;
TASTextMessage text_msg_AYS_DeleteProfile;
TASTextMessage text_msg_Error_DeleteProfile;
TASTextMessage text_msg_Error_DeleteLastProfile;
TASTextMessage text_msg_Error_ProfilesLimit;
TASTextMessage text_msg_Options_ChangeBitDepth;
TASTextMessage text_msg_Options_ApplyResolution;
TASTextMessage text_msg_AYS_ChooseContinue;
TASTextMessage text_msg_FinishGame_1;
TASTextMessage text_msg_FinishGame_2;
TASTextMessage text_msg_BS_NotEnoughResources;
TASTextMessage text_msg_MJ_HelpNA_Bonus;
TASTextMessage text_msg_MJ_HelpNA_Shuffle;
TASTextString text_score;
TASTextString text_title_igm_mj;
TASTextString text_MM_WelcomeMessage1;
TASTextString text_MM_WelcomeMessage2;
TASTextString text_MM_01_StartGame_Button;
TASTextString text_MM_02_FreeGame_Button;
TASTextString text_MM_03_Awards_Button;
TASTextString text_MM_04_Options_Button;
TASTextString text_MM_05_Credits_Button;
TASTextString text_MM_06_Exit_Button;
TASTextString text_MM_ChooseProfile_Title;
TASTextString text_MM_EnterName_Title;
TASTextString text_MM_Options_Title;
TASTextString text_MM_Options_MusicLevel;
TASTextString text_MM_Options_SFX_Level;
TASTextString text_MM_Options_Resolution;
TASTextString text_MM_Options_BitDepth;
TASTextString text_MM_Options_BitDepth_16;
TASTextString text_MM_Options_BitDepth_32;
TASTextString text_MM_Options_Fullscreen;
TASTextString text_MM_Options_CursorImage;
TASTextString text_MM_Options_Hints;
TASTextString text_Awards_Title;
TASTextString text_FreeGame_ChooseLayout;
TASTextString text_FreeGame_ChooseLocation;
TASTextString text_FreeGame_ChooseLevel;
TASTextString text_fg_result_message_title;
TASTextString text_fg_result_message_leveltime;
TASTextString text_fg_result_message_award;
TASTextString text_fg_result_message_clicktocontinue;
TASTextString text_title_igm_fg;
TASTextString text_Panel_GoldTime;
TASTextString text_Panel_SilverTime;
TASTextString text_result_message_title;
TASTextString text_result_message_levelscore;
TASTextString text_result_message_leveltime;
TASTextString text_result_message_award;
TASTextString text_result_message_commonscore;
TASTextString text_result_message_clicktocontinue;
TASTextString text_BuildingScreen_BestTime;
TASTextString text_Map_BuildPrice_Text;
TASTextString text_Map_UpgradePrice_Text;
TASTextString text_Map_NotEnoughResources_Text;
TASHintText text_hint_shuffle;
TASHintText text_hint_helphotei;
TASHintText text_hint_mj_bonus_1;
TASHintText text_hint_mj_bonus_2;
TASHintText text_hint_mj_bonus_3;
TASHintText text_hint_mj_bonus_4;
TASHintText text_hint_mj_bonus_5;
TASHintText text_hint_mj_bonus_6;
TASHintText text_hint_mj_bonus_7;
TASHintText text_hint_mj_bonus_8;
TASHintText text_hint_mj_shuffle;
TASHintText text_hint_bs_withouthelp;
TASHintText text_hint_bs_withoutshuffle;

// Indexed by location and then stage, both from 0, although the keys count from 1:
// text_Location_2_Stage3 is found at [1][2].
std::array<std::vector<TASTextBuildingInfo>, LocationCount> LocationStageTexts;
std::array<std::vector<TASTextStoryLine>, StoryCount> StoryLineTexts;
std::array<TASTextString, StoryCount> StoryLineTitleTexts;
std::array<TASTextString, 10> ShopBonusTitleTexts;
std::array<TASTextString, 10> ShopBonusDescriptionTexts;
// The keys of this family count from 0, unlike those of the location stages, so the index and the
// key number agree.
std::array<TASTextButton, LocationCount> MapBuildButtonTexts;
std::array<TASTextString, LocationCount> MapBuildingTitleTexts;
// Keys run from 1 to 10 and are stored at 0 to 9.
std::array<TASTextString, 10> AwardInfoTexts;
// Titles and values pair up by index. The lists can differ in length by one, because LoadCredits
// stores whichever half of the last pair it found.
std::vector<TASTextString> CreditsTitleTexts;
std::vector<TASTextString> CreditsValueTexts;
// Indexed by dialog and then page, both from 0 as in the keys.
std::vector<std::vector<TASTutorialText>> TutorialDialogTexts;

// Shared by the button captions and DrawGameTextLine. Both set the scale on the font they find, so
// no caller may count on a scale left from before.
TAsphyreFonts Fonts;

namespace {

// IniError is the value that stands for an absent key, so a text equal to it could not be told
// from a missing one.
bool Missing(const std::string& value) {
    return value == IniError;
}

// The layout section's "int" must read as an integer for any of its values to count.
bool HasLayout(const std::string& key, const std::string& file) {
    int value = 0;
    // The number itself is thrown away; only whether it converts matters.
    return TryStrToInt(ReadIniString(file, key, "int"), value);
}

// Does not tell a missing value from a malformed one: whatever does not convert gives the
// fallback. Callers that must know the difference test with Missing first, as the pair readers do.
double ReadReal(const std::string& key, const std::string& file, const char* name, double fallback) {
    return StrToFloatDef(ReadIniString(file, key, name), fallback);
}
int ReadInt(const std::string& key, const std::string& file, const char* name, int fallback) {
    return StrToIntDef(ReadIniString(file, key, name), fallback);
}
// A pair with a default: a missing key gives the default, a field that does not convert gives 0.
void ReadIntPairDef(const std::string& key, const std::string& file, const char* name, int& x, int& y, int fx,
                    int fy) {
    const std::string value = ReadIniString(file, key, name);
    x = fx;
    y = fy;
    if (!Missing(value)) ParseIntPair(value, ';', x, y);
}
// A pair that keeps its values when the key is missing.
void ReadIntPairKept(const std::string& key, const std::string& file, const char* name, int& x, int& y) {
    // What stays is whatever the record held before: its built-in default on a first load, or the
    // value of the previous load when the texts are read again.
    const std::string value = ReadIniString(file, key, name);
    if (!Missing(value)) ParseIntPair(value, ';', x, y);
}
void ReadFloatPairKept(const std::string& key, const std::string& file, const char* name, float& x,
                       float& y) {
    const std::string value = ReadIniString(file, key, name);
    if (!Missing(value)) ParseFloatPair(value, ';', x, y);
}

// TextScale, Leading and Centered, shared by every record with a layout.
void ReadCommonLayout(TASTextLayout& r, const std::string& key, const std::string& file) {
    r.TextScale = ReadReal(key, file, "TextScale", 1.0);
    r.Leading = ReadInt(key, file, "Leading", 0);
    // Any number other than 0 counts as centred, so 2 is stored as 1, and a record without the key
    // is centred too.
    r.Centered = static_cast<std::uint8_t>(ReadInt(key, file, "Centered", 1) != 0 ? 1 : 0);
}

} // namespace

// Mode 1 reads no lines. It only reports whether the layout section exists, so that plain arrays
// can go through the same calls as records with a layout. Any other mode reads the wording,
// whereas the readers below take 0 for wording and everything else for layout.
bool ReadTextLines(TASTextArray& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 1) return HasLayout(key, file);
    // Without a first line the record is left as it was, so a default text survives a file that
    // lacks the key.
    if (Missing(ReadIniString(file, key, "s0"))) return false;
    std::vector<std::string> lines;
    // Lines are numbered without gaps: with s0, s1 and s3 in the section, the search ends at s2
    // and two lines are kept.
    for (int n = 0;; ++n) {
        std::string value = ReadIniString(file, key, "s" + std::to_string(n));
        if (Missing(value)) break;
        lines.push_back(std::move(value));
    }
    // The whole list is replaced at once, so a shorter text leaves no lines of a longer one
    // behind.
    record.Lines = std::move(lines);
    return true;
}

// In mode 0 only the lines change, in the other mode only the layout, so the two passes can fill
// one record without undoing each other. The remaining readers follow the same split.
bool ReadTextString(TASTextString& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 0) return ReadTextLines(record.Text, key, file, 0);
    if (!HasLayout(key, file)) return false;
    ReadCommonLayout(record, key, file);
    // A missing offset is reset to 0 here. Buttons and story lines instead keep the offset they
    // had.
    ReadIntPairDef(key, file, "OffSet", record.OffsetX, record.OffsetY, 0, 0);
    return true;
}

bool ReadTextButton(TASTextButton& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 0) return ReadTextLines(record.Text, key, file, 0);
    if (!HasLayout(key, file)) return false;
    // Width falls back to 100 on each layout pass, but a missing Scale or OffSet leaves the
    // record's own value standing.
    record.Width = ReadInt(key, file, "Width", 100);
    ReadFloatPairKept(key, file, "Scale", record.ScaleX, record.ScaleY);
    ReadCommonLayout(record, key, file);
    ReadIntPairKept(key, file, "OffSet", record.OffsetX, record.OffsetY);
    return true;
}

bool ReadTextMessage(TASTextMessage& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 0) return ReadTextLines(record.Text, key, file, 0);
    if (!HasLayout(key, file)) return false;
    // Size has no fallback in the call, so without the key the message keeps the size it already
    // had.
    ReadIntPairKept(key, file, "Size", record.SizeX, record.SizeY);
    ReadCommonLayout(record, key, file);
    ReadIntPairDef(key, file, "OffSet", record.OffsetX, record.OffsetY, 0, 0);
    return true;
}

bool ReadHintText(TASHintText& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 0) return ReadTextLines(record.Text, key, file, 0);
    if (!HasLayout(key, file)) return false;
    record.ScrollType = ReadInt(key, file, "ScrollType", 1);
    const std::string scale = ReadIniString(file, key, "Scale");
    // The scale is set back to 0.8 before the key is looked at, so a hint does not carry over a
    // scale from an earlier load, as a button would.
    record.ScaleX = 0.8f;
    record.ScaleY = 0.8f;
    if (!Missing(scale)) ParseFloatPair(scale, ';', record.ScaleX, record.ScaleY);
    ReadCommonLayout(record, key, file);
    ReadIntPairDef(key, file, "OffSet", record.OffsetX, record.OffsetY, 0, 0);
    return true;
}

bool ReadTextStoryLine(TASTextStoryLine& record, const std::string& key, const std::string& file, int mode) {
    if (mode == 0) return ReadTextLines(record.Text, key, file, 0);
    if (!HasLayout(key, file)) return false;
    // Stored as 0 or 1 whatever number the file holds. The two coordinate pairs and the offset
    // keep their values when their keys are missing.
    record.Mix = static_cast<std::uint8_t>(ReadInt(key, file, "Mix", 0) != 0 ? 1 : 0);
    ReadIntPairKept(key, file, "ImageCoords", record.ImageX, record.ImageY);
    ReadIntPairKept(key, file, "FxCoords", record.FxX, record.FxY);
    ReadCommonLayout(record, key, file);
    ReadIntPairKept(key, file, "OffSet", record.OffsetX, record.OffsetY);
    return true;
}

namespace {

// A text the game needs but the file lacks: the record keeps its default, the log says so once.
void NoteMissing(const std::string& key, const std::string& file) {
    WriteLog("Text \"" + key + "\" is missing from " + file, 0);
}

// Taking the reader as an argument lets one function serve every record type. The result is used
// for the log alone and loading goes on. As each pass calls this with its own file, a text missing
// from both files is logged once for each.
template <class R, class Fn>
void ReadNeeded(R& record, const std::string& key, const std::string& file, int mode, Fn read) {
    if (!read(record, key, file, mode)) NoteMissing(key, file);
}

// Grows a family's array so that index i exists.
template <class T> T& Slot(std::vector<T>& v, std::size_t i) {
    // Growing may move the elements, so a reference returned earlier for the same vector must not
    // be used after a call with a higher index. Skipped positions are filled with default records.
    if (v.size() <= i) v.resize(i + 1);
    return v[i];
}

// The title decides whether the stage exists. In mode 1 this means that the title's section needs
// its "int" as well, or the layout of the message is not read either. A missing message is neither
// logged nor a reason to stop.
bool ReadBuildingInfo(TASTextBuildingInfo& info, const std::string& prefix, const std::string& file,
                      int mode) {
    if (!ReadTextLines(info.Title, prefix + "_Title", file, mode)) return false;
    ReadTextMessage(info.Message, prefix + "_Text", file, mode);
    return true;
}

bool ReadTutorialPage(TASTutorialText& page, const std::string& key, const std::string& file, int mode) {
    if (!ReadTextString(page.Text, key, file, mode)) return false;
    // Read in both modes. The layout pass comes second, so its value wins; a page without a layout
    // section keeps what the first pass gave it, which is 5 unless the text file has the key.
    page.ScrollSize = ReadInt(key, file, "ScrollSize", 5);
    return true;
}

// Each location has as many stages as the file numbers without a gap; the first missing title ends
// it and the next location is tried. Stages left from an earlier, longer load are not removed.
void LoadLocationStages(const std::string& file, int mode) {
    for (int location = 1; location <= LocationCount; ++location) {
        auto& stages = LocationStageTexts[static_cast<std::size_t>(location - 1)];
        for (int stage = 1;; ++stage) {
            const std::string prefix =
                "text_Location_" + std::to_string(location) + "_Stage" + std::to_string(stage);
            // Works on a copy of what is already stored, so that mode 1 adds its layout to the
            // lines from mode 0 and a failed read leaves the array as it was.
            TASTextBuildingInfo info = static_cast<std::size_t>(stage) <= stages.size()
                                           ? stages[static_cast<std::size_t>(stage - 1)]
                                           : TASTextBuildingInfo{};
            if (!ReadBuildingInfo(info, prefix, file, mode)) break;
            Slot(stages, static_cast<std::size_t>(stage - 1)) = std::move(info);
        }
    }
}

// Titles and values are read side by side, and the first number that lacks either one is the last
// to be looked at. The half that was found is still stored.
void LoadCredits(const std::string& file, int mode) {
    for (std::size_t n = 0;; ++n) {
        const std::string number = std::to_string(n);
        TASTextString title = n < CreditsTitleTexts.size() ? CreditsTitleTexts[n] : TASTextString{};
        TASTextString value = n < CreditsValueTexts.size() ? CreditsValueTexts[n] : TASTextString{};
        const bool titleOk = ReadTextString(title, "text_MM_Credits_Titles_" + number, file, mode);
        const bool valueOk = ReadTextString(value, "text_MM_Credits_Values_" + number, file, mode);
        if (titleOk) Slot(CreditsTitleTexts, n) = std::move(title);
        if (valueOk) Slot(CreditsValueTexts, n) = std::move(value);
        if (!titleOk || !valueOk) break;
    }
    // The offsets need Leading, which comes with the layout, and the line counts, which the
    // wording pass has stored before.
    if (mode != 1) return;
    // Each entry sits below the extra lines of the values above it.
    int sum = 0;
    for (std::size_t n = 0; n < CreditsTitleTexts.size() || n < CreditsValueTexts.size(); ++n) {
        // Overwrites the vertical offset that ReadTextString has just set; the horizontal one is
        // kept. If the first value has 3 lines with a Leading of 20, the first entry gets 0 and
        // the second 40. A second value of one line adds nothing, so the third entry gets 40 as
        // well.
        if (n < CreditsTitleTexts.size()) CreditsTitleTexts[n].OffsetY = sum;
        if (n < CreditsValueTexts.size()) {
            CreditsValueTexts[n].OffsetY = sum;
            const auto& v = CreditsValueTexts[n];
            // The size is unsigned, so it is made an int before 1 is taken off and the result
            // multiplied.
            sum += (static_cast<int>(v.Text.Lines.size()) - 1) * v.Leading;
        }
    }
}

// Both levels are open-ended. A dialog ends at its first missing page, and the first dialog
// without a page 0 ends the whole family, so a gap in the numbering hides everything after it.
void LoadTutorialDialogs(const std::string& file, int mode) {
    for (std::size_t dialog = 0;; ++dialog) {
        bool any = false;
        for (std::size_t page = 0;; ++page) {
            std::vector<TASTutorialText> none;
            // Looked up afresh for every page, because storing a page through Slot can move the
            // vectors this refers to. The empty list stands in for a dialog that does not exist
            // yet.
            const auto& pages = dialog < TutorialDialogTexts.size() ? TutorialDialogTexts[dialog] : none;
            TASTutorialText text = page < pages.size() ? pages[page] : TASTutorialText{};
            const std::string key =
                "text_tutorial_dialog_" + std::to_string(dialog) + "_" + std::to_string(page);
            if (!ReadTutorialPage(text, key, file, mode)) break;
            // The inner Slot makes the dialog and the outer one the page, so an empty dialog is
            // not added when its first page is missing.
            Slot(Slot(TutorialDialogTexts, dialog), page) = std::move(text);
            any = true;
        }
        if (!any) break;
    }
}

// The number of stories is fixed, so a story without pages is passed over and the next is still
// read, unlike a tutorial dialog. Only the pages within a story end at the first gap.
void LoadStoryLines(const std::string& file, int mode) {
    for (int story = 0; story < StoryCount; ++story) {
        auto& pages = StoryLineTexts[static_cast<std::size_t>(story)];
        for (std::size_t page = 0;; ++page) {
            TASTextStoryLine text = page < pages.size() ? pages[page] : TASTextStoryLine{};
            if (!ReadTextStoryLine(text, "text_sl_" + std::to_string(story) + "_" + std::to_string(page),
                                   file, mode))
                break;
            Slot(pages, page) = std::move(text);
        }
    }
}

template <class R> struct KeyedRecord {
    R* record;
    const char* key;
};

} // namespace

// Reads just these two and ignores the results, so nothing is logged when they are missing. The
// application title is not in VisitSingleTexts, so LoadTexts does not load it and it depends on
// this call.
void LoadTitleAndVersionTexts(const std::string& file, int mode) {
    ReadTextLines(text_application_title, "text_application_title", file, mode);
    ReadTextLines(text_version, "text_version", file, mode);
}

// Every text record read by its key alone (the numbered families are read apart), in the files' order.
template <class Visit> void VisitSingleTexts(Visit&& visit) {
    visit(text_version, "text_version");
    visit(text_default_name, "text_default_name");
    visit(text_Loading, "text_Loading");
    visit(text_FirstStart, "text_FirstStart");
    visit(text_LoadingInGameMessage, "text_LoadingInGameMessage");
    // From here to text_StoryLine_Skip the records are buttons, which also take a width and a
    // scale from the layout file.
    visit(text_test_button, "text_test_button");
    visit(text_Ok_Button, "text_Ok_Button");
    visit(text_Apply_Button, "text_Apply_Button");
    visit(text_Cancel_Button, "text_Cancel_Button");
    visit(text_Back_Button, "text_Back_Button");
    visit(text_button_Continue, "text_button_Continue");
    visit(text_button_Next, "text_button_Next");
    visit(text_button_Yes, "text_button_Yes");
    visit(text_button_No, "text_button_No");
    visit(text_button_Later, "text_button_Later");
    visit(text_button_Accept, "text_button_Accept");
    visit(text_button_Cancel, "text_button_Cancel");
    visit(text_button_igm_back, "text_button_igm_back");
    visit(text_button_igm_mj_replay, "text_button_igm_mj_replay");
    visit(text_button_igm_mj_map, "text_button_igm_mj_map");
    visit(text_button_igm_mj_options, "text_button_igm_mj_options");
    visit(text_button_igm_mj_mainmenu, "text_button_igm_mj_mainmenu");
    visit(text_MM_ChoosePlayer_button_Choose, "text_MM_ChoosePlayer_button_Choose");
    visit(text_MM_ChoosePlayer_button_Create, "text_MM_ChoosePlayer_button_Create");
    visit(text_MM_ChoosePlayer_button_Delete, "text_MM_ChoosePlayer_button_Delete");
    visit(text_MM_ChoosePlayer_button_Back, "text_MM_ChoosePlayer_button_Back");
    visit(text_MM_Entername_button_Ok, "text_MM_Entername_button_Ok");
    visit(text_MM_Entername_button_Cancel, "text_MM_Entername_button_Cancel");
    visit(text_MM_Options_button_Back, "text_MM_Options_button_Back");
    visit(text_MM_Options_Button_ApplyResolution, "text_MM_Options_Button_ApplyResolution");
    visit(text_Awards_button_Back, "text_Awards_button_Back");
    visit(text_Freegame_Panel_button_menu, "text_Freegame_Panel_button_menu");
    visit(text_Freegame_Panel_button_speedup, "text_Freegame_Panel_button_speedup");
    visit(text_FreeGame_button_Back, "text_FreeGame_button_Back");
    visit(text_FreeGame_button_Next, "text_FreeGame_button_Next");
    visit(text_FreeGame_button_Previous, "text_FreeGame_button_Previous");
    visit(text_button_igm_fg_back, "text_button_igm_fg_back");
    visit(text_button_igm_fg_replay, "text_button_igm_fg_replay");
    visit(text_button_igm_fg_options, "text_button_igm_fg_options");
    visit(text_button_igm_fg_mainmenu, "text_button_igm_fg_mainmenu");
    visit(text_MM_Credits_button_Back, "text_MM_Credits_button_Back");
    visit(text_button_mm_cc_back, "text_button_mm_cc_back");
    visit(text_button_mm_cc_Continue, "text_button_mm_cc_Continue");
    visit(text_button_mm_cc_NewGame, "text_button_mm_cc_NewGame");
    visit(text_Panel_Hint, "text_Panel_Hint");
    visit(text_Panel_MainMenu, "text_Panel_MainMenu");
    visit(text_BuildingScreen_Menu, "text_BuildingScreen_Menu");
    visit(text_BuildingScreen_Map, "text_BuildingScreen_Map");
    visit(text_BuildingScreen_Build, "text_BuildingScreen_Build");
    visit(text_BuildingScreen_Play, "text_BuildingScreen_Play");
    visit(text_BuildingScreen_Back, "text_BuildingScreen_Back");
    visit(text_BuildingScreen_miniscroll_Build_button, "text_BuildingScreen_miniscroll_Build_button");
    visit(text_Shop_Button_Menu, "text_Shop_Button_Menu");
    visit(text_Shop_Button_Back, "text_Shop_Button_Back");
    visit(text_Shop_Button_Continue, "text_Shop_Button_Continue");
    visit(text_Map_Menu, "text_Map_Menu");
    visit(text_Map_Continue, "text_Map_Continue");
    visit(text_Map_Shop, "text_Map_Shop");
    visit(text_Map_BuildButton, "text_Map_BuildButton");
    // Despite its key this is not part of the numbered build button family, whose suffixes are
    // location numbers, so it has to be listed here.
    visit(text_Map_BuildButton_na, "text_Map_BuildButton_na");
    visit(text_StoryLine_Continue, "text_StoryLine_Continue");
    visit(text_StoryLine_Skip, "text_StoryLine_Skip");
    // Messages start here; their layout brings a size for the box.
    visit(text_test_scroll, "text_test_scroll");
    visit(text_msg_AYS_ExitGame, "text_msg_AYS_ExitGame");
    visit(text_msg_AYS_IGM_ExitToMenu, "text_msg_AYS_IGM_ExitToMenu");
    visit(text_msg_AYS_IGM_Replay, "text_msg_AYS_IGM_Replay");
    visit(text_msg_AYS_IGM_ExitToMap, "text_msg_AYS_IGM_ExitToMap");
    visit(text_msg_AYS_FGIGM_ExitToMenu, "text_msg_AYS_FGIGM_ExitToMenu");
    visit(text_msg_AYS_FGIGM_Replay, "text_msg_AYS_FGIGM_Replay");
    visit(text_msg_Error_ProfileVersion, "text_msg_Error_ProfileVersion");
    visit(text_msg_Error_ProfileLoading, "text_msg_Error_ProfileLoading");
    visit(text_msg_AYS_DeleteProfile, "text_msg_AYS_DeleteProfile");
    visit(text_msg_Error_DeleteProfile, "text_msg_Error_DeleteProfile");
    visit(text_msg_Error_DeleteLastProfile, "text_msg_Error_DeleteLastProfile");
    visit(text_msg_Error_ProfilesLimit, "text_msg_Error_ProfilesLimit");
    visit(text_msg_Options_ChangeBitDepth, "text_msg_Options_ChangeBitDepth");
    visit(text_msg_Options_ApplyResolution, "text_msg_Options_ApplyResolution");
    visit(text_msg_AYS_ChooseContinue, "text_msg_AYS_ChooseContinue");
    visit(text_msg_FinishGame_1, "text_msg_FinishGame_1");
    visit(text_msg_FinishGame_2, "text_msg_FinishGame_2");
    visit(text_msg_BS_NotEnoughResources, "text_msg_BS_NotEnoughResources");
    visit(text_msg_MJ_HelpNA_Bonus, "text_msg_MJ_HelpNA_Bonus");
    visit(text_msg_MJ_HelpNA_Shuffle, "text_msg_MJ_HelpNA_Shuffle");
    visit(text_score, "text_score");
    visit(text_title_igm_mj, "text_title_igm_mj");
    visit(text_MM_WelcomeMessage1, "text_MM_WelcomeMessage1");
    visit(text_MM_WelcomeMessage2, "text_MM_WelcomeMessage2");
    // These six menu entries are plain strings in spite of their names, so a Width or Scale in
    // their sections is not read.
    visit(text_MM_01_StartGame_Button, "text_MM_01_StartGame_Button");
    visit(text_MM_02_FreeGame_Button, "text_MM_02_FreeGame_Button");
    visit(text_MM_03_Awards_Button, "text_MM_03_Awards_Button");
    visit(text_MM_04_Options_Button, "text_MM_04_Options_Button");
    visit(text_MM_05_Credits_Button, "text_MM_05_Credits_Button");
    visit(text_MM_06_Exit_Button, "text_MM_06_Exit_Button");
    visit(text_MM_ChooseProfile_Title, "text_MM_ChooseProfile_Title");
    visit(text_MM_EnterName_Title, "text_MM_EnterName_Title");
    visit(text_MM_Options_Title, "text_MM_Options_Title");
    visit(text_MM_Options_MusicLevel, "text_MM_Options_MusicLevel");
    visit(text_MM_Options_SFX_Level, "text_MM_Options_SFX_Level");
    visit(text_MM_Options_Resolution, "text_MM_Options_Resolution");
    visit(text_MM_Options_BitDepth, "text_MM_Options_BitDepth");
    visit(text_MM_Options_BitDepth_16, "text_MM_Options_BitDepth_16");
    visit(text_MM_Options_BitDepth_32, "text_MM_Options_BitDepth_32");
    visit(text_MM_Options_Fullscreen, "text_MM_Options_Fullscreen");
    visit(text_MM_Options_CursorImage, "text_MM_Options_CursorImage");
    visit(text_MM_Options_Hints, "text_MM_Options_Hints");
    visit(text_Awards_Title, "text_Awards_Title");
    visit(text_FreeGame_ChooseLayout, "text_FreeGame_ChooseLayout");
    visit(text_FreeGame_ChooseLocation, "text_FreeGame_ChooseLocation");
    visit(text_FreeGame_ChooseLevel, "text_FreeGame_ChooseLevel");
    visit(text_fg_result_message_title, "text_fg_result_message_title");
    visit(text_fg_result_message_leveltime, "text_fg_result_message_leveltime");
    visit(text_fg_result_message_award, "text_fg_result_message_award");
    visit(text_fg_result_message_clicktocontinue, "text_fg_result_message_clicktocontinue");
    visit(text_title_igm_fg, "text_title_igm_fg");
    visit(text_Panel_GoldTime, "text_Panel_GoldTime");
    visit(text_Panel_SilverTime, "text_Panel_SilverTime");
    visit(text_result_message_title, "text_result_message_title");
    visit(text_result_message_levelscore, "text_result_message_levelscore");
    visit(text_result_message_leveltime, "text_result_message_leveltime");
    visit(text_result_message_award, "text_result_message_award");
    visit(text_result_message_commonscore, "text_result_message_commonscore");
    visit(text_result_message_clicktocontinue, "text_result_message_clicktocontinue");
    visit(text_BuildingScreen_BestTime, "text_BuildingScreen_BestTime");
    visit(text_Map_BuildPrice_Text, "text_Map_BuildPrice_Text");
    visit(text_Map_UpgradePrice_Text, "text_Map_UpgradePrice_Text");
    visit(text_Map_NotEnoughResources_Text, "text_Map_NotEnoughResources_Text");
    // The hints end the list; they add a scroll type and a scale of their own.
    visit(text_hint_shuffle, "text_hint_shuffle");
    visit(text_hint_helphotei, "text_hint_helphotei");
    visit(text_hint_mj_bonus_1, "text_hint_mj_bonus_1");
    visit(text_hint_mj_bonus_2, "text_hint_mj_bonus_2");
    visit(text_hint_mj_bonus_3, "text_hint_mj_bonus_3");
    visit(text_hint_mj_bonus_4, "text_hint_mj_bonus_4");
    visit(text_hint_mj_bonus_5, "text_hint_mj_bonus_5");
    visit(text_hint_mj_bonus_6, "text_hint_mj_bonus_6");
    visit(text_hint_mj_bonus_7, "text_hint_mj_bonus_7");
    visit(text_hint_mj_bonus_8, "text_hint_mj_bonus_8");
    visit(text_hint_mj_shuffle, "text_hint_mj_shuffle");
    visit(text_hint_bs_withouthelp, "text_hint_bs_withouthelp");
    visit(text_hint_bs_withoutshuffle, "text_hint_bs_withoutshuffle");
}

// Makes one pass over all the text families except the application title. Calls wrapped in
// ReadNeeded log a missing text; stages, credits, tutorial dialogs, story pages and shop bonuses
// do not, since for them a missing key is the normal end or simply allowed.
void LoadTextFile(const std::string& file, int mode) {
    LoadLocationStages(file, mode);
    for (int i = 0; i < LocationCount; ++i)
        ReadNeeded(MapBuildButtonTexts[static_cast<std::size_t>(i)],
                   "text_Map_BuildButton_" + std::to_string(i), file, mode, ReadTextButton);
    for (int i = 0; i < LocationCount; ++i)
        ReadNeeded(MapBuildingTitleTexts[static_cast<std::size_t>(i)],
                   "text_Map_ResMsg_BuildingTitle_" + std::to_string(i), file, mode, ReadTextString);
    LoadCredits(file, mode);
    for (int i = 1; i <= 10; ++i)
        ReadNeeded(AwardInfoTexts[static_cast<std::size_t>(i - 1)], "text_Awards_Info_" + std::to_string(i),
                   file, mode, ReadTextString);
    LoadTutorialDialogs(file, mode);

    VisitSingleTexts([&](auto& r, const char* key) {
        using R = std::decay_t<decltype(r)>;
        // The last branch takes every type not named above it as a TASTextString, so a new kind of
        // record needs a branch of its own here.
        if constexpr (std::is_same_v<R, TASTextArray>)
            ReadNeeded(r, key, file, mode, ReadTextLines);
        else if constexpr (std::is_same_v<R, TASTextButton>)
            ReadNeeded(r, key, file, mode, ReadTextButton);
        else if constexpr (std::is_same_v<R, TASTextMessage>)
            ReadNeeded(r, key, file, mode, ReadTextMessage);
        else if constexpr (std::is_same_v<R, TASHintText>)
            ReadNeeded(r, key, file, mode, ReadHintText);
        else
            ReadNeeded(r, key, file, mode, ReadTextString);
    });

    // The bonus gallery's texts are optional: a missing one leaves its record untouched.
    for (int i = 0; i < 10; ++i) {
        const std::string prefix = "text_Shop_Bonus_" + std::to_string(i);
        ReadTextString(ShopBonusTitleTexts[static_cast<std::size_t>(i)], prefix + "_Title", file, mode);
        ReadTextString(ShopBonusDescriptionTexts[static_cast<std::size_t>(i)], prefix + "_Text", file, mode);
    }
    LoadStoryLines(file, mode);
    for (int i = 0; i < StoryCount; ++i)
        ReadNeeded(StoryLineTitleTexts[static_cast<std::size_t>(i)], "text_sl_Title_" + std::to_string(i),
                   file, mode, ReadTextString);
}

// The order matters: mode 1 works out the credits offsets from the line counts that mode 0 has
// stored. Only the credits lists are emptied first. Other families are overwritten in place, so
// entries beyond the end of a shorter file stay.
void LoadTexts() {
    CreditsTitleTexts.clear();
    CreditsValueTexts.clear();
    LoadTextFile(MainIniFileName, 0);
    LoadTextFile(MainValIniFileName, 1);
}

// The list is built on the first call and the same one is returned afterwards. The application
// title is put in by hand because the visitor does not cover it, and the numbered families are not
// included.
const std::vector<std::string>& SingleTextKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"text_application_title"};
        VisitSingleTexts([&](auto&, const char* key) { k.emplace_back(key); });
        return k;
    }();
    return keys;
}

std::string LoadingInGameMessageText() {
    std::string text;
    for (const std::string& line : text_LoadingInGameMessage.Lines) {
        // The break depends on the text so far, not on the line number. Empty lines at the start
        // therefore vanish, while one in the middle stays: "A", "" and "B" give "A", a blank line
        // and "B".
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

namespace {

// One line of a loading screen or a message box in a game font; positions and scale on the virtual screen.
void DrawGameTextLine(const TGameTextLine& line) {
    TAsphyreFont* font = Fonts.Find(line.Font);
    if (!font) return;
    font->ScaleX = static_cast<float>(line.Scale * CurrentScaleX());
    font->ScaleY = static_cast<float>(line.Scale * CurrentScaleY());
    font->DrawTextEx(line.Text, line.Top, line.X * CurrentScaleX(), line.Y * CurrentScaleY(), line.Bottom, 0,
                     line.Centred);
}

} // namespace

// Can be called again, since it empties Fonts before loading. Fonts keeps pointers to the image
// list and the canvas, so both have to live as long as text is drawn through it.
bool CreateGameFonts(platform::ImageList& images, TAsphyreCanvas& canvas) {
    Fonts.Clear();
    DrawGameTextHook = DrawGameTextLine;
    Fonts.Images = &images;
    Fonts.Canvas = &canvas;
    bool all = true;
    for (const TGameFontSpec& spec : GameFonts) {
        const std::string name = spec.Name;
        // The descriptor is named after the font without its last seven characters, so a name of
        // 12 characters keeps its first 5. Entries in GameFonts must be longer than that ending,
        // or the unsigned subtraction wraps round and the whole name is used.
        const std::string link =
            std::string(FontDescriptorArchive) + " | " + name.substr(0, name.size() - 7) + ".xml";
        const int index = Fonts.LoadFont(link, name);
        // One font that fails to load does not stop the rest. The result turns false, and drawing
        // with the missing font is skipped because Find returns nothing for it.
        if (index < 0) {
            all = false;
            continue;
        }
        // Set after loading because the spacing comes from the GameFonts table and needs the index
        // LoadFont returned.
        Fonts.Item(index)->Spacing = spec.Spacing;
        Fonts.Item(index)->SpaceWidth = spec.SpaceWidth;
    }
    return all;
}

// Without a main form it returns false and leaves the fonts and the drawing hook as they were.
bool CreateGameFonts() {
    if (!MainForm) return false;
    return CreateGameFonts(MainForm->Images, MainForm->MyCanvas);
}
