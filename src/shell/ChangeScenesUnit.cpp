/*
 * Changes screens behind a full-screen fade. RequestSceneChange stores a switch code on the shared
 * fader and shows it; the fader's DoMove raises the alpha to 255, calls SwitchScene there, lowers
 * the alpha to 0, hides the fader and calls RunAfterFadeActions. Both read the code back from the
 * fader. Work on other screens goes through the SceneSwitchCalls table, so the two switches mainly
 * hold the order of the steps. CreateSceneFader has to run first, because a request without a
 * fader is logged and dropped.
 */
#include "shell/ChangeScenesUnit.h"

#include "mahjong/InGameMenuUnit.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/TutorialUnit.h"
#include "menus/FreeGameMenuUnit.h"
#include "menus/FreeGameResultMessageUnit.h"
#include "menus/FreeGameUnit.h"
#include "menus/FreeGame_InGameMenuUnit.h"
#include "menus/MM_ChooseProfile_Unit.h"
#include "menus/MM_Credits_Unit.h"
#include "menus/MM_Options_Unit.h"
#include "menus/MainMenuUnit.h"
#include "shell/CursorUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/MessagesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "town/AwardsUnit.h"
#include "town/BuildingScreenUnit.h"
#include "town/BuildingScreen_BigScrollUnit.h"
#include "town/LevelThemeUnit.h"
#include "town/MapUnit.h"
#include "town/ShopUnit.h"
#include "town/StoryLineUnit.h"

#include <cstddef>
#include <initializer_list>
#include <string>

// Starts in the start-up loading scene. In this unit only ReturnFromOptions and switch code 23
// assign it.
int CurrentScene = 4;
SpriteRef<TFlashLightFxSprite> SceneFader;

namespace {

// The triggers run in list order, so the order a caller writes is the order in which the tutorials
// get their chance.
void StartTutorials(std::initializer_list<int> kinds) {
    for (int kind : kinds) SceneSwitchCalls.TriggerTutorial(kind);
}

// The same fourteen kinds as after code 3, but kind 4 comes last here instead of fifth.
void TutorialsAfterMap() {
    StartTutorials({3, 17, 19, 22, 10, 11, 18, 20, 21, 23, 24, 28, 29, 4});
}

// Back from the options to a level or a free-play board.
void ReturnFromOptions(int scene) {
    // A release during the fade is ignored by FormMouseUp, so a press made in the options would
    // otherwise still count as held on the board.
    MouseDownFlag = false;
    SceneSwitchCalls.OptionsScene(2, scene);
    CurrentScene = scene;
    // Tutorials may have been switched off in the options. The step of -1 is what the mouse and
    // key handlers read as "no tutorial running".
    if (GameOptions.Tutorial == 0) {
        SceneSwitchCalls.CloseTutorialDialog();
        TutorialKind = 0;
        TutorialStep = -1;
    }
}

// Leaves a mahjong level: the box, the save, the menu, the level and its theme.
void LeaveLevel(bool stopAmbient) {
    TSceneSwitchCalls& c = SceneSwitchCalls;
    c.CloseMessageBox();
    // Saved while the level still stands; MahjongGameMode(2) takes it down two steps later.
    c.SaveProfile();
    c.InGameMenu(2);
    c.MahjongGameMode(2);
    c.DestroyLevelTheme(stopAmbient);
}

} // namespace

// The lambdas capture nothing and look up the game's globals when they are called, so building the
// table before main does not depend on other units being initialised.
TSceneSwitchCalls SceneSwitchCalls = DefaultSceneSwitchCalls();

