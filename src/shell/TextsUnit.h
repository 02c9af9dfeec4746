#pragma once
// The text records and their loader. Every text the game shows comes from two language files inside
// the resource pack: the lines of each text ("s0", "s1", ... of its section) and its layout values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TAsphyreFonts;
class TAsphyreCanvas;
namespace platform {
class ImageList;
}

// The two language files inside the resource pack.
extern std::string MainIniFileName;
extern std::string MainValIniFileName;

// A text of one or more lines.
struct TASTextArray {
    std::vector<std::string> Lines;
};

// The layout every text with a layout shares: its scale, its offset, the line spacing and centring.
struct TASTextLayout {
    double TextScale = 1.0;
    int OffsetX = 0;
    int OffsetY = 0;
    int Leading = 0;
    std::uint8_t Centered = 1;
};

// A caption.
struct TASTextString : TASTextLayout {
    TASTextArray Text;
};

// A button caption: Width is the button's middle width in pixels; its scale and offset are kept when
// the layout file lacks them.
struct TASTextButton : TASTextLayout {
    TASTextArray Text;
    int Width = 100;
    float ScaleX = 0;
    float ScaleY = 0;
};

// A message-box text: its lines and the box's size (kept when the layout file lacks it).
struct TASTextMessage : TASTextLayout {
    TASTextArray Text;
    int SizeX = 0;
    int SizeY = 0;
};

// A tooltip.
struct TASHintText : TASTextLayout {
    TASTextArray Text;
    int ScrollType = 1;
    float ScaleX = 0.8f;
    float ScaleY = 0.8f;
};

// One story page: the picture and effect positions and the offset are kept when missing.
struct TASTextStoryLine : TASTextLayout {
    std::uint8_t Mix = 0;
    int ImageX = 0;
    int ImageY = 0;
    int FxX = 0;
    int FxY = 0;
    TASTextArray Text;
};

// One building stage's description.
struct TASTextBuildingInfo {
    TASTextArray Title;
    TASTextMessage Message;
};

// One tutorial dialog page.
struct TASTutorialText {
    TASTextString Text;
    int ScrollSize = 5;
};

extern TASTextArray text_application_title;
// TASTextArray records.
extern TASTextArray text_version;
extern TASTextArray text_default_name;
extern TASTextArray text_Loading;
extern TASTextArray text_FirstStart;
extern TASTextArray text_LoadingInGameMessage;

// TASTextButton records.
extern TASTextButton text_test_button;
extern TASTextButton text_Ok_Button;
extern TASTextButton text_Apply_Button;
extern TASTextButton text_Cancel_Button;
extern TASTextButton text_Back_Button;
extern TASTextButton text_button_Continue;
extern TASTextButton text_button_Next;
extern TASTextButton text_button_Yes;
extern TASTextButton text_button_No;
extern TASTextButton text_button_Later;
extern TASTextButton text_button_Accept;
extern TASTextButton text_button_Cancel;
extern TASTextButton text_button_igm_back;
extern TASTextButton text_button_igm_mj_replay;
extern TASTextButton text_button_igm_mj_map;
extern TASTextButton text_button_igm_mj_options;
extern TASTextButton text_button_igm_mj_mainmenu;
extern TASTextButton text_MM_ChoosePlayer_button_Choose;
extern TASTextButton text_MM_ChoosePlayer_button_Create;
extern TASTextButton text_MM_ChoosePlayer_button_Delete;
extern TASTextButton text_MM_ChoosePlayer_button_Back;
extern TASTextButton text_MM_Entername_button_Ok;
extern TASTextButton text_MM_Entername_button_Cancel;
extern TASTextButton text_MM_Options_button_Back;
extern TASTextButton text_MM_Options_Button_ApplyResolution;
extern TASTextButton text_Awards_button_Back;
extern TASTextButton text_Freegame_Panel_button_menu;
extern TASTextButton text_Freegame_Panel_button_speedup;
extern TASTextButton text_FreeGame_button_Back;
extern TASTextButton text_FreeGame_button_Next;
extern TASTextButton text_FreeGame_button_Previous;
extern TASTextButton text_button_igm_fg_back;
extern TASTextButton text_button_igm_fg_replay;
extern TASTextButton text_button_igm_fg_options;
extern TASTextButton text_button_igm_fg_mainmenu;
extern TASTextButton text_MM_Credits_button_Back;
extern TASTextButton text_button_mm_cc_back;
extern TASTextButton text_button_mm_cc_Continue;
extern TASTextButton text_button_mm_cc_NewGame;
extern TASTextButton text_Panel_Hint;
extern TASTextButton text_Panel_MainMenu;
extern TASTextButton text_BuildingScreen_Menu;
extern TASTextButton text_BuildingScreen_Map;
extern TASTextButton text_BuildingScreen_Build;
extern TASTextButton text_BuildingScreen_Play;
extern TASTextButton text_BuildingScreen_Back;
extern TASTextButton text_BuildingScreen_miniscroll_Build_button;
extern TASTextButton text_Shop_Button_Menu;
extern TASTextButton text_Shop_Button_Back;
extern TASTextButton text_Shop_Button_Continue;
extern TASTextButton text_Map_Menu;
extern TASTextButton text_Map_Continue;
extern TASTextButton text_Map_Shop;
extern TASTextButton text_Map_BuildButton;
extern TASTextButton text_Map_BuildButton_na;
extern TASTextButton text_StoryLine_Continue;
extern TASTextButton text_StoryLine_Skip;

