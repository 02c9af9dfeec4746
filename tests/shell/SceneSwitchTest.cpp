/*
 * Drives scene switches through the black fade without building real screens, and checks what each
 * switch does and when. The fixture swaps the global SceneSwitchCalls for stubs that append text
 * to Calls; the stubs for entering a screen also set CurrentScene. A test requests a switch code
 * and steps the fader by hand to full black, where the main actions run, then on until it hides,
 * where the after-fade actions run. Player data goes through the fixture's own record unless a
 * test puts the game's accessors back.
 */
#include "mahjong/TutorialUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Formats a call the way the expected lists spell it: the name Transition with 1, 3 and 0 gives
// "Transition(1,3,0)", without spaces. An empty argument list would still add the brackets,
// whereas stubs without parameters record their bare name, which is why "SaveProfile" has none.
std::string Call(const std::string& name, std::initializer_list<int> args = {}) {
    std::string text = name + "(";
    bool first = true;
    for (int a : args) {
        if (!first) text += ",";
        text += std::to_string(a);
        first = false;
    }
    return text + ")";
}

// Every call of the switch is written into Calls; the screens' builders set the scene as the real ones
// do, so the resulting scene and the scene tests of the after-fade actions can be checked.
class SceneSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put it back: the stubs below capture this fixture and must not
        // stay in the global once it is gone.
        saved_ = SceneSwitchCalls;
        engine_ = std::make_unique<TSpriteEngine>(nullptr, nullptr);
        OverlaySpriteEngine = engine_.get();
        // The fader attaches itself to OverlaySpriteEngine, so that pointer has to be set first.
        CreateSceneFader();
        // These globals outlive a single test, so each test starts them from fixed values.
        CurrentScene = 3;
        GameOptions.Tutorial = 1;
        TutorialKind = 0;
        TutorialStep = -1;
        MouseDownFlag = false;

        TSceneSwitchCalls& c = SceneSwitchCalls;
        auto rec = [this](const std::string& s) { Calls.push_back(s); };
        // Makes the stub for a screen that takes only a kind. Kind 1 enters the screen and sets
        // CurrentScene; kind 2, used for leaving, is only recorded. MainMenuScene(1) followed by
        // FreeGameScene(2) therefore still ends in scene 3, and a scene reached without a kind 1
        // call was set by the switch itself.
        auto build = [this, rec](const std::string& name, int scene) {
            return [this, rec, name, scene](int kind) {
                rec(Call(name, {kind}));
                if (kind == 1) CurrentScene = scene;
            };
        };
        c.CloseMessageBox = [rec] { rec("CloseMessageBox"); };
        c.SaveProfile = [rec] { rec("SaveProfile"); };
        c.LoadLastProfile = [rec] { rec("LoadLastProfile"); };
        // Inside the fixture, Player means its own member and not the global ::Player. A switch
        // reads and writes this copy, and the tests look at it afterwards.
        c.ReadPlayer = [this] { return Player; };
        c.WritePlayer = [this](const TSwitchPlayerFields& p) { Player = p; };
        c.InGameMenu = [rec](int k) { rec(Call("InGameMenu", {k})); };
        c.MahjongGameMode = [rec](int k) { rec(Call("MahjongGameMode", {k})); };
        c.DestroyLevelTheme = [rec](bool stop) { rec(Call("DestroyLevelTheme", {stop ? 1 : 0})); };
        c.CreateLevelTheme = [rec] { rec("CreateLevelTheme"); };
        c.SetThemeShadowLevel = [rec](int v) { rec(Call("ThemeShadowLevel", {v})); };
        c.MainMenuScene = build("MainMenuScene", 3);
        c.MapScene = build("MapScene", 2);
        c.BuildingScreenScene = build("BuildingScreenScene", 6);
        // The alpha is optional and the text keeps the difference: an alpha of 0 gives
        // "Transition(1,3,0)", no alpha gives "Transition(2,3)". The cast drops any fraction.
        c.SetBuildingScreenTransition = [rec](int mode, int step, std::optional<double> alpha) {
            rec(alpha ? Call("Transition", {mode, step, static_cast<int>(*alpha)})
                      : Call("Transition", {mode, step}));
        };
        c.CreateTransformScroll = [rec](int n, int x, int y) {
            rec(Call("CreateTransformScroll", {n, x, y}));
        };
        // Written out because of its second argument, the scene to come back to: code 6 opens the
        // options from scene 1 with OptionsScene(1,1), code 35 from scene 24 with
        // OptionsScene(1,24).
        c.OptionsScene = [this, rec](int kind, int from) {
            rec(Call("OptionsScene", {kind, from}));
            if (kind == 1) CurrentScene = 9;
        };
        c.SetOptionsPanelStartAlpha = [rec](int a) { rec(Call("OptionsAlpha", {a})); };
        c.ChooseContinueScene = [rec](int k) { rec(Call("ChooseContinueScene", {k})); };
        c.LoadEpisodeData = [rec](int loc, int scene) { rec(Call("LoadEpisodeData", {loc, scene})); };
        c.SetStoryLinePart = [rec](int part) { rec(Call("StoryPart", {part})); };
        c.StoryLineScene = build("StoryLineScene", 16);
        c.CreditsScene = [this, rec](int kind, bool fromStory) {
            rec(Call("CreditsScene", {kind, fromStory ? 1 : 0}));
            if (kind == 1) CurrentScene = 20;
        };
        c.AwardsScene = build("AwardsScene", 21);
        c.ShopScene = build("ShopScene", 17);
        c.ResetFreeGameMenuPages = [rec] { rec("ResetFreeGameMenuPages"); };
        // The page is recorded only on entry, where it matters: code 21 opens page 1, code 34 page
        // 3. On leaving it is omitted, so no test depends on its value there.
        c.FreeGameMenuScene = [this, rec](int kind, int page) {
            rec(kind == 1 ? Call("FreeGameMenuScene", {kind, page}) : Call("FreeGameMenuScene", {kind}));
            if (kind == 1) CurrentScene = 23;
        };
        c.FreeGameScene = build("FreeGameScene", 24);
        c.FreeGameInGameMenu = [rec](int k) { rec(Call("FreeGameInGameMenu", {k})); };
        c.DestroyFreeGameResult = [rec] { rec("DestroyFreeGameResult"); };
        c.CloseTutorialDialog = [rec] { rec("CloseTutorialDialog"); };
        c.TriggerTutorial = [rec](int k) { rec(Call("Tutorial", {k})); };
        c.CloseMainForm = [rec] { rec("CloseMainForm"); };
    }

    void TearDown() override {
        SceneSwitchCalls = saved_;
        // The fader sits on the engine, so it goes first. The global pointer is cleared before the
        // engine is freed, so it never points at a dead engine.
        SceneFader.Reset();
        OverlaySpriteEngine = nullptr;
        engine_.reset();
        CurrentScene = 4;
    }

    TFlashLightFxSprite& Fader() { return *SceneFader.Get(); }

    // Update steps until the darkening half is over; returns their count.
    int DarkenFully() {
        // The main actions have run by the time Direction turns, so they are already in Calls on
        // return. The limit of 10000 ends the loop if the fade stands still, as it does in scene
        // 18; a test then fails on its counts instead of hanging.
        int steps = 0;
        while (Fader().Direction > 0 && Fader().Visible && steps < 10000) {
            Fader().DoMove(1.0);
            ++steps;
        }
        return steps;
    }
    int BrightenFully() {
        // Ends with the step in which the fader hides itself, and the after-fade actions have run
        // by then.
        int steps = 0;
        while (Fader().Visible && steps < 10000) {
            Fader().DoMove(1.0);
            ++steps;
        }
        return steps;
    }

    // One whole fade for the code: the calls at full black and the after-fade calls.
    std::pair<std::vector<std::string>, std::vector<std::string>> RunSwitch(int code) {
        // Calls is emptied before the request and again at full black, so each returned list holds
        // one half only. The second list is a copy, and Calls keeps its contents until the next
        // run. CurrentScene and Player are not reset here: what one run leaves behind is what the
        // next one starts from, unless the test sets them.
        Calls.clear();
        RequestSceneChange(code, FadeSpeedNormal);
        DarkenFully();
        auto atBlack = Calls;
        Calls.clear();
        BrightenFully();
        return {atBlack, Calls};
    }

    std::vector<std::string> Calls;
    TSwitchPlayerFields Player;

