/*
 * Drives the form's mouse and keyboard entry points against a tiny scene and compares the calls
 * that come out. The fixture fills the global InputCalls table with lambdas that log to Hits and
 * Calls and answer queries from the State map. A test therefore sets CurrentScene and State, fires
 * an event such as FormMouseDown or FormKeyDown, and reads the logs. The input code works on
 * globals, so SetUp saves the call tables and TearDown puts them back. Both logs keep growing
 * within a test, so a test with several steps clears them between steps.
 */
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/TutorialUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "town/MapUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using platform::MouseButton;

// What a handler saw when the button reached it.
struct Hit {
    std::string handler;
    // These are copies taken while the handler runs. The input code drops some of the flags before
    // the form call returns, so reading the globals afterwards would miss them.
    bool down, up, click, dbl, tutorialPass;
    // Compares every field, so a test can check a handler's name and the flags it saw in one
    // expectation.
    bool operator==(const Hit&) const = default;
};

// A main engine with the cursor sprites and one button under (150, 120); the fader on the overlay engine.
// Every handler and call of the input code is recorded.
class CursorInput : public ::testing::Test {
protected:
    // The order matters: the tables are saved before they are overwritten, the engines exist
    // before the sprites made on them, and the mouse is placed last.
    void SetUp() override {
        savedInput_ = InputCalls;
        savedSwitch_ = SceneSwitchCalls;
        main_ = std::make_unique<TSpriteEngine>(nullptr, nullptr);
        overlay_ = std::make_unique<TSpriteEngine>(nullptr, nullptr);
        MainSpriteEngine = main_.get();
        OverlaySpriteEngine = overlay_.get();
        // In this mode the mouse position maps one to one, so tests can use the button's own
        // coordinates as mouse coordinates.
        GameOptions.Resolution = 2;
        GameOptions.Cursor = 1;
        GameOptions.FullScreen = 0;
        ResetScreenModeTables();
        CreateSceneFader();
        CreateMainSprites();
        Button = new TSprite(MainSpriteEngine);
        Button->Collidable = true;
        Button->CollideMode = 1;
        // Left, top, right, bottom. The left edge counts as inside and the right edge does not: x
        // = 100 hits and x = 200 misses.
        Button->CollideRect = TCollideRect{100, 100, 200, 150};
        // Far below the cursor point's Z of 100, and low enough for the Z order test to put
        // another sprite above it at 20.
        Button->SetZ(10);

        ClickFlag = DoubleClickFlag = MouseDownFlag = MouseUpFlag = RightButtonFlag = false;
        InputLocked = false;
        TutorialHitPass = false;
        TutorialKind = 0;
        // -1 means that no tutorial step is shown. From 0 on, a click first runs an extra tutorial
        // pass.
        TutorialStep = -1;
        CheatKeysEnabled = false;
        LocalizationMode = false;
        // Tests that set no scene run in the main menu, where a plain mouse move adds nothing to
        // Calls.
        CurrentScene = 3;
        EnterNameEdit = {};

        TInputCalls& c = InputCalls;
        // Builds a recording handler. The name is captured by value because the lambda outlives
        // this call. Sprites other than Button are ignored, so a hit on anything else never shows
        // up in Hits.
        auto handler = [this](const std::string& name) {
            return [this, name](TSprite* s) {
                if (s == Button)
                    Hits.push_back(
                        {name, MouseDownFlag, MouseUpFlag, ClickFlag, DoubleClickFlag, TutorialHitPass});
            };
        };
        c.MessageButtonClick = handler("MessageButtonClick");
        c.HandleInGameMenuButton = handler("HandleInGameMenuButton");
        c.HandleFreeGameInGameMenuButton = handler("HandleFreeGameInGameMenuButton");
        c.HandleMenuButton = handler("HandleMenuButton");
        c.HandleDiceCursor = handler("HandleDiceCursor");
        c.HandlePanelSprite = handler("HandlePanelSprite");
        c.MapCursorOver = handler("MapCursorOver");
        c.HandleMainMenuButton = handler("HandleMainMenuButton");
        c.BigScrollCursorOver = handler("BigScrollCursorOver");
        c.BuildingScreenCursorOver = handler("BuildingScreenCursorOver");
        c.HandleChooseProfileSprite = handler("HandleChooseProfileSprite");
        c.HandleEnterNameButton = handler("HandleEnterNameButton");
        c.HandleOptionsSprite = handler("HandleOptionsSprite");
        c.StoryLineCursorOver = handler("StoryLineCursorOver");
        c.ShopCursorOver = handler("ShopCursorOver");
        c.HandleCreditsButton = handler("HandleCreditsButton");
        c.AwardsCursorOver = handler("AwardsCursorOver");
        c.HandleChooseContinueButton = handler("HandleChooseContinueButton");
        c.HandleFreeGameMenuSprite = handler("HandleFreeGameMenuSprite");
        c.HandleFreeGameSprite = handler("HandleFreeGameSprite");
        // operator[] inserts 0 for a missing key, so a state that a test does not mention reads as
        // off. The -1 cases further down use count() first, because there 0 is a meaningful value.
        c.MessageBoxOpen = [this] { return State["box"] != 0; };
        c.InGameMenuOpen = [this] { return State["menu"] != 0; };
        c.FreeGameInGameMenuOpen = [this] { return State["fgmenu"] != 0; };
        c.BigScrollOpen = [this] { return State["bigscroll"] != 0; };
        // A true result makes the dispatcher swallow the hit. The call is logged during ordinary
        // hit tests too, which is why several tests erase "TutorialEvent(0)" before comparing.
        c.TutorialEvent = [this](int e) {
            Record("TutorialEvent(" + std::to_string(e) + ")");
            return State["swallow"] != 0;
        };
        // Without an "icon" entry the answer is -1, no armed icon, and hit tests keep their normal
        // order.
        c.ArmedBonusIconState = [this] { return State.count("icon") ? State["icon"] : -1; };
        c.SpeedUpButtonHit = [this] { return State["speedup"] != 0; };
        c.ClearSpeedUpButtonHit = [this] { Record("ClearSpeedUpButtonHit"); };

        auto rec = [this](const std::string& name) { return [this, name] { Record(name); }; };
        c.CancelArmedBonusByClick = rec("CancelArmedBonusByClick");
        // The flag is noted at the time of the call, since it is down again when FormMouseDown
        // returns.
        c.CancelSelectionByRightClick = [this] {
            Record(std::string("CancelSelectionByRightClick") + (RightButtonFlag ? "+right" : ""));
        };
        c.CancelRiverPick = rec("CancelRiverPick");
        c.EndOptionsSliderDrag = rec("EndOptionsSliderDrag");
        c.ShopMouseUp = rec("ShopMouseUp");
        c.SkipSplash = rec("SkipSplash");
        c.ClickResultMessage = rec("ClickResultMessage");
        c.ClickFreeGameResult = rec("ClickFreeGameResult");
        c.ResetIdleHint = rec("ResetIdleHint");
        c.FollowChosenBonusTrail = [this](double, double) { Record("FollowChosenBonusTrail"); };
        c.FollowRiverPick = [this](double, double) { Record("FollowRiverPick"); };
        // Deliberately logs nothing, so a mouse move does not add entries that other tests would
        // have to filter out.
        c.FollowTooltipHint = [](double, double) {};

        // -1 stands for a panel that does not exist. With a default of 0, an idle panel, Escape in
        // a level would not find the menu free to open.
        c.InGameMenuPanelState = [this] { return State.count("menupanel") ? State["menupanel"] : -1; };
        c.InGameMenu = [this](int k) { Record("InGameMenu(" + std::to_string(k) + ")"); };
        c.DealState = [this] { return State["deal"]; };
        c.UpgradeBuildingRunning = [this] { return State["upgrade"] != 0; };
        c.BuildingScreenTransitionRunning = [this] { return State["transition"] != 0; };
        // The result steers Escape: true means a bonus was put back, and the menu then stays
        // closed for that key press.
        c.CancelArmedBonus = [this] {
            Record("CancelArmedBonus");
            return State["armed"] != 0;
        };
        c.GameLogoState = [this] { return State["logo"]; };
        c.ShowExitQuestion = rec("ShowExitQuestion");
        c.ExitQuestionIdle = [this] { return State["exitidle"] != 0; };
        c.CloseMessageBox = rec("CloseMessageBox");
        c.ChooseProfilePanelState = [this] { return State["chooser"]; };
        c.SetChooseProfilePanelState = [this](int s) { Record("ChooserState(" + std::to_string(s) + ")"); };
        c.EnterNameCancelEnabled = [this] { return State["cancel"] != 0; };
        c.CancelEnterName = rec("CancelEnterName");
        // -1 means no slider is held. Any slider index, 0 included, would count as a drag, so the
        // default cannot be 0.
        c.OptionsSliderDrag = [this] { return State.count("slider") ? State["slider"] : -1; };
        c.OptionsPanelState = [this] { return State["options"]; };
        c.OptionsFromScene = [this] { return State["from"]; };
        c.CloseOptions = rec("CloseOptions");
        c.LeaveCredits = rec("LeaveCredits");
        c.ChooseContinuePanelState = [this] { return State["continue"]; };
        c.SetChooseContinuePanelState = [this](int s) { Record("ContinueState(" + std::to_string(s) + ")"); };
        c.FreeGameInGameMenuPanelState = [this] { return State.count("fgpanel") ? State["fgpanel"] : -1; };
        c.FreeGameInGameMenu = [this](int k) { Record("FreeGameInGameMenu(" + std::to_string(k) + ")"); };
        c.FreeGameDealState = [this] { return State["fgdeal"]; };

        c.FullScreen = [this] { return State["fullscreen"] != 0; };
        c.PauseAndMinimize = rec("PauseAndMinimize");
        c.ReloadTexts = [this] {
            Record("ReloadTexts");
            return true;
        };
        c.ShowTutorialStep = [this](int k, int s) {
            Record("ShowTutorialStep(" + std::to_string(k) + "," + std::to_string(s) + ")");
        };
        c.TakeScreenshot = rec("TakeScreenshot");
        c.AddLevelTime = [this](int t) { Record("AddLevelTime(" + std::to_string(t) + ")"); };
        c.SetBonusSlotCharges = [this](int n) { Record("SetBonusSlotCharges(" + std::to_string(n) + ")"); };
        c.NearlyRechargeHelp = rec("NearlyRechargeHelp");
        c.LightShuffleButton = rec("LightShuffleButton");
        c.FillResourceLift = rec("FillResourceLift");
        c.GoldFinaleRunning = [this] { return State["finale"] != 0; };
        c.CheatWinLevel = rec("CheatWinLevel");
        c.CheatWinFreeGame = rec("CheatWinFreeGame");
        c.AddResource = [this](int k, int n) {
            Record("AddResource(" + std::to_string(k) + "," + std::to_string(n) + ")");
        };

        c.PlaySoundFx = [this](const std::string& name) { Record("PlaySoundFx(" + name + ")"); };
        // size() counts bytes, so a Latin letter measures 20 and a Cyrillic one, two bytes in
        // UTF-8, measures 40. Width tests should stay with ASCII text.
        c.NameTextWidth = [](const std::string& text) { return 20.0 * static_cast<double>(text.size()); };
        // An exact, case-sensitive search of the list that the test fills in.
        c.ProfileNameExists = [this](const std::string& name) {
            return std::find(Profiles.begin(), Profiles.end(), name) != Profiles.end();
        };
        c.NameEntryExists = [] { return true; };
        c.EnterNameOkExists = [] { return true; };
        c.EnterNameOkEnabled = [this] { return OkEnabled; };
        // Typing writes OkEnabled through this call and Enter reads it through the one above, so
        // the pair behaves like the real button's state.
        c.SetEnterNameOkEnabled = [this](bool on) { OkEnabled = on; };
        c.CreateProfile = [this](const std::string& name) { Record("CreateProfile(" + name + ")"); };
        c.ListProfiles = rec("ListProfiles");
        c.CloseNameEntryAndChooser = rec("CloseNameEntryAndChooser");
        c.TextInputActive = [this](bool on) { Record(on ? "TextInput(on)" : "TextInput(off)"); };

        // Empty scene builders let a scene change run to its end without building a real screen.
        SceneSwitchCalls.MainMenuScene = [](int) {};
        SceneSwitchCalls.MapScene = [](int) {};
        SceneSwitchCalls.AwardsScene = [](int) {};

        // Puts the cursor point inside Button, so a hit test finds it unless the test moves the
        // mouse. The sprites and the call table must be ready by now.
        FormMouseMove(150, 120);
    }

