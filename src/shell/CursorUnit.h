#pragma once
// The cursor point, the drawn cursor, the hit-test dispatch and the keys. Every mouse action reaches the
// screens as a collision test of the invisible cursor point against the main engine; the handlers learn
// what happened from the flags below.
#include "engine/AsphyreSprite.h"
#include "platform/Window.h"

#include <functional>
#include <string>

// Set around the extra hit test that serves an active tutorial step.
extern bool TutorialHitPass;
// Set by a click or a double click; cleared at the end of the next rendered frame.
extern bool ClickFlag;
extern bool DoubleClickFlag;
// The left button is held (cleared at once after the press in some scenes).
extern bool MouseDownFlag;
// The left button was released, for the one hit test of the release.
extern bool MouseUpFlag;
extern bool RightButtonFlag;
// Gameplay sequences lock out the mouse while they run.
extern bool InputLocked;
// The mouse on the virtual screen.
extern double CursorX;
extern double CursorY;

// The invisible one-pixel sprite whose collisions carry the mouse.
class TCursorPoint : public TAnimatedSprite {
public:
    explicit TCursorPoint(TSpriteEngine* engine);
    void DoMove(double argument) override;
    void HandleCollision(TSprite* other) override;
};

// The drawn arrow.
class TAnimatedCursorSprite : public TAnimatedSprite {
public:
    explicit TAnimatedCursorSprite(TSpriteEngine* engine);
    void DoMove(double argument) override;
};

// The loading notice; the message box shows and draws it.
class TMessageSprite : public TSprite {
public:
    explicit TMessageSprite(TSpriteEngine* engine);
    std::string Text;
    std::string FontName;
    platform::Color TextColor = 0;
    float TextOffsetX = 0, TextOffsetY = 0;
    // Fades the shown notice out (the message unit's).
    void DoMove(double argument) override;
};

extern SpriteRef<TCursorPoint> CursorPointSprite;
extern SpriteRef<TAnimatedCursorSprite> AnimatedCursor;
extern SpriteRef<TMessageSprite> NoticeSprite;

// Makes the drawn cursor, the cursor point and the loading notice on the main engine.
void CreateMainSprites();

// 1 (first to last) while the armed-bonus icon asks for it, else 0 (last to first, top Z first).
int CursorHitOrder();
// The cursor point's collision test against the main engine in the given order.
void CursorHitTest(int order);
// The hover pass of one update step, with each scene's marks cleared before and read after.
void CursorHoverPass();
void DrawAnimatedCursor();
// Hands one hit to the handler in charge.
void DispatchCursorHit(TSprite* sprite);
void HandleEscapeKey();
// Cursor option 0: the system arrow, the drawn cursor hidden; 1: the other way round.
void ApplyCursorOption();

// The main form's input events (back-buffer pixels); the form hands each one here.
void FormMouseMove(int x, int y);
void FormMouseDown(platform::MouseButton button, int x, int y);
void FormMouseUp(platform::MouseButton button, int x, int y);
void FormClick();
void FormDblClick();
void FormKeyDown(SDL_Keycode key, bool repeat);
void FormKeyUp(SDL_Keycode key);
void FormTextInput(const std::string& utf8);
void FormMouseEnter();
void FormMouseLeave();
// Called at the start of every idle pass: takes the screenshot a Print Screen press asked for.
void HandlePrintScreenKey();

// The hidden one-line edit that receives the typed player name while the name entry is shown.
struct TEnterNameEdit {
    std::string Text;  // UTF-8
    int Caret = -1;    // characters before the caret; -1 at the end
    int MaxLength = 0; // in characters; 0 no limit
    bool Visible = false;
};
extern TEnterNameEdit EnterNameEdit;
// The edit's key filter: false for the characters a name may not hold.
bool EnterNameCharAllowed(char32_t code);
// A character typed into the edit (after the filter), Backspace, and the edit's change handler.
void EnterNameEditKeyPress(char32_t code);
void EnterNameEditChange();
// The edit's keys while it has the focus: Backspace, Delete, Left, Right, Home and End.
void EnterNameEditKey(SDL_Keycode key);
// The name on both sides of the caret (the name entry draws the caret between them).
std::string EnterNameTextBeforeCaret();
std::string EnterNameTextAfterCaret();