private:
    TSceneSwitchCalls saved_;
    std::unique_ptr<TSpriteEngine> engine_;
};

using Strings = std::vector<std::string>;

// The triggers expected after codes 12 and 14, in this order. Code 3 spells out its own list
// because there Tutorial(4) comes fifth instead of last.
const Strings kMapTutorials = {"Tutorial(3)",  "Tutorial(17)", "Tutorial(19)", "Tutorial(22)", "Tutorial(10)",
                               "Tutorial(11)", "Tutorial(18)", "Tutorial(20)", "Tutorial(21)", "Tutorial(23)",
                               "Tutorial(24)", "Tutorial(28)", "Tutorial(29)", "Tutorial(4)"};

// One row of the table below. The two lists must match exactly, in order and length; sceneAfter is
// compared once both halves of the fade are over.
struct SwitchCase {
    int code;
    int startScene;
    Strings atBlack;
    int sceneAfter;
    Strings afterFade;
};

} // namespace

// Every switch code with a started game in location 2, level 1, episode 2: what runs at full black in
// which order, the scene it ends in, and what runs once the screen is clear.
TEST_F(SceneSwitch, EverySwitchCodeRunsItsActionsInOrder) {
    // In the calls, kind 1 enters a screen and kind 2 leaves it, so the order of a list shows
    // whether the old screen goes before the new one is built. Codes 7 and 36 call no kind 1 stub:
    // leaving the options must set the scene to the second argument, as in OptionsScene(2,24),
    // which ends in scene 24.
    const std::vector<SwitchCase> cases = {
        {1, 5, {"MainMenuScene(1)"}, 3, {"LoadLastProfile"}},
        {2,
         1,
         {"CloseMessageBox", "SaveProfile", "InGameMenu(2)", "MahjongGameMode(2)", "DestroyLevelTheme(1)",
          "MainMenuScene(1)"},
         3,
         {}},
        {3,
         1,
         {"CloseMessageBox", "SaveProfile", "InGameMenu(2)", "MahjongGameMode(2)", "DestroyLevelTheme(1)",
          "MapScene(1)"},
         2,
         {"Tutorial(3)", "Tutorial(17)", "Tutorial(19)", "Tutorial(22)", "Tutorial(4)", "Tutorial(10)",
          "Tutorial(11)", "Tutorial(18)", "Tutorial(20)", "Tutorial(21)", "Tutorial(23)", "Tutorial(24)",
          "Tutorial(28)", "Tutorial(29)"}},
        {4,
         1,
         {"CloseMessageBox", "SaveProfile", "InGameMenu(2)", "MahjongGameMode(2)", "DestroyLevelTheme(0)",
          "ThemeShadowLevel(255)", "CreateLevelTheme", "BuildingScreenScene(1)"},
         6,
         {"CreateTransformScroll(2,132,391)"}},
        {6, 1, {"InGameMenu(2)", "OptionsScene(1,1)", "OptionsAlpha(250)"}, 9, {}},
        {7, 9, {"OptionsScene(2,1)"}, 1, {}},
        {9, 2, {"CloseMessageBox", "SaveProfile", "MapScene(2)", "MainMenuScene(1)"}, 3, {}},
        {10,
         2,
         {"SaveProfile", "ThemeShadowLevel(255)", "MapScene(2)", "LoadEpisodeData(2,2)", "CreateLevelTheme",
          "BuildingScreenScene(1)"},
         6,
         {"Transition(1,3,0)"}},
        {11,
         6,
         {"CloseMessageBox", "SaveProfile", "DestroyLevelTheme(1)", "BuildingScreenScene(2)",
          "MainMenuScene(1)"},
         3,
         {}},
        {12,
         6,
         {"SaveProfile", "DestroyLevelTheme(1)", "BuildingScreenScene(2)", "MapScene(1)"},
         2,
         kMapTutorials},
        {14,
         22,
         {"ChooseContinueScene(2)", "CloseMessageBox", "MainMenuScene(2)", "MapScene(1)"},
         2,
         kMapTutorials},
        {15, 3, {"MainMenuScene(2)", "CreditsScene(1,0)"}, 20, {}},
        {16, 20, {"CreditsScene(2,0)", "MainMenuScene(1)"}, 3, {}},
        {17, 3, {"MainMenuScene(2)", "AwardsScene(1)"}, 21, {}},
        {18, 21, {"AwardsScene(2)", "MainMenuScene(1)"}, 3, {}},
        {19, 3, {"CloseMainForm"}, 3, {}},
        {20, 20, {"CloseMessageBox", "CreditsScene(2,0)", "MapScene(1)"}, 2, {}},
        {21, 3, {"MainMenuScene(2)", "ResetFreeGameMenuPages", "FreeGameMenuScene(1,1)"}, 23, {}},
        {22,
         6,
         {"LoadEpisodeData(6,2)", "SaveProfile", "DestroyLevelTheme(1)", "BuildingScreenScene(2)",
          "StoryLineScene(1)"},
         16,
         {}},
        {23,
         16,
         {"StoryLineScene(2)", "MapScene(1)"},
         2,
         {"Tutorial(10)", "Tutorial(11)", "Tutorial(18)", "Tutorial(20)", "Tutorial(21)", "Tutorial(23)",
          "Tutorial(24)", "Tutorial(28)", "Tutorial(29)"}},
        {24, 16, {"StoryLineScene(2)", "CreditsScene(1,1)"}, 20, {}},
        {25, 16, {"CloseMessageBox", "StoryLineScene(2)", "CreditsScene(1,0)"}, 20, {}},
        {27, 2, {"MapScene(2)", "ShopScene(1)"}, 17, {}},
        {28, 17, {"CloseMessageBox", "ShopScene(2)", "MainMenuScene(1)"}, 3, {}},
        {29, 17, {"ShopScene(2)", "MapScene(1)"}, 2, {}},
        {30, 23, {"FreeGameMenuScene(2)", "MainMenuScene(1)"}, 3, {}},
        {31, 23, {"FreeGameMenuScene(2)", "FreeGameScene(1)"}, 24, {}},
        {32,
         24,
         {"CloseMessageBox", "SaveProfile", "FreeGameInGameMenu(2)", "DestroyLevelTheme(1)",
          "MainMenuScene(1)", "FreeGameScene(2)"},
         3,
         {}},
        {33,
         24,
         {"CloseMessageBox", "DestroyFreeGameResult", "FreeGameInGameMenu(2)", "DestroyLevelTheme(1)",
          "FreeGameScene(2)", "FreeGameScene(1)"},
         24,
         {}},
        {34,
         25,
         {"DestroyFreeGameResult", "SaveProfile", "DestroyLevelTheme(1)", "FreeGameScene(2)",
          "FreeGameMenuScene(1,3)"},
         23,
         {}},
        {35, 24, {"FreeGameInGameMenu(2)", "OptionsScene(1,24)", "OptionsAlpha(250)"}, 9, {}},
        {36, 9, {"OptionsScene(2,24)"}, 24, {}},
        // Unused codes: the fade runs its course and nothing else happens.
        {0, 3, {}, 3, {}},
        {5, 3, {}, 3, {}},
        {8, 3, {}, 3, {}},
        {13, 3, {}, 3, {}},
        {26, 3, {}, 3, {}},
    };
    for (const SwitchCase& sc : cases) {
        SCOPED_TRACE("switch code " + std::to_string(sc.code));
        // A switch can write to the record, as code 22 does with the episode, so each row gets a
        // fresh one. LevelTime is nonzero to make a reset visible.
        Player = {};
        Player.GameWasStarted = true;
        Player.Episode = 2;
        Player.EpisodesOpened = 3;
        Player.Location = 2;
        Player.LevelIndex = 1;
        Player.LevelTime = 1234;
        CurrentScene = sc.startScene;
        const auto [atBlack, afterFade] = RunSwitch(sc.code);
        EXPECT_EQ(atBlack, sc.atBlack);
        EXPECT_EQ(CurrentScene, sc.sceneAfter);
        EXPECT_EQ(afterFade, sc.afterFade);
        // The fader must end at rest: hidden, fully transparent and pointing towards darkening
        // again.
        EXPECT_FALSE(SceneFaderVisible());
        EXPECT_EQ(Fader().Alpha, 0.0);
        EXPECT_EQ(Fader().Direction, 1);
        // Only codes 33 and 34, the two that destroy a free game result, zero the level time. The
        // other codes must leave 1234 alone, even those that leave a level.
        EXPECT_EQ(Player.LevelTime, sc.code == 33 || sc.code == 34 ? 0 : 1234);
    }
}