    void TearDown() override {
        // The lambdas in the table capture this fixture, so they must not stay behind in a global
        // after it is destroyed.
        InputCalls = savedInput_;
        SceneSwitchCalls = savedSwitch_;
        // The sprite handles are dropped while the engines still exist. The engine pointers are
        // cleared next, and the engines themselves go last.
        CursorPointSprite.Reset();
        AnimatedCursor.Reset();
        NoticeSprite.Reset();
        SceneFader.Reset();
        MainSpriteEngine = nullptr;
        OverlaySpriteEngine = nullptr;
        main_.reset();
        overlay_.reset();
        GameOptions = TGameOptions{};
        // The mapping test refits the virtual screen, so the mode tables are reset for whatever
        // test runs next.
        ResetScreenModeTables();
        InputLocked = false;
        CheatKeysEnabled = false;
        LocalizationMode = false;
        TutorialStep = -1;
        TutorialKind = 0;
        EnterNameEdit = {};
        CurrentScene = 4;
    }

    void Record(const std::string& call) { Calls.push_back(call); }
    // Reduces the hits to their handler names, in call order, for tests that do not care about the
    // flags.
    Strings HandlerNames() const {
        Strings names;
        for (const Hit& h : Hits) names.push_back(h.handler);
        return names;
    }
    // Starts a scene change just to have a fade running. The callers look at the visible fader and
    // not at the scene code.
    void ShowFader() { RequestSceneChange(16, FadeSpeedNormal); }

