/*
 * Turns the window's mouse, key and text events into actions on the current screen. A mouse
 * handler raises one of the shared flags and runs a hit test from the cursor point; each sprite
 * hit comes back through DispatchCursorHit, which passes it to the topmost layer: message box,
 * in-game menus, tutorial, then the scene in CurrentScene. Keys go to the name edit while it is
 * shown, otherwise to the localisation, cheat and Escape handling. Game actions are reached
 * through the InputCalls table. The mouse has no effect on sprites until CreateMainSprites has
 * made the cursor point.
 */
#include "shell/CursorUnit.h"

#include "mahjong/BonusesMJUnit.h"
#include "mahjong/HintsUnit.h"
#include "mahjong/InGameMenuUnit.h"
#include "mahjong/InterFaceUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/RemovedTilesUnit.h"
#include "mahjong/ResultMessageUnit.h"
#include "mahjong/TutorialUnit.h"
#include "menus/FreeGameMenuUnit.h"
#include "menus/FreeGameResultMessageUnit.h"
#include "menus/FreeGameUnit.h"
#include "menus/FreeGame_InGameMenuUnit.h"
#include "menus/MM_ChooseProfile_Unit.h"
#include "menus/MM_Credits_Unit.h"
#include "menus/MM_EnterNameUnit.h"
#include "menus/MM_Options_Unit.h"
#include "menus/MainMenuUnit.h"
#include "menus/SplashScreenUnit.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/FunctionsUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/MessagesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "shell/TextsUnit.h"
#include "town/AwardsUnit.h"
#include "town/BuildingScreenUnit.h"
#include "town/BuildingScreen_BigScrollUnit.h"
#include "town/MapUnit.h"
#include "town/ResourcesUnit.h"
#include "town/ShopUnit.h"
#include "town/StoryLineUnit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Set around the extra hit test of RunTutorialHitPass; while it is set, DispatchCursorHit offers
// sprites to HandleMenuButton instead of the scene.
bool TutorialHitPass = false;
bool ClickFlag = false;
bool DoubleClickFlag = false;
// In scenes 1, 7 and 17 a press lasts for a single hit test. In scenes without a case of their own
// in FormMouseDown it stays set until the release.
bool MouseDownFlag = false;
bool MouseUpFlag = false;
bool RightButtonFlag = false;
// While set, button presses are ignored and Escape opens no in-game menu. Clicks on the splash and
// the result scrolls, and Escape on a menu that is already open, still work.
bool InputLocked = false;
// The mouse in engine coordinates: window position divided by the scale, plus the mode's offsets
// where it has them.
double CursorX = 0.0;
double CursorY = 0.0;

SpriteRef<TCursorPoint> CursorPointSprite;
SpriteRef<TAnimatedCursorSprite> AnimatedCursor;
SpriteRef<TMessageSprite> NoticeSprite;
TEnterNameEdit EnterNameEdit;