TEST_F(SceneSwitch, OnlyTheSavingCodesSaveTheProfile) {
    // Runs all codes from 0 to 36, used or not, so a code that starts or stops saving changes this
    // list. Code 23 is absent only because the game counts as started here; with a new game it
    // saves too, as a later test shows.
    std::vector<int> saving;
    for (int code = 0; code <= 36; ++code) {
        Player = {};
        Player.GameWasStarted = true;
        Player.Location = 1;
        const auto [atBlack, afterFade] = RunSwitch(code);
        if (std::find(atBlack.begin(), atBlack.end(), "SaveProfile") != atBlack.end()) saving.push_back(code);
    }
    EXPECT_EQ(saving, (std::vector<int>{2, 3, 4, 9, 10, 11, 12, 22, 32, 34}));
}

TEST_F(SceneSwitch, LeavingALevelSavesBeforeTheLevelIsDestroyed) {
    const auto [atBlack, afterFade] = RunSwitch(3);
    const auto save = std::find(atBlack.begin(), atBlack.end(), "SaveProfile");
    const auto destroy = std::find(atBlack.begin(), atBlack.end(), "MahjongGameMode(2)");
    // Both calls must be present before their order is compared. Without these checks a missing
    // MahjongGameMode(2) would leave destroy at end(), and the order test would pass.
    ASSERT_NE(save, atBlack.end());
    ASSERT_NE(destroy, atBlack.end());
    EXPECT_LT(save, destroy);
}

