// The frame loop: one frame renders the current scene, runs the accumulated update steps and presents.
#include "engine/AsphyreDevices.h"
#include "engine/AsphyreSprite.h"
#include "mahjong/BonusesMJUnit.h"
#include "mahjong/HintsUnit.h"
#include "mahjong/InGameMenuUnit.h"
#include "mahjong/InterFaceUnit.h"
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
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/Main.h"
#include "shell/MessagesUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/XParticles.h"
#include "town/AwardsUnit.h"
#include "town/BuildingScreenUnit.h"
#include "town/BuildingScreen_BigScrollUnit.h"
#include "town/LevelThemeUnit.h"
#include "town/MapUnit.h"
#include "town/ShopUnit.h"
#include "town/StoryLineUnit.h"

namespace {

// Panels fading in or out (states 1, 11, 12) still show the main menu under them.
bool PanelFading(int state) {
    return state == 1 || state == 11 || state == 12;
}

// A null engine is skipped, so callers need not check whether it exists yet. Each call passes a
// fixed 1.0, whatever FrameTimeStep holds.
void MoveEngine(TSpriteEngine* engine) {
    if (engine) engine->Move(1.0);
}

// Scene 3 and the panels that fade over the menu share this group. The logo is drawn here only in
// state 1; in state 0 DeviceRender draws it much later, above the scene fader.
void DrawMainMenuGroup() {
    DrawMainMenu();
    DrawMainMenuTexts();
    if (GameLogoState() == 1) DrawGameLogo();
}

} // namespace

// Dead sprites are freed only after the engine has drawn, so nothing is released in the middle of
// its own drawing pass.
void TMainForm::DrawEngine(TSpriteEngine* engine) {
    if (!engine) return;
    engine->Draw();
    engine->FreeDead();
}

// Drawing comes before Timer.Process, so the presented picture shows the state left by earlier
// update steps. A paused game does neither and leaves the last picture standing.
void TMainForm::TimerTimer() {
    if (GamePaused) return;
    if (CurrentScene == 23) RenderLevelPreviews(1);
    Device.Render(platform::kOpaqueBlack, true);
    Timer.Process();
    DevicePresent(Device);
}

void TMainForm::TimerProcess() {
    if (GamePaused) return;
    const TUpdateStepScope updateStep;
    // Each step counts as 0.1 however much real time has passed; movement and fades read this
    // shared value, so speeds depend on the number of steps.
    FrameTimeStep = 0.1;
    switch (CurrentScene) {
    case 1:
        if (!InGameMenuOpen()) {
            UpdateMahjongPanel();
            if (UpgradeBuildingRunning()) UpdateUpgradeBuilding();
            if (BuildingScreenTransitionRunning()) UpdateBuildingScreenTransition();
        }
        break;
    case 2:
        UpdateMap();
        break;
    case 3:
        UpdateMainMenu();
        break;
    case 6:
        UpdateBuildingScreenTransition();
        if (BigScrollOpen()) UpdateBigScroll();
        break;
    case 7:
        // DeviceRender draws the menu under the panel on this same condition. Change both
        // together, or the menu would be drawn frozen or animated unseen.
        if (PanelFading(ChooseProfilePanelState())) UpdateMainMenu();
        break;
    case 9:
        if (PanelFading(OptionsPanelState()) && OptionsOpenedFromMainMenu()) UpdateMainMenu();
        UpdateOptions();
        break;
    case 16:
        UpdateStoryLine();
        break;
    case 17:
        UpdateShopParticles();
        break;
    case 19:
        if (BuildingScreenTransitionRunning()) UpdateBuildingScreenTransition();
        break;
    case 20:
        UpdateCredits();
        break;
    case 22:
        if (PanelFading(ChooseContinuePanelState())) UpdateMainMenu();
        break;
    case 23:
        UpdateFreeGameMenu();
        break;
    case 24:
        // An open in-game menu freezes scene 24, just as the test in case 1 freezes that scene.
        if (!FreeGameInGameMenuOpen()) {
            UpdateSandGlass();
            UpdateFreeGameWin();
            UpdateRiver();
            DecayRiverSpeed();
        }
        break;
    default:
        break;
    }
    if (ResultMessageOpen()) UpdateResultMessage();
    if (FreeGameResultOpen()) UpdateFreeGameResult();

    // Scene 96 ends the step here, so the message box, the other engines, the tutorial and the
    // cursor passes do not run during it.
    if (CurrentScene == 96) {
        if (SplashSpriteEngine) SplashSpriteEngine->Move(1.0);
        UpdateParticleManager(6, FrameTimeStep / 25.0);
        return;
    }
    if (CurrentScene == 5) MoveEngine(LoadingSpriteEngine);
    // The keyboard needs no polling: keys arrive as the form's key events.
    if (MessageScrollOpen()) UpdateMessageScroll();
    MoveEngine(MainSpriteEngine);
    MoveEngine(ThemeSpriteEngine);
    MoveEngine(OverlaySpriteEngine);
    MoveEngine(MusicSpriteEngine);
    // Either in-game menu stops these particle managers. With a step of 0.1, manager 1 advances by
    // 0.004 and manager 8 by 0.01.
    if (!InGameMenuOpen() && !FreeGameInGameMenuOpen()) {
        if (CurrentScene != 9) {
            UpdateParticleManager(7, FrameTimeStep / 50.0);
            UpdateParticleManager(1, FrameTimeStep / 25.0);
            UpdateParticleManager(2, FrameTimeStep / 50.0);
            UpdateParticleManager(3, FrameTimeStep / 35.0);
            UpdateParticleManager(4, FrameTimeStep / 30.0);
            UpdateParticleManager(8, FrameTimeStep * 0.1);
        }
        // Manager 5 is also updated in scene 9, but with a time step of zero.
        UpdateParticleManager(5, 0.0);
    }
    // Sets the step again, so the tutorial and cursor passes see 0.1 even if an update above
    // changed it.
    FrameTimeStep = 0.1;
    if (TutorialStep != -1) {
        // The flag is up only during this one hit test, which lets code reached from it tell the
        // tutorial pass from the normal hover pass below.
        TutorialHitPass = true;
        CursorHitTest(0);
        TutorialHitPass = false;
    }
    CursorHoverPass();
    AnimateShownScore();
}