namespace {

// Stops the localisation keys from starting a second reload inside a running one.
bool TextReloadRunning = false;
// Print Screen: held now, and pressed since the last idle pass looked.
bool PrintScreenPressed = false;

// Mouse buttons, clicks and double clicks are ignored without a live cursor point, while a gameplay
// sequence holds the input and for the whole of a scene fade.
bool MouseInputGuarded() {
    const TCursorPoint* point = CursorPointSprite.Get();
    return point == nullptr || point->Dead() || InputLocked || SceneFaderVisible();
}

// Gives menu buttons a pass of their own ahead of the normal one. Without it, a tutorial whose
// TutorialEvent(0) keeps the hits would also keep them from its own buttons.
void RunTutorialHitPass() {
    TutorialHitPass = true;
    CursorHitTest(0);
    TutorialHitPass = false;
}

// ---- UTF-8 for the name edit ----

std::u32string DecodeUtf8(const std::string& text) {
    // The caret and the length limit count characters, not bytes, so the edit works on decoded
    // text. The bytes C3 A9 give 0x03 from the first byte, then (0x03 << 6) | 0x29 = 0xE9, a
    // single character.
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (b < 0x80) {
            code = b;
        } else if ((b & 0xE0) == 0xC0) {
            code = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            code = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            code = b & 0x07;
            extra = 3;
        } else {
            ++i; // a stray byte: dropped
            continue;
        }
        // A sequence that runs past the end of the text stops the decoding; the characters found
        // before it are kept.
        if (i + static_cast<std::size_t>(extra) >= text.size()) break; // cut short
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            // A wrong continuation byte spoils the character, but the announced length is still
            // skipped.
            if ((c & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (c & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Surrogates and values above 0x10FFFF are dropped, so they do not reach EncodeUtf8 from
        // here.
        if (ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) out.push_back(code);
    }
    return out;
}

// The reverse of DecodeUtf8, with the length chosen by size of the code: 0xE9 lies below 0x800 and
// becomes C3 A9.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A blank here is the plain space character; tabs and other white space are not touched.
void TrimLeadingBlanks(std::u32string& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == U' ') ++n;
    text.erase(0, n);
}

void TrimTrailingBlanks(std::u32string& text) {
    while (!text.empty() && text.back() == U' ') text.pop_back();
}

// The name entry's Enter: a new profile with the typed name.
void EnterNameConfirm() {
    TInputCalls& c = InputCalls;
    // Enter obeys the state of the OK button, which EnterNameEditChange keeps up to date, so the
    // keyboard cannot create a profile that the button would refuse.
    if (CurrentScene != 8 || !c.EnterNameOkExists() || !c.EnterNameOkEnabled()) return;
    std::u32string name = DecodeUtf8(EnterNameEdit.Text);
    if (name.empty()) return;
    // Trailing blanks are removed only now, because while typing they may be the gap before the
    // next word. Leading ones are already gone through EnterNameEditChange.
    TrimTrailingBlanks(name);
    c.CreateProfile(EncodeUtf8(name));
    // Listed again after the creation, so the new profile is in the list.
    c.ListProfiles();
    c.CloseNameEntryAndChooser();
    CurrentScene = 3;
    EnterNameEdit.Text.clear();
    // -1 places the caret at the end of whatever text comes next.
    EnterNameEdit.Caret = -1;
    // Once hidden, the edit no longer takes the keys in FormKeyDown, and FormTextInput ignores
    // typed text.
    EnterNameEdit.Visible = false;
    c.TextInputActive(false);
}

// Home in localisation mode: the two language files beside the executable go into the pack again and
// every text is read afresh. A file that is missing keeps its entry.
bool ReloadLocalizationTexts() {
    ClearIniCache();
    bool ok = false;
    {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> replacements;
        for (const char* name : {"main.ini", "main_val.ini"}) {
            std::vector<std::uint8_t> bytes;
            if (platform::ReadWholeFile(platform::ExecutableFolder() / name, bytes))
                replacements.emplace_back(std::string("Data/Lang/") + name, std::move(bytes));
        }
        // Counts as a success only if at least one file was read, the pack is open and the
        // replacement worked.
        ok = !replacements.empty() && GameResPak.IsOpen() && GameResPak.ReplaceEntries(replacements);
    }
    // Cleared again after the pack has changed, so LoadTexts cannot be served values cached
    // before. The texts are read afresh even when nothing was replaced.
    ClearIniCache();
    LoadTexts();
    return ok;
}

void DoCheatKey(SDL_Keycode key) {
    TInputCalls& c = InputCalls;
    switch (key) {
    case SDLK_SPACE:
        c.AddLevelTime(250);
        break;
    case SDLK_F2:
        c.SetBonusSlotCharges(99);
        break;
    case SDLK_F3:
        c.NearlyRechargeHelp();
        break;
    case SDLK_F4:
        c.LightShuffleButton();
        break;
    case SDLK_F6:
        c.FillResourceLift();
        break;
    case SDLK_F9:
        // The win is allowed only in a level with no fade, a deal state of 0 and no gold finale.
        // The bound CheatWinLevel sets GoldFinaleRunning itself, so pressing F9 again during the
        // finale does nothing.
        if (CurrentScene == 1 && !SceneFaderVisible() && c.DealState() == 0 && !c.GoldFinaleRunning()) {
            InputLocked = false;
            c.CheatWinLevel();
        } else if (CurrentScene == 24) {
            c.CheatWinFreeGame();
        }
        break;
    case SDLK_F10:
        // Each of the resource kinds 1 to 4 gets 500.
        for (int kind = 1; kind <= 4; ++kind) c.AddResource(kind, 500);
        break;
    default:
        break;
    }
}

// Escape undoes one layer per press: an open menu is closed, otherwise an armed bonus is
// cancelled, and only when there was neither does the menu open.
void EscapeInLevel() {
    TInputCalls& c = InputCalls;
    if (c.InGameMenuOpen()) {
        // The menu closes only from panel state 0. In other states the key is used up without
        // effect.
        if (c.InGameMenuPanelState() == 0) c.InGameMenu(2);
        return;
    }
    if (InputLocked || c.DealState() != 0 || c.UpgradeBuildingRunning() ||
        c.BuildingScreenTransitionRunning())
        return;
    // A true result means that something was cancelled, which uses up the key press.
    if (c.CancelArmedBonus()) return;
    if (c.InGameMenuPanelState() == -1) c.InGameMenu(1);
}

// The same order as EscapeInLevel, but with no armed bonus to cancel first.
void EscapeInFreeGame() {
    TInputCalls& c = InputCalls;
    if (c.FreeGameInGameMenuOpen()) {
        if (c.FreeGameInGameMenuPanelState() == 0) c.FreeGameInGameMenu(2);
        return;
    }
    if (InputLocked || c.FreeGameDealState() != 0 || SceneFaderVisible() ||
        c.FreeGameInGameMenuPanelState() != -1)
        return;
    c.FreeGameInGameMenu(1);
}

void EscapeInOptions() {
    TInputCalls& c = InputCalls;
    // Ignored while a slider is being dragged, which is any drag index other than -1, and while
    // the panel state is not 0.
    if (c.OptionsSliderDrag() != -1 || c.OptionsPanelState() != 0) return;
    // The scene the options were opened from decides the way back. The level and free play return
    // through a fade with codes 7 and 36, while the main menu closes the options directly.
    switch (c.OptionsFromScene()) {
    case 1:
        RequestSceneChange(7, FadeSpeedFast);
        break;
    case 3:
        c.CloseOptions();
        break;
    case 24:
        RequestSceneChange(36, FadeSpeedFast);
        break;
    default:
        break;
    }
}

} // namespace

// The bound lambdas capture nothing and read the game's state at the moment of the call, so
// replacing a member affects later events at once.
TInputCalls InputCalls = DefaultInputCalls();

TInputCalls DefaultInputCalls() {
    TInputCalls c;
    c.MessageBoxOpen = [] { return MessageScrollOpen(); };
    c.MessageButtonClick = [](TSprite* s) { MessageButtonClick(s); };
    c.InGameMenuOpen = [] { return InGameMenuOpen(); };
    c.HandleInGameMenuButton = [](TSprite* s) { HandleInGameMenuButton(s); };
    c.FreeGameInGameMenuOpen = [] { return FreeGameInGameMenuOpen(); };
    c.HandleFreeGameInGameMenuButton = [](TSprite* s) { HandleFreeGameInGameMenuButton(s); };
    c.HandleMenuButton = [](TSprite* s) { HandleMenuButton(s); };
    c.TutorialEvent = [](int event) { return TutorialEvent(event); };
    c.HandleDiceCursor = [](TSprite* s) { HandleDiceCursor(s); };
    c.HandlePanelSprite = [](TSprite* s) { HandlePanelSprite(s); };
    c.MapCursorOver = [](TSprite* s) { MapCursorOver(s); };
    c.HandleMainMenuButton = [](TSprite* s) { HandleMainMenuButton(s); };
    c.BigScrollOpen = [] { return BigScrollOpen(); };
    c.BigScrollCursorOver = [](TSprite* s) { BigScrollCursorOver(s); };
    c.BuildingScreenCursorOver = [](TSprite* s) { BuildingScreenCursorOver(s); };
    c.HandleChooseProfileSprite = [](TSprite* s) { HandleChooseProfileSprite(s); };
    c.HandleEnterNameButton = [](TSprite* s) { HandleEnterNameButton(s); };
    c.HandleOptionsSprite = [](TSprite* s) { HandleOptionsSprite(s); };
    c.StoryLineCursorOver = [](TSprite* s) { StoryLineCursorOver(s); };
    c.ShopCursorOver = [](TSprite* s) { ShopCursorOver(s); };
    c.HandleCreditsButton = [](TSprite* s) { HandleCreditsButton(s); };
    c.AwardsCursorOver = [](TSprite* s) { AwardsCursorOver(s); };
    c.HandleChooseContinueButton = [](TSprite* s) { HandleChooseContinueButton(s); };
    c.HandleFreeGameMenuSprite = [](TSprite* s) { HandleFreeGameMenuSprite(s); };
    c.HandleFreeGameSprite = [](TSprite* s) { HandleFreeGameSprite(s); };

    c.ArmedBonusIconState = [] { return ArmedBonusIconState(); };
    c.CancelArmedBonusByClick = [] { CancelArmedBonusByClick(); };
    c.CancelSelectionByRightClick = [] { CancelSelectionByRightClick(); };
    c.CancelRiverPick = [] { CancelRiverPick(); };
    // Read after a press in scene 24 to learn whether the hit test reached the button;
    // ClearSpeedUpButtonHit has to come before that test.
    c.SpeedUpButtonHit = [] { return SpeedUpButtonHit; };
    c.ClearSpeedUpButtonHit = [] { SpeedUpButtonHit = false; };
    c.EndOptionsSliderDrag = [] { OptionsSliderDrag = -1; };
    c.ShopMouseUp = [] { ShopMouseUp(); };
    c.SkipSplash = [] { SkipSplash(); };
    c.ClickResultMessage = [] { ClickResultMessage(); };
    c.ClickFreeGameResult = [] { ClickFreeGameResult(); };
    c.ResetIdleHint = [] {
        IdleHintTicks = 0;
        FreeIdleHelpHint();
    };
    // Wipes the hover marks so that the hit test that follows can set them afresh. A mark that
    // stays clear then tells HoverPassAfter that nothing was under the cursor.
    c.HoverPassBefore = [](int scene) {
        switch (scene) {
        case 1:
            TileHovered = false;
            ClearPanelHoverMarks();
            ClearRiverHoverMark();
            break;
        case 2:
            MapHoveredLocation = -1;
            break;
        case 6:
            BigScrollAwardHovered = false;
            break;
        case 24:
            TileHovered = false;
            ClearRiverHoverMark();
            break;
        default:
            break;
        }
    };
    c.HoverPassAfter = [](int scene) {
        switch (scene) {
        case 1:
            if (!TileHovered) ResetHighlightHover();
            HideTooltipHint(1);
            break;
        case 2:
            // If no location was hit, this passes the -1 set before the hit test.
            UpdateMapResourceMessage(MapHoveredLocation);
            break;
        case 6:
            HideTooltipHint(6);
            break;
        default:
            break;
        }
    };
    c.FollowChosenBonusTrail = [](double x, double y) { FollowChosenBonusTrail(x, y); };
    // The pick is placed 30 units left of and above the cursor: a cursor at 400, 300 puts it at
    // 370, 270.
    c.FollowRiverPick = [](double x, double y) { MoveRiverPick(x - 30.0, y - 30.0); };
    c.FollowTooltipHint = [](double x, double y) { MoveTooltipHint(x, y); };

    c.InGameMenuPanelState = [] { return InGameMenuPanelState(); };
    c.InGameMenu = [](int kind) { InGameMenu(kind); };
    c.DealState = [] { return DealState; };
    c.UpgradeBuildingRunning = [] { return UpgradeBuildingRunning(); };
    c.BuildingScreenTransitionRunning = [] { return BuildingScreenTransitionRunning(); };
    c.CancelArmedBonus = [] { return CancelArmedBonus(); };
    c.GameLogoState = [] { return GameLogoState(); };
    c.ShowExitQuestion = [] { ShowMessageScroll(text_msg_AYS_ExitGame, 2, 1); };
    c.ExitQuestionIdle = [] { return MessageScrollIdleWith(1); };
    c.CloseMessageBox = [] {
        if (MessageScrollOpen()) CloseMessageScroll();
    };
    c.ChooseProfilePanelState = [] { return ChooseProfilePanelState(); };
    c.SetChooseProfilePanelState = [](int state) { SetChooseProfilePanelState(state); };
    c.EnterNameCancelEnabled = [] { return EnterNameCancelEnabled(); };
    c.CancelEnterName = [] { CancelEnterName(); };
    c.OptionsSliderDrag = [] { return OptionsSliderDrag; };
    c.OptionsPanelState = [] { return OptionsPanelState(); };
    c.OptionsFromScene = [] { return OptionsFromScene; };
    c.CloseOptions = [] { CloseOptions(); };
    c.LeaveCredits = [] { LeaveCredits(); };
    c.ChooseContinuePanelState = [] { return ChooseContinuePanelState(); };
    c.SetChooseContinuePanelState = [](int state) { SetChooseContinuePanelState(state); };
    c.FreeGameInGameMenuPanelState = [] { return FreeGameInGameMenuPanelState(); };
    c.FreeGameInGameMenu = [](int kind) { FreeGameInGameMenu(kind); };
    c.FreeGameDealState = [] { return FreeGameDealState(); };

    c.FullScreen = [] { return GameOptions.FullScreen != 0; };
    c.PauseAndMinimize = [] {
        if (MainForm != nullptr) MainForm->AppDeactivate();
    };
    c.ReloadTexts = [] { return ReloadLocalizationTexts(); };
    c.ShowTutorialStep = [](int kind, int step) { ShowTutorialStep(kind, step); };
    c.TakeScreenshot = [] { TakeScreenshot(); };
    c.AddLevelTime = [](int tenths) { Player.LevelTime += tenths; };
    c.SetBonusSlotCharges = [](int charges) {
        for (TPlayerBonusSlot& slot : Player.BonusSlots) slot.Charges = charges;
    };
    // Stops half a unit short of the target, so the last bit is left to the normal recharge.
    c.NearlyRechargeHelp = [] { Player.HelpRecharge.Fill = Player.HelpRecharge.Target - 0.5; };
    c.LightShuffleButton = [] { LightShuffleButton(); };
    c.FillResourceLift = [] { Player.LiftState.Target = LiftCycle; };
    c.GoldFinaleRunning = [] { return GoldFinaleRunning; };
    c.CheatWinLevel = [] {
        // Raised before the win starts, which also blocks another F9 in DoCheatKey.
        GoldFinaleRunning = true;
        CheatWinLevel();
    };
    c.CheatWinFreeGame = [] {
        StartFreeGameWin();
        // Set after StartFreeGameWin, so the state 2 is the one that remains.
        FreeGameWinState = 2;
    };
    c.AddResource = [](int kind, int amount) { AddResource(kind, amount); };

    c.PlaySoundFx = [](const std::string& name) { PlaySoundFx(name); };
    c.NameTextWidth = [](const std::string& text) { return EnterNameTextWidth(text); };
    c.ProfileNameExists = [](const std::string& name) { return ProfileNameExists(name); };
    c.NameEntryExists = [] { return EnterNameSceneExists(); };
    c.EnterNameOkExists = [] { return EnterNameOkExists(); };
    c.EnterNameOkEnabled = [] { return EnterNameOkEnabled(); };
    c.SetEnterNameOkEnabled = [](bool enabled) { SetEnterNameOkEnabled(enabled); };
    c.CreateProfile = [](const std::string& name) { CreateProfile(name); };
    c.ListProfiles = [] { GameOptions.Profiles = ListProfiles(); };
    // Takes down both layers, the name entry and the profile chooser; EnterNameConfirm then sets
    // the main menu as the scene.
    c.CloseNameEntryAndChooser = [] {
        EnterNameScene(2, false);
        ChooseProfileScene(2);
    };
    c.TextInputActive = [](bool on) {
        if (MainForm == nullptr) return;
        if (on)
            MainForm->Window.StartTextInput();
        else
            MainForm->Window.StopTextInput();
    };
    return c;
}

// ---- sprites ----

TCursorPoint::TCursorPoint(TSpriteEngine* engine) : TAnimatedSprite(engine) {}

// Left empty because the point follows mouse events in FormMouseMove, not the frame step of its
// animated base.
void TCursorPoint::DoMove(double) {}

// The hit test in CursorHitTest reports its finds here; the point itself does nothing with them
// beyond passing them on.
void TCursorPoint::HandleCollision(TSprite* other) {
    DispatchCursorHit(other);
}

TAnimatedCursorSprite::TAnimatedCursorSprite(TSpriteEngine* engine) : TAnimatedSprite(engine) {}

void TAnimatedCursorSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
}