// Binds the table to the real routines. Some lambdas add a guard, so SwitchScene can ask for a
// teardown without checking first: the message box, both in-game menus and the free-play result
// are closed only if they are open.
TSceneSwitchCalls DefaultSceneSwitchCalls() {
    TSceneSwitchCalls c;
    c.CloseMessageBox = [] {
        if (MessageScrollOpen()) CloseMessageScroll();
    };
    // A failed save is logged by the profile unit; the switch goes on.
    c.SaveProfile = [] { SaveProfile(); };
    c.LoadLastProfile = [] { LoadLastProfile(); };
    // Hands out a copy. Changes to it reach the player only through WritePlayer.
    c.ReadPlayer = [] {
        TSwitchPlayerFields f;
        f.GameWasStarted = Player.GameWasStarted != 0;
        f.GameCompleted = Player.GameCompleted != 0;
        f.GameFullUpgradesCompleted = Player.GameFullUpgradesCompleted != 0;
        f.Episode = Player.Episode;
        f.EpisodesOpened = Player.EpisodesOpened;
        f.Location = Player.Location;
        f.LevelIndex = Player.LevelIndex;
        f.LevelTime = Player.LevelTime;
        return f;
    };
    // Writes all eight fields back, so a caller starts from a fresh ReadPlayer result and changes
    // what it needs. Passing a default-made struct would put the player back to episode 1 and
    // clear the flags.
    c.WritePlayer = [](const TSwitchPlayerFields& f) {
        Player.GameWasStarted = f.GameWasStarted ? 1 : 0;
        Player.GameCompleted = f.GameCompleted ? 1 : 0;
        Player.GameFullUpgradesCompleted = f.GameFullUpgradesCompleted ? 1 : 0;
        Player.Episode = f.Episode;
        Player.EpisodesOpened = f.EpisodesOpened;
        Player.Location = f.Location;
        Player.LevelIndex = f.LevelIndex;
        Player.LevelTime = f.LevelTime;
    };
    c.InGameMenu = [](int kind) {
        if (kind != 2 || InGameMenuOpen()) InGameMenu(kind);
    };
    c.MahjongGameMode = [](int kind) { MahjongGameMode(kind); };
    c.DestroyLevelTheme = [](bool stopAmbient) { DestroyLevelTheme(stopAmbient); };
    c.CreateLevelTheme = [] {
        // Read through the table rather than from Player, so a replaced ReadPlayer also decides
        // the theme. An index of -1 or one equal to the table size is logged and creates no theme.
        const int location = SceneSwitchCalls.ReadPlayer().Location;
        if (location >= 0 && location < static_cast<int>(LocationsTable.size()))
            CreateLevelTheme(LocationsTable[static_cast<std::size_t>(location)].Theme);
        else
            WriteLog("No level theme for location " + std::to_string(location), 0);
    };
    c.SetThemeShadowLevel = [](int value) { ThemeShadowLevel = value; };
    c.MainMenuScene = [](int kind) { MainMenuScene(kind); };
    c.MapScene = [](int kind) { MapScene(kind); };
    c.BuildingScreenScene = [](int kind) { BuildingScreenScene(kind); };
    c.SetBuildingScreenTransition = [](int mode, int step, std::optional<double> alpha) {
        BuildingScreenTransition.Mode = mode;
        BuildingScreenTransition.Step = step;
        if (alpha) BuildingScreenTransition.Alpha = *alpha;
    };
    c.CreateTransformScroll = [](int number, int x, int y) { CreateTransformScroll(number, x, y); };
    c.OptionsScene = [](int kind, int fromScene) { OptionsScene(kind, fromScene); };
    c.SetOptionsPanelStartAlpha = [](int alpha) { SetOptionsPanelFade(alpha); };
    c.ChooseContinueScene = [](int kind) { ChooseContinueScene(kind); };
    c.LoadEpisodeData = [](int location, int scene) { LoadEpisodeData(location, scene); };
    c.SetStoryLinePart = [](int part) { StoryLineState.Episode = part; };
    c.StoryLineScene = [](int kind) { StoryLineScene(kind); };
    c.CreditsScene = [](int kind, bool fromStory) { CreditsScene(kind, fromStory ? 1 : 0); };
    c.AwardsScene = [](int kind) { AwardsScene(kind); };
    c.ShopScene = [](int kind) { ShopScene(kind); };
    c.ResetFreeGameMenuPages = [] { ResetFreeGameMenuPages(); };
    c.FreeGameMenuScene = [](int kind, int page) { FreeGameMenuScene(kind, page); };
    c.FreeGameScene = [](int kind) { FreeGameScene(kind); };
    c.FreeGameInGameMenu = [](int kind) {
        if (kind != 2 || FreeGameInGameMenuOpen()) FreeGameInGameMenu(kind);
    };
    c.DestroyFreeGameResult = [] {
        if (FreeGameResultOpen()) DestroyFreeGameResult();
    };
    c.CloseTutorialDialog = [] { CloseTutorialDialog(); };
    c.TriggerTutorial = [](int kind) { TriggerTutorial(kind); };
    c.CloseMainForm = [] {
        // The form only marks itself closing; the loop ends once this update pass has returned.
        if (MainForm != nullptr) MainForm->Close();
    };
    return c;
}