// Draws back to front, so the order of calls decides what covers what. Moving a call changes the
// layering even where the conditions stay the same.
void TMainForm::DeviceRender() {
    const int scene = CurrentScene;
    if (scene == 96) {
        DrawEngine(SplashSpriteEngine);
        DrawSplash();
        return;
    }
    if (scene == 4 || scene == 18) {
        DrawEngine(LoadingSpriteEngine);
        DrawLoadingPercent(LoadingProgressPercent);
        return;
    }
    // Unlike scenes 4 and 18, scene 5 does not return: the loading picture stays at 100 percent
    // and the rest of the frame is drawn over it.
    if (scene == 5) {
        DrawEngine(LoadingSpriteEngine);
        DrawLoadingPercent(100);
    }
    if (scene != 9) {
        DrawEngine(ThemeSpriteEngine);
        DrawParticleManager(7);
    }
    DrawParticleManager(5);
    if (scene == 1 || scene == 24) DrawLevelThemeShade();
    DrawEngine(MainSpriteEngine);
    DrawParticleManager(1);
    if (scene != 9) {
        DrawKilledDice();
        // DrawEngine has already freed once; this second pass removes sprites that died since,
        // before later drawing.
        if (MainSpriteEngine) MainSpriteEngine->FreeDead();
    }
    if (scene == 24) {
        DrawFreeGameKilledDice();
        if (MainSpriteEngine) MainSpriteEngine->FreeDead();
        // In this one tutorial step the dialog lies over the panel; otherwise the panel covers the
        // dialog.
        if (TutorialKind == 30 && TutorialStep == 2) {
            DrawFreeGamePanel();
            DrawTutorialDialog();
        } else {
            DrawTutorialDialog();
            DrawFreeGamePanel();
        }
    }
    switch (scene) {
    case 3:
        DrawMainMenuGroup();
        break;
    case 7:
        if (PanelFading(ChooseProfilePanelState())) DrawMainMenuGroup();
        DrawChooseProfile();
        break;
    case 8:
        DrawChooseProfile();
        DrawEnterName();
        break;
    case 9:
        if (PanelFading(OptionsPanelState()) && OptionsOpenedFromMainMenu()) DrawMainMenuGroup();
        DrawOptions();
        break;
    case 22:
        if (PanelFading(ChooseContinuePanelState())) DrawMainMenuGroup();
        DrawChooseContinue();
        break;
    case 20:
        DrawCredits();
        break;
    case 21:
        DrawAwards();
        break;
    case 23:
        DrawFreeGameMenu();
        break;
    case 2:
        DrawMap();
        break;
    case 6:
        // With the big scroll open the dialog must come last to stay readable above it; without
        // the scroll it lies under the building screen.
        if (!BigScrollOpen()) {
            DrawTutorialDialog();
            DrawBuildingScreen();
        } else {
            DrawBuildingScreen();
            DrawBigScroll();
            DrawTutorialDialog();
        }
        DrawTransformScroll();
        break;
    default:
        break;
    }
    if (ResultMessageOpen()) DrawResultMessage();
    if (FreeGameResultOpen()) DrawFreeGameResult();
    if (scene == 16) DrawStoryLine();
    if (scene == 17) DrawShop();
    if (scene != 9) DrawParticleManager(2);
    DrawParticleManager(3);
    if (scene == 1) DrawTutorialDialog();
    if (scene != 9) DrawMahjongPanel();
    if (scene == 1 && UpgradeBuildingRunning()) DrawUpgradeBuildingFx();
    if (scene != 9) {
        DrawArmedBonus();
        DrawParticleManager(4);
        DrawBonusFx();
        DrawHints();
    }
    if (InGameMenuOpen()) DrawInGameMenu();
    if (FreeGameInGameMenuOpen()) DrawFreeGameInGameMenu();
    DrawMessageScroll();
    // The fader covers the scene, menus and message box. The state 0 logo, popups, cursor and
    // notice come later and so stay visible during a fade.
    if (SceneFaderVisible()) DrawSceneFader();
    if ((scene == 3 || scene == 5) && GameLogoState() == 0) DrawGameLogo();
    DrawNewAwardPopups();
    DrawParticleManager(8);
    DrawLetterboxBars();
    DrawTooltipHint();
    DrawAnimatedCursor();
    DrawNoticeText();
    // A click that no handler consumed is dropped once the picture is complete, so it cannot
    // trigger something in a later frame.
    ClickFlag = false;
    DoubleClickFlag = false;
}