TMessageSprite::TMessageSprite(TSpriteEngine* engine) : TSprite(engine) {}

void CreateMainSprites() {
    WriteLog("Creating main sprites...", 0);
    // Without an engine there is no cursor point, and the mouse handlers then return early, apart
    // from clicks on the splash and the results.
    if (MainSpriteEngine == nullptr) return;

    auto* cursor = new TAnimatedCursorSprite(MainSpriteEngine);
    cursor->SetAnimationSimple("/cursorimage", 0, 2, 0.0f, false, 0);
    cursor->SetPattern(0);
    cursor->ScaleX = 0.8f;
    cursor->ScaleY = 0.8f;
    cursor->SetZ(100);
    cursor->DrawnApart = true;
    AnimatedCursor = cursor;

    auto* point = new TCursorPoint(MainSpriteEngine);
    point->SetImageName("/CursorPoint");
    // Scaled to nothing, since the point serves hit tests and is not meant to be seen.
    point->ScaleX = 0.0f;
    point->ScaleY = 0.0f;
    // Parked far outside the layout until the first mouse move places it.
    point->SetX(-10000.0f);
    point->SetY(-10000.0f);
    point->SetZ(100);
    point->Collidable = true;
    point->CollideMode = 1;
    // A starting value; FormMouseMove replaces it with a one-unit square at the mouse.
    point->CollideRect = TCollideRect{-1, -1, 1, 1};
    point->CollideRadius = 1;
    CursorPointSprite = point;

    auto* notice = new TMessageSprite(MainSpriteEngine);
    notice->SetImageName("/messages/msg_loadingpanel");
    notice->ScaleX = 0.8f;
    notice->ScaleY = 0.8f;
    // The size is taken after scaling so that the panel is centred on 512, 384. A pattern 400 wide
    // becomes 320, which puts the left edge at 352.
    const float width = static_cast<float>(notice->PatternWidth()) * 0.8f;
    const float height = static_cast<float>(notice->PatternHeight()) * 0.8f;
    notice->SetX(512.0f - width / 2.0f);
    notice->SetY(384.0f - height / 2.0f);
    notice->SetZ(52);
    notice->Text = LoadingInGameMessageText();
    notice->FontName = "/sp_24_main_01.font_u";
    notice->TextColor = platform::MakeColor(87, 208, 255, 255);
    // Half the scaled size puts the text's anchor in the middle of the panel.
    notice->TextOffsetX = width / 2.0f;
    notice->TextOffsetY = height / 2.0f;
    notice->SetAlpha(0);
    notice->Visible = false;
    notice->DrawnApart = true;
    NoticeSprite = notice;
}

