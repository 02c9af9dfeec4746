// Scripted input through the form's own event translator, on the headless game.
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/OptionsUnit.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::GameHarness;

namespace {

// The harness runs in screen mode 1 (800 x 600): these back-buffer pixels are (150, 120) of the virtual
// screen, inside the button.
constexpr int kButtonX = 117;
// The two scales differ by a factor of about 1.28: 117 * 1.28 = 149.76 and 94 * 1.28 = 120.32.
constexpr int kButtonY = 94;

// Starts a headless game, puts one collidable sprite under the mouse and replaces the input
// callbacks with recorders. Each entry in Hits is the handler's name, a colon and the mouse flags
// that were set at the moment of the call, so a test can compare both the order of calls and the
// state they saw.
class InputThroughTheForm : public ::testing::Test {
protected:
    void SetUp() override {
        // InputCalls is global and the handlers set below capture this fixture, so the old ones
        // are kept for TearDown to put back.
        saved_ = InputCalls;
        game_.Start();
        ASSERT_FALSE(game_.Form().Closing());
        // Both engines take pointers to the form's canvas and images, so the game has to be
        // started first.
        main_ = std::make_unique<TSpriteEngine>(&game_.Form().MyCanvas, &game_.Form().Images);
        overlay_ = std::make_unique<TSpriteEngine>(&game_.Form().MyCanvas, &game_.Form().Images);
        MainSpriteEngine = main_.get();
        OverlaySpriteEngine = overlay_.get();
        CreateSceneFader();
        CreateMainSprites();
        button_ = new TSprite(MainSpriteEngine);
        button_->Collidable = true;
        button_->CollideMode = 1;
        button_->CollideRect = TCollideRect{100, 100, 200, 150};
        auto record = [this](const std::string& handler) {
            return [this, handler](TSprite* s) {
                // Calls for other sprites are ignored, so only hits on the test's own button are
                // recorded.
                if (s != button_) return;
                std::string flags;
                if (MouseDownFlag) flags += " down";
                if (MouseUpFlag) flags += " up";
                if (ClickFlag) flags += " click";
                if (DoubleClickFlag) flags += " double";
                Hits.push_back(handler + ":" + flags);
            };
        };
        InputCalls.HandleMainMenuButton = record("menu");
        InputCalls.HandleDiceCursor = record("dice");
        InputCalls.HandlePanelSprite = [](TSprite*) {};
        InputCalls.CancelArmedBonusByClick = [] {};
        InputCalls.ResetIdleHint = [] {};
        InputCalls.NameEntryExists = [] { return true; };
        // In scene 3 clicks go to HandleMainMenuButton. Tests of another scene set their own
        // number before sending input.
        CurrentScene = 3;
    }

    void TearDown() override {
        InputCalls = saved_;
        // The order matters: the global sprites go before the engines, the global engine pointers
        // are cleared before the engines are destroyed, and the game whose canvas and images they
        // use is shut down last.
        CursorPointSprite.Reset();
        AnimatedCursor.Reset();
        NoticeSprite.Reset();
        SceneFader.Reset();
        MainSpriteEngine = nullptr;
        OverlaySpriteEngine = nullptr;
        main_.reset();
        overlay_.reset();
        EnterNameEdit = {};
        // These flags are globals and would otherwise carry over into the next test.
        ClickFlag = DoubleClickFlag = MouseDownFlag = MouseUpFlag = false;
        CurrentScene = 4;
        game_.Shutdown();
    }

    GameHarness& Game() { return game_; }
    std::vector<std::string> Hits;

private:
    TInputCalls saved_;
    GameHarness game_;
    std::unique_ptr<TSpriteEngine> main_, overlay_;
    TSprite* button_ = nullptr;
};

} // namespace

TEST_F(InputThroughTheForm, AClickAndADoubleClickReachTheMenuInTheFormsOrder) {
    Game().Move(kButtonX, kButtonY);
    Game().Press(kButtonX, kButtonY);
    EXPECT_TRUE(MouseDownFlag); // the main menu keeps it until the release
    Game().Release(kButtonX, kButtonY);
    EXPECT_EQ(Hits, (std::vector<std::string>{"menu:", "menu: down click", "menu: up click"}));

    Hits.clear();
    // No frame is rendered here, so the click flag is still set after the release and has to be
    // cleared by hand.
    ClickFlag = false; // the end of a rendered frame
    Game().Press(kButtonX, kButtonY, 2);
    Game().Release(kButtonX, kButtonY, 2);
    // The second press of a double click sets the double flag but neither the down nor the click
    // flag.
    EXPECT_EQ(Hits, (std::vector<std::string>{"menu: double", "menu: double", "menu: up double"}));
    EXPECT_FALSE(MouseDownFlag);
}