TEST_F(SceneSwitch, ANewGameGoesFromTheContinuePanelToTheStoryAndFromTheStoryToTheFirstLevel) {
    Player.GameWasStarted = false;
    Player.Episode = 1;
    CurrentScene = 3;
    // GameWasStarted picks the route. With a started game code 14 goes to the map; here it goes to
    // the story, set to part 0 before the main menu is left.
    auto [atBlack, afterFade] = RunSwitch(14);
    EXPECT_EQ(atBlack, (Strings{"ChooseContinueScene(2)", "CloseMessageBox", "StoryPart(0)",
                                "MainMenuScene(2)", "LoadEpisodeData(0,3)", "StoryLineScene(1)"}));
    EXPECT_EQ(CurrentScene, 16);
    EXPECT_TRUE(afterFade.empty()); // not started, not on the map

    Player.Location = 0;
    // std::tie assigns into the two variables declared above. The game is still not started, so
    // code 23 starts it and saves instead of opening the map. No stub sets scene 1 here; the
    // switch does. The triggers after the fade are only counted.
    std::tie(atBlack, afterFade) = RunSwitch(23);
    EXPECT_EQ(atBlack, (Strings{"StoryLineScene(2)", "SaveProfile", "DestroyLevelTheme(1)",
                                "CreateLevelTheme", "Transition(2,3)"}));
    EXPECT_TRUE(Player.GameWasStarted);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(afterFade.size(), 9u);

    // A started game leaves the story for the map without saving.
    std::tie(atBlack, afterFade) = RunSwitch(23);
    EXPECT_EQ(atBlack, (Strings{"StoryLineScene(2)", "MapScene(1)"}));
}