// ---- hit tests ----

int CursorHitOrder() {
    if (CurrentScene != 1) return 0;
    const int state = InputCalls.ArmedBonusIconState();
    return (state == 3 || state == 4 || state == 7) ? 1 : 0;
}

// Callers raise a flag, call this and may lower the flag again, so they rely on the hits being
// dispatched before it returns.
void CursorHitTest(int order) {
    TCursorPoint* point = CursorPointSprite.Get();
    if (point == nullptr || point->Dead()) return;
    point->CollideAll(order);
}

void CursorHoverPass() {
    // Kept in a local because a handler may change CurrentScene during the hit test, and the steps
    // before and after must belong to the same scene.
    const int scene = CurrentScene;
    InputCalls.HoverPassBefore(scene);
    CursorHitTest(CursorHitOrder());
    InputCalls.HoverPassAfter(scene);
}

void DrawAnimatedCursor() {
    if (TAnimatedCursorSprite* cursor = AnimatedCursor.Get(); cursor != nullptr && cursor->Visible)
        cursor->DoDraw();
}

// Decides which layer gets a hit sprite. The order of the tests is the rule: an open message box
// hides everything else, then come the level menu, the free-play menu and the tutorial, and last
// the scene. Moving a test would let clicks through to a covered layer.
void DispatchCursorHit(TSprite* sprite) {
    TInputCalls& c = InputCalls;
    if (c.MessageBoxOpen()) {
        c.MessageButtonClick(sprite);
        return;
    }
    if (c.InGameMenuOpen()) {
        c.HandleInGameMenuButton(sprite);
        return;
    }
    if (c.FreeGameInGameMenuOpen()) {
        c.HandleFreeGameInGameMenuButton(sprite);
        return;
    }
    if (TutorialHitPass) {
        c.HandleMenuButton(sprite);
        return;
    }
    // A true result means the tutorial keeps the hit. The options are exempt, so they stay usable
    // while a tutorial is active.
    if (CurrentScene != 9 && c.TutorialEvent(0)) return;
    switch (CurrentScene) {
    case 1:
        // Both handlers are offered the same sprite.
        c.HandleDiceCursor(sprite);
        c.HandlePanelSprite(sprite);
        break;
    case 2:
        c.MapCursorOver(sprite);
        break;
    case 3:
        c.HandleMainMenuButton(sprite);
        break;
    case 6:
        // While the big scroll is open, the building screen behind it gets no hits.
        if (c.BigScrollOpen())
            c.BigScrollCursorOver(sprite);
        else
            c.BuildingScreenCursorOver(sprite);
        break;
    case 7:
        c.HandleChooseProfileSprite(sprite);
        break;
    case 8:
        c.HandleEnterNameButton(sprite);
        break;
    case 9:
        c.HandleOptionsSprite(sprite);
        break;
    case 16:
        c.StoryLineCursorOver(sprite);
        break;
    case 17:
        c.ShopCursorOver(sprite);
        break;
    case 20:
        c.HandleCreditsButton(sprite);
        break;
    case 21:
        c.AwardsCursorOver(sprite);
        break;
    case 22:
        c.HandleChooseContinueButton(sprite);
        break;
    case 23:
        c.HandleFreeGameMenuSprite(sprite);
        break;
    case 24:
        c.HandleFreeGameSprite(sprite);
        break;
    default:
        break;
    }
}