TEST_F(InputThroughTheForm, APressInALevelClearsTheHeldFlagAtOnce) {
    CurrentScene = 1;
    Game().Move(kButtonX, kButtonY);
    Game().Press(kButtonX, kButtonY);
    // The handler still saw the flag, as "dice: down" shows, but it is gone when the press
    // returns. In the main menu it stays until the release.
    EXPECT_FALSE(MouseDownFlag);
    EXPECT_EQ(Hits, (std::vector<std::string>{"dice:", "dice: down"}));
}

TEST_F(InputThroughTheForm, AClickOutsideTheButtonAndAClickDuringAFadeReachNothing) {
    Game().Click(300, 300);
    EXPECT_TRUE(Hits.empty());
    RequestSceneChange(17, FadeSpeedNormal);
    Game().Click(kButtonX, kButtonY);
    Game().Key(SDLK_ESCAPE);
    EXPECT_TRUE(Hits.empty());
    // Escape during the fade must not replace the scene that was already requested, so the code is
    // still 17.
    EXPECT_EQ(SceneFader->SwitchCode, 17);
}

TEST_F(InputThroughTheForm, EscapeInTheAwardsAsksForTheMainMenu) {
    CurrentScene = 21;
    Game().Key(SDLK_ESCAPE);
    ASSERT_TRUE(SceneFaderVisible());
    EXPECT_EQ(SceneFader->SwitchCode, 18);
}

TEST_F(InputThroughTheForm, TypedTextReachesTheShownNameEdit) {
    EnterNameEdit.Visible = true;
    // The letters take two bytes each in UTF-8 and must arrive whole. The final "!" leaves the
    // text as it was.
    Game().Text("Ан");
    Game().Text("на");
    Game().Text("!");
    EXPECT_EQ(EnterNameEdit.Text, "Анна");
}

// The start-up load ends in a fade to the main menu; the last profile is looked for once it is clear.
TEST(StartupFade, TheStartUpLoadFadesToTheMainMenuAndThenLooksForTheLastProfile) {
    // The callbacks below capture local variables, so the old ones must be restored before this
    // test returns.
    const TSceneSwitchCalls saved = SceneSwitchCalls;
    std::vector<std::string> calls;
    SceneSwitchCalls.MainMenuScene = [&](int kind) {
        // Recording the fader's alpha shows when the scene is switched: at 255, while the fader is
        // fully opaque.
        calls.push_back("MainMenuScene(" + std::to_string(kind) + ") at " +
                        std::to_string(static_cast<int>(SceneFader->Alpha)));
    };
    SceneSwitchCalls.LoadLastProfile = [&] {
        calls.push_back("LoadLastProfile" + std::string(SceneFaderVisible() ? " shown" : " clear"));
    };
    {
        GameHarness game;
        game.Start();
        ASSERT_TRUE(game.RunUntil([] { return CurrentScene == 5; }, 5000));
        ASSERT_TRUE(SceneFaderVisible());
        EXPECT_EQ(SceneFader->SwitchCode, 1);
        EXPECT_TRUE(CursorPointSprite.Get() != nullptr);
        EXPECT_TRUE(game.Logged("Creating main sprites..."));
        int frames = 0;
        // The limit of 1000 frames ends the loop even if the fade never finishes.
        while (SceneFaderVisible() && frames < 1000) {
            game.Frames(1);
            ++frames;
        }
        // 114 update steps each way at the slow speed; a frame runs one step.
        EXPECT_NEAR(frames, 228, 2);
        // The profile is looked for only after the fader is gone, which the word "clear" records.
        EXPECT_EQ(calls, (std::vector<std::string>{"MainMenuScene(1) at 255", "LoadLastProfile clear"}));
        game.Shutdown();
    }
    SceneSwitchCalls = saved;
    // These globals outlive the game object, so they are emptied here for the tests that follow.
    CursorPointSprite.Reset();
    AnimatedCursor.Reset();
    NoticeSprite.Reset();
    SceneFader.Reset();
    CurrentScene = 4;
}