// Everything the input code reads or does outside this unit. Each member starts bound to the game's
// own routine; tests bind recorders.
struct TInputCalls {
    // Hit handlers, in the order of precedence.
    std::function<bool()> MessageBoxOpen;
    std::function<void(TSprite*)> MessageButtonClick;
    std::function<bool()> InGameMenuOpen;
    std::function<void(TSprite*)> HandleInGameMenuButton;
    std::function<bool()> FreeGameInGameMenuOpen;
    std::function<void(TSprite*)> HandleFreeGameInGameMenuButton;
    std::function<void(TSprite*)> HandleMenuButton;
    std::function<bool(int event)> TutorialEvent;
    std::function<void(TSprite*)> HandleDiceCursor;
    std::function<void(TSprite*)> HandlePanelSprite;
    std::function<void(TSprite*)> MapCursorOver;
    std::function<void(TSprite*)> HandleMainMenuButton;
    std::function<bool()> BigScrollOpen;
    std::function<void(TSprite*)> BigScrollCursorOver;
    std::function<void(TSprite*)> BuildingScreenCursorOver;
    std::function<void(TSprite*)> HandleChooseProfileSprite;
    std::function<void(TSprite*)> HandleEnterNameButton;
    std::function<void(TSprite*)> HandleOptionsSprite;
    std::function<void(TSprite*)> StoryLineCursorOver;
    std::function<void(TSprite*)> ShopCursorOver;
    std::function<void(TSprite*)> HandleCreditsButton;
    std::function<void(TSprite*)> AwardsCursorOver;
    std::function<void(TSprite*)> HandleChooseContinueButton;
    std::function<void(TSprite*)> HandleFreeGameMenuSprite;
    std::function<void(TSprite*)> HandleFreeGameSprite;

    // The buttons and clicks.
    std::function<int()> ArmedBonusIconState; // -1 when there is no icon
    std::function<void()> CancelArmedBonusByClick;
    std::function<void()> CancelSelectionByRightClick;
    std::function<void()> CancelRiverPick;
    std::function<bool()> SpeedUpButtonHit;
    std::function<void()> ClearSpeedUpButtonHit;
    std::function<void()> EndOptionsSliderDrag;
    std::function<void()> ShopMouseUp;
    std::function<void()> SkipSplash;
    std::function<void()> ClickResultMessage;
    std::function<void()> ClickFreeGameResult;
    std::function<void()> ResetIdleHint;
    // Around the hover pass of an update step: each scene's hover marks are cleared before the test and
    // read after it.
    std::function<void(int scene)> HoverPassBefore;
    std::function<void(int scene)> HoverPassAfter;
    // The mouse's followers.
    std::function<void(double x, double y)> FollowChosenBonusTrail;
    std::function<void(double x, double y)> FollowRiverPick;
    std::function<void(double x, double y)> FollowTooltipHint;

    // Escape.
    std::function<int()> InGameMenuPanelState; // -1 when there is no panel
    std::function<void(int kind)> InGameMenu;
    std::function<int()> DealState;
    std::function<bool()> UpgradeBuildingRunning;
    std::function<bool()> BuildingScreenTransitionRunning;
    std::function<bool()> CancelArmedBonus;
    std::function<int()> GameLogoState;
    std::function<void()> ShowExitQuestion;
    std::function<bool()> ExitQuestionIdle;
    std::function<void()> CloseMessageBox;
    std::function<int()> ChooseProfilePanelState;
    std::function<void(int state)> SetChooseProfilePanelState;
    std::function<bool()> EnterNameCancelEnabled;
    std::function<void()> CancelEnterName;
    std::function<int()> OptionsSliderDrag;
    std::function<int()> OptionsPanelState;
    std::function<int()> OptionsFromScene;
    std::function<void()> CloseOptions;
    std::function<void()> LeaveCredits;
    std::function<int()> ChooseContinuePanelState;
    std::function<void(int state)> SetChooseContinuePanelState;
    std::function<int()> FreeGameInGameMenuPanelState; // -1 when there is no panel
    std::function<void(int kind)> FreeGameInGameMenu;
    std::function<int()> FreeGameDealState;

    // Other keys.
    std::function<bool()> FullScreen;
    std::function<void()> PauseAndMinimize;
    std::function<bool()> ReloadTexts; // the localisation reload; false when a step failed
    std::function<void(int kind, int step)> ShowTutorialStep;
    std::function<void()> TakeScreenshot;
    // The developer keys.
    std::function<void(int tenths)> AddLevelTime;
    std::function<void(int charges)> SetBonusSlotCharges;
    std::function<void()> NearlyRechargeHelp;
    std::function<void()> LightShuffleButton;
    std::function<void()> FillResourceLift;
    std::function<bool()> GoldFinaleRunning;
    std::function<void()> CheatWinLevel;
    std::function<void()> CheatWinFreeGame;
    std::function<void(int kind, int amount)> AddResource;

    // The name entry.
    std::function<void(const std::string& effect)> PlaySoundFx;
    std::function<double(const std::string& text)> NameTextWidth; // in the name's font, unscaled
    std::function<bool(const std::string& name)> ProfileNameExists;
    std::function<bool()> NameEntryExists;
    std::function<bool()> EnterNameOkExists;
    std::function<bool()> EnterNameOkEnabled;
    std::function<void(bool enabled)> SetEnterNameOkEnabled;
    std::function<void(const std::string& name)> CreateProfile;
    std::function<void()> ListProfiles;
    std::function<void()> CloseNameEntryAndChooser;
    std::function<void(bool on)> TextInputActive;
};

extern TInputCalls InputCalls;
TInputCalls DefaultInputCalls();