// ---- the mouse ----

void FormMouseMove(int x, int y) {
    // Does not ask MouseInputGuarded: the position is followed through locks and fades, so it is
    // right when the buttons count again.
    TCursorPoint* point = CursorPointSprite.Get();
    if (point == nullptr || point->Dead()) return;
    // Window pixels become layout units: at a scale of 1.25, pixel 640 is unit 512.
    point->SetX(static_cast<float>(x / CurrentScaleX()));
    point->SetY(static_cast<float>(y / CurrentScaleY()));
    CursorX = point->X;
    CursorY = point->Y;
    // The engines are shifted by the mode's offsets in every mode that has them (4 and the two test
    // modes 5 and 6), so the mouse is too; modes 1 to 3 have none.
    if (ScreenModeIndex(GameOptions.Resolution) + 1 >= 4) {
        CursorX += CurrentXOffset();
        CursorY += CurrentYOffset();
    }
    // The hit tests get the shifted position, while the sprite's own X and Y keep the unshifted
    // one. A cursor at 512.4 gives a square from 512 to 513.
    point->CollidePos = platform::Point2f{static_cast<float>(CursorX), static_cast<float>(CursorY)};
    point->CollideRect = TCollideRect{RoundHalfEven(CursorX), RoundHalfEven(CursorY),
                                      RoundHalfEven(CursorX + 1.0), RoundHalfEven(CursorY + 1.0)};
    if (TAnimatedCursorSprite* cursor = AnimatedCursor.Get()) {
        cursor->SetX(static_cast<float>(CursorX - 2.0));
        cursor->SetY(static_cast<float>(CursorY - 1.0));
    }
    if (CurrentScene == 1) InputCalls.FollowChosenBonusTrail(CursorX, CursorY);
    if (CurrentScene == 24) InputCalls.FollowRiverPick(CursorX, CursorY);
    InputCalls.FollowTooltipHint(CursorX, CursorY);
}