// TASTextMessage records.
extern TASTextMessage text_test_scroll;
extern TASTextMessage text_msg_AYS_ExitGame;
extern TASTextMessage text_msg_AYS_IGM_ExitToMenu;
extern TASTextMessage text_msg_AYS_IGM_Replay;
extern TASTextMessage text_msg_AYS_IGM_ExitToMap;
extern TASTextMessage text_msg_AYS_FGIGM_ExitToMenu;
extern TASTextMessage text_msg_AYS_FGIGM_Replay;
extern TASTextMessage text_msg_Error_ProfileVersion;
extern TASTextMessage text_msg_Error_ProfileLoading;
extern TASTextMessage text_msg_AYS_DeleteProfile;
extern TASTextMessage text_msg_Error_DeleteProfile;
extern TASTextMessage text_msg_Error_DeleteLastProfile;
extern TASTextMessage text_msg_Error_ProfilesLimit;
extern TASTextMessage text_msg_Options_ChangeBitDepth;
extern TASTextMessage text_msg_Options_ApplyResolution;
extern TASTextMessage text_msg_AYS_ChooseContinue;
extern TASTextMessage text_msg_FinishGame_1;
extern TASTextMessage text_msg_FinishGame_2;
extern TASTextMessage text_msg_BS_NotEnoughResources;
extern TASTextMessage text_msg_MJ_HelpNA_Bonus;
extern TASTextMessage text_msg_MJ_HelpNA_Shuffle;

// TASTextString records.
extern TASTextString text_score;
extern TASTextString text_title_igm_mj;
extern TASTextString text_MM_WelcomeMessage1;
extern TASTextString text_MM_WelcomeMessage2;
extern TASTextString text_MM_01_StartGame_Button;
extern TASTextString text_MM_02_FreeGame_Button;
extern TASTextString text_MM_03_Awards_Button;
extern TASTextString text_MM_04_Options_Button;
extern TASTextString text_MM_05_Credits_Button;
extern TASTextString text_MM_06_Exit_Button;
extern TASTextString text_MM_ChooseProfile_Title;
extern TASTextString text_MM_EnterName_Title;
extern TASTextString text_MM_Options_Title;
extern TASTextString text_MM_Options_MusicLevel;
extern TASTextString text_MM_Options_SFX_Level;
extern TASTextString text_MM_Options_Resolution;
extern TASTextString text_MM_Options_BitDepth;
extern TASTextString text_MM_Options_BitDepth_16;
extern TASTextString text_MM_Options_BitDepth_32;
extern TASTextString text_MM_Options_Fullscreen;
extern TASTextString text_MM_Options_CursorImage;
extern TASTextString text_MM_Options_Hints;
extern TASTextString text_Awards_Title;
extern TASTextString text_FreeGame_ChooseLayout;
extern TASTextString text_FreeGame_ChooseLocation;
extern TASTextString text_FreeGame_ChooseLevel;
extern TASTextString text_fg_result_message_title;
extern TASTextString text_fg_result_message_leveltime;
extern TASTextString text_fg_result_message_award;
extern TASTextString text_fg_result_message_clicktocontinue;
extern TASTextString text_title_igm_fg;
extern TASTextString text_Panel_GoldTime;
extern TASTextString text_Panel_SilverTime;
extern TASTextString text_result_message_title;
extern TASTextString text_result_message_levelscore;
extern TASTextString text_result_message_leveltime;
extern TASTextString text_result_message_award;
extern TASTextString text_result_message_commonscore;
extern TASTextString text_result_message_clicktocontinue;
extern TASTextString text_BuildingScreen_BestTime;
extern TASTextString text_Map_BuildPrice_Text;
extern TASTextString text_Map_UpgradePrice_Text;
extern TASTextString text_Map_NotEnoughResources_Text;