TFlashLightFxSprite::TFlashLightFxSprite(TSpriteEngine* engine) : TSprite(engine) {}

// One step of the fade, timed by FrameTimeStep instead of the argument. With a stored Speed of
// 82.5 the alpha needs a summed FrameTimeStep of about 3.1 to climb from 0 to 255, and the same
// again to fall.
void TFlashLightFxSprite::DoMove(double) {
    // During episode loading the fade stands still at its present alpha and goes on once the scene
    // has changed.
    if (Dead() || !Visible || CurrentScene == 18) return;
    if (Direction > 0) {
        Alpha += FrameTimeStep * Speed;
        if (Alpha >= 255.0) {
            // Direction and alpha are settled before SwitchScene runs, because a request made
            // inside it sets them to 1 and 0 and those values must stand.
            Direction = -1;
            Alpha = 255.0;
            SwitchScene();
        }
    } else {
        Alpha -= FrameTimeStep * Speed;
        if (Alpha <= 0.0) {
            Alpha = 0.0;
            Direction = 1;
            // Hidden before the actions run, so they see SceneFaderVisible() as false, and a
            // request they make can show the fader again without being undone here.
            Visible = false;
            RunAfterFadeActions();
        }
    }
    // A switch may have restarted the fade (a request from a screen being built): read the fields again.
    SetAlpha(RoundHalfEven(Alpha));
}

void CreateSceneFader() {
    if (OverlaySpriteEngine == nullptr) return;
    auto* fader = new TFlashLightFxSprite(OverlaySpriteEngine);
    fader->SetImageName("/CursorPoint");
    fader->SetX(0);
    fader->SetY(0);
    fader->ScaleX = 1024.0f;
    fader->ScaleY = 768.0f;
    fader->SetZ(250);
    fader->SetAlpha(0);
    // DoMove returns at once while the fader is hidden, so it idles until the first request.
    fader->Visible = false;
    // DrawSceneFader draws it by a call of its own.
    fader->DrawnApart = true;
    SceneFader = fader;
}

// Starts the fade from alpha 0 even if one is running. A request that arrives while the screen
// darkens replaces a switch that has not happened yet; one that arrives while it brightens loses
// just the after-fade actions. Asking again for the same code restarts the fade without a log
// line.
void RequestSceneChange(int switchCode, double fadeSpeed) {
    TFlashLightFxSprite* fader = SceneFader.Get();
    if (fader == nullptr) {
        WriteLog("Scene change " + std::to_string(switchCode) + " asked for without a fader", 0);
        return;
    }
    // Replacing a pending code drops the first switch's after-fade actions: leave a trace of it.
    if (fader->Visible && fader->SwitchCode != switchCode)
        WriteLog("Scene change " + std::to_string(fader->SwitchCode) + " replaced by " +
                     std::to_string(switchCode),
                 0);
    fader->SwitchCode = switchCode;
    // FadeSpeedNormal of 55 becomes 82.5 and FadeSpeedFast of 70 becomes 105.
    fader->Speed = fadeSpeed * 1.5;
    fader->Direction = 1;
    fader->Alpha = 0.0;
    fader->SetAlpha(0);
    fader->Visible = true;
}

// True through both halves of the fade, from the request until the alpha is back at 0.
bool SceneFaderVisible() {
    const TFlashLightFxSprite* fader = SceneFader.Get();
    return fader != nullptr && !fader->Dead() && fader->Visible;
}

void DrawSceneFader() {
    if (TFlashLightFxSprite* fader = SceneFader.Get(); fader != nullptr && fader->Visible) fader->DoDraw();
}