void FormMouseDown(platform::MouseButton button, int, int) {
    if (MouseInputGuarded()) return;
    TInputCalls& c = InputCalls;
    if (button == platform::MouseButton::Right) {
        // CancelArmedBonusByClick is also called for a left press in a level, so the flag marks
        // the right button for the length of the three cancels.
        RightButtonFlag = true;
        c.CancelArmedBonusByClick();
        c.CancelSelectionByRightClick();
        c.CancelRiverPick();
        RightButtonFlag = false;
        return;
    }
    if (button != platform::MouseButton::Left) return;
    // A first pass before this press raises MouseDownFlag, so hover marks match the place of the
    // press before anything acts on it.
    CursorHitTest(0);
    MouseUpFlag = false;
    MouseDownFlag = true;
    switch (CurrentScene) {
    case 1:
        CursorHitTest(0);
        // Comes after the hit test, so the sprites see the press while the bonus is still armed.
        c.CancelArmedBonusByClick();
        // Lowered at once, so later hover passes do not take the same press for a new one.
        MouseDownFlag = false;
        break;
    case 7:
    case 17:
        CursorHitTest(0);
        MouseDownFlag = false;
        break;
    case 24:
        // Cleared first, so the check below answers for this press and not for an earlier one.
        c.ClearSpeedUpButtonHit();
        CursorHitTest(0);
        // The river's speed-up button stays pressed until the release.
        if (!c.SpeedUpButtonHit()) MouseDownFlag = false;
        break;
    default:
        break;
    }
}

void FormMouseUp(platform::MouseButton button, int, int) {
    // A release during a lock or fade is dropped and leaves MouseDownFlag as it was; this is why
    // ReturnFromOptions clears the flag itself.
    if (button != platform::MouseButton::Left || MouseInputGuarded()) return;
    MouseDownFlag = false;
    MouseUpFlag = true;
    CursorHitTest(0);
    // The release is visible for this one hit test.
    MouseUpFlag = false;
    // Ends the drag after the hit test, so a handler of the release can still see which slider was
    // held.
    if (CurrentScene == 9) InputCalls.EndOptionsSliderDrag();
    if (CurrentScene == 17) InputCalls.ShopMouseUp();
}

void FormClick() {
    TInputCalls& c = InputCalls;
    // The splash and the two result scrolls take a click whatever holds the input.
    switch (CurrentScene) {
    case 96:
        c.SkipSplash();
        return;
    case 19:
        c.ClickResultMessage();
        return;
    case 25:
        c.ClickFreeGameResult();
        return;
    default:
        break;
    }
    if (MouseInputGuarded()) return;
    ClickFlag = true;
    // The tutorial's buttons come before the normal pass, which the tutorial may swallow. This
    // happens only while a step is active.
    if (TutorialStep != -1) RunTutorialHitPass();
    CursorHitTest(0);
    // A click counts as activity and starts the wait for the idle hint again.
    c.ResetIdleHint();
}

// Unlike FormClick, this runs no tutorial pass and leaves the idle hint alone.
void FormDblClick() {
    if (MouseInputGuarded()) return;
    DoubleClickFlag = true;
    CursorHitTest(0);
}

