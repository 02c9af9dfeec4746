/*
 * Checks the main form's level clock, its handling of desktop size changes, the command-line
 * switches and the pause on lost focus. The first two tests call a bare TMainForm directly and set
 * the globals it reads; the others start a whole game through the harness. Since those globals
 * outlive a case, they are set again before each one.
 */
#include "engine/AsphyreSprite.h"
#include "mahjong/RemovedTilesUnit.h"
#include "mahjong/TutorialUnit.h"
#include "menus/FreeGameUnit.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using testing_support::GameHarness;

TEST(MainForm, LevelClockTicksOnlyWhenNothingHoldsIt) {
    TMainForm form({"kelvaro"});
    struct Case {
        const char* what;
        int scene;
        std::function<void()> arrange;
        int ticks;
    } cases[] = {
        {"a running level", 1, [] {}, 1},
        {"a running free-play board", 24, [] {}, 1},
        {"paused", 1, [] { GamePaused = true; }, 0},
        {"options", 9, [] {}, 0},
        {"a tutorial step shown", 1, [] { TutorialStep = 0; }, 0},
        {"the gold finale", 1, [] { GoldFinaleRunning = true; }, 0},
        {"a won free-play board", 24, [] { FreeGameWinState = 1; }, 0},
        {"the map", 2, [] {}, 0},
    };
    for (const auto& c : cases) {
        // The defaults describe a game that nothing holds up; arrange then changes one of them at
        // most, so a case that does not tick has a single cause. A TutorialStep of -1 means no
        // step is shown, as 0 is already the first.
        GamePaused = false;
        TutorialStep = -1;
        GoldFinaleRunning = false;
        FreeGameWinState = 0;
        CurrentScene = c.scene;
        c.arrange();
        Player.LevelTime = 0;
        form.Timer_100Timer();
        EXPECT_EQ(Player.LevelTime, c.ticks) << c.what;
    }
    GamePaused = false;
}

// A square desktop counts as neither wide nor tall, so leaving it in either direction is a flip:
// 1000x1000 to 900x1000 is stored, and so is 1000x900. From 1920x1080 to 1280x720 both are wide,
// and the old size stays.
TEST(MainForm, DesktopSizeIsRememberedOnlyWhenItsOrientationFlips) {
    TMainForm form({"kelvaro"});
    struct Case {
        int fromW, fromH, toW, toH;
        bool remembered;
    } cases[] = {
        {1920, 1080, 1080, 1920, true}, {1920, 1080, 1280, 720, false}, {1000, 1000, 900, 1000, true},
        {1000, 1000, 1000, 900, true},  {768, 1024, 1024, 768, true},
    };
    for (const auto& c : cases) {
        DesktopWidth = c.fromW;
        DesktopHeight = c.fromH;
        form.DesktopSizeChanged(c.toW, c.toH);
        EXPECT_EQ(DesktopWidth == c.toW && DesktopHeight == c.toH, c.remembered)
            << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH;
    }
}

// The cheat switch works as first or second argument. In the third case it comes third, after
// "-savemode" and "x", and is ignored.
TEST(MainForm, SwitchesActInTheirPositions) {
    struct Case {
        std::vector<std::string> args;
        bool cheats;
    } cases[] = {
        {{"kelvaro", "-cht"}, true},
        {{"kelvaro", "-ext", "-cht"}, true},
        {{"kelvaro", "-savemode", "x", "-cht"}, false},
        {{"kelvaro"}, false},
    };
    for (const auto& c : cases) {
        // Cleared because a case that enabled the keys would otherwise show through in the next.
        CheatKeysEnabled = false;
        GameHarness game(c.args);
        game.Start();
        EXPECT_EQ(CheatKeysEnabled, c.cheats) << c.args.size();
        game.Shutdown();
    }
}

// As first argument the switch overrides the stored options: resolution 3 full screen becomes
// resolution 1 in a window. As second argument it has no effect, and resolution 2 gives its usual
// width of 1024.
TEST(MainForm, SaveModeAsFirstArgumentOnlyLeavesAWindowOf800x600) {
    {
        GameHarness first({"kelvaro", "-savemode"});
        first.Options["FullScreen"] = "1";
        first.Options["Resolution"] = "3";
        first.Start();
        EXPECT_EQ(GameOptions.Resolution, 1);
        EXPECT_EQ(GameOptions.FullScreen, 0);
        EXPECT_EQ(first.Form().Device.Width(), 800);
        EXPECT_EQ(first.Form().Device.Height(), 600);
        first.Shutdown();
    }
    {
        GameHarness second({"kelvaro", "-cht", "-savemode"});
        second.Options["FullScreen"] = "1";
        second.Options["Resolution"] = "2";
        second.Start();
        EXPECT_EQ(GameOptions.FullScreen, 1);
        EXPECT_EQ(second.Form().Device.Width(), 1024);
        second.Shutdown();
    }
}

TEST(MainForm, PauseStopsFramesAndStepsAndResumeBringsNoBurst) {
    GameHarness game;
    game.Start();
    ASSERT_TRUE(game.RunUntil([] { return StartupDone; }, 1000));
    int steps = 0;
    ASSERT_NE(MainSpriteEngine, nullptr);
    struct Counter : TSprite {
        int* steps;
        Counter(TSpriteEngine* e, int* s) : TSprite(e), steps(s) {}
        void DoMove(double) override { ++*steps; }
    };
    // The engine is handed over in the constructor, and from then on each update step adds one to
    // steps.
    new Counter(MainSpriteEngine, &steps);
    game.Frames(10);
    EXPECT_EQ(steps, 10);

    game.Window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(GamePaused);
    game.Seconds(5.0);
    // Five paused seconds may bring one step at most beyond the ten already counted.
    EXPECT_LE(steps, 11);
    const int before = steps;
    game.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(GamePaused);
    game.Frames(3);
    EXPECT_LE(steps - before, 4); // one frame to arm, then one step per frame: no burst
    EXPECT_TRUE(game.Logged("app deactivate"));
    EXPECT_TRUE(game.Logged("app activate"));
    game.Shutdown();
}