    TSprite* Button = nullptr;
    std::vector<Hit> Hits;
    Strings Calls;
    // Answers for the query lambdas, keyed by short names. Assigning a whole new map resets the
    // states that the new one leaves out.
    std::map<std::string, int> State;
    Strings Profiles;
    bool OkEnabled = false;

private:
    TInputCalls savedInput_;
    TSceneSwitchCalls savedSwitch_;
    std::unique_ptr<TSpriteEngine> main_, overlay_;
};

} // namespace

// ---- the mouse buttons ----

// The form's order of one click: press, then the click, then the release.
TEST_F(CursorInput, FlagsOfAPressAClickAndAReleaseInEachKindOfScene) {
    // Scenes 3 and 2 run one hit test on a press and leave MouseDownFlag up. Scenes 1, 7, 17 and
    // 24 run a second test with the flag up and then drop it, except that in scene 24 a hit on the
    // speed-up button keeps it up.
    struct Case {
        int scene;
        int speedUp;
        int pressHits;       // hit tests of the press
        bool downAfterPress; // MouseDownFlag once the press is handled
        Strings pressCalls;
    };
    const std::vector<Case> cases = {
        {3, 0, 1, true, {}},
        {2, 0, 1, true, {}},
        {1, 0, 2, false, {"CancelArmedBonusByClick"}},
        {7, 0, 2, false, {}},
        {17, 0, 2, false, {}},
        {24, 0, 2, false, {"ClearSpeedUpButtonHit"}},
        {24, 1, 2, true, {"ClearSpeedUpButtonHit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " speed-up " + std::to_string(c.speedUp));
        CurrentScene = c.scene;
        State["speedup"] = c.speedUp;
        Hits.clear();
        Calls.clear();
        FormMouseDown(MouseButton::Left, 150, 120);
        // Scene 1 hands a sprite to two handlers, so one hit test would leave two entries. Without
        // the panel's entries, the size of Hits equals the number of hit tests.
        std::erase_if(Hits, [](const Hit& h) { return h.handler == "HandlePanelSprite"; });
        ASSERT_EQ(static_cast<int>(Hits.size()), c.pressHits);
        EXPECT_FALSE(Hits[0].down); // the first test of a press runs with no flag
        if (c.pressHits == 2) {
            EXPECT_TRUE(Hits[1].down);
        }
        EXPECT_EQ(MouseDownFlag, c.downAfterPress);
        Strings pressCalls = Calls;
        // The table lists the calls made by the press itself, so the tutorial queries of its hit
        // tests are taken out.
        pressCalls.erase(std::remove(pressCalls.begin(), pressCalls.end(), "TutorialEvent(0)"),
                         pressCalls.end());
        EXPECT_EQ(pressCalls, c.pressCalls);

        Hits.clear();
        FormClick();
        ASSERT_FALSE(Hits.empty());
        EXPECT_TRUE(Hits[0].click);
        EXPECT_TRUE(ClickFlag); // until the end of the next rendered frame

        Hits.clear();
        FormMouseUp(MouseButton::Left, 150, 120);
        ASSERT_FALSE(Hits.empty());
        EXPECT_TRUE(Hits[0].up);
        // In scenes 2 and 3 the flag was still up from the press, so this shows that the release
        // drops it before its own hit test and not after.
        EXPECT_FALSE(Hits[0].down);
        EXPECT_FALSE(MouseUpFlag);
        EXPECT_FALSE(MouseDownFlag);
        // No frame is rendered here to drop the flag, so it is cleared by hand before the next
        // row.
        ClickFlag = false;
    }
}

TEST_F(CursorInput, ADoubleClickSetsItsFlagAndRunsOneHitTest) {
    FormDblClick();
    // No FormClick comes first, so the single hit belongs to the double click alone.
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_TRUE(Hits[0].dbl);
    EXPECT_FALSE(Hits[0].click);
    EXPECT_TRUE(DoubleClickFlag);
}

TEST_F(CursorInput, TheReleaseEndsTheSliderDragInTheOptionsAndTellsTheGallery) {
    // Scene 3 is the control: a release there must make no call of its own.
    for (int scene : {9, 17, 3}) {
        Calls.clear();
        CurrentScene = scene;
        FormMouseUp(MouseButton::Left, 0, 0);
        std::erase(Calls, "TutorialEvent(0)");
        EXPECT_EQ(Calls, scene == 9    ? Strings{"EndOptionsSliderDrag"}
                         : scene == 17 ? Strings{"ShopMouseUp"}
                                       : Strings{});
    }
}

TEST_F(CursorInput, TheRightButtonCancelsWithoutAHitTest) {
    CurrentScene = 1;
    FormMouseDown(MouseButton::Right, 150, 120);
    // The mouse is over Button, so an empty list means that no hit test ran, not that it missed.
    EXPECT_TRUE(Hits.empty());
    EXPECT_EQ(Calls,
              (Strings{"CancelArmedBonusByClick", "CancelSelectionByRightClick+right", "CancelRiverPick"}));
    EXPECT_FALSE(RightButtonFlag);
    Calls.clear();
    // The middle button does nothing, even in scene 1 where both other buttons have work to do.
    FormMouseDown(MouseButton::Middle, 150, 120);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Hits.empty());
}

TEST_F(CursorInput, MouseInputIsIgnoredWhileLockedDuringAFadeOrWithoutTheCursorPoint) {
    const Strings guards = {"locked", "fader", "no cursor point"};
    for (const std::string& guard : guards) {
        SCOPED_TRACE(guard);
        InputLocked = guard == "locked";
        if (guard == "fader") ShowFader();
        if (guard == "no cursor point") CursorPointSprite->Kill();
        // Scenes 1 and 24 log calls on a press even without a hit, and scene 3 logs a hit, so an
        // event that slips past a guard shows up in one of the logs.
        for (int scene : {1, 3, 24}) {
            CurrentScene = scene;
            FormMouseDown(MouseButton::Left, 150, 120);
            FormMouseDown(MouseButton::Right, 150, 120);
            FormClick();
            FormDblClick();
            FormMouseUp(MouseButton::Left, 150, 120);
        }
        EXPECT_TRUE(Hits.empty());
        EXPECT_TRUE(Calls.empty());
        // The flags count as well: one raised while input is blocked would still be up for a later
        // hit test.
        EXPECT_FALSE(ClickFlag || DoubleClickFlag || MouseDownFlag || MouseUpFlag || RightButtonFlag);
        InputLocked = false;
    }
}

// The splash and the two result scrolls take their click whatever holds the input.
TEST_F(CursorInput, ClicksOnTheSplashAndTheResultScrollsPassEveryGuard) {
    // The lock and the fade are on together, and either one stops a click in an ordinary scene.
    InputLocked = true;
    ShowFader();
    const std::map<int, std::string> cases = {
        {96, "SkipSplash"}, {19, "ClickResultMessage"}, {25, "ClickFreeGameResult"}};
    for (const auto& [scene, call] : cases) {
        Calls.clear();
        CurrentScene = scene;
        FormClick();
        EXPECT_EQ(Calls, Strings{call});
        // These clicks are handled before the normal path, so they raise no flag and run no hit
        // test.
        EXPECT_FALSE(ClickFlag);
    }
    EXPECT_TRUE(Hits.empty());
}

TEST_F(CursorInput, AClickDuringATutorialStepRunsTheTutorialPassFirst) {
    CurrentScene = 2;
    TutorialKind = 3;
    TutorialStep = 0;
    FormClick();
    ASSERT_EQ(Hits.size(), 2u);
    // The same click reaches Button twice. With TutorialHitPass up it goes to HandleMenuButton,
    // then the flag drops and the scene's own handler gets it. ClickFlag is up in both passes.
    EXPECT_EQ(Hits[0], (Hit{"HandleMenuButton", false, false, true, false, true}));
    EXPECT_EQ(Hits[1], (Hit{"MapCursorOver", false, false, true, false, false}));
    EXPECT_FALSE(TutorialHitPass);
    EXPECT_EQ(Calls.back(), "ResetIdleHint");
}

// ---- the dispatch ----

TEST_F(CursorInput, AHitGoesToTheOneHandlerInCharge) {
    // The priority runs: message box, in-game menu, free-play menu, tutorial pass, tutorial
    // swallow, then the scene. The upper rows also switch on conditions of lower rank, so a change
    // of order makes a row fail.
    struct Case {
        const char* what;
        std::map<std::string, int> state;
        int scene;
        bool tutorialPass;
        std::string handler; // empty: swallowed
    };
    const std::vector<Case> cases = {
        {"box over everything", {{"box", 1}, {"menu", 1}, {"fgmenu", 1}}, 1, true, "MessageButtonClick"},
        {"in-game menu", {{"menu", 1}, {"fgmenu", 1}}, 1, true, "HandleInGameMenuButton"},
        {"free-play menu", {{"fgmenu", 1}}, 24, true, "HandleFreeGameInGameMenuButton"},
        {"tutorial pass", {{"swallow", 1}}, 1, true, "HandleMenuButton"},
        {"tutorial swallows", {{"swallow", 1}}, 3, false, ""},
        {"options ignore the tutorial", {{"swallow", 1}}, 9, false, "HandleOptionsSprite"},
        {"screen", {}, 3, false, "HandleMainMenuButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State = c.state;
        CurrentScene = c.scene;
        Hits.clear();
        // DispatchCursorHit is called without a hit test around it, so the test raises and drops
        // the pass flag itself.
        TutorialHitPass = c.tutorialPass;
        DispatchCursorHit(Button);
        TutorialHitPass = false;
        if (c.handler.empty())
            EXPECT_TRUE(Hits.empty());
        else
            EXPECT_EQ(HandlerNames(), Strings{c.handler});
    }
}

TEST_F(CursorInput, EachSceneHasItsHandler) {
    // Scene 1 is the one with two handlers, and their order is part of the check. Scenes 4 and 19
    // send a hit nowhere.
    const std::map<int, Strings> cases = {
        {1, {"HandleDiceCursor", "HandlePanelSprite"}},
        {2, {"MapCursorOver"}},
        {3, {"HandleMainMenuButton"}},
        {6, {"BuildingScreenCursorOver"}},
        {7, {"HandleChooseProfileSprite"}},
        {8, {"HandleEnterNameButton"}},
        {9, {"HandleOptionsSprite"}},
        {16, {"StoryLineCursorOver"}},
        {17, {"ShopCursorOver"}},
        {20, {"HandleCreditsButton"}},
        {21, {"AwardsCursorOver"}},
        {22, {"HandleChooseContinueButton"}},
        {23, {"HandleFreeGameMenuSprite"}},
        {24, {"HandleFreeGameSprite"}},
        {4, {}},
        {19, {}},
    };
    for (const auto& [scene, handlers] : cases) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        CurrentScene = scene;
        Hits.clear();
        CursorHitTest(0);
        EXPECT_EQ(HandlerNames(), handlers);
    }
    // An open big scroll takes the hits of scene 6 in place of the building screen's handler.
    State["bigscroll"] = 1;
    CurrentScene = 6;
    Hits.clear();
    CursorHitTest(0);
    EXPECT_EQ(HandlerNames(), Strings{"BigScrollCursorOver"});
}

TEST_F(CursorInput, HitTestsRunTopZFirstExceptTheHoverPassOverAnArmedBonus) {
    // Overlaps Button at the mouse position (150, 120), so both sprites are hit and the Z values
    // 20 and 10 decide the order.
    auto* top = new TSprite(MainSpriteEngine);
    top->Collidable = true;
    top->CollideMode = 1;
    top->CollideRect = TCollideRect{140, 110, 160, 130};
    top->SetZ(20);
    Strings order;
    // The lambda refers to locals of this test. That holds because the hit tests run inside the
    // body and TearDown then replaces the table.
    InputCalls.HandleMainMenuButton = [&](TSprite* s) {
        if (s == Button) order.push_back("button");
        if (s == top) order.push_back("top");
    };
    InputCalls.HandleDiceCursor = InputCalls.HandleMainMenuButton;
    InputCalls.HandlePanelSprite = [](TSprite*) {};

    CursorHitTest(0);
    EXPECT_EQ(order, (Strings{"top", "button"}));

    const struct {
        // Order 1 needs both scene 1 and an icon state of 3, 4 or 7. State 5, no icon, or another
        // scene gives order 0.
        int scene, icon, hitOrder;
    } cases[] = {{1, 3, 1}, {1, 4, 1}, {1, 7, 1}, {1, 5, 0}, {1, -1, 0}, {3, 3, 0}};
    for (const auto& c : cases) {
        CurrentScene = c.scene;
        State["icon"] = c.icon;
        EXPECT_EQ(CursorHitOrder(), c.hitOrder) << "scene " << c.scene << " icon " << c.icon;
    }
    CurrentScene = 1;
    State["icon"] = 4;
    order.clear();
    // The hover pass uses the order from CursorHitOrder, here 1, so the lower sprite comes first.
    // The explicit CursorHitTest(0) above gave the reverse.
    CursorHoverPass();
    EXPECT_EQ(order, (Strings{"button", "top"}));
}

// ---- the mouse position ----

TEST_F(CursorInput, TheMouseIsMappedToTheVirtualScreen) {
    FormMouseMove(150, 120);
    EXPECT_EQ(CursorX, 150.0);
    EXPECT_EQ(CursorY, 120.0);
    EXPECT_EQ(CursorPointSprite->CollideRect.Left, 150);
    // The point's rectangle is one pixel wide, from 150 to 151.
    EXPECT_EQ(CursorPointSprite->CollideRect.Right, 151);
    // The drawn cursor sits 2 left of and 1 above the mouse position: 150 - 2 = 148 and 120 - 1 =
    // 119.
    EXPECT_EQ(AnimatedCursor->X, 148.0f);
    EXPECT_EQ(AnimatedCursor->Y, 119.0f);

    // Mode 1 (800 x 600) divides by its scale.
    GameOptions.Resolution = 1;
    // The scale is 800 / 1024 = 0.78125, so 400 / 0.78125 = 512 and 300 / 0.78125 = 384: the
    // middle of the window is the middle of the virtual screen.
    FormMouseMove(400, 300);
    EXPECT_DOUBLE_EQ(CursorX, 512.0);
    EXPECT_DOUBLE_EQ(CursorY, 384.0);

    // The desktop-fitted mode on a 1366 x 768 desktop: the virtual screen starts 171 pixels in.
    GameOptions.Resolution = 4;
    DesktopWidth = 1366;
    DesktopHeight = 768;
    // At a height of 768 the scale is 1, and the spare width is split between both sides: (1366 -
    // 1024) / 2 = 171.
    FitVirtualScreen(1366, 768);
    FormMouseMove(171, 0);
    EXPECT_DOUBLE_EQ(CursorX, 0.0);
    EXPECT_EQ(CursorPointSprite->CollideRect.Left, 0);
    EXPECT_EQ(CursorPointSprite->CollideRect.Top, 0);

    // Mode 6 shifts the engines by its offsets as well: the mouse follows them.
    GameOptions.Resolution = 6;
    // In this mode the virtual origin lies at (200, 200) in window coordinates.
    FormMouseMove(200, 200);
    EXPECT_DOUBLE_EQ(CursorX, 0.0);
    EXPECT_DOUBLE_EQ(CursorY, 0.0);
}

TEST_F(CursorInput, TheCursorPointIsFoundOnlyWhereItPointsAndFollowersMoveWithIt) {
    FormMouseMove(99, 120);
    CursorHitTest(0);
    EXPECT_TRUE(Hits.empty());
    // The left edge is inside, and 149 is the last row before the bottom at 150.
    FormMouseMove(100, 149);
    CursorHitTest(0);
    EXPECT_EQ(Hits.size(), 1u);
    FormMouseMove(200, 120); // the right edge is outside
    Hits.clear();
    CursorHitTest(0);
    EXPECT_TRUE(Hits.empty());

    Calls.clear();
    // A move drags along whatever the scene has picked up: the bonus trail in scene 1, the river
    // pick in scene 24. Each move makes one call.
    CurrentScene = 1;
    FormMouseMove(10, 10);
    CurrentScene = 24;
    FormMouseMove(10, 10);
    EXPECT_EQ(Calls, (Strings{"FollowChosenBonusTrail", "FollowRiverPick"}));
}

TEST_F(CursorInput, TheDrawnCursorShowsInsideTheWindowWithTheGraphicCursorOption) {
    FormMouseEnter();
    EXPECT_TRUE(AnimatedCursor->Visible);
    FormMouseLeave();
    EXPECT_FALSE(AnimatedCursor->Visible);
    // With the option off, entering the window leaves the drawn cursor hidden.
    GameOptions.Cursor = 0;
    FormMouseEnter();
    EXPECT_FALSE(AnimatedCursor->Visible);
}

TEST_F(CursorInput, TheMainSpritesAreMadeAsTheGameNeedsThem) {
    const TCursorPoint& p = *CursorPointSprite.Get();
    EXPECT_EQ(p.ImageName, "/CursorPoint");
    // Scaled to nothing, the point is not seen, but it still collides through its rectangle.
    EXPECT_EQ(p.ScaleX, 0.0f);
    EXPECT_EQ(p.Z(), 100);
    EXPECT_TRUE(p.Collidable);
    EXPECT_EQ(p.CollideMode, 1);
    EXPECT_EQ(p.CollideRadius, 1);
    const TAnimatedCursorSprite& a = *AnimatedCursor.Get();
    EXPECT_EQ(a.ImageName, "/cursorimage");
    EXPECT_EQ(a.FrameCount, 2);
    EXPECT_FALSE(a.Looped);
    EXPECT_EQ(a.ScaleX, 0.8f);
    EXPECT_TRUE(a.DrawnApart);
    const TMessageSprite& n = *NoticeSprite.Get();
    EXPECT_EQ(n.ImageName, "/messages/msg_loadingpanel");
    EXPECT_EQ(n.Z(), 52);
    // The notice starts both hidden and fully transparent, so showing it takes a change of Visible
    // and of Alpha.
    EXPECT_FALSE(n.Visible);
    EXPECT_EQ(n.Alpha, 0);
    EXPECT_EQ(n.TextColor, platform::MakeColor(87, 208, 255, 255));
    EXPECT_TRUE(n.DrawnApart);
}

// ---- Escape ----

TEST_F(CursorInput, EscapeActsByScene) {
    struct Case {
        const char* what;
        int scene;
        std::map<std::string, int> state;
        Strings calls;
    };
    // In the panel states 0 is idle, 1 is fading in and 11 starts the fade out. Escape acts on an
    // idle panel, so a second press during a fade does nothing. Keys left out of a row read as 0,
    // or as -1 for menupanel, fgpanel and slider.
    const std::vector<Case> cases = {
        {"level: open the menu", 1, {}, {"CancelArmedBonus", "InGameMenu(1)"}},
        {"level: an armed bonus is put back instead", 1, {{"armed", 1}}, {"CancelArmedBonus"}},
        {"level: the menu panel still fades out", 1, {{"menupanel", 11}}, {"CancelArmedBonus"}},
        {"level: during the deal", 1, {{"deal", 1}}, {}},
        {"level: during the building sequence", 1, {{"upgrade", 1}}, {}},
        {"level: during a transition step", 1, {{"transition", 1}}, {}},
        {"level: close the idle menu", 1, {{"menu", 1}, {"menupanel", 0}}, {"InGameMenu(2)"}},
        {"level: the menu still fades in", 1, {{"menu", 1}, {"menupanel", 1}}, {}},
        {"main menu: before the logo arrived", 3, {{"logo", 0}}, {}},
        {"main menu: the exit question", 3, {{"logo", 1}}, {"ShowExitQuestion"}},
        {"main menu: close the idle question", 3, {{"box", 1}, {"exitidle", 1}}, {"CloseMessageBox"}},
        {"main menu: another box stays", 3, {{"box", 1}}, {}},
        {"chooser: idle fades out", 7, {{"chooser", 0}}, {"ChooserState(11)"}},
        {"chooser: still fading in", 7, {{"chooser", 1}}, {}},
        {"chooser: under a box", 7, {{"box", 1}}, {}},
        {"name entry: cancel", 8, {{"cancel", 1}}, {"CancelEnterName"}},
        {"name entry: no cancel", 8, {{"cancel", 0}}, {}},
        {"options from the main menu", 9, {{"from", 3}}, {"CloseOptions"}},
        {"options: a slider is dragged", 9, {{"from", 3}, {"slider", 1}}, {}},
        {"options: not idle", 9, {{"from", 3}, {"options", 1}}, {}},
        {"credits", 20, {}, {"LeaveCredits"}},
        {"continue panel idle", 22, {{"continue", 0}}, {"ContinueState(11)"}},
        {"continue panel fading", 22, {{"continue", 1}}, {}},
        {"free play: open the menu", 24, {}, {"FreeGameInGameMenu(1)"}},
        {"free play: during the deal", 24, {{"fgdeal", 1}}, {}},
        {"free play: locked", 24, {{"locked", 1}}, {}},
        {"free play: close the idle menu", 24, {{"fgmenu", 1}, {"fgpanel", 0}}, {"FreeGameInGameMenu(2)"}},
        {"free play: the panel still exists", 24, {{"fgpanel", 12}}, {}},
        {"splash", 96, {}, {}},
        {"start-up loading", 4, {}, {}},
        {"loading finished", 5, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole map, so nothing carries over from the row before.
        State = c.state;
        // "locked" is not read by a callback; it is turned into the global InputLocked here.
        InputLocked = State["locked"] != 0;
        CurrentScene = c.scene;
        Calls.clear();
        FormKeyDown(SDLK_ESCAPE, false);
        EXPECT_EQ(Calls, c.calls);
        InputLocked = false;
    }
}

TEST_F(CursorInput, EscapeSwitchesScenesFromTheOptionsOfALevelAndFromTheAwards) {
    const struct {
        int scene, from, code;
        double speed;
    } cases[] = {{9, 1, 7, FadeSpeedFast}, {9, 24, 36, FadeSpeedFast}, {21, 0, 18, FadeSpeedNormal}};
    for (const auto& c : cases) {
        // The previous row left its fade running, and Escape is ignored during a fade, so the
        // fader is hidden first.
        SceneFader->Visible = false;
        CurrentScene = c.scene;
        State["from"] = c.from;
        HandleEscapeKey();
        ASSERT_TRUE(SceneFaderVisible());
        EXPECT_EQ(SceneFader->SwitchCode, c.code);
        // The fader runs at 1.5 times the speed that was requested.
        EXPECT_EQ(SceneFader->Speed, c.speed * 1.5);
    }
    // Escape is ignored for the whole fade.
    Calls.clear();
    // In scene 20 Escape would normally log LeaveCredits, so an empty log proves that the fade
    // still visible from the last row blocks it.
    CurrentScene = 20;
    HandleEscapeKey();
    EXPECT_TRUE(Calls.empty());
}

// ---- the other keys ----

TEST_F(CursorInput, DeveloperKeysNeedTheSwitch) {
    const SDL_Keycode keys[] = {SDLK_SPACE, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F6, SDLK_F9, SDLK_F10};
    CurrentScene = 1;
    // The same keys in the same scene, first with the switch off, so the switch is the sole
    // difference between the two runs.
    for (SDL_Keycode key : keys) FormKeyDown(key, false);
    EXPECT_TRUE(Calls.empty());

    CheatKeysEnabled = true;
    for (SDL_Keycode key : keys) FormKeyDown(key, false);
    // The calls follow the order of the key list. F10 alone gives four of them, 500 for each
    // resource kind from 1 to 4.
    EXPECT_EQ(Calls, (Strings{"AddLevelTime(250)", "SetBonusSlotCharges(99)", "NearlyRechargeHelp",
                              "LightShuffleButton", "FillResourceLift", "CheatWinLevel", "AddResource(1,500)",
                              "AddResource(2,500)", "AddResource(3,500)", "AddResource(4,500)"}));
}

TEST_F(CursorInput, TheInstantWinKeyActsOnlyWherePlayCanEnd) {
    CheatKeysEnabled = true;
    struct Case {
        const char* what;
        int scene;
        std::map<std::string, int> state;
        bool fader;
        Strings calls;
    };
    const std::vector<Case> cases = {
        {"level", 1, {}, false, {"CheatWinLevel"}},
        {"level during the deal", 1, {{"deal", 2}}, false, {}},
        {"level in the gold finale", 1, {{"finale", 1}}, false, {}},
        {"level during a fade", 1, {}, true, {}},
        {"free play", 24, {}, false, {"CheatWinFreeGame"}},
        {"map", 2, {}, false, {}},
        {"main menu", 3, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State = c.state;
        // Hides the fade left by the row that asked for one; otherwise the rows after it would be
        // blocked by it.
        SceneFader->Visible = false;
        if (c.fader) ShowFader();
        CurrentScene = c.scene;
        // The key works even while input is locked, and winning a level also releases the lock,
        // which is checked below.
        InputLocked = true;
        Calls.clear();
        FormKeyDown(SDLK_F9, false);
        EXPECT_EQ(Calls, c.calls);
        if (!c.calls.empty() && c.scene == 1) {
            EXPECT_FALSE(InputLocked);
        }
    }
}

TEST_F(CursorInput, TheWindowsKeyPausesOnlyAFullScreenGame) {
    // In a window the key makes no call; in full screen the left and the right key behave alike.
    FormKeyDown(SDLK_LGUI, false);
    EXPECT_TRUE(Calls.empty());
    State["fullscreen"] = 1;
    FormKeyDown(SDLK_LGUI, false);
    FormKeyDown(SDLK_RGUI, false);
    EXPECT_EQ(Calls, (Strings{"PauseAndMinimize", "PauseAndMinimize"}));
}

TEST_F(CursorInput, LocalisationKeysReloadTheTextsAndShowTheTutorialStepAgain) {
    // The name edit is hidden in this test. While it is visible, Home moves the caret instead.
    FormKeyDown(SDLK_HOME, false);
    FormKeyDown(SDLK_INSERT, false);
    EXPECT_TRUE(Calls.empty());
    LocalizationMode = true;
    FormKeyDown(SDLK_HOME, false);
    FormKeyDown(SDLK_INSERT, false); // no tutorial step shown
    TutorialKind = 12;
    TutorialStep = 2;
    FormKeyDown(SDLK_INSERT, false);
    EXPECT_EQ(Calls, (Strings{"ReloadTexts", "ShowTutorialStep(12,2)"}));
}

TEST_F(CursorInput, PrintScreenTakesOneShotPerPressAtTheNextIdlePass) {
    // Nothing was pressed yet, so an idle pass takes no shot.
    HandlePrintScreenKey();
    EXPECT_TRUE(Calls.empty());
    FormKeyDown(SDLK_PRINTSCREEN, false);
    FormKeyUp(SDLK_PRINTSCREEN); // pressed and let go between two passes
    // The key press leaves a request that the next pass uses up. A release before that pass does
    // not cancel it, and the second pass finds nothing left to do.
    HandlePrintScreenKey();
    HandlePrintScreenKey();
    EXPECT_EQ(Calls, Strings{"TakeScreenshot"});
    Calls.clear();
    FormKeyDown(SDLK_PRINTSCREEN, false);
    HandlePrintScreenKey();
    // A repeat must not ask for another shot while the key stays down, so three key-down events
    // give one screenshot.
    FormKeyDown(SDLK_PRINTSCREEN, true); // held: the key repeats
    HandlePrintScreenKey();
    FormKeyDown(SDLK_PRINTSCREEN, true);
    HandlePrintScreenKey();
    FormKeyUp(SDLK_PRINTSCREEN);
    HandlePrintScreenKey();
    EXPECT_EQ(Calls, Strings{"TakeScreenshot"});
}

// ---- the name edit ----

TEST_F(CursorInput, TheNameFilterDropsPunctuationAndKeepsLettersDigitsAndTheBlank) {
    const std::u32string kept = U"aZ09 ÄéßЖжЁёҐЇ";
    // A \x escape takes in every hex digit that follows it. A new character after one of the
    // control codes at the end needs an escape of its own or a separate literal.
    const std::u32string dropped =
        U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u201A\u201E\u2026\u2020\u2021\u2030\u2039"
        U"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u2122\u00A4\u00A6\u00A7\u00A9"
        U"\u00AB\u00AC\u00AD\u00AE\u00B0\u00B1\u00B7\u2116\u00BB\x02\x07\x0B\x0C\x1B\x7F";
    // Prints the code number on failure, since some of these characters cannot be seen in a log.
    for (char32_t c : kept) EXPECT_TRUE(EnterNameCharAllowed(c)) << static_cast<unsigned>(c);
    for (char32_t c : dropped) EXPECT_FALSE(EnterNameCharAllowed(c)) << static_cast<unsigned>(c);
}

TEST_F(CursorInput, TypedTextGoesIntoTheNameEditThroughTheFilter) {
    FormTextInput("ab");
    EXPECT_EQ(EnterNameEdit.Text, ""); // the edit is hidden
    EnterNameEdit.Visible = true;
    // Two leading blanks are cut, and the hyphen and exclamation mark are filtered out, which
    // leaves four letters.
    FormTextInput("  Ан-на!");
    EXPECT_EQ(EnterNameEdit.Text, "Анна");
    EXPECT_TRUE(OkEnabled);
    // Removes a whole character, which is two bytes for a Cyrillic letter, so the text stays valid
    // UTF-8.
    FormKeyDown(SDLK_BACKSPACE, false);
    EXPECT_EQ(EnterNameEdit.Text, "Анн");
    // Six characters pass the filter, the two blanks among them, and Backspace adds one: 6 + 1 =
    // 7. Filtered characters and text typed into the hidden edit make no sound.
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "PlaySoundFx(/EnterName.wav)"), 7);
}

TEST_F(CursorInput, ANameOfBlanksOrOfAnExistingProfileKeepsOkDisabled) {
    EnterNameEdit.Visible = true;
    // Leading blanks are cut as they are typed, so the name stays empty and OK stays off.
    FormTextInput("   ");
    EXPECT_EQ(EnterNameEdit.Text, "");
    EXPECT_FALSE(OkEnabled);
    Profiles = {"Mira"};
    FormTextInput("Mir");
    EXPECT_TRUE(OkEnabled);
    // OK is worked out again after each change: "Mir" is free, and one more letter makes it the
    // existing "Mira".
    FormTextInput("a");
    EXPECT_FALSE(OkEnabled);
}

TEST_F(CursorInput, TheNameStopsGrowingOnceItFillsTheField) {
    EnterNameEdit.Visible = true;
    // 20 units a character drawn at 0.7: 16 characters fit in 230, the 17th is the last taken.
    for (int i = 0; i < 30; ++i) FormTextInput("w");
    // 16 characters measure 16 x 20 x 0.7 = 224, still under 230, so one more is taken and brings
    // the width to 238. The limit looks at the text before the new character, so the 18th is
    // refused.
    EXPECT_EQ(EnterNameEdit.Text.size(), 17u);
    FormKeyDown(SDLK_BACKSPACE, false);
    // Backspace brings the width back to 224, so there is room for exactly one character again.
    FormTextInput("w");
    EXPECT_EQ(EnterNameEdit.Text.size(), 17u);
}

TEST_F(CursorInput, EnterCreatesTheProfileAndGoesToTheMainMenu) {
    CurrentScene = 8;
    EnterNameEdit.Visible = true;
    FormTextInput("Mira");
    // Set directly, past the typing path, so that it is the trimming on Enter that is tested.
    EnterNameEdit.Text = "Mira  "; // blanks typed at the end are cut on Enter
    Calls.clear();
    FormKeyDown(SDLK_RETURN, false);
    // The order is part of the check: the profile is created before the list is read again, and
    // text input is switched off after the panels close.
    EXPECT_EQ(Calls,
              (Strings{"CreateProfile(Mira)", "ListProfiles", "CloseNameEntryAndChooser", "TextInput(off)"}));
    // The scene has already changed when the key call returns, with no fade to wait for.
    EXPECT_EQ(CurrentScene, 3);
    EXPECT_FALSE(EnterNameEdit.Visible);
    EXPECT_EQ(EnterNameEdit.Text, "");
}

TEST_F(CursorInput, EnterWithADisabledOkAndEscapeInTheEditAct) {
    CurrentScene = 8;
    EnterNameEdit.Visible = true;
    Profiles = {"Mira"};
    // The typed name belongs to an existing profile, so OK is off and Enter neither creates
    // anything nor leaves the scene.
    FormTextInput("Mira");
    Calls.clear();
    FormKeyDown(SDLK_RETURN, false);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(CurrentScene, 8);

    // Escape in the edit runs the dispatcher once and reaches no other key handler.
    CheatKeysEnabled = true;
    State["cancel"] = 1;
    FormKeyDown(SDLK_ESCAPE, false);
    // The stubbed cancel leaves the edit visible, so Space still belongs to the edit and does not
    // reach the developer key that adds level time.
    FormKeyDown(SDLK_SPACE, false);
    EXPECT_EQ(Calls, Strings{"CancelEnterName"});
}

TEST_F(CursorInput, TheDeveloperKeysChangeThePlayersLevelState) {
    // Puts the game's own callbacks in place of the recorders, so the keys change the real Player.
    InputCalls = DefaultInputCalls();
    CheatKeysEnabled = true;
    CurrentScene = 3; // F9 does nothing here
    Player.LevelTime = 40;
    Player.HelpRecharge.Target = 300;
    Player.HelpRecharge.Fill = 12;
    Player.LiftState.Target = 5;
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_F2, SDLK_F3, SDLK_F6, SDLK_F9}) FormKeyDown(key, false);
    // Space adds 250 to the 40 set above.
    EXPECT_EQ(Player.LevelTime, 290);
    for (const TPlayerBonusSlot& slot : Player.BonusSlots) EXPECT_EQ(slot.Charges, 99);
    // The fill jumps from 12 to half a unit below its target of 300, so the recharge is nearly,
    // but not quite, done.
    EXPECT_EQ(Player.HelpRecharge.Fill, 299.5);
    EXPECT_EQ(Player.LiftState.Target, 87.0);
    // Player is a global that TearDown does not reset, so the test cleans up after itself.
    Player = TPlayer{};
}