void ApplyCursorOption() {
    // Option value 1 selects the game's own cursor. The system pointer takes the opposite state,
    // so the two are not shown together.
    const bool drawn = GameOptions.Cursor == 1;
    if (MainForm != nullptr) MainForm->Window.ShowSystemCursor(!drawn);
    if (TAnimatedCursorSprite* cursor = AnimatedCursor.Get()) cursor->Visible = drawn;
}

// Follows the option instead of simply showing the sprite, because FormMouseLeave hides it
// whatever the option says.
void FormMouseEnter() {
    if (TAnimatedCursorSprite* cursor = AnimatedCursor.Get()) cursor->Visible = GameOptions.Cursor == 1;
}

void FormMouseLeave() {
    if (TAnimatedCursorSprite* cursor = AnimatedCursor.Get()) cursor->Visible = false;
}

// ---- the keys ----

void HandleEscapeKey() {
    // Ignored on the splash, during loading and for the whole of a fade, so Escape cannot replace
    // a scene change under way.
    if (CurrentScene == 96 || CurrentScene == 4 || CurrentScene == 5 || SceneFaderVisible()) return;
    TInputCalls& c = InputCalls;
    switch (CurrentScene) {
    case 1:
        EscapeInLevel();
        break;
    case 3:
        if (!c.MessageBoxOpen()) {
            // Escape toggles the exit question: it opens once the logo state is no longer 0, and
            // closes only if the open box is that question and is idle. Other boxes stay.
            if (c.GameLogoState() != 0) c.ShowExitQuestion();
        } else if (c.ExitQuestionIdle()) {
            c.CloseMessageBox();
        }
        break;
    case 7:
        // Works only from panel state 0. Setting 11 leaves that state, so a second Escape does not
        // start it again; scene 22 follows the same rule.
        if (!c.MessageBoxOpen() && c.ChooseProfilePanelState() == 0) c.SetChooseProfilePanelState(11);
        break;
    case 8:
        if (!c.MessageBoxOpen() && c.EnterNameCancelEnabled()) c.CancelEnterName();
        break;
    case 9:
        EscapeInOptions();
        break;
    case 20:
        c.LeaveCredits();
        break;
    case 21:
        // Code 18 takes the awards down and brings the main menu up.
        RequestSceneChange(18, FadeSpeedNormal);
        break;
    case 22:
        if (c.ChooseContinuePanelState() == 0) c.SetChooseContinuePanelState(11);
        break;
    case 24:
        EscapeInFreeGame();
        break;
    default:
        break;
    }
}

// The order matters: Print Screen works everywhere, then a visible name edit takes the key and
// ends the handling, and only after that come the localisation keys, the cheats and Escape.
void FormKeyDown(SDL_Keycode key, bool repeat) {
    if (key == SDLK_PRINTSCREEN) {
        // One screenshot per press: holding the key (its repeats) takes no more, so a held key cannot fill
        // the disk at the frame rate.
        if (!repeat) PrintScreenPressed = true;
        return;
    }
    // While the name edit has the focus it takes the keys; the form's own handler does not see them, so
    // Escape acts once.
    if (EnterNameEdit.Visible) {
        switch (key) {
        case SDLK_ESCAPE:
            HandleEscapeKey();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat) EnterNameConfirm();
            break;
        default:
            // Handles editing and caret keys only; the typed characters arrive separately through
            // FormTextInput.
            EnterNameEditKey(key);
            break;
        }
        return;
    }
    TInputCalls& c = InputCalls;
    if ((key == SDLK_LGUI || key == SDLK_RGUI) && c.FullScreen()) c.PauseAndMinimize();
    if (LocalizationMode && !TextReloadRunning) {
        if (key == SDLK_HOME) {
            TextReloadRunning = true;
            if (!c.ReloadTexts()) WriteLog("Reloading the texts failed", 0);
            TextReloadRunning = false;
        } else if (key == SDLK_INSERT && TutorialStep != -1) {
            // Shows the current step again, for instance to see its text after a reload.
            c.ShowTutorialStep(TutorialKind, TutorialStep);
        }
    }
    if (CheatKeysEnabled) DoCheatKey(key);
    if (key == SDLK_ESCAPE) HandleEscapeKey();
}

void FormKeyUp(SDL_Keycode) {}

void HandlePrintScreenKey() {
    if (!PrintScreenPressed) return;
    // Lowered before the screenshot is taken. Several presses between two calls give one picture.
    PrintScreenPressed = false;
    InputCalls.TakeScreenshot();
}

// ---- the name edit ----

bool EnterNameCharAllowed(char32_t code) {
    // The punctuation and control codes of the single-byte code page the names were first typed in, as
    // Unicode characters; letters (of any script), digits and the blank pass.
    static constexpr std::array<char32_t, 26> droppedAbove127 = {
        0x201A, 0x201E, 0x2026, 0x2020, 0x2021, 0x2030, 0x2039, 0x2018, 0x2019,
        0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x2122, 0x00A4, 0x00A6, 0x00A7,
        0x00A9, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00B0, 0x00B1, 0x00B7};
    if (code < 32 || code == 127) return false;
    // These ranges are the ASCII signs around the digits and letters. A hyphen (45) is refused,
    // while the blank (32), "0" (48) and "A" (65) pass.
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
        (code >= 123 && code <= 126))
        return false;
    if (code == 0x2116 || code == 0x00BB) return false; // numero sign, right guillemet
    return std::find(droppedAbove127.begin(), droppedAbove127.end(), code) == droppedAbove127.end();
}