// Called at full alpha. For the scene calls, kind 1 brings a screen up and kind 2 takes it down.
// Where a code saves the profile, the save precedes the teardown of the level, theme or map,
// except that code 34 removes the result first.
void SwitchScene() {
    const TFlashLightFxSprite* fader = SceneFader.Get();
    if (fader == nullptr) return;
    TSceneSwitchCalls& c = SceneSwitchCalls;
    switch (fader->SwitchCode) {
    case 1:
        c.MainMenuScene(1);
        break;
    case 2:
        LeaveLevel(true);
        c.MainMenuScene(1);
        break;
    case 3:
        LeaveLevel(true);
        c.MapScene(1);
        break;
    case 4:
        // A replay stays in the location: its ambience goes on.
        LeaveLevel(false);
        c.SetThemeShadowLevel(255);
        c.CreateLevelTheme();
        c.BuildingScreenScene(1);
        break;
    case 6:
        // DispatchCursorHit serves an open in-game menu before the scene's own handler, so the
        // menu has to go for the options to receive hits.
        c.InGameMenu(2);
        // The second argument is the scene to return to: 1 here and 24 in code 35. EscapeInOptions
        // maps these to codes 7 and 36.
        c.OptionsScene(1, 1);
        c.SetOptionsPanelStartAlpha(250);
        break;
    case 7:
        ReturnFromOptions(1);
        break;
    case 9:
        c.CloseMessageBox();
        c.SaveProfile();
        c.MapScene(2);
        c.MainMenuScene(1);
        break;
    case 10: {
        c.SaveProfile();
        c.SetThemeShadowLevel(255);
        c.MapScene(2);
        // The location's data are loaded before its theme and building screen are made.
        c.LoadEpisodeData(c.ReadPlayer().Location, 2);
        c.CreateLevelTheme();
        c.BuildingScreenScene(1);
        break;
    }
    case 11:
        c.CloseMessageBox();
        c.SaveProfile();
        c.DestroyLevelTheme(true);
        c.BuildingScreenScene(2);
        c.MainMenuScene(1);
        break;
    case 12:
        c.SaveProfile();
        c.DestroyLevelTheme(true);
        c.BuildingScreenScene(2);
        c.MapScene(1);
        break;
    case 14: {
        c.ChooseContinueScene(2);
        c.CloseMessageBox();
        const TSwitchPlayerFields player = c.ReadPlayer();
        if (!player.GameWasStarted) {
            c.SetStoryLinePart(0);
            c.MainMenuScene(2);
            // Episodes start three locations apart: episode 1 loads location 0, episode 2 location
            // 3, episode 6 location 15.
            c.LoadEpisodeData((player.Episode - 1) * 3, 3);
            c.StoryLineScene(1);
        } else {
            c.MainMenuScene(2);
            c.MapScene(1);
        }
        break;
    }
    case 15:
        c.MainMenuScene(2);
        c.CreditsScene(1, false);
        break;
    case 16:
        c.CreditsScene(2, false);
        c.MainMenuScene(1);
        break;
    case 17:
        c.MainMenuScene(2);
        c.AwardsScene(1);
        break;
    case 18:
        c.AwardsScene(2);
        c.MainMenuScene(1);
        break;
    case 19:
        c.CloseMainForm();
        break;
    case 20:
        c.CloseMessageBox();
        c.CreditsScene(2, false);
        c.MapScene(1);
        break;
    case 21:
        c.MainMenuScene(2);
        c.ResetFreeGameMenuPages();
        // The menu opens on page 1 from the main menu, while code 34 comes back to page 3.
        c.FreeGameMenuScene(1, 1);
        break;
    case 22: {
        TSwitchPlayerFields player = c.ReadPlayer();
        // Progress moves in stages. With 5 episodes opened and Episode at 5, both become 6. The
        // next pass sets GameCompleted, and a later one sets GameFullUpgradesCompleted and loads
        // location 17.
        if (player.EpisodesOpened < 6) {
            if (player.Episode < 6) {
                player.Episode += 1;
                player.EpisodesOpened = player.Episode;
            }
            c.WritePlayer(player);
        } else if (!player.GameCompleted) {
            player.GameCompleted = true;
            c.WritePlayer(player);
        } else {
            player.GameFullUpgradesCompleted = true;
            c.WritePlayer(player);
            c.LoadEpisodeData(17, 2);
        }
        // Uses the changed copy: a player who has just moved from episode 3 to 4 loads location 9.
        // The save comes afterwards, so it stores the new progress.
        c.LoadEpisodeData((player.Episode - 1) * 3, 2);
        c.SaveProfile();
        c.DestroyLevelTheme(true);
        c.BuildingScreenScene(2);
        c.StoryLineScene(1);
        break;
    }
    case 23: {
        c.StoryLineScene(2);
        TSwitchPlayerFields player = c.ReadPlayer();
        // The first start at location 0 skips the map and goes straight to the level. No scene
        // routine is called on this path, so CurrentScene is set by hand.
        if (!player.GameWasStarted && player.Location == 0) {
            player.GameWasStarted = true;
            c.WritePlayer(player);
            c.SaveProfile();
            c.DestroyLevelTheme(true);
            c.CreateLevelTheme();
            CurrentScene = 1;
            // The empty alpha leaves the transition's present alpha alone, whereas code 10 sets it
            // to 0 after its fade.
            c.SetBuildingScreenTransition(2, 3, std::nullopt);
        } else {
            c.MapScene(1);
        }
        break;
    }
    case 24:
        c.StoryLineScene(2);
        c.CreditsScene(1, true);
        break;
    case 25:
        c.CloseMessageBox();
        c.StoryLineScene(2);
        c.CreditsScene(1, false);
        break;
    case 27:
        c.MapScene(2);
        c.ShopScene(1);
        break;
    case 28:
        c.CloseMessageBox();
        c.ShopScene(2);
        c.MainMenuScene(1);
        break;
    case 29:
        c.ShopScene(2);
        c.MapScene(1);
        break;
    case 30:
        c.FreeGameMenuScene(2, 0);
        c.MainMenuScene(1);
        break;
    case 31:
        c.FreeGameMenuScene(2, 0);
        c.FreeGameScene(1);
        break;
    case 32:
        c.CloseMessageBox();
        c.SaveProfile();
        c.FreeGameInGameMenu(2);
        c.DestroyLevelTheme(true);
        c.MainMenuScene(1);
        c.FreeGameScene(2);
        break;
    case 33: {
        c.CloseMessageBox();
        c.DestroyFreeGameResult();
        c.FreeGameInGameMenu(2);
        TSwitchPlayerFields player = c.ReadPlayer();
        // The level clock is zeroed before the board is taken down and built again. Code 33 does
        // not save this, code 34 does.
        player.LevelTime = 0;
        c.WritePlayer(player);
        c.DestroyLevelTheme(true);
        c.FreeGameScene(2);
        c.FreeGameScene(1);
        break;
    }
    case 34: {
        c.DestroyFreeGameResult();
        TSwitchPlayerFields player = c.ReadPlayer();
        player.LevelTime = 0;
        c.WritePlayer(player);
        c.SaveProfile();
        c.DestroyLevelTheme(true);
        c.FreeGameScene(2);
        c.FreeGameMenuScene(1, 3);
        break;
    }
    case 35:
        c.FreeGameInGameMenu(2);
        c.OptionsScene(1, 24);
        c.SetOptionsPanelStartAlpha(250);
        break;
    case 36:
        ReturnFromOptions(24);
        break;
    default:
        // Codes 0, 5, 8, 13 and 26 are not used; the fade simply runs its course.
        break;
    }
}