TEST_F(CursorInput, TheCaretMovesAndTypingGoesWhereItStands) {
    EnterNameEdit.Visible = true;
    FormTextInput("Mra");
    // Two steps left from the end of "Mra" put the caret after the M. Typing "i" there gives
    // "Mira" and moves the caret on to sit before the r.
    FormKeyDown(SDLK_LEFT, false);
    FormKeyDown(SDLK_LEFT, false);
    FormTextInput("i");
    EXPECT_EQ(EnterNameEdit.Text, "Mira");
    EXPECT_EQ(EnterNameTextBeforeCaret(), "Mi");
    EXPECT_EQ(EnterNameTextAfterCaret(), "ra");
    // Delete removes the character after the caret, the r, and leaves the caret where it is.
    FormKeyDown(SDLK_DELETE, false);
    EXPECT_EQ(EnterNameEdit.Text, "Mia");
    FormKeyDown(SDLK_HOME, false);
    FormKeyDown(SDLK_BACKSPACE, false); // nothing before the caret
    FormTextInput("  ");                // leading blanks are cut, the caret stays in front of the name
    EXPECT_EQ(EnterNameEdit.Text, "Mia");
    EXPECT_EQ(EnterNameTextBeforeCaret(), "");
    FormKeyDown(SDLK_END, false);
    // The caret is already at the end, so Right must not push it past the text. The Backspace
    // below then removes the last letter.
    FormKeyDown(SDLK_RIGHT, false);
    EXPECT_EQ(EnterNameTextAfterCaret(), "");
    FormKeyDown(SDLK_BACKSPACE, false);
    EXPECT_EQ(EnterNameEdit.Text, "Mi");
}