namespace {

// The caret as an index into the decoded text (-1 or past the end: at the end).
std::size_t CaretIn(const std::u32string& text) {
    // A caret left over from a longer text is brought to the end, so the callers can insert or cut
    // there without running past the text.
    const int caret = EnterNameEdit.Caret;
    return caret < 0 || static_cast<std::size_t>(caret) > text.size() ? text.size()
                                                                      : static_cast<std::size_t>(caret);
}

} // namespace

void EnterNameEditKeyPress(char32_t code) {
    std::u32string text = DecodeUtf8(EnterNameEdit.Text);
    std::size_t caret = CaretIn(text);
    if (code == U'\b') {
        // Nothing stands before the caret, so the text stays unchanged and no change is reported.
        if (caret == 0) return;
        text.erase(caret - 1, 1);
        --caret;
    } else {
        if (!EnterNameCharAllowed(code)) return;
        // The limit counts characters, not bytes, and a value of 0 or less means none. It is
        // recomputed by EnterNameEditChange after each change.
        if (EnterNameEdit.MaxLength > 0 && static_cast<int>(text.size()) >= EnterNameEdit.MaxLength) return;
        text.insert(caret, 1, code);
        ++caret;
    }
    EnterNameEdit.Text = EncodeUtf8(text);
    EnterNameEdit.Caret = static_cast<int>(caret);
    // Comes last, since it may trim the stored text and move the stored caret.
    EnterNameEditChange();
}

void EnterNameEditKey(SDL_Keycode key) {
    std::u32string text = DecodeUtf8(EnterNameEdit.Text);
    std::size_t caret = CaretIn(text);
    switch (key) {
    case SDLK_BACKSPACE:
        // Backspace takes the same path as a typed character, which decodes the text and finds the
        // caret for itself.
        EnterNameEditKeyPress(U'\b');
        return;
    case SDLK_DELETE:
        if (caret >= text.size()) return;
        text.erase(caret, 1);
        EnterNameEdit.Text = EncodeUtf8(text);
        // The number stays the same, because the characters behind the deleted one move up to the
        // caret.
        EnterNameEdit.Caret = static_cast<int>(caret);
        EnterNameEditChange();
        return;
    case SDLK_LEFT:
        if (caret > 0) --caret;
        break;
    case SDLK_RIGHT:
        if (caret < text.size()) ++caret;
        break;
    case SDLK_HOME:
        caret = 0;
        break;
    case SDLK_END:
        caret = text.size();
        break;
    default:
        return;
    }
    // Reached by the caret keys alone. The text is the same, so EnterNameEditChange is not called
    // and there is no sound.
    EnterNameEdit.Caret = static_cast<int>(caret);
}

// Together with EnterNameTextAfterCaret this splits the name at the caret, on a character
// boundary, so the two parts joined give the whole text.
std::string EnterNameTextBeforeCaret() {
    const std::u32string text = DecodeUtf8(EnterNameEdit.Text);
    return EncodeUtf8(text.substr(0, CaretIn(text)));
}

std::string EnterNameTextAfterCaret() {
    const std::u32string text = DecodeUtf8(EnterNameEdit.Text);
    return EncodeUtf8(text.substr(CaretIn(text)));
}

// Brings the rest of the entry in line with a changed text: the sound, the length limit, leading
// blanks, the caret and the OK button. It does nothing without a name entry scene.
void EnterNameEditChange() {
    TInputCalls& c = InputCalls;
    if (!c.NameEntryExists()) return;
    c.PlaySoundFx("/EnterName.wav");
    std::u32string text = DecodeUtf8(EnterNameEdit.Text);
    // Measured at the scale the name is drawn with, so the limit does not depend on other drawing.
    const double width = c.NameTextWidth(EnterNameEdit.Text) * 0.7 * CurrentScaleY();
    const int length = static_cast<int>(text.size());
    // The limit follows the drawn width. At scale 1, a text 300 wide measures 210 and fits, so 8
    // characters allow a ninth. One 340 wide measures 238, so the limit falls below the present
    // length and further typing is refused until characters are deleted.
    EnterNameEdit.MaxLength = width <= 230.0 * CurrentScaleX() ? length + 1 : std::max(length - 1, 1);
    const std::size_t caret = CaretIn(text);
    const std::size_t before = text.size();
    TrimLeadingBlanks(text);
    const std::size_t cut = before - text.size();
    // The caret moves left by the number of blanks removed: with two cut, caret 3 becomes 1. A
    // caret inside the removed blanks goes to 0.
    EnterNameEdit.Caret = static_cast<int>(caret > cut ? caret - cut : 0);
    EnterNameEdit.Text = EncodeUtf8(text);
    // OK needs a name that is not empty and has no profile yet. EnterNameConfirm relies on this
    // state.
    c.SetEnterNameOkEnabled(!text.empty() && !c.ProfileNameExists(EnterNameEdit.Text));
}

void FormTextInput(const std::string& utf8) {
    if (!EnterNameEdit.Visible) return;
    // Input of several characters is fed in one at a time, so each passes the filter and meets the
    // limit recomputed after the one before.
    for (char32_t code : DecodeUtf8(utf8)) EnterNameEditKeyPress(code);
}