TEST_F(SceneSwitch, TheNextEpisodeSwitchAdvancesTheStoryByItsThreeBranches) {
    // Player values before and after one run of code 22. The loads field holds just the
    // LoadEpisodeData calls, as the table test already covers the remaining calls of this code.
    struct Case {
        int episode, opened;
        bool completed, fullUpgrades;
        int episodeAfter, openedAfter;
        bool completedAfter, fullUpgradesAfter;
        Strings loads;
    };
    // In the first row the current episode is also the last one opened, so both numbers go from 2
    // to 3. At 6 they stay put and the flags move instead, one per run: first GameCompleted, then
    // GameFullUpgradesCompleted, which loads 17 before 15.
    const std::vector<Case> cases = {
        {2, 2, false, false, 3, 3, false, false, {"LoadEpisodeData(6,2)"}},
        // The last episode opened: the first time the game is completed, then fully upgraded.
        {6, 6, false, false, 6, 6, true, false, {"LoadEpisodeData(15,2)"}},
        {6, 6, true, false, 6, 6, true, true, {"LoadEpisodeData(17,2)", "LoadEpisodeData(15,2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("episode " + std::to_string(c.episode) + " completed " + std::to_string(c.completed));
        Player = {};
        Player.Episode = c.episode;
        Player.EpisodesOpened = c.opened;
        Player.GameCompleted = c.completed;
        Player.GameFullUpgradesCompleted = c.fullUpgrades;
        const auto [atBlack, afterFade] = RunSwitch(22);
        EXPECT_EQ(Player.Episode, c.episodeAfter);
        EXPECT_EQ(Player.EpisodesOpened, c.openedAfter);
        EXPECT_EQ(Player.GameCompleted, c.completedAfter);
        EXPECT_EQ(Player.GameFullUpgradesCompleted, c.fullUpgradesAfter);
        Strings loads;
        // Searching backwards from position 0 can only match at the very start, so rfind works as
        // a prefix test here.
        for (const auto& call : atBlack)
            if (call.rfind("LoadEpisodeData", 0) == 0) loads.push_back(call);
        EXPECT_EQ(loads, c.loads);
    }
}

TEST_F(SceneSwitch, BackFromTheOptionsEndsTheTutorialOnlyWhenTheOptionIsOff) {
    for (int tutorialOption : {0, 1}) {
        SCOPED_TRACE("tutorial option " + std::to_string(tutorialOption));
        GameOptions.Tutorial = static_cast<std::uint8_t>(tutorialOption);
        // Sets up a tutorial in progress with the mouse button held. The mouse flag must be
        // cleared whatever the option says; the tutorial state depends on the option.
        TutorialKind = 5;
        TutorialStep = 1;
        MouseDownFlag = true;
        const auto [atBlack, afterFade] = RunSwitch(7);
        EXPECT_FALSE(MouseDownFlag);
        EXPECT_EQ(CurrentScene, 1);
        // With the option off the dialog is closed and kind and step return to 0 and -1, the
        // values SetUp starts from. With it on, the tutorial carries on at the same step.
        if (tutorialOption == 0) {
            EXPECT_EQ(atBlack, (Strings{"OptionsScene(2,1)", "CloseTutorialDialog"}));
            EXPECT_EQ(TutorialKind, 0);
            EXPECT_EQ(TutorialStep, -1);
        } else {
            EXPECT_EQ(atBlack, (Strings{"OptionsScene(2,1)"}));
            EXPECT_EQ(TutorialKind, 5);
            EXPECT_EQ(TutorialStep, 1);
        }
    }
}

// Each half of a fade takes 255 / (speed x 1.5 x 0.1) update steps, rounded up.
TEST_F(SceneSwitch, EachHalfOfTheFadeTakesItsStepsAtTheFourSpeeds) {
    // At slow speed a step adds 2.25, and 255 / 2.25 is 113.3, so 114 steps are needed. At normal
    // speed it adds 8.25, which gives 30.9 and so 31. The last step would overshoot, 114 x 2.25
    // being 256.5, so the fade has to be clamped for Alpha to be exactly 255.
    const struct {
        double speed;
        int steps;
    } cases[] = {{FadeSpeedSlow, 114}, {FadeSpeedMedium, 57}, {FadeSpeedNormal, 31}, {FadeSpeedFast, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        Calls.clear();
        RequestSceneChange(1, c.speed);
        EXPECT_TRUE(SceneFaderVisible());
        EXPECT_EQ(DarkenFully(), c.steps);
        EXPECT_EQ(Fader().Alpha, 255.0);
        // TFlashLightFxSprite has its own Alpha, the fractional fade value, which hides the
        // whole-number Alpha of TSprite. The base field is reached only through the qualified
        // name.
        EXPECT_EQ(Fader().TSprite::Alpha, 255);
        EXPECT_EQ(Calls, (Strings{"MainMenuScene(1)"}));
        EXPECT_EQ(BrightenFully(), c.steps);
        EXPECT_EQ(Calls, (Strings{"MainMenuScene(1)", "LoadLastProfile"}));
    }
}

TEST_F(SceneSwitch, TheSpriteAlphaIsTheFadeRoundedHalfToEven) {
    RequestSceneChange(1, FadeSpeedSlow); // 2.25 per step
    // The fade runs 2.25, 4.5, 6.75, 9, 11.25, 13.5. The two halves tell the rounding modes apart:
    // 4.5 goes down to 4 and 13.5 up to 14, while rounding halves up would give 5 for the second
    // value.
    const int expected[] = {2, 4, 7, 9, 11, 14};
    for (int want : expected) {
        Fader().DoMove(1.0);
        EXPECT_EQ(Fader().TSprite::Alpha, want) << "fade " << Fader().Alpha;
    }
}

TEST_F(SceneSwitch, TheLastProfileIsLoadedOnlyOnceTheScreenIsClear) {
    RequestSceneChange(1, FadeSpeedSlow);
    DarkenFully();
    Calls.clear();
    // 113 steps take off 254.25 of 255, which leaves 0.75, so the screen is not clear yet. The
    // 114th step hides the fader and loads the profile.
    for (int i = 0; i < 113; ++i) Fader().DoMove(1.0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(SceneFaderVisible());
    Fader().DoMove(1.0);
    EXPECT_EQ(Calls, (Strings{"LoadLastProfile"}));
    EXPECT_FALSE(SceneFaderVisible());
}

TEST_F(SceneSwitch, TheFadeStandsStillWhileAnEpisodeLoads) {
    RequestSceneChange(12, FadeSpeedNormal);
    Fader().DoMove(1.0);
    const double alpha = Fader().Alpha;
    // Scene 18 holds the fade. A hundred steps would otherwise finish both halves, 31 each at this
    // speed, yet neither the alpha nor Calls may change.
    CurrentScene = 18;
    for (int i = 0; i < 100; ++i) Fader().DoMove(1.0);
    EXPECT_EQ(Fader().Alpha, alpha);
    EXPECT_TRUE(Calls.empty());
    CurrentScene = 6; // the loader sets its final scene
    // One of the 31 steps was taken before the hold, so 30 remain. The fade resumes where it
    // stopped and does not start over.
    EXPECT_EQ(DarkenFully(), 30);
    EXPECT_EQ(Calls.front(), "SaveProfile");
}

TEST_F(SceneSwitch, ARequestDuringAFadeRestartsItWithTheNewCode) {
    RequestSceneChange(15, FadeSpeedNormal);
    // 20 steps of 8.25 reach 165, short of full black, so the actions of code 15 have not run. The
    // new request replaces them, and only those of code 17 appear below.
    for (int i = 0; i < 20; ++i) Fader().DoMove(1.0);
    RequestSceneChange(17, FadeSpeedFast);
    EXPECT_EQ(Fader().Alpha, 0.0);
    EXPECT_EQ(Fader().SwitchCode, 17);
    EXPECT_EQ(DarkenFully(), 25);
    EXPECT_EQ(Calls, (Strings{"MainMenuScene(2)", "AwardsScene(1)"}));
    EXPECT_EQ(CurrentScene, 21);
}

TEST_F(SceneSwitch, TheFaderIsAHiddenBlackScreenOnTheOverlayEngine) {
    // The state right after creation, before any request: no switch code is pending, shown as -1,
    // and Speed holds its initial 50.
    const TFlashLightFxSprite& f = Fader();
    EXPECT_EQ(f.Engine(), OverlaySpriteEngine);
    EXPECT_EQ(f.ImageName, "/CursorPoint");
    EXPECT_EQ(f.ScaleX, 1024.0f);
    EXPECT_EQ(f.ScaleY, 768.0f);
    EXPECT_EQ(f.Z(), 250);
    EXPECT_EQ(f.Alpha, 0.0);
    EXPECT_EQ(f.TSprite::Alpha, 0);
    EXPECT_FALSE(f.Visible);
    EXPECT_TRUE(f.DrawnApart);
    EXPECT_EQ(f.SwitchCode, -1);
    EXPECT_EQ(f.Speed, 50.0);
    // Moving the engine moves the fader like any sprite of it.
    RequestSceneChange(16, FadeSpeedNormal);
    OverlaySpriteEngine->Move(1.0);
    EXPECT_EQ(SceneFader->TSprite::Alpha, 8); // 8.25 rounded
}

// The quit code only marks the form closing: the loop ends it once the update pass has returned.
TEST_F(SceneSwitch, QuittingClosesTheFormAfterThePass) {
    TMainForm form({"kelvaro"});
    // Puts the game's own close action back in place of the recording stub, so that the request
    // reaches the form created above.
    SceneSwitchCalls.CloseMainForm = DefaultSceneSwitchCalls().CloseMainForm;
    RequestSceneChange(19, FadeSpeedFast);
    DarkenFully();
    EXPECT_TRUE(form.Closing());
    EXPECT_TRUE(SceneFader.Get() != nullptr); // nothing was torn down inside the fader's move
}

// The switch reads and writes the player record itself once its calls are the game's own.
TEST_F(SceneSwitch, TheNextEpisodeIsWrittenIntoThePlayerRecord) {
    // With the game's own accessors in place the switch works on the global record, and the
    // fixture's Player plays no part. The global is reset at the end of the test because other
    // tests share it.
    SceneSwitchCalls.ReadPlayer = DefaultSceneSwitchCalls().ReadPlayer;
    SceneSwitchCalls.WritePlayer = DefaultSceneSwitchCalls().WritePlayer;
    ::Player.Episode = 3;
    ::Player.EpisodesOpened = 3;
    ::Player.Location = 8;
    const auto [atBlack, afterFade] = RunSwitch(22);
    EXPECT_EQ(::Player.Episode, 4);
    EXPECT_EQ(::Player.EpisodesOpened, 4);
    // The location is not part of the episode step, so it must survive the write back into the
    // record.
    EXPECT_EQ(::Player.Location, 8);
    // Leaving episode 3 loads 9, where the tests above load 6 on leaving episode 2, so the episode
    // was read from the global record.
    EXPECT_EQ(atBlack.front(), "LoadEpisodeData(9,2)");
    ::Player = TPlayer{};
}