TEST_F(CursorInput, TheHoverPassClearsEachScenesMarksBeforeTheTestAndReadsThemAfter) {
    // These two hooks are called with the current scene around the hit test; recording the number
    // shows that both get the same one.
    InputCalls.HoverPassBefore = [this](int scene) { Record("before " + std::to_string(scene)); };
    InputCalls.HoverPassAfter = [this](int scene) { Record("after " + std::to_string(scene)); };
    InputCalls.MapCursorOver = [this](TSprite* s) {
        // The filter on Button keeps other sprites under the mouse out of the expected sequence.
        if (s == Button) Record("hit");
    };
    CurrentScene = 2;
    CursorHoverPass();
    std::erase(Calls, "TutorialEvent(0)");
    EXPECT_EQ(Calls, (Strings{"before 2", "hit", "after 2"}));

    // The game's own marks: the level's tile mark and the map's hovered location start each pass afresh.
    const TInputCalls defaults = DefaultInputCalls();
    TileHovered = true;
    MapHoveredLocation = 7;
    // The hook is called directly, without a hover pass, so no hit can set the marks again before
    // they are checked. For the map, -1 means that no location is hovered.
    defaults.HoverPassBefore(1);
    defaults.HoverPassBefore(2);
    EXPECT_FALSE(TileHovered);
    EXPECT_EQ(MapHoveredLocation, -1);
}