// TASHintText records.
extern TASHintText text_hint_shuffle;
extern TASHintText text_hint_helphotei;
extern TASHintText text_hint_mj_bonus_1;
extern TASHintText text_hint_mj_bonus_2;
extern TASHintText text_hint_mj_bonus_3;
extern TASHintText text_hint_mj_bonus_4;
extern TASHintText text_hint_mj_bonus_5;
extern TASHintText text_hint_mj_bonus_6;
extern TASHintText text_hint_mj_bonus_7;
extern TASHintText text_hint_mj_bonus_8;
extern TASHintText text_hint_mj_shuffle;
extern TASHintText text_hint_bs_withouthelp;
extern TASHintText text_hint_bs_withoutshuffle;
// Numbered families.
constexpr int LocationCount = 18;
constexpr int StoryCount = 8;
// Location L (1..18) at index L - 1; stage S (1, 2, ...) at index S - 1.
extern std::array<std::vector<TASTextBuildingInfo>, LocationCount> LocationStageTexts;
extern std::array<std::vector<TASTextStoryLine>, StoryCount> StoryLineTexts;
extern std::array<TASTextString, StoryCount> StoryLineTitleTexts;
extern std::array<TASTextString, 10> ShopBonusTitleTexts;
extern std::array<TASTextString, 10> ShopBonusDescriptionTexts;
extern std::array<TASTextButton, LocationCount> MapBuildButtonTexts;
extern std::array<TASTextString, LocationCount> MapBuildingTitleTexts;
// Award n (1..10) at index n - 1.
extern std::array<TASTextString, 10> AwardInfoTexts;
extern std::vector<TASTextString> CreditsTitleTexts;
extern std::vector<TASTextString> CreditsValueTexts;
extern std::vector<std::vector<TASTutorialText>> TutorialDialogTexts;

// Record readers: mode 0 reads the lines from the text file, mode 1 the layout values from the layout
// file. False when the record's section is missing (or its "int" is not an integer); the record is then
// left as it was.
bool ReadTextLines(TASTextArray& record, const std::string& key, const std::string& file, int mode);
bool ReadTextString(TASTextString& record, const std::string& key, const std::string& file, int mode);
bool ReadTextButton(TASTextButton& record, const std::string& key, const std::string& file, int mode);
bool ReadTextMessage(TASTextMessage& record, const std::string& key, const std::string& file, int mode);
bool ReadHintText(TASHintText& record, const std::string& key, const std::string& file, int mode);
bool ReadTextStoryLine(TASTextStoryLine& record, const std::string& key, const std::string& file, int mode);

// Reads text_application_title and text_version only (the window title, before the log exists):
// mode 0 the main text file's lines, mode 1 the layout file.
void LoadTitleAndVersionTexts(const std::string& file, int mode);
// Every key and family of one file, in the game's order.
void LoadTextFile(const std::string& file, int mode);
// Empties the credits, then loads the text file and the layout file.
void LoadTexts();
// Every single key the loader reads (for checks of the language files).
const std::vector<std::string>& SingleTextKeys();

// The lines of the in-game loading notice, joined.
std::string LoadingInGameMessageText();

// The five fonts of the game, created once the device is up (cleared with the device).
extern TAsphyreFonts Fonts;
// Loads the five fonts from their images and descriptors; false when any is missing (the others stay).
bool CreateGameFonts(platform::ImageList& images, TAsphyreCanvas& canvas);
// The same on the main form's image list and canvas.
bool CreateGameFonts();