// Runs with the fader already hidden; the fader keeps its code after the fade. If SwitchScene
// asked for another change, the code seen here is the newer one.
void RunAfterFadeActions() {
    const TFlashLightFxSprite* fader = SceneFader.Get();
    if (fader == nullptr) return;
    TSceneSwitchCalls& c = SceneSwitchCalls;
    switch (fader->SwitchCode) {
    case 1:
        c.LoadLastProfile();
        break;
    case 3:
        StartTutorials({3, 17, 19, 22, 4, 10, 11, 18, 20, 21, 23, 24, 28, 29});
        break;
    case 4: {
        const int level = c.ReadPlayer().LevelIndex;
        // Level indexes count from 0 and scroll numbers from 1, so index 4 makes scroll 5 at
        // position entry 4.
        if (level >= 0 && level < static_cast<int>(MiniScrollPositions.size()))
            c.CreateTransformScroll(level + 1, MiniScrollPositions[static_cast<std::size_t>(level)].x,
                                    MiniScrollPositions[static_cast<std::size_t>(level)].y);
        else
            WriteLog("No mini scroll for level " + std::to_string(level), 0);
        break;
    }
    case 10:
        c.SetBuildingScreenTransition(1, 3, 0.0);
        break;
    case 12:
        TutorialsAfterMap();
        break;
    case 14:
        // A player who had not started was sent to the story line instead, so the map tutorials
        // wait until the map is really the current scene.
        if (c.ReadPlayer().GameWasStarted && CurrentScene == 2) TutorialsAfterMap();
        break;
    case 23:
        StartTutorials({10, 11, 18, 20, 21, 23, 24, 28, 29});
        break;
    default:
        break;
    }
}
